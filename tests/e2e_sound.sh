# The demo's sound through a real audio stack: the OSS-to-ALSA wrapper and
# ALSA's file plugin over null (sound.sh).
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/sound.sh"

work_make
sound_setup "$work"
block=$sound_block

# The demo alone runs with the wrapper and the private HOME.
xvfb_start 24
sound_demo_start "$work/demo.log"

# Sound, not silence, once the music has swelled in.
sleep 4
[ "$(sound_size)" -gt 0 ] || fail "nothing reached the sound file"
loud=$(peak 176400)
[ "$loud" -gt 16 ] || fail "the last two seconds are silent (peak $loud)"
pass "the demo plays sound (peak $loud)"

# One 8192-byte block per frame: at up to 50 frames per second the file
# grows far faster than 1764-byte blocks could make it (the file plugin
# writes in chunks of its own, so only the rate is looked at).
grew=$(sound_growth 2)
[ "$grew" -ge $((block * 20 * 2)) ] || fail "grew by only $grew bytes in 2 s"
[ "$grew" -le $((block * 55 * 2)) ] || fail "grew by $grew bytes in 2 s: more than a block a frame"
pass "one block a frame ($((grew / block)) blocks in 2 s)"

sound_check_mute

# The cycle from the letter rows: transition, wave mesh, transition, letter
# pictures, transition, then the ellipse benchmark, which feeds no music.
for _ in 1 2 3 4 5 6; do
  demo_keys space
  sleep 0.3
done
sleep 1
grew=$(sound_growth 2)
[ "$grew" -eq 0 ] || fail "during the ellipse benchmark the file grew by $grew bytes"
# The transition after it feeds the music again.
demo_keys space
sleep 1
grew=$(sound_growth 1)
[ "$grew" -gt 0 ] || fail "after the ellipse benchmark the file did not grow"
pass "silent during the ellipse benchmark, sound again after it"

kill -0 "$demo_pid" 2>/dev/null || fail "the demo ended early"
demo_quit
pass "q ends the demo"

# A sound device that cannot be opened leaves the demo running silently.
cat >"$sound_home/.asoundrc" <<'ASOUNDRC'
pcm.!default {
    type hw
    card 99
}
ASOUNDRC
rm -f "$sound_out"
sound_demo_start "$work/demo.log"
sleep 2
kill -0 "$demo_pid" 2>/dev/null || fail "without a sound device the demo ended"
demo_keys o o
sleep 0.5
demo_quit q 5 "without a sound device"
pass "without a sound device the demo runs silently"
