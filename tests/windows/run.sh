#!/usr/bin/env bash
# The Windows programs, cross-built with Debian's MinGW-w64 by
# ./run.sh --windows, run under Debian's wine64 (in a Wine prefix made for
# this run in a scratch folder) against the native Release build in
# BUILD_DIR:
#   1. the zip holds the two programs, standing alone (no DLL but Windows'
#      own), the README.txt with the flashing warning and the licence;
#   2. the capture tool records the first whole cycle exactly as the native
#      one does: every hundredth frame with the same pixels, the same WAV;
#   3. the demo against Xvfb with openbox: its window shows the start-up
#      picture pixel for pixel and then the letter rows; Caps Lock changes
#      no key; SPACE moves on; F11 covers the screen and F11 again gives the
#      window back; its music reaches ALSA's file plugin through Wine's ALSA
#      driver, one frame of sound a frame; it holds 50 frames a second by
#      its frame times file; q ends it with status 0 within two seconds;
#   4. bad input: a second instance beside the first, the window moved far
#      across the screen (Xvfb gives Wine no second monitor), minimised for
#      a while, and closed through the window manager; each leaves the demo
#      running and answering q (the close ends it with status 0).
#   tests/windows/run.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:?usage: tests/windows/run.sh BUILD_DIR}" && pwd)
cd "$root"
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

# scripts/deps.sh test installs both; without them this stage cannot run.
command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
  { echo "FAIL: no MinGW-w64 cross compiler (scripts/deps.sh test installs g++-mingw-w64-x86-64-posix)"; exit 1; }
[ -x "$wine" ] || { echo "FAIL: no $wine (scripts/deps.sh test installs wine64)"; exit 1; }

