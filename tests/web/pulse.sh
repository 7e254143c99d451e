# A PulseAudio server of the tests' own, as the desktops people use route
# browsers' sound. Source it after tests/xvfb.sh, with a work folder made
# (work_make); pulse_start starts the server, stopped on exit, and exports
# PULSE_SERVER. Its socket, state and runtime files are in the work folder,
# so that it never meets a user's server; a null sink plays in real time.
# As root it warns that it is not meant to run so, and runs: it loads only
# the two modules named, and the socket is the work folder's, mode 700.
pulse_start() {
  local dir=$work/pulse
  mkdir -p "$dir"
  chmod 700 "$dir"
  HOME=$dir XDG_RUNTIME_DIR=$dir XDG_CONFIG_HOME=$dir PULSE_STATE_PATH=$dir PULSE_RUNTIME_PATH=$dir \
    pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 --disable-shm=yes --log-level=error \
      --load="module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
      --load="module-null-sink sink_name=vorn rate=44100" >"$work/pulse.log" 2>&1 &
  xvfb_pids+=("$!")
  export PULSE_SERVER=unix:$dir/native
  for _ in $(seq 1 100); do
    pactl info >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "the PulseAudio server did not start: $(grep -v 'not intended to be run as root' "$work/pulse.log" | head -c 500)"
}
