# The demo holds 50 frames per second with its sound going through ALSA
# into a sink that plays it in real time: the file plugin writes into a
# FIFO that sink_paced drains at 88200 bytes a second. Over 10 seconds of
# the letter rows: at least 97% of 500 frames shown (counted by xt_frames
# through the server's DAMAGE extension), about 1764 bytes of sound a frame,
# no underrun, and no more than 100 ms of sound waiting in the FIFO.
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/sound.sh"

work=$(mktemp -d)
trap 'cleanup; rm -rf "$work"' EXIT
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

xdotool key --window "$demo_window" q 2>/dev/null
wait_exit "$demo_pid" 5
[ "$status" = 0 ] || fail "q gave $status"
