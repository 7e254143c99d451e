# The demo holds 50 frames per second in real time: under Xvfb, with its
# sound going through the OSS wrapper to ALSA's file plugin (sound.sh), it
# writes one block per frame, so 10 seconds of the letter rows must bring at
# least 98% of 500 blocks.
#
# The blocks are counted from the bytes. The wrapper's blocks hold 4096
# values (8192 bytes) and the music's loop 132300 values, so each pass
# through the loop is 32 full blocks and a short one of the last 1228
# values: 33 blocks, 264600 bytes.
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/sound.sh"

work_make
sound_setup "$work"
now_ms() { echo $(($(date +%s%N) / 1000000)); }

xvfb_start 24

# One measurement on a freshly started demo; answers non-zero (with the
# reason in `why`) when the demo fell behind.
measure() {
  rm -f "$sound_out"
  sound_demo_start "$work/demo.log"

  # The letter rows are the first part that feeds the music: once the file
  # grows, start-up is over. A second more lets it settle.
  for _ in $(seq 1 100); do
    [ "$(sound_size)" -gt 0 ] && break
    kill -0 "$demo_pid" 2>/dev/null || fail "the demo ended during start-up"
    sleep 0.2
  done
  [ "$(sound_size)" -gt 0 ] || fail "no sound within 20 s of the window appearing"
  sleep 1

  # 10 seconds, measured, well inside the 15 seconds of the part.
  before=$(sound_size)
  t0=$(now_ms)
  sleep 10
  after=$(sound_size)
  t1=$(now_ms)
  kill -0 "$demo_pid" 2>/dev/null || fail "the demo ended"
  loop_values=132300
  block_values=$((sound_block / 2))
  loop_blocks=$(((loop_values + block_values - 1) / block_values))
  blocks=$(((after - before) * loop_blocks / (loop_values * 2)))
  elapsed=$((t1 - t0))
  # At least 98% of 50 blocks a second over the time measured (at least 490
  # in 10 s); and not more than one block a frame, give or take the file
  # plugin's own chunks of a few blocks.
  least=$((elapsed * 50 * 98 / 100 / 1000))
  most=$((elapsed * 50 / 1000 + 8))
  [ "$blocks" -le "$most" ] || fail "$blocks blocks in $elapsed ms: more than one a frame"
  why="$blocks blocks in $elapsed ms: fewer than $least, the demo fell behind 50 frames per second"
  [ "$blocks" -ge "$least" ] || return 1
  pass "$blocks blocks ($((after - before)) bytes) in $elapsed ms (at least $least wanted)"
}

sound_three_tries measure

demo_quit
