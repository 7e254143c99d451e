# Shared by the end-to-end scripts that listen to the demo; source it after
# xvfb.sh. The OSS-to-ALSA wrapper (alsa-oss's libaoss.so, preloaded) turns
# /dev/dsp into ALSA's default PCM, which a private ~/.asoundrc makes the
# `file` plugin over `null`, writing raw 16-bit mono to a file. The wrapper
# reports 8192-byte blocks, one of which the demo writes per frame.

sound_block=8192

# sound_home DIR: points ALSA's default PCM, in the private home DIR/home,
# at the file DIR/sound.raw (or at the file given as $2). Sets sound_home
# and sound_out.
sound_home() {
  sound_home="$1/home"
  sound_out="${2:-$1/sound.raw}"
  mkdir -p "$sound_home"
  cat >"$sound_home/.asoundrc" <<ASOUNDRC
pcm.!default {
    type file
    slave.pcm "null"
    file "$sound_out"
    format "raw"
}
ASOUNDRC
}

# sound_setup DIR: sound_home DIR, and finds the wrapper. Sets aoss_lib too.
sound_setup() {
  aoss_lib=$(dpkg -L alsa-oss 2>/dev/null | grep '/libaoss\.so$' | head -1)
  [ -n "$aoss_lib" ] && [ -e "$aoss_lib" ] || fail "alsa-oss's libaoss.so is not installed"
  sound_home "$1"
}

# sound_demo_start [LOG [NAME=VALUE ...]]: starts the demo (demo_start) with
# the wrapper, the private home and the further environment given; sets
# demo_pid and demo_window. With aoss_lib empty the demo runs without the
# wrapper and finds ALSA itself.
sound_demo_start() {
  local log=${1:-/dev/null}
  shift $(($# > 0))
  demo_start "$log" HOME="$sound_home" LD_PRELOAD="${aoss_lib:-}" "$@"
}

# The bytes that have reached the sound file.
sound_size() { stat -c %s "$sound_out" 2>/dev/null || echo 0; }

# Bytes the sound file grows by in $1 seconds.
sound_growth() {
  local before after
  before=$(sound_size)
  sleep "$1"
  after=$(sound_size)
  echo $((after - before))
}

# o mutes: the sound file stops growing; o again resumes it.
sound_check_mute() {
  local grew
  demo_keys o
  sleep 0.5
  grew=$(sound_growth 1.5)
  [ "$grew" -eq 0 ] || fail "muted, the file still grew by $grew bytes"
  demo_keys o
  sleep 0.5
  grew=$(sound_growth 1)
  [ "$grew" -gt 0 ] || fail "unmuted, the file did not grow"
  pass "o stops the sound and o again resumes it"
}

# A machine busy with other work can steal a few frames from one run: the
# measurement $1 gets three tries, each on a fresh start of the demo, and
# on failure leaves its reason in `why`.
sound_three_tries() {
  local try
  for try in 1 2 3; do
    "$1" && return 0
    echo "try $try: $why"
    [ "$try" = 3 ] && fail "$why"
    demo_keys q
    wait_exit "$demo_pid" 5
  done
}

# sink_start DIR [ARG ...]: the sink that plays in real time (sink_paced,
# with its further arguments) on the FIFO DIR/fifo, its lines going to
# DIR/sink.log; stopped on exit. Sets sink_pid and sink_log.
sink_start() {
  local dir=$1
  shift
  sink_log="$dir/sink.log"
  "$VORN_BIN/tests/sink_paced" "$dir/fifo" 300 "$@" >"$sink_log" &
  sink_pid=$!
  xvfb_pids+=("$sink_pid")
}

# The sink (sink_start) on a fresh FIFO DIR/fifo (the file sound_home DIR
# DIR/fifo points ALSA at). Then the demo, started with sound_demo_start,
# until the sink plays its sound (at most 20 s). Sets sink_pid, sink_log,
# demo_pid, demo_window.
sink_demo_start() {
  rm -f "$1/fifo" "$1/sink.log"
  mkfifo "$1/fifo"
  sink_start "$1"
  sound_demo_start "$1/demo.log"
  for _ in $(seq 1 100); do
    [ -s "$sink_log" ] && [ "$(sink_field 2)" -gt 0 ] && return 0
    kill -0 "$demo_pid" 2>/dev/null || fail "the demo ended during start-up"
    sleep 0.2
  done
  fail "no sound reached the sink within 20 s of the window appearing"
}
# Field $1 of the sink's last line: 1 second, 2 bytes played, 3 bytes
# queued in the FIFO, 4 underruns.
sink_field() { tail -1 "$sink_log" | awk -v f="$1" '{print $f}'; }
