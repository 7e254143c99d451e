# Keeping what the window shows: F12 saves the frame as a PNG in the
# pictures folder, F9 starts and stops an MP4 recording (pictures and sound,
# the sound through ALSA's file plugin) in the videos folder, with a red dot
# in the window's corner that is never in a saved or recorded frame. The
# folders come from the private home's user-dirs.dirs. Each outcome is one
# line; the demo goes on through every failure.
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/sound.sh"

work=$(mktemp -d)
locked="$work/locked"
unlock() {
  [ -d "$locked" ] && chattr -i "$locked" 2>/dev/null
  chmod 755 "$locked" 2>/dev/null
}
trap 'cleanup; unlock; rm -rf "$work"' EXIT
source "$(dirname "$0")/record.sh"
mkdir -p "$locked"

xvfb_start 24 1024x768

# --- At twice the size, paused while recording: the PNG is the frame, at the
# window's scale, and the dot is in the window only.
start --scale 2
key F9
await_line '^vorn4026: recording to '
sleep 1
key p
sleep 0.5
xwd -silent -nobdrs -id "$demo_window" -out "$work/window.xwd"
key F12
await_line '^vorn4026: saved .*\.png$'
shot=${line#vorn4026: saved }
[ "$(dirname "$shot")" = "$pictures" ] || fail "the PNG went to $shot, not into $pictures"
[[ "$(basename "$shot")" =~ ^vorn4026-[0-9]{8}-[0-9]{6}\.png$ ]] || fail "the PNG is named $(basename "$shot")"
[ "$(streams "$shot")" = "png,video,512,512,N/A" ] || fail "the PNG is $(streams "$shot"), not 512 x 512"
# The dot: 10 pixels wide, 6 from the top and right edges of the window.
[ "$(pixel "$work/window.xwd" 501 11)" = ff0000 ] || fail "no red dot in the window's corner while recording"
[ "$(pixel "$shot" 501 11)" != ff0000 ] || fail "the red dot is in the saved frame"
raw "$work/window.xwd" "$work/window.raw" 496 6
raw "$shot" "$work/shot.raw" 496 6
cmp -s "$work/window.raw" "$work/shot.raw" || fail "the PNG differs from the window (besides the dot)"
pass "F12 saves the frame shown, at the window's scale, without the recording's dot: $(basename "$shot")"

# F9 stops; F9 at once again finds ffmpeg still finishing and says so, and
# only one file is written.
key p
sleep 1
key F9 F9
await_line '^vorn4026: saved .*\.mp4 \([0-9.]+ s\)$' 20
[ "$(lines '^vorn4026: still saving .*; F9 again once it is saved$')" = 1 ] ||
  fail "F9 while the file was being finished: $(said)"
[ "$(ls "$videos" | wc -l)" = 1 ] || fail "more than one video: $(ls "$videos")"
movie=$(saved_movie "$line")
streams "$movie" | grep -q '^h264,video,512,512,' || fail "the recording holds $(streams "$movie")"
alive "F9 pressed while ffmpeg was finishing"
pass "F9 while ffmpeg finishes the file says so and starts nothing; the recording is $(streams "$movie" | head -1)"
key q
wait_exit "$demo_pid" 15
[ "$status" = 0 ] || fail "q gave $status"
rm -f "$videos"/* "$pictures"/*

# --- Six seconds recorded at the window's size: video and sound in the file,
# and the demo holds its 50 frames a second meanwhile. A machine busy with
# other work slows the demo with or without a recording: the rate recording
# is held to 48 frames a second, or to nine tenths of the rate of the four
# seconds before.
times="$work/times.txt"
# Frames a second, in tenths, from line $1 of the frame times to its end,
# over the nanoseconds from $2 to now.
rate_since() { echo $(( ($(wc -l <"$times") - $1) * 10000000000 / ($(date +%s%N) - $2) )); }
VORN4026_FRAME_TIMES="$times" start
first=$(wc -l <"$times")
began=$(date +%s%N)
sleep 4
before=$(rate_since "$first" "$began")
key F9
await_line '^vorn4026: recording to '
first=$(wc -l <"$times")
began=$(date +%s%N)
sleep 6
rate=$(rate_since "$first" "$began")
last=$(wc -l <"$times")
key F9
await_line '^vorn4026: saved .*\.mp4 \([0-9.]+ s\)$' 20
movie=$(saved_movie "$line")
median=$(sed -n "$((first + 1)),${last}p" "$times" | awk 'NR > 1 { print $1 - prev } { prev = $1 }' | sort -n |
  awk '{ gap[NR] = $1 } END { print gap[int((NR + 1) / 2)] + 0 }')
[ "$rate" -ge 480 ] || [ "$rate" -ge $((before * 9 / 10)) ] ||
  fail "$((rate / 10)).$((rate % 10)) frames a second while recording, $((before / 10)).$((before % 10)) before"
[ "$median" -ge 19000 ] && [ "$median" -le 21000 ] || fail "frames started $median us apart while recording"
video=$(streams "$movie" | grep '^h264,video,256,256,') || fail "no 256 x 256 H.264 video in $(streams "$movie")"
audio=$(streams "$movie" | grep '^aac,audio,') || fail "no AAC sound in $(streams "$movie")"
video_s=${video##*,}
audio_s=${audio##*,}
awk -v v="$video_s" -v a="$audio_s" 'BEGIN { d = v - a; exit !(v >= 4.5 && v <= 8 && d < 0.3 && d > -0.3) }' ||
  fail "the recording lasts $video_s s (video) and $audio_s s (sound), for 6 s recorded"
loud=$(ffmpeg -hide_banner -i "$movie" -af volumedetect -f null - 2>&1 | sed -n 's/.*max_volume: \(-*[0-9.]*\) dB/\1/p')
awk -v l="$loud" 'BEGIN { exit !(l > -50) }' || fail "the recorded sound is silent (peak $loud dB)"
pass "F9 twice: $(stat -c %s "$movie") bytes, video $video_s s, sound $audio_s s (peak $loud dB), $((rate / 10)).$((rate % 10)) frames/s ($((before / 10)).$((before % 10)) before), $median us apart"

# --- ffmpeg ending mid-recording ends the recording with a line, keeping
# what it wrote; the demo goes on.
mark
key F9
await_line '^vorn4026: recording to '
sleep 4
encoder=$(pgrep -P "$demo_pid" -x ffmpeg) || fail "no ffmpeg under the demo while recording"
kill -9 "$encoder"
check_kept "ffmpeg killed mid-recording" 'ffmpeg was killed by signal 9'

# --- An unwritable videos or pictures folder: one line each, nothing made,
# and the demo goes on.
chmod 555 "$locked"
touch "$locked/probe" 2>/dev/null && { rm -f "$locked/probe"; chattr +i "$locked" 2>/dev/null; }
touch "$locked/probe" 2>/dev/null && fail "cannot make a folder this user cannot write"
folders "$locked" "$locked"
mark
key F9
sleep 1
key F12
sleep 1
alive "saving into an unwritable folder"
[ "$(lines "^vorn4026: cannot save in $locked: ")" = 2 ] && [ "$(said | wc -l)" = 2 ] ||
  fail "saving into an unwritable folder: $(said)"
[ -z "$(pgrep -P "$demo_pid" -x ffmpeg)" ] || fail "ffmpeg runs with nowhere to write"
pass "an unwritable folder: $(said | head -1)"

# --- q while recording: the file is finished before the demo ends.
folders '$HOME/Pictures' '$HOME/Videos'
rm -f "$videos"/*
mark
key F9
await_line '^vorn4026: recording to '
sleep 2
key q
wait_exit "$demo_pid" 15
[ "$status" = 0 ] || fail "q while recording gave $status"
line=$(said | grep -E '^vorn4026: saved .*\.mp4 \([0-9.]+ s\)$') || fail "q while recording: $(said)"
movie=$(saved_movie "$line")
streams "$movie" | grep -q '^aac,audio,' || fail "q while recording left $(streams "$movie")"
pass "q while recording finishes the file: $line"

# --- Without ffmpeg on PATH, F9 says so in one line and the demo goes on.
folders '$HOME/Pictures' '$HOME/Videos'
rm -f "$videos"/*
mkdir -p "$work/bin"
demo_path="$work/bin" start
key F9
sleep 1
alive "F9 without ffmpeg"
[ "$(said | wc -l)" = 1 ] &&
  [ "$(said)" = 'vorn4026: recording needs the ffmpeg command, which is not installed (Debian: sudo apt-get install ffmpeg)' ] ||
  fail "F9 without ffmpeg: $(said)"
key q
wait_exit "$demo_pid" 15
[ "$status" = 0 ] || fail "q gave $status"
[ -z "$(ls "$videos")" ] || fail "a video was made without ffmpeg: $(ls "$videos")"
pass "without ffmpeg: $(said)"
