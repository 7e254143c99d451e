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

# Starts the demo with the wrapper and the private home; sets demo_pid and
# demo_window. With aoss_lib empty the demo runs without the wrapper and
# finds ALSA itself.
sound_demo_start() {
  HOME="$sound_home" LD_PRELOAD="${aoss_lib:-}" "$VORN_BIN/vorn4026" >"${1:-/dev/null}" 2>&1 &
  demo_pid=$!
  xvfb_pids+=("$demo_pid")
  demo_await_window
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
