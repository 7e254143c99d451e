# Sound devices that fail, vanish or stall never stop the pictures: the demo
# keeps drawing, says nothing, and q ends it with status 0. Through ALSA
# with no wrapper (sinks: the file plugin into /dev/full, or into a FIFO
# drained by sink_paced that is then killed or stopped), and through the
# OSS device (the OSS-to-ALSA wrapper into a stopped sink).
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/sound.sh"

work_make
sound_setup "$work"
wrapper=$aoss_lib
xvfb_start 24

# Frames shown in $1 seconds.
frames() { "$VORN_BIN/tests/xt_frames" "$demo_window" "$1" || fail "xt_frames could not count"; }
# The demo is drawing: at least 40 frames a second over two seconds.
drawing() {
  kill -0 "$demo_pid" 2>/dev/null || fail "$1: the demo ended"
  local n
  n=$(frames 2)
  [ "$n" -ge 80 ] || fail "$1: only $n frames in 2 s"
}
# q ends the demo at once, with status 0, and it printed nothing.
ends_quietly() {
  demo_quit q 5 "($1)"
  [ ! -s "$work/demo.log" ] || fail "$1: the demo printed: $(head -3 "$work/demo.log")"
}
# Clock ticks used so far by the demo's threads other than the frame loop's.
side_ticks() {
  local t sum=0
  for t in /proc/"$demo_pid"/task/*; do
    [ "${t##*/}" = "$demo_pid" ] && continue
    sum=$((sum + $(awk '{print $14 + $15}' "$t/stat" 2>/dev/null || echo 0)))
  done
  echo "$sum"
}

# ALSA, with no wrapper.
aoss_lib=""
export VORN4026_AUDIO=alsa

# Every write fails: the file plugin writes into /dev/full.
sound_home "$work" /dev/full
sound_demo_start "$work/demo.log"
sleep 3
drawing "ALSA into /dev/full"
ends_quietly "ALSA into /dev/full"
pass "ALSA writes failing: still drawing, silent, q exits 0"

# The sink vanishes mid-run: its FIFO then has no reader.
sound_home "$work" "$work/fifo"
sink_demo_start "$work"
kill "$sink_pid"
sleep 1
drawing "ALSA sink gone"
ends_quietly "ALSA sink gone"
pass "ALSA sink vanished: still drawing, q exits 0"

# The sink stops taking sound: its FIFO (64 KiB, 0.74 s of sound) fills, the
# writes hang, and after a second at most the demo draws on; stopped and
# continued meanwhile, it goes on drawing; its writer, before and during the
# stall, waits without spinning (under a twentieth of a core over the 10 s);
# when the sink takes sound again, the demo's sound goes on.
sink_demo_start "$work"
ticks=$(side_ticks)
sleep 2
kill -STOP "$sink_pid"
sleep 3
drawing "ALSA sink stalled"
for _ in $(seq 1 20); do
  kill -STOP "$demo_pid"
  kill -CONT "$demo_pid"
  sleep 0.05
done
drawing "ALSA sink stalled, demo stopped and continued"
ticks=$(($(side_ticks) - ticks))
[ "$ticks" -le $(($(getconf CLK_TCK) * 4 / 10)) ] || fail "the writer spun: $ticks ticks in 10 s"
before=$(sink_field 2)
kill -CONT "$sink_pid"
sleep 2
[ "$(sink_field 2)" -gt "$before" ] || fail "the sound did not go on after the stall"
drawing "ALSA sink taking sound again"
ends_quietly "ALSA sink stalled"
pass "ALSA sink stalled: still drawing, sound again after it, q exits 0"

# The OSS device stops taking sound: the same.
aoss_lib=$wrapper
export VORN4026_AUDIO=oss
sink_demo_start "$work"
kill -STOP "$sink_pid"
sleep 3
drawing "OSS sink stalled"
ends_quietly "OSS sink stalled"
kill -CONT "$sink_pid"
pass "OSS device stalled: still drawing, q exits 0"
