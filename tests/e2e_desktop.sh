# The demo as a desktop window under a real EWMH window manager (openbox):
# scaled, maximised and fullscreen pictures read back pixel for pixel, the
# close protocol, name and class from the first moment, repaints while
# paused, Caps Lock, floods of foreign events and of keys, a window far
# larger than the screen, a window destroyed from outside, a screen smaller
# than the window, and keys in the first second.
source "$(dirname "$0")/xvfb.sh"
# Silent, so that a machine without a sound device adds no line.
export VORN4026_AUDIO=none
xvfb_start 24 1280x1024
wm_start
work_make
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# A known frame, shown as the window manager or the options shape the
# window, equals the frame scaled by the largest whole factor, centred on
# black, pixel for pixel. Each case: options, command run on the window, the
# window size and factor it must end with ("" when the manager decides).
cases=(
  "||256x256 1"
  "--scale 3||768x768 3"
  "--fullscreen||1280x1024 4"
  "--fullscreen --once||1280x1024 4"
  "|xdotool key --window %x F11|1280x1024 4"
  "|wmctrl -i -r %x -b add,maximized_vert,maximized_horz|"
  "|xdotool windowsize %x 700 300|700x300 1"
  "|xdotool windowsize %x 100 80|100x80 1"
  "|xdotool windowsize %x 8000 8000|"
)
for c in "${cases[@]}"; do
  IFS='|' read -r options command want <<<"$c"
  # shellcheck disable=SC2086
  got=$("$VORN_BIN/tests/xt_present" $options ${command:+--then "$command"}) || fail "'$options $command': $got"
  [ -z "$want" ] || [ "$got" = "$want" ] || fail "'$options $command' gave a window of $got, not $want"
  pass "'$options $command': $got, frame scaled and centred"
done
# Maximised fills the screen but for the title bar: at least 3 times here.
got=$("$VORN_BIN/tests/xt_present" --then 'wmctrl -i -r %x -b add,maximized_vert,maximized_horz')
[ "${got#* }" -ge 3 ] || fail "maximised window $got"

# Shared-memory upload is used where the server offers it; a server without
# MIT-SHM gets the plain upload and the same pixels.
demo_start
sleep 2
grep -q SYSV "/proc/$demo_pid/maps" || fail "no shared memory with a server that offers MIT-SHM"
demo_quit q 5 "with MIT-SHM"
xvfb_start 24 1280x1024 -extension MIT-SHM
got=$("$VORN_BIN/tests/xt_present" --scale 2) || fail "without MIT-SHM: $got"
demo_start
sleep 2
! grep -q SYSV "/proc/$demo_pid/maps" || fail "shared memory with a server without MIT-SHM"
demo_quit q 5 "without MIT-SHM"
pass "MIT-SHM used where offered; without it the plain upload shows the same pixels"
xvfb_start 24 1280x1024
wm_start

