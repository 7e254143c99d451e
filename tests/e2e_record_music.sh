# F9 records the music the demo makes, whatever the sound device does: with
# no device at all (VORN4026_AUDIO=none) the recording's sound is the music,
# not silence (which AAC keeps below -90 dB). The sound track is read back
# with ffmpeg.
source "$(dirname "$0")/xvfb.sh"

work_make
home="$work/home"
mkdir -p "$home/.config" "$home/Videos"
printf 'XDG_VIDEOS_DIR="$HOME/Videos"\n' >"$home/.config/user-dirs.dirs"
log="$work/demo.log"

xvfb_start 24
demo_start "$log" HOME="$home" VORN4026_AUDIO=none
# The letter rows' first seconds play music.
sleep 1
demo_keys F9
for _ in $(seq 1 100); do grep -q '^vorn4026: recording to ' "$log" && break; sleep 0.1; done
grep -q '^vorn4026: recording to ' "$log" || fail "F9 started no recording: $(cat "$log")"
sleep 3
demo_keys F9
for _ in $(seq 1 300); do grep -qE '^vorn4026: saved .*\.mp4' "$log" && break; sleep 0.1; done
movie=$(sed -nE 's/^vorn4026: saved (.*\.mp4) \(.*$/\1/p' "$log" | tail -1)
[ -n "$movie" ] && [ -s "$movie" ] || fail "no recording saved: $(cat "$log")"
demo_quit q 15

# The loudest moment of the recording's sound, in dB below full scale.
loudest=$(ffmpeg -v info -nostats -i "$movie" -map 0:a -af volumedetect -f null - 2>&1 |
  sed -nE 's/.*max_volume: (-?[0-9.]+|-inf) dB.*/\1/p')
[ -n "$loudest" ] || fail "the recording has no sound track: $(ffprobe -v error -show_streams "$movie" | grep codec_type)"
awk -v v="$loudest" 'BEGIN { exit !(v != "-inf" && v > -50) }' ||
  fail "without a sound device the recording's sound peaks at $loudest dB: not the music"
pass "without a sound device, F9 records the music (peaks at $loudest dB)"
