# The demo under faults: the X server going away, a storm of keys, and a
# sound device whose writes fail.
source "$(dirname "$0")/xvfb.sh"

# The X server goes away: one clear line on standard error, status 1, at once.
# (Sound is off, so that a machine without a sound device adds no line.)
xvfb_start 24
server_pid=${xvfb_pids[0]}
VORN4026_AUDIO=none "$VORN_BIN/vorn4026" 2>faults.err >/dev/null &
pid=$!
xvfb_pids+=("$pid")
sleep 3
kill -0 "$pid" 2>/dev/null || fail "the demo ended before the server went away"
kill "$server_pid"
wait_exit "$pid" 1
[ "$status" = 1 ] || fail "losing the server gave status $status"
[ "$(wc -l <faults.err)" = 1 ] || fail "losing the server printed: $(cat faults.err)"
pass "server gone: $(cat faults.err)"
rm -f faults.err

# Standard descriptors closed at start: each gets /dev/null, so the X
# connection never takes descriptor 2 and the sound setting's warning never
# goes into it. The demo runs, and q ends it at once.
xvfb_start 24
for closing in "2>&-" "<&- >&- 2>&-"; do
  eval "VORN4026_AUDIO=garbage \"\$VORN_BIN/vorn4026\" $closing &"
  demo_pid=$!
  xvfb_pids+=("$demo_pid")
  demo_await_window
  xdotool key --window "$demo_window" q 2>/dev/null
  wait_exit "$demo_pid" 10
  [ "$status" = 0 ] || fail "started with $closing, q gave status $status"
done
pass "started with descriptors closed: the demo runs and q ends it"

# 1000 random keys at full speed (never ESC, q or Q) leave the demo running
# and drawing; q then ends it with status 0. The demo takes one key a frame,
# except while paused, when it takes them as fast as they come: the storm
# holds one p after its first hundred keys and one at its end, so the rest
# is acted on within a few seconds.
xvfb_start 24
demo_start
keys=(space 5 6 8 b f g o s w x z 1 2 3 Shift_L Left Return B W S F G O a m)
seq_keys=()
for i in $(seq 1 998); do
  seq_keys+=("${keys[RANDOM % ${#keys[@]}]}")
  [ "$i" = 100 ] && seq_keys+=(p)
done
seq_keys+=(p)
xdotool key --window "$demo_window" --delay 0 "${seq_keys[@]}" 2>/dev/null
sleep 5
kill -0 "$demo_pid" 2>/dev/null || fail "the demo ended during the key storm"
a=$(xwd -silent -nobdrs -id "$demo_window" | md5sum)
sleep 0.5
b=$(xwd -silent -nobdrs -id "$demo_window" | md5sum)
[ "$a" != "$b" ] || fail "the demo stopped drawing after the key storm"
xdotool key --window "$demo_window" q 2>/dev/null
wait_exit "$demo_pid" 10
[ "$status" = 0 ] || fail "q after the storm gave $status"
pass "1000 keys: still drawing, q exits 0"

# A sound device whose writes fail: the sound wrapper's file plugin writes
# into /dev/full, so every write that reaches the file ends in "no space left
# on device". The demo keeps drawing, says nothing, and q still ends it with
# status 0.
source "$(dirname "$0")/sound.sh"
command -v strace >/dev/null || fail "strace is not installed"
work=$(mktemp -d)
trap 'cleanup; rm -rf "$work"' EXIT
sound_setup "$work"
sed -i 's|^    file .*|    file "/dev/full"|' "$sound_home/.asoundrc"
grep -q '"/dev/full"' "$sound_home/.asoundrc" || fail "could not point the sound file at /dev/full"
# The device itself refuses the sound.
head -c 176400 /dev/zero | HOME="$sound_home" aplay -q -t raw -f S16_LE -r 44100 -c 1 2>"$work/aplay.err" &&
  fail "the device took a second of sound without an error"
grep -q "write error" "$work/aplay.err" || fail "the device failed otherwise: $(cat "$work/aplay.err")"

xvfb_start 24
# strace records the demo's failed writes (and nothing else) in its own file.
HOME="$sound_home" LD_PRELOAD="$aoss_lib" strace -f -qq -e trace=write -e status=failed -o "$work/failed" \
  "$VORN_BIN/vorn4026" >"$work/demo.out" 2>"$work/demo.err" &
demo_pid=$!
xvfb_pids+=("$demo_pid")
demo_await_window
sleep 3
kill -0 "$demo_pid" 2>/dev/null || fail "with a failing sound device the demo ended"
failed=$(grep -c 'ENOSPC' "$work/failed")
[ "$failed" -gt 0 ] || fail "no sound write failed: $(head -3 "$work/failed")"
a=$(xwd -silent -nobdrs -id "$demo_window" | md5sum)
sleep 0.5
b=$(xwd -silent -nobdrs -id "$demo_window" | md5sum)
[ "$a" != "$b" ] || fail "with a failing sound device the demo stopped drawing"
xdotool key --window "$demo_window" q 2>/dev/null
wait_exit "$demo_pid" 5
[ "$status" = 0 ] || fail "with a failing sound device q gave $status"
[ ! -s "$work/demo.err" ] && [ ! -s "$work/demo.out" ] ||
  fail "with a failing sound device the demo printed: $(head -3 "$work/demo.err" "$work/demo.out")"
pass "sound writes failing ($failed failed): still drawing, silent, q exits 0"
