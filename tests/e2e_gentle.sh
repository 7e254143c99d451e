# Gentle mode and the flash report: a whole cycle measured by the project's
# own analyser fails without --gentle and passes with it, with the same
# frames counted and the same sound; and F12 in gentle mode saves what the
# window shows. (The report's refusals are among the capture tool's.)
source "$(dirname "$0")/xvfb.sh"
capture="$VORN_BIN/tools/capture/vorn4026-capture"
work_make
cd "$work"

# With no other output only the report is written: a line per entry and
# the verdict, on standard output.
out=$("$capture" --frames 60 --flash-report --gentle 2>err.txt) || fail "--flash-report alone gave $?: $(cat err.txt)"
[ "$(ls)" = err.txt ] && [ ! -s err.txt ] || fail "--flash-report alone wrote $(ls) and said $(cat err.txt)"
[ "$(grep -c '^flash: ' <<<"$out")" = 2 ] && grep -q '^flash verdict: passes' <<<"$out" ||
  fail "--flash-report over 60 frames printed: $out"
rm err.txt
pass "--flash-report with no other output writes only the report"

# One whole cycle each way. Gentle mode changes only what is shown: the
# frames counted and the sound are the same.
"$capture" --audio default.wav --flash-report default.csv >default.txt || fail "the default cycle gave $?"
"$capture" --gentle --audio gentle.wav --flash-report gentle.csv >gentle.txt || fail "the gentle cycle gave $?"
cmp -s default.wav gentle.wav || fail "gentle mode changed the sound"
grep -q '^flash verdict: fails: ' default.txt || fail "the default cycle: $(tail -1 default.txt)"
frames=$(sed -nE 's/^flash verdict: fails: [0-9]+ of ([0-9]+) frames.*/\1/p' default.txt)
want="flash verdict: passes: none of $frames frames over the general or the red flash threshold; at most 2 flashes a second anywhere"
[ "$(tail -1 gentle.txt)" = "$want" ] || fail "the gentle cycle: $(tail -1 gentle.txt)"
[ "$(grep -c '^flash: ' gentle.txt)" = 13 ] || fail "the gentle report has not 13 entry lines: $(cat gentle.txt)"
# Every frame's row: 0 over either threshold, at most two flashes anywhere.
rows=$(awk -F, 'NR > 1 { n++; if ($5 > 2 || $6 != 0 || $8 > 2 || $9 != 0) bad++ } END { print n + 0, bad + 0 }' gentle.csv)
[ "$rows" = "$frames 0" ] || fail "gentle.csv: $rows (frames, rows over)"
pass "a whole cycle: $(sed -E 's/^flash verdict: //' default.txt | tail -1 | cut -d';' -f1); with --gentle none of $frames"

# F12 in gentle mode, with the other window options: the saved picture is
# what the window shows.
mkdir -p home/.config home/Pictures
printf 'XDG_PICTURES_DIR="%s"\n' "$work/home/Pictures" >home/.config/user-dirs.dirs
xvfb_start 24 1024x768
demo_start "$work/demo.log" HOME="$work/home" VORN4026_AUDIO=none --gentle --scale 2
sleep 3
demo_keys p
sleep 0.5
xwd -silent -nobdrs -id "$demo_window" -out window.xwd
demo_keys F12
for _ in $(seq 1 100); do
  shot=$(sed -nE 's/^vorn4026: saved (.*\.png)$/\1/p' demo.log)
  [ -n "$shot" ] && break
  sleep 0.1
done
[ -n "$shot" ] || fail "F12 in gentle mode saved nothing: $(cat demo.log)"
raw() { ffmpeg -v error -y -i "$1" -vf format=rgb24 -f rawvideo -pix_fmt rgb24 "$2"; }
raw window.xwd window.raw
raw "$shot" shot.raw
cmp -s window.raw shot.raw || fail "the PNG that F12 saved in gentle mode differs from the window"
demo_keys p
demo_quit q 5 "in gentle mode"
pass "F12 in gentle mode (with --scale 2) saves what the window shows"
