# Sinks that are slow to take sound never slow the pictures, through ALSA's
# file plugin into a FIFO:
# - nobody reads the FIFO yet, so opening the device blocks: the demo draws
#   and answers keys from its first frame, and its sound starts once a
#   reader comes;
# - the reader takes one second of sound once a second (sink_paced in
#   bursts): the frame times (VORN4026_FRAME_TIMES) show 50 frames a second
#   without a freeze, and the sound goes on.
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/sound.sh"

work=$(mktemp -d)
trap 'cleanup; rm -rf "$work"' EXIT
sound_home "$work" "$work/fifo"
aoss_lib=""
export VORN4026_AUDIO=alsa
xvfb_start 24
frames() { "$VORN_BIN/tests/xt_frames" "$demo_window" "$1" || fail "xt_frames could not count"; }

# Nobody reads the FIFO: drawing, and q ends the demo.
rm -f "$work/fifo"
mkfifo "$work/fifo"
sound_demo_start "$work/demo.log"
n=$(frames 2)
[ "$n" -ge 80 ] || fail "device opening on a FIFO without a reader: only $n frames in 2 s"
xdotool key --window "$demo_window" q 2>/dev/null
wait_exit "$demo_pid" 5
[ "$status" = 0 ] || fail "device opening on a FIFO without a reader: q gave $status"
pass "device opening on a FIFO without a reader: $n frames in 2 s, q exits 0"

# A reader comes late: the sound starts then.
rm -f "$work/fifo"
mkfifo "$work/fifo"
sound_demo_start "$work/demo.log"
sleep 1
"$VORN_BIN/tests/sink_paced" "$work/fifo" 300 >"$work/sink.log" &
sink_pid=$!
xvfb_pids+=("$sink_pid")
sink_log="$work/sink.log"
sleep 3
[ "$(sink_field 2)" -gt 0 ] || fail "no sound reached a reader that came 4 s late"
xdotool key --window "$demo_window" q 2>/dev/null
wait_exit "$demo_pid" 5
[ "$status" = 0 ] || fail "q gave $status"
[ ! -s "$work/demo.log" ] || fail "the demo printed: $(head -3 "$work/demo.log")"
pass "the sound starts when a reader comes ($(sink_field 2) bytes), q exits 0"
kill "$sink_pid"
wait "$sink_pid" 2>/dev/null

# The burst reader: frame starts over 8 s once the sound flows.
rm -f "$work/fifo"
mkfifo "$work/fifo"
"$VORN_BIN/tests/sink_paced" "$work/fifo" 300 1000 >"$work/sink.log" &
sink_pid=$!
xvfb_pids+=("$sink_pid")
VORN4026_FRAME_TIMES="$work/times.txt" sound_demo_start "$work/demo.log"
for _ in $(seq 1 100); do
  [ -s "$sink_log" ] && [ "$(sink_field 2)" -gt 0 ] && break
  sleep 0.2
done
[ "$(sink_field 2)" -gt 0 ] || fail "the burst reader got no sound within 20 s"
sleep 2
played0=$(sink_field 2)
start=$(tail -1 "$work/times.txt" | awk '{print $1}')
sleep 8
played=$(($(sink_field 2) - played0))
verdict=$(awk -v from="$start" '
  $1 < from { next }
  n && $1 - last > 100000 { freezes++; longest = $1 - last > longest ? $1 - last : longest }
  { n++; if (!first) first = $1; last = $1 }
  END { printf "%d %d %d %d\n", n, last - first, freezes + 0, longest / 1000 }' "$work/times.txt")
read -r n span freezes longest <<<"$verdict"
fps=$((n * 1000000 / (span > 0 ? span : 1)))
why="$n frames in $((span / 1000)) ms ($fps a second), $freezes freezes over 100 ms (longest $longest ms), $played bytes played"
[ "$fps" -ge 47 ] && [ "$freezes" -le 1 ] || fail "a sink drained in bursts: $why"
[ "$played" -ge $((88200 * 6)) ] || fail "a sink drained in bursts: $why: the sound did not go on"
pass "a sink drained in bursts: $why"
xdotool key --window "$demo_window" q 2>/dev/null
wait_exit "$demo_pid" 5
[ "$status" = 0 ] || fail "q gave $status"
