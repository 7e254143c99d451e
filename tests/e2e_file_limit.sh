# The file size limit (ulimit -f) under the live demo's pictures and
# recordings: as on a full disk, F12's PNG and F9's MP4 each end in one line
# that names the limit, the demo runs on (never ended by SIGXFSZ), and
# what is left is whole or gone. (The frame times file under the limit is
# e2e_frame_times.sh's, the capture tool's files e2e_capture.sh's.)
source "$(dirname "$0")/xvfb.sh"
work_make
home="$work/home"
mkdir -p "$home/.config" "$home/Pictures" "$home/Videos"
printf 'XDG_PICTURES_DIR="$HOME/Pictures"\nXDG_VIDEOS_DIR="$HOME/Videos"\n' >"$home/.config/user-dirs.dirs"
log="$work/demo.log"
xvfb_start 24

# Waits up to 20 s for a line matching $1; sets `line`.
await_line() {
  for _ in $(seq 1 200); do
    line=$(grep -E "$1" "$log" | tail -1)
    [ -n "$line" ] && return 0
    kill -0 "$demo_pid" 2>/dev/null || fail "the demo ended waiting for \"$1\": $(cat "$log")"
    sleep 0.1
  done
  fail "no line \"$1\": $(cat "$log")"
}

# 2 KB: less than any picture of the demo or the first moments of a video.
demo_spawn "$log" bash -c 'ulimit -f 2; exec "$@"' _ env HOME="$home" VORN4026_AUDIO=none "$VORN_BIN/vorn4026"
demo_await_window
sleep 1
demo_keys F12
await_line '^vorn4026: (saved|cannot save) '
[[ "$line" == "vorn4026: cannot save "*": the file size limit is reached" ]] && [ "$(wc -l <"$log")" = 1 ] &&
  ! grep -qiE "libpng|input/output" "$log" ||
  fail "F12 at the limit said: $(cat "$log")"
for f in "$home/Pictures"/*; do
  [ -e "$f" ] || continue
  ffprobe -v error "$f" || fail "F12 at the limit left a broken $f"
done
pass "F12 at the limit: $line"

demo_keys F9
await_line '^vorn4026: recording to '
sleep 1
demo_keys F9
await_line '^vorn4026: (saved .*\.mp4|cannot record|recording stopped)'
[[ "$line" == *"the file size limit is reached"* ]] || fail "F9 at the limit said: $(cat "$log")"
for f in "$home/Videos"/*; do
  [ -e "$f" ] || continue
  [ -s "$f" ] || fail "F9 at the limit left an empty $f"
done
kill -0 "$demo_pid" 2>/dev/null || fail "the demo ended after F9 at the limit"
demo_keys q
wait_exit "$demo_pid" 10
[ "$status" = 0 ] || fail "q after the limit gave status $status: $(cat "$log")"
[ "$(grep -vc '^vorn4026: ' "$log")" = 0 ] || fail "lines not the demo's own: $(cat "$log")"
pass "F9 at the limit: $line"
