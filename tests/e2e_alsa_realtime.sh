# The demo holds 50 frames per second with its sound going through ALSA
# into a sink that plays it in real time: the file plugin writes into a
# FIFO that sink_paced drains at 88200 bytes a second. Over 10 seconds of
# the letter rows: at least 97% of 500 frames shown (counted by xt_frames
# through the server's DAMAGE extension), about 1764 bytes of sound a frame,
# no underrun, and no more than 100 ms of sound waiting in the FIFO.
#
# Sinks that are slow to take sound never slow the pictures:
# - nobody reads the FIFO yet, so opening the device blocks: the demo draws
#   and answers keys from its first frame, and its sound starts once a
#   reader comes;
# - the reader takes up to one second of sound once a second (sink_paced
#   in bursts): the frame times (VORN4026_FRAME_TIMES) show 50 frames a second
#   without a freeze, and the sound goes on.
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/sound.sh"

work_make
sound_home "$work" "$work/fifo"
aoss_lib=""
export VORN4026_AUDIO=alsa
xvfb_start 24

# One measurement on a freshly started demo and sink; answers non-zero
# (with the reason in `why`) when the demo fell behind. The letter rows are
# the first part that feeds the music: once the sink plays, start-up is
# over; two seconds more let it settle.
measure() {
  [ -z "${sink_pid:-}" ] || kill "$sink_pid" 2>/dev/null
  sink_demo_start "$work"
  sleep 2

  played0=$(sink_field 2)
  underruns0=$(sink_field 4)
  frames=$("$VORN_BIN/tests/xt_frames" "$demo_window" 10) || fail "xt_frames could not count"
  played=$(($(sink_field 2) - played0))
  underruns=$(($(sink_field 4) - underruns0))
  queued=$(sink_field 3)
  kill -0 "$demo_pid" 2>/dev/null || fail "the demo ended"
  [ "$frames" -le 510 ] || fail "$frames frames in 10 s: faster than 50 a second"
  per_frame=$((played / (frames > 0 ? frames : 1)))
  why="$frames frames, $played bytes ($per_frame a frame), $underruns underruns, $queued bytes queued"
  [ "$frames" -ge 485 ] && [ "$underruns" = 0 ] && [ "$queued" -le 8820 ] || return 1
  [ "$per_frame" -ge 1700 ] && [ "$per_frame" -le 1830 ] || fail "$why: not one frame of sound a frame"
  pass "in 10 s: $why"
}

sound_three_tries measure

demo_quit q 5 "after the measurement"
kill "$sink_pid"
wait "$sink_pid" 2>/dev/null

# Nobody reads the FIFO: drawing, and q ends the demo.
rm -f "$work/fifo"
mkfifo "$work/fifo"
sound_demo_start "$work/demo.log"
n=$("$VORN_BIN/tests/xt_frames" "$demo_window" 2) || fail "xt_frames could not count"
[ "$n" -ge 80 ] || fail "device opening on a FIFO without a reader: only $n frames in 2 s"
demo_quit q 5 "on a FIFO without a reader"
pass "device opening on a FIFO without a reader: $n frames in 2 s, q exits 0"

# A reader comes late: the sound starts then.
rm -f "$work/fifo"
mkfifo "$work/fifo"
sound_demo_start "$work/demo.log"
sleep 1
sink_start "$work"
sleep 3
[ "$(sink_field 2)" -gt 0 ] || fail "no sound reached a reader that came late"
demo_quit q 5 "with a reader that came late"
[ ! -s "$work/demo.log" ] || fail "the demo printed: $(head -3 "$work/demo.log")"
pass "the sound starts when a reader comes ($(sink_field 2) bytes), q exits 0"
kill "$sink_pid"
wait "$sink_pid" 2>/dev/null

# The burst reader: the frames that start over 8 s once the sound flows.
bursts() {
  [ -z "${sink_pid:-}" ] || kill "$sink_pid" 2>/dev/null
  rm -f "$work/fifo" "$work/times.txt"
  mkfifo "$work/fifo"
  sink_start "$work" 1000
  sound_demo_start "$work/demo.log" VORN4026_FRAME_TIMES="$work/times.txt"
  for _ in $(seq 1 100); do
    [ -s "$sink_log" ] && [ "$(sink_field 2)" -gt 0 ] && break
    sleep 0.2
  done
  [ "$(sink_field 2)" -gt 0 ] || fail "the burst reader got no sound within 20 s"
  sleep 2
  local played0 start verdict n span freezes longest fps played
  played0=$(sink_field 2)
  start=$(tail -1 "$work/times.txt" | awk '{print $1}')
  sleep 8
  played=$(($(sink_field 2) - played0))
  verdict=$(awk -v from="$start" '
    $1 < from { next }
    n && $1 - last > 100000 { freezes++; if ($1 - last > longest) longest = $1 - last }
    { n++; if (!first) first = $1; last = $1 }
    END { printf "%d %d %d %d\n", n, last - first, freezes + 0, longest / 1000 }' "$work/times.txt")
  read -r n span freezes longest <<<"$verdict"
  fps=$((n * 1000000 / (span > 0 ? span : 1)))
  why="$n frames in $((span / 1000)) ms ($fps a second), $freezes freezes over 100 ms (longest $longest ms), $played bytes played"
  # A FIFO holds 64 KiB, so each burst takes at most that (0.74 s of sound):
  # 7 or 8 bursts fall in the 8 s. The sound went on when at least four
  # full FIFOs' worth arrived; a stalled writer gives next to nothing.
  [ "$played" -ge $((65536 * 4)) ] || fail "a sink drained in bursts: $why: the sound did not go on"
  [ "$fps" -ge 47 ] && [ "$freezes" -le 1 ] || return 1
  pass "a sink drained in bursts: $why"
}
sound_three_tries bursts
demo_quit q 5 "after the burst reader"