source "$root/tests/xvfb.sh"
source "$root/tests/sound.sh"
source "$root/tests/same_capture.sh"
work_make
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# On a failure the demos' own lines are shown; Wine's own server for this
# prefix goes with the rest.
on_exit() {
  local status=$? log
  if [ $status != 0 ]; then
    for log in "$work"/*.log; do
      [ -s "$log" ] && echo "--- $(basename "$log"): $(grep -v '^[0-9a-f]*:fixme:' "$log" | tail -5)"
    done
  fi
  cleanup
  "$wineserver" -k 2>/dev/null || true
}
trap on_exit EXIT

# 1. The zip.
zip=$(./run.sh --windows | tail -1)
[ -f "$zip" ] || fail "./run.sh --windows printed '$zip', not a zip"
unzip -q "$zip" -d "$work/zip"
app=$(echo "$work"/zip/vorn4026-*-windows-x64)
listed=$(cd "$app" && ls | tr '\n' ' ')
[ "$listed" = "LICENSE.txt README.txt vorn4026-capture.exe vorn4026.exe " ] || fail "the zip holds: $listed"
for exe in "$app"/*.exe; do
  file "$exe" | grep -q 'PE32+ executable (\(GUI\|console\)) x86-64' || fail "$(file "$exe")"
  # Only Windows' own libraries: the C and C++ runtimes are inside.
  dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')
  for dll in $dlls; do
    case $dll in
    kernel32.dll | user32.dll | gdi32.dll | winmm.dll | msvcrt.dll | advapi32.dll | shell32.dll | api-ms-win-*) ;;
    *) fail "$(basename "$exe") needs $dll beside it" ;;
    esac
  done
done
# (Sentences are read across the lines they are broken into.)
readme=$(tr -d '\r' <"$app/README.txt" | tr '\n' ' ')
grep -qF "This demo contains rapidly flashing colours; --gentle (or ?gentle in the page) keeps them under the usual flash thresholds." \
  <<<"$readme" || fail "README.txt lacks the flashing warning"
grep -q 'F9.*F12.*not yet there on Windows' <<<"$readme" || fail "README.txt does not say that F9 and F12 are not yet there"
# The README's figure for its size is within a tenth of the real one.
stated=$(tr '\n' ' ' <README.md | grep -Eo 'windows-x64.zip`, about [0-9]+ KB' | grep -Eo '[0-9]+ KB' | grep -Eo '[0-9]+') ||
  fail "the README states no size for the zip"
real=$(($(stat -c %s "$zip") / 1024))
[ $((real * 10)) -ge $((stated * 9)) ] && [ $((real * 10)) -le $((stated * 11)) ] ||
  fail "the README says the zip is about $stated KB; it is $real KB"
pass "the zip ($real KB, as the README says): two programs needing no DLL beside them ($dlls), README.txt, LICENSE.txt"

# A Wine prefix of our own, made without a display; its server is let go,
# so that the programs started later open their desktop on the display.
# Sound goes through Wine's ALSA driver.
env -u DISPLAY "$wine" wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot -i failed: $(tail -3 "$work/wineboot.log")"
"$wine" reg add 'HKCU\Software\Wine\Drivers' /v Audio /d alsa /f >/dev/null 2>&1 || fail "cannot choose Wine's ALSA driver"
"$wineserver" -w

help=$("$wine" "$app/vorn4026.exe" --help 2>&1 | tr -d '\r' | tr '\n' ' ')
grep -q 'F9.*F12.*not yet there on Windows' <<<"$help" || fail "--help does not say that F9 and F12 are not yet there: $help"
# README.txt names every option and key that --help names, the keys in its
# own list of them.
for option in $(grep -Eo '(^| )--[a-z]+' <<<"$help" | sort -u); do
  grep -qF -- "$option" <<<"$readme" || fail "README.txt does not name $option, which --help names"
done
while read -r key; do
  tr -d '\r' <"$app/README.txt" | grep -qF "  $key  " || fail "README.txt does not list the key $key, which --help lists"
done < <("$wine" "$app/vorn4026.exe" --help 2>&1 | tr -d '\r' | sed -n '/^keys:/,/^$/s/^  \([^ ]\(.\{0,7\}[^ ]\)\{0,1\}\) .*/\1/p')
pass "--help says that F9 and F12 are not yet there on Windows, and README.txt names its options and keys"

# 2. The capture tool: the first whole cycle (g in the wave mesh brings the
# glare, so that every vector loop runs).
keys=1150:g
"$build/tools/capture/vorn4026-capture" --keys $keys --png "$work/native" --every 100 --audio "$work/native.wav"
(cd "$work" && "$wine" "$app/vorn4026-capture.exe" --keys $keys --png windows --every 100 --audio windows.wav) ||
  fail "vorn4026-capture.exe failed under Wine"
same_capture "$work/native" "$work/windows" Windows

# 3. The demo. Failures are checked one by one from here on, as in the
# end-to-end scripts (a search that finds no window yet is no failure).
set +e +o pipefail
shot_tool="$build/tests/xt_shot"
[ -x "$shot_tool" ] || fail "$shot_tool is not built"
VORN_BIN=$build
source "$root/tests/parts_judge.sh"
# One wide monitor: Xvfb lays Xinerama's heads over each other, so Wine
# sees one monitor however many screens are asked for.
xvfb_start 24 2048x768
wm_start
sound_home "$work"

# windows_start LOG [NAME=VALUE ...]: the demo under Wine, its sound into
# the file plugin; sets demo_pid and demo_window.
windows_start() {
  local log=$1
  shift
  demo_spawn "$log" env HOME="$sound_home" "$@" "$wine" "$app/vorn4026.exe"
  demo_await_window
}

windows_start "$work/demo.log" VORN4026_FRAME_TIMES="$work/times.txt"
# The start-up picture shows only while the assets are built, a blink
# here: the window is dumped as fast as xwd can, each new picture kept, and
# the pictures are judged afterwards.
convert "$root/tests/golden/frame_00000.png" rgb:"$work/startup.rgb"
kept=0 last="" shown=0
for _ in $(seq 1 1000); do
  xwd -silent -nobdrs -id "$demo_window" -out "$work/dump.xwd" 2>/dev/null || continue
  sum=$(md5sum <"$work/dump.xwd")
  [ "$sum" = "$last" ] && continue
  last=$sum kept=$((kept + 1))
  mv "$work/dump.xwd" "$work/dump$kept.xwd"
  [ $kept -lt 12 ] || break
done
for i in $(seq 1 $kept); do
  convert "$work/dump$i.xwd" rgb:- 2>/dev/null | cmp -s - "$work/startup.rgb" && { shown=1; break; }
done
[ $shown = 1 ] || fail "the demo under Wine did not show the start-up picture among its first $kept pictures: $(head -c 500 "$work/demo.log")"
pass "the demo under Wine shows the start-up picture, pixel for pixel"
steps \
  "|the letter rows|20|is_rows" \
  "Caps_Lock f|rows: with Caps Lock on, f still fades into trails|3|rows_trails" \
  "f Caps_Lock|rows: f again clears to white|3|rows_white"

# The music: sound, not silence, every 20 ms of it, one frame's sound a
# frame (44100 values, 88200 bytes a second, give or take the plugin's
# chunks).
sleep 2
loud=$(peak 176400)
[ "$loud" -gt 16 ] || fail "the last two seconds are silent (peak $loud)"
quiet=$(tail -c 176400 "$sound_out" | od -An -v -td2 -w1764 |
  awk '{z = 1; for (i = 1; i <= NF; i++) if ($i != 0) { z = 0; break }; n += z} END {print n + 0}')
[ "$quiet" -le 5 ] || fail "$quiet of the last hundred 20 ms stretches are silent"
cpu_before=$(awk '{print $14 + $15}' "/proc/$demo_pid/stat")
lines_before=$(wc -l <"$work/times.txt")
grew=$(sound_growth 4)
cpu=$(( $(awk '{print $14 + $15}' "/proc/$demo_pid/stat") - cpu_before ))
[ "$grew" -ge $((88200 * 4 * 95 / 100)) ] || fail "the sound grew by only $grew bytes in 4 s"
[ "$grew" -le $((88200 * 4 * 105 / 100)) ] || fail "the sound grew by $grew bytes in 4 s: more than the sound's rate"
pass "the music reaches ALSA's file plugin through Wine (peak $loud): $((grew / 4)) bytes a second, $((grew / 4 / 1764)) blocks of 882 values"

# 50 frames a second: the frames of those 4 s start 20 ms apart.
rate=$(tail -n +"$((lines_before + 1))" "$work/times.txt" |
  awk '{ if (n++) gap = $1 - first; else first = $1 } END { if (n > 1) printf "%.2f", (n - 1) * 1e6 / gap; else print 0 }')
awk "BEGIN { exit !($rate >= 49 && $rate <= 51) }" || fail "under Wine the demo held $rate frames a second, not 50"
pass "the demo holds $rate frames a second under Wine, on $((cpu / 4))% of a core"

steps "space|SPACE: a transition|3|is_transition"
demo_keys F11
big=0
for _ in $(seq 1 50); do
  [ "$(xwininfo -id "$demo_window" 2>/dev/null | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')" = 2048x768 ] &&
    { big=1; break; }
  sleep 0.1
done
[ $big = 1 ] || fail "F11 did not cover the screen: $(xwininfo -id "$demo_window" | grep -E 'Width|Height' | tr -s ' \n' ' ')"
demo_keys F11
sleep 1
size=$(xwininfo -id "$demo_window" 2>/dev/null | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')
[ "$size" = 256x256 ] || fail "F11 again left the window at $size"
pass "F11 covers the screen and F11 again gives the 256 x 256 window back"

quit_started=$(date +%s%N)
demo_quit q 2 "under Wine"
pass "q ends the demo under Wine with status 0 in $((($(date +%s%N) - quit_started) / 1000000)) ms"

# 4. Bad input. A second instance beside the first: both draw, each ends on q.
windows_start "$work/first.log" VORN4026_AUDIO=none
first_pid=$demo_pid first_window=$demo_window
windows_start "$work/second.log" VORN4026_AUDIO=none
[ "$demo_window" != "$first_window" ] || fail "the second instance shows no window of its own"
steps "|the second instance draws the letter rows|20|is_rows"
demo_quit q 2 "in the second instance"
demo_pid=$first_pid demo_window=$first_window
# Wine takes keys in the window Windows holds active: the first is made so.
wmctrl -i -a "$demo_window"
sleep 0.5
demo_drawing "the first instance, after the second ended"
demo_quit q 2 "in the first instance"
pass "a second instance runs beside the first, and each ends on q"

# Moved far across the screen (Xvfb offers no second monitor), then
# minimised for a while: it runs on (the frame times keep coming) and
# answers q once it is back.
windows_start "$work/moved.log" VORN4026_AUDIO=none VORN4026_FRAME_TIMES="$work/moved.txt"
steps "|the letter rows before the move|20|is_rows"
xdotool windowmove "$demo_window" 1500 300
sleep 1
left=$(xwininfo -id "$demo_window" | awk '/Absolute upper-left X:/ {print $4}')
[ "$left" -ge 1024 ] || fail "the window did not move across the screen (it is at x $left)"
demo_drawing "moved across the screen"
xdotool windowminimize "$demo_window"
sleep 1
lines_before=$(wc -l <"$work/moved.txt")
sleep 5
lines=$(( $(wc -l <"$work/moved.txt") - lines_before ))
[ "$lines" -ge 200 ] || fail "minimised for 5 s the demo ran only $lines frames"
wmctrl -i -a "$demo_window"
sleep 1
demo_drawing "restored after being minimised"
demo_quit q 2 "after the move and the minimising"
pass "moved across the screen and minimised ($lines frames in 5 s), the demo runs on and ends on q"

# Closed through the window manager: the end a q gives, status 0.
windows_start "$work/closed.log" VORN4026_AUDIO=none
steps "|the letter rows before the close|20|is_rows"
wmctrl -i -c "$demo_window"
wait_exit "$demo_pid" 5
[ "$status" = 0 ] || fail "closing the window gave $status"
pass "closing the window ends the demo with status 0"
