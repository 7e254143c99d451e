# The demo's window and keys against a real X server and real clients.
source "$(dirname "$0")/xvfb.sh"
xvfb_start 24

# The window: 256 x 256, named VORN4026.
demo_start
size=$(xwininfo -id "$demo_window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
[ "$size" = 256x256 ] || fail "window is $size"
xprop -id "$demo_window" WM_NAME | grep -q '"VORN4026"' || fail "window not named"
pass "window 256x256 named VORN4026"

# The quit keys end the demo with status 0 within 2 s, each after a key
# that must not: Shift alone changes nothing, and p pauses, so Q ends it
# while paused. Each case: the key before (none when empty), the quit key,
# what is shown. The first case quits the demo started above.
for c in "shift|q|Shift ignored, q exits 0" "p|Q|p then Q exits 0" "|Escape|ESC exits 0"; do
  IFS='|' read -r before quit what <<<"$c"
  kill -0 "$demo_pid" 2>/dev/null || demo_start
  if [ -n "$before" ]; then
    demo_keys "$before"
    sleep 0.5
    kill -0 "$demo_pid" 2>/dev/null || fail "$before ended the demo"
  fi
  demo_quit "$quit" 2 "${before:+after $before}"
  pass "$what"
done

# A flood of a thousand keys that do nothing, then a quit key: at most 16
# keys wait, one taken a frame, and the quit key is never dropped, so the
# demo ends within a second (taking all of them took 20 s).
flood=$(printf 'x %.0s' $(seq 1 1000))
for quit in q Escape shift+q; do
  demo_start
  # shellcheck disable=SC2086
  demo_keys --delay 0 $flood "$quit"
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
