# The demo under faults: the X server going away, a storm of keys, and a
# sound device whose writes fail.
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/sound.sh"
work_make

# Each fault below starts the demo on a server of its own, its outputs in
# $work/demo.log, and brings the fault about; the table after them says what
# must follow.

# The X server goes away. (Sound is off, so that a machine without a sound
# device adds no line.)
fault_server_gone() {
  local server
  xvfb_start 24
  server=${xvfb_pids[-1]}
  demo_start "$work/demo.log" VORN4026_AUDIO=none
  sleep 3
  kill -0 "$demo_pid" 2>/dev/null || fail "the demo ended before the server went away"
  kill "$server"
}

# 1000 random keys at full speed (never ESC, q or Q). The demo keeps at most
# sixteen keys waiting and takes one a frame, except while paused, when it
# takes them as fast as they come; a flood beyond that is dropped. The
# storm holds one p after its first hundred keys and one at its end, and
# which of them, and of its o's, got through is not known: a demo left
# paused shows one picture, and one more p lets it go on; a demo left muted
# adds no sound, and one more o brings it back. The sound goes through ALSA
# into its file plugin, so that on every machine the keys meet a working
# device.
fault_key_storm() {
  local keys=(space 5 6 8 b f g o s w x z 1 2 3 Shift_L Left Return B W S F G O a m) storm=() i grew before
  for i in $(seq 1 998); do
    storm+=("${keys[RANDOM % ${#keys[@]}]}")
    [ "$i" = 100 ] && storm+=(p)
  done
  storm+=(p)
  sound_home "$work"
  xvfb_start 24
  demo_start "$work/demo.log" VORN4026_AUDIO=alsa HOME="$sound_home"
  demo_keys --delay 0 "${storm[@]}"
  sleep 5
  before=$(demo_dump)
  sleep 0.5
  [ "$(demo_dump)" != "$before" ] || demo_keys p
  sleep 0.5
  grew=$(sound_growth 1)
  if [ "$grew" -eq 0 ]; then
    demo_keys o
    sleep 0.5
    grew=$(sound_growth 1)
    [ "$grew" -gt 0 ] || fail "the sound did not come back after the storm ($(sound_size) bytes in all)"
  fi
  seen="$grew bytes of sound in a second after it"
}

# A sound device whose writes fail: the sound wrapper's file plugin writes
# into /dev/full, so every write that reaches the file ends in "no space left
# on device". strace records the demo's failed writes (and nothing else) in
# a file of its own.
fault_sound_full() {
  local failed
  command -v strace >/dev/null || fail "strace is not installed"
  sound_setup "$work"
  sed -i 's|^    file .*|    file "/dev/full"|' "$sound_home/.asoundrc"
  grep -q '"/dev/full"' "$sound_home/.asoundrc" || fail "could not point the sound file at /dev/full"
  # The device itself refuses the sound.
  head -c 176400 /dev/zero | HOME="$sound_home" aplay -q -t raw -f S16_LE -r 44100 -c 1 2>"$work/aplay.err" &&
    fail "the device took a second of sound without an error"
  grep -q "write error" "$work/aplay.err" || fail "the device failed otherwise: $(cat "$work/aplay.err")"

  xvfb_start 24
  demo_spawn "$work/demo.log" env HOME="$sound_home" LD_PRELOAD="$aoss_lib" \
    strace -f -qq -e trace=write -e status=failed -o "$work/failed" "$VORN_BIN/vorn4026"
  demo_await_window
  sleep 3
  failed=$(grep -c 'ENOSPC' "$work/failed")
  [ "$failed" -gt 0 ] || fail "no sound write failed: $(head -3 "$work/failed")"
  seen="$failed writes failed"
}

# Standard descriptors closed at start: each gets /dev/null, so the X
# connection never takes descriptor 2 and the sound setting's warning never
# goes into it. The demo runs, and q ends it at once.
xvfb_start 24
for closing in "2>&-" "<&- >&- 2>&-"; do
  eval "VORN4026_AUDIO=garbage \"\$VORN_BIN/vorn4026\" $closing &"
  demo_pid=$!
  xvfb_pids+=("$demo_pid")
  demo_await_window
  demo_quit q 10 "started with $closing"
done
pass "started with descriptors closed: the demo runs and q ends it"

# Each case: the fault; what must follow, within how many seconds; what the
# fault is called.
#   ends:    the demo ends with status 1, having printed one clear line.
#   goes_on: the demo keeps drawing, has printed nothing, and q ends it
#            with status 0.
faults=(
  "server_gone|ends 1|the X server gone"
  "key_storm|goes_on 10|1000 keys"
  "sound_full|goes_on 5|sound writes failing"
)
for c in "${faults[@]}"; do
  IFS='|' read -r fault outcome what <<<"$c"
  read -r outcome limit <<<"$outcome"
  rm -f "$work/demo.log"
  seen=""
  "fault_$fault"
  case $outcome in
    ends)
      wait_exit "$demo_pid" "$limit"
      [ "$status" = 1 ] || fail "$what: status $status"
      [ "$(wc -l <"$work/demo.log")" = 1 ] || fail "$what: the demo printed: $(cat "$work/demo.log")"
      pass "$what: $(cat "$work/demo.log")"
      ;;
    goes_on)
      demo_drawing "$what"
      demo_quit q "$limit" "after $what"
      [ ! -s "$work/demo.log" ] || fail "$what: the demo printed: $(head -3 "$work/demo.log")"
      pass "$what${seen:+ ($seen)}: still drawing, silent, q exits 0"
      ;;
  esac
done
