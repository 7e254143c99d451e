# The demo's window and keys against a real X server and real clients.
source "$(dirname "$0")/xvfb.sh"
keys() { xdotool key --window "$demo_window" "$@" 2>/dev/null; }
xvfb_start 24

# The window: 256 x 256, named VORN4026.
demo_start
size=$(xwininfo -id "$demo_window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
[ "$size" = 256x256 ] || fail "window is $size"
xprop -id "$demo_window" WM_NAME | grep -q '"VORN4026"' || fail "window not named"
pass "window 256x256 named VORN4026"

# Shift alone changes nothing; q then ends the demo with status 0 within 2 s.
keys shift
sleep 0.5
kill -0 "$demo_pid" 2>/dev/null || fail "Shift ended the demo"
keys q
wait_exit "$demo_pid" 2
[ "$status" = 0 ] || fail "q gave $status"
pass "Shift ignored, q exits 0"

# p pauses; Q while paused ends the demo with status 0.
demo_start
keys p
sleep 0.5
kill -0 "$demo_pid" 2>/dev/null || fail "p ended the demo"
keys Q
wait_exit "$demo_pid" 2
[ "$status" = 0 ] || fail "Q while paused gave $status"
pass "p then Q exits 0"

# ESC ends it too.
demo_start
keys Escape
wait_exit "$demo_pid" 2
[ "$status" = 0 ] || fail "ESC gave $status"
pass "ESC exits 0"

# A flood of a thousand keys that do nothing, then a quit key: at most 16
# keys wait, one taken a frame, and the quit key is never dropped, so the
# demo ends within a second (taking all of them took 20 s).
flood=$(printf 'x %.0s' $(seq 1 1000))
for quit in q Escape shift+q; do
  demo_start
  # shellcheck disable=SC2086
  xdotool key --window "$demo_window" --delay 0 $flood "$quit" 2>/dev/null
  start=$(date +%s%N)
  wait_exit "$demo_pid" 2
  [ "$status" = 0 ] || fail "a flood of keys then $quit gave $status"
  pass "a flood of keys then $quit: exits 0 in $((($(date +%s%N) - start) / 1000000)) ms"
done

# What xwd reads from the window is what the frame held.
"$VORN_BIN/tests/xt_present" || fail "presented frame differs from xwd's reading"
pass "xwd reads the frame"

# Uploads through shared memory are counted: a completion waited out by a
# sync is never left to pass for a later upload's.
got=$("$VORN_BIN/tests/xt_upload") || fail "shared-memory uploads: $got"
pass "shared-memory uploads: $got"

# No display, or a display that cannot be reached: one plain line, status 1.
for d in "" ":999"; do
  out=$(DISPLAY="$d" "$VORN_BIN/vorn4026" 2>&1); status=$?
  [ "$status" = 1 ] || fail "DISPLAY='$d' gave status $status"
  [ "$(printf '%s\n' "$out" | wc -l)" = 1 ] || fail "DISPLAY='$d' printed: $out"
  pass "DISPLAY='$d': $out"
done

# Displays whose pixels the copy cannot fill (16 bits, or 10 bits a
# channel) are refused with a plain message and status 1. (Sound is off, so
# that a machine without a sound device adds no line.)
for depth in 16 30; do
  xvfb_start "$depth"
  out=$(VORN4026_AUDIO=none timeout 20 "$VORN_BIN/vorn4026" 2>&1); status=$?
  [ "$status" = 1 ] || fail "$depth-bit display gave status $status"
  [ "$(printf '%s\n' "$out" | wc -l)" = 1 ] || fail "$depth-bit display printed: $out"
  pass "$depth-bit display: $out"
done