# A window far larger than the screen costs no more than the screen: the
# shared image covers only the part on the screen, and q acts at once.
demo_start
xdotool windowsize "$demo_window" 8000 8000
sleep 2
shared_kb=0
while read -r range _ _ _ _ path; do
  [[ "$path" == /SYSV* ]] && shared_kb=$((shared_kb + (16#${range#*-} - 16#${range%-*}) / 1024))
done <"/proc/$demo_pid/maps"
[ "$shared_kb" -le $((1280 * 1024 * 4 / 1024 + 4)) ] || fail "an 8000x8000 window took $shared_kb kB of shared memory"
start=$(date +%s%N)
demo_quit q 2 "in an 8000x8000 window"
pass "an 8000x8000 window: $shared_kb kB shared, q exits 0 in $((($(date +%s%N) - start) / 1000000)) ms"

# Name and class are there when the window first appears, even without the
# xprop program, and the title command's "not found" stays off the terminal.
demo_spawn "$work/demo.err" env PATH=/nonexistent "$VORN_BIN/vorn4026"
for _ in $(seq 1 200); do
  tree=$(xwininfo -root -tree)
  grep -q ' 256x256+' <<<"$tree" && break
  sleep 0.02
done
start=$(date +%s%N)
until grep -q '"VORN4026": ("vorn4026" "VORN4026")  256x256+' <<<"$tree"; do
  [ $(($(date +%s%N) - start)) -lt 500000000 ] || fail "no name and class within 0.5 s: $(grep 256x256 <<<"$tree")"
  sleep 0.02
  tree=$(xwininfo -root -tree)
done
demo_await_window
xprop -id "$demo_window" _NET_WM_NAME | grep -q '"VORN4026"' || fail "no _NET_WM_NAME"
sleep 2.5
[ ! -s "$work/demo.err" ] || fail "without xprop the demo printed: $(cat "$work/demo.err")"
pass "name and class from the first moment, without xprop, silently"

# A close through the window manager ends the demo as q does: status 0
# within a second, running, paused, or behind a flood of keys.
for state in running paused flooded; do
  [ "$state" = running ] || { demo_start; sleep 2.5; }
  [ "$state" = paused ] && demo_keys p && sleep 0.3
  # shellcheck disable=SC2046
  [ "$state" = flooded ] && demo_keys --delay 0 $(printf 'x %.0s' $(seq 1 1000))
  start=$(date +%s%N)
  wmctrl -i -c "$demo_window"
  wait_exit "$demo_pid" 1
  [ "$status" = 0 ] || fail "closed by the window manager while $state: status $status"
  pass "closed by the window manager while $state: status 0 in $((($(date +%s%N) - start) / 1000000)) ms"
done

# Paused, the demo rests (the spinning pause took a whole core) and repaints
# what was uncovered or re-mapped with the frame it showed.
demo_start
sleep 2.5
demo_keys p
sleep 0.5
before=$(demo_dump)
ticks=$(cpu_ticks "$demo_pid")
sleep 2
ticks=$(($(cpu_ticks "$demo_pid") - ticks))
[ "$ticks" -lt 20 ] || fail "paused, the demo used $ticks ticks of 200 in 2 s"
pass "paused: $ticks CPU ticks in 2 s"
xlogo -geometry 1280x1024+0+0 2>/dev/null &
cover=$!
sleep 0.5
xdotool search --class xlogo windowraise 2>/dev/null
sleep 0.3
[ "$(demo_dump)" != "$before" ] || fail "the window was not covered"
kill "$cover"
sleep 0.5
[ "$(demo_dump)" = "$before" ] || fail "paused, an uncovered window was not repainted"
xdotool windowminimize "$demo_window"
sleep 0.3
wmctrl -i -a "$demo_window"
sleep 0.5
[ "$(demo_dump)" = "$before" ] || fail "paused, a re-mapped window was not repainted"
demo_keys p
sleep 0.5
[ "$(demo_dump)" != "$before" ] || fail "p did not resume"
pass "paused: uncovered and re-mapped windows repainted"

# Caps Lock leaves the letters as they are; Shift still makes them other
# keys. Typed on the keyboard, with the demo's window focused.
xdotool windowactivate --sync "$demo_window" 2>/dev/null
xdotool key Caps_Lock p
sleep 0.5
a=$(demo_dump); sleep 0.5
[ "$(demo_dump)" = "$a" ] || fail "with Caps Lock, p did not pause"
xdotool key shift+p
sleep 0.5
[ "$(demo_dump)" = "$a" ] || fail "with Caps Lock, Shift-p resumed"
xdotool key p
sleep 0.5
[ "$(demo_dump)" != "$a" ] || fail "with Caps Lock, p did not resume"
xdotool key Caps_Lock q
wait_exit "$demo_pid" 5
[ "$status" = 0 ] || fail "q after Caps Lock gave $status"
pass "Caps Lock: p pauses and resumes, Shift-p does nothing"

# Floods of foreign events (client messages, key releases) are drained and
# dropped. Xlib may hold a whole flood for a moment (about 216 bytes an
# event), but the next floods reuse that memory: three floods leave the demo
# grown by less than one and a half floods' worth, where keeping the events
# would take three. q still acts at once.
demo_start
sleep 2.5
start=$(awk '/VmRSS/{print $2}' "/proc/$demo_pid/status")
for _ in 1 2 3; do
  "$VORN_BIN/tests/xt_flood" "$demo_window" 100000 || fail "could not flood the window"
  sleep 1
done
grown=$(($(awk '/VmRSS/{print $2}' "/proc/$demo_pid/status") - start))
flood_kb=$((100000 * 2 * 216 / 1024))
[ "$grown" -lt $((flood_kb * 3 / 2)) ] || fail "three floods of $flood_kb kB of events grew the demo by $grown kB"
demo_quit q 2 "after the floods"
pass "three floods drained: the demo grew by $grown kB; q exits 0"

# A window destroyed by another program ends the demo: one line, status 1.
demo_start "$work/demo.err"
sleep 2
kill -0 "$demo_pid" 2>/dev/null || fail "the demo ended before its window was destroyed: $(cat "$work/demo.err")"
xdotool windowclose "$demo_window" 2>/dev/null || fail "xdotool could not destroy window $demo_window"
wait_exit "$demo_pid" 2
[ "$status" = 1 ] || fail "a destroyed window gave status $status; the demo printed: $(cat "$work/demo.err")"
[ "$(wc -l <"$work/demo.err")" = 1 ] || fail "a destroyed window printed: $(cat "$work/demo.err")"
pass "destroyed window: $(cat "$work/demo.err")"

# A key pressed during the start-up picture acts once the cycle starts.
demo_start
demo_quit q 10 "in the first second"
pass "q pressed in the first second ends the demo"

# A screen smaller than the window: the demo starts, runs and ends on q.
xvfb_start 24 200x200
demo_start "$work/demo.err"
sleep 3
kill -0 "$demo_pid" 2>/dev/null || fail "on a 200x200 screen the demo ended: $(cat "$work/demo.err")"
demo_keys q
wait_exit "$demo_pid" 5
[ "$status" = 0 ] && [ ! -s "$work/demo.err" ] || fail "on a 200x200 screen: status $status, $(cat "$work/demo.err")"
pass "200x200 screen: runs, q exits 0"
