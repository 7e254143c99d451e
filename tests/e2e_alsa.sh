# The demo's sound through ALSA itself, with no wrapper and no preload: a
# private HOME whose .asoundrc makes ALSA's "default" the file plugin over
# null (sound.sh), and the one line a silent demo prints.
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/sound.sh"

work_make
sound_home "$work"
aoss_lib=""
# ALSA even where the machine has an OSS device.
export VORN4026_AUDIO=alsa

xvfb_start 24
sound_demo_start "$work/demo.log"

# 20 ms stretches of silence among the last two seconds of the file.
silent_stretches() {
  tail -c 176400 "$sound_out" | od -An -v -td2 -w1764 |
    awk '{z = 1; for (i = 1; i <= NF; i++) if ($i != 0) { z = 0; break }; n += z} END {print n + 0}'
}

# The music, not silence, once it has swelled in: every block of it, not
# just some. Nothing printed.
sleep 4
[ "$(sound_size)" -gt 0 ] || fail "nothing reached the sound file"
loud=$(peak 176400)
[ "$loud" -gt 16 ] || fail "the last two seconds are silent (peak $loud)"
quiet=$(silent_stretches)
[ "$quiet" -le 5 ] || fail "$quiet of the last hundred 20 ms stretches are silent"
[ ! -s "$work/demo.log" ] || fail "with sound the demo printed: $(head -3 "$work/demo.log")"
pass "the demo plays through ALSA (peak $loud), printing nothing"

# One frame of sound a frame: 44100 values, 88200 bytes a second, give or
# take the file plugin's own chunks (it holds one buffer, 7056 bytes).
grew=$(sound_growth 4)
[ "$grew" -ge $((88200 * 4 * 95 / 100)) ] || fail "grew by only $grew bytes in 4 s"
[ "$grew" -le $((88200 * 4 * 105 / 100)) ] || fail "grew by $grew bytes in 4 s: more than the sound's rate"
pass "$grew bytes in 4 s"

sound_check_mute

demo_quit
pass "q ends the demo"

# Without a device: one line saying why, then the demo runs silently and q
# ends it with status 0. VORN4026_AUDIO=none is silent without a word, and a
# value it does not know is one line of its own. Every line is the demo's
# own message, named as such.
rm -f "$sound_out"
printf 'pcm.!default {\n    type hw\n    card 99\n}\n' >"$sound_home/.asoundrc"
silent() {
  sound_demo_start "$work/err.log" VORN4026_AUDIO="$1"
  sleep 1
  demo_quit q 10 "with VORN4026_AUDIO='$1'"
  ! grep -qv '^vorn4026: ' "$work/err.log" || fail "VORN4026_AUDIO='$1' printed: $(cat "$work/err.log")"
}
while IFS='|' read -r choice pattern; do
  silent "$choice"
  [ "$(wc -l <"$work/err.log")" = "$([ -n "$pattern" ] && echo 1 || echo 0)" ] ||
    fail "VORN4026_AUDIO='$choice' printed: $(cat "$work/err.log")"
  [ -z "$pattern" ] || grep -q "$pattern" "$work/err.log" || fail "VORN4026_AUDIO='$choice' printed: $(cat "$work/err.log")"
  pass "VORN4026_AUDIO='$choice': $(cat "$work/err.log")"
done <<'CASES'
alsa|^vorn4026: no sound device (ALSA: cannot open "default": .*); running silently$
oss|^vorn4026: no sound device (.*/dev/dsp.*); running silently$
none|
CASES
[ ! -e "$sound_out" ] || fail "a silent demo wrote sound"

# Left to choose, a machine without /dev/dsp and without ALSA names both.
if [ ! -e /dev/dsp ]; then
  silent ""
  grep -q '^vorn4026: no sound device (no /dev/dsp, ALSA: .*); running silently$' "$work/err.log" ||
    fail "no device at all printed: $(cat "$work/err.log")"
  pass "no device at all: $(cat "$work/err.log")"
fi
silent "loud"
grep -q '^vorn4026: VORN4026_AUDIO is "loud", not oss, alsa or none' "$work/err.log" ||
  fail "a bad VORN4026_AUDIO printed: $(cat "$work/err.log")"
pass "a bad VORN4026_AUDIO: $(head -1 "$work/err.log")"
# A value that would forge a line, pass terminal escapes and fill a screen
# is shown escaped and cut short, on its one line.
silent "$(printf 'oss\nvorn4026: forged\033[2J\033]0;title\007'; head -c 100000 /dev/zero | tr '\0' a)"
[ "$(grep -c '^vorn4026: VORN4026_AUDIO is' "$work/err.log")" = 1 ] && ! grep -q '^vorn4026: forged' "$work/err.log" &&
  ! grep -q "$(printf '\033')" "$work/err.log" && [ "$(wc -L <"$work/err.log")" -lt 300 ] ||
  fail "an odd VORN4026_AUDIO printed: $(head -c 600 "$work/err.log" | od -c | head -20)"
pass "an odd VORN4026_AUDIO: $(head -1 "$work/err.log")"
