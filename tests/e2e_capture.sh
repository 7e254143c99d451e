# vorn4026-capture: refusals before any work, reproducible files, and files
# that stay valid up to the last whole frame when a write fails mid-run.
set -u
fail() { echo "FAIL: $*" >&2; exit 1; }
pass() { echo "ok: $*"; }
capture="$VORN_BIN/tools/capture/vorn4026-capture"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Bad input: one line naming the problem, status 2, nothing written.
while IFS='|' read -r args word; do
  out=$(eval "\"$capture\" $args" 2>&1 >/dev/null); status=$?
  [ "$status" = 2 ] || fail "'$args' gave status $status"
  [ "$(printf '%s\n' "$out" | wc -l)" = 1 ] || fail "'$args' printed: $out"
  printf '%s' "$out" | grep -q -- "$word" || fail "'$args' does not name '$word': $out"
done <<'CASES'
--bogus|--bogus
--frames|--frames
--frames 0|--frames
--frames 12x|--frames
--scale 9|--scale
--scale 0|--scale
--every -1|--every
--frame-cost -5|--frame-cost
--keys 12|12
--keys 12:nokey|nokey
--keys x:q|x:q
--keys 10:q,,|key script
--video /nonexistent/dir/v.y4m|/nonexistent/dir
--audio /proc/v.wav|/proc/v.wav
--png /proc/version|/proc/version
--video /dev/full|/dev/full
CASES
[ -z "$(ls)" ] || fail "a refused run left files: $(ls)"
pass "bad options refused with status 2"

"$capture" --help | grep -q -- '--frame-cost' || fail "--help"

# Two runs with the same options give byte-identical files.
for run in a b; do
  "$capture" --frames 120 --png "png_$run" --every 40 --video "$run.y4m" --audio "$run.wav" \
    --keys 60:space --scale 2 || fail "capture run $run failed"
done
cmp -s a.y4m b.y4m || fail "videos differ"
cmp -s a.wav b.wav || fail "sounds differ"
for f in png_a/*; do cmp -s "$f" "png_b/$(basename "$f")" || fail "$f differs"; done
[ "$(ls png_a)" = "$(printf 'frame_00000.png\nframe_00040.png\nframe_00080.png')" ] || fail "png names: $(ls png_a)"
pass "two runs are byte-identical"

# The video holds 120 frames of 512 x 512; the sound 882 values per frame.
header=$(head -c 64 a.y4m | head -1)
[ "$header" = "YUV4MPEG2 W512 H512 F50:1 Ip A1:1 C444" ] || fail "y4m header: $header"
frame_bytes=$((6 + 512 * 512 * 3))
[ "$(stat -c %s a.y4m)" = $(( ${#header} + 1 + 120 * frame_bytes )) ] || fail "y4m size $(stat -c %s a.y4m)"
[ "$(stat -c %s a.wav)" = $((44 + 120 * 882 * 2)) ] || fail "wav size $(stat -c %s a.wav)"
[ "$(od -An -tu4 -j40 -N4 a.wav | tr -d ' ')" = $((120 * 882 * 2)) ] || fail "wav data size"
pass "video and sound sizes"

# A write that fails mid-run: status 1, one line, the file cut to whole frames.
(
  trap '' XFSZ
  ulimit -f 2048   # 2 MiB
  "$capture" --frames 100 --video big.y4m 2>err.txt; echo $? >status.txt
)
[ "$(cat status.txt)" = 1 ] || fail "full file gave status $(cat status.txt)"
[ "$(wc -l <err.txt)" = 1 ] || fail "full file printed: $(cat err.txt)"
size=$(stat -c %s big.y4m)
header_bytes=$(( $(head -1 big.y4m | wc -c) ))
[ $(( (size - header_bytes) % (6 + 256 * 256 * 3) )) = 0 ] || fail "video not cut to whole frames: $size"
pass "failed write: $(cat err.txt)"
(
  trap '' XFSZ
  ulimit -f 64
  "$capture" --frames 100 --audio big.wav 2>err.txt; echo $? >status.txt
)
[ "$(cat status.txt)" = 1 ] || fail "full wav gave status $(cat status.txt)"
size=$(stat -c %s big.wav)
[ $(( (size - 44) % 1764 )) = 0 ] || fail "wav not cut to whole frames: $size"
[ "$(od -An -tu4 -j40 -N4 big.wav | tr -d ' ')" = $((size - 44)) ] || fail "wav header not updated"
pass "failed sound write keeps a valid WAV"
