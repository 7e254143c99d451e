# vorn4026-capture: refusals before any work, reproducible files, and files
# that stay valid up to the last whole frame when a write fails mid-run.
# The shared assertions and wait_exit; no X server is started here.
source "$(dirname "$0")/xvfb.sh"
capture="$VORN_BIN/tools/capture/vorn4026-capture"
work_make
cd "$work"

# Bad input: one line naming the problem, status 2, nothing written. An
# output that cannot be opened: status 1, and nothing left behind either.
while IFS='|' read -r want args word; do
  out=$(eval "\"$capture\" $args" 2>&1 >/dev/null); status=$?
  [ "$status" = "$want" ] || fail "'$args' gave status $status: $out"
  [ "$(printf '%s\n' "$out" | wc -l)" = 1 ] || fail "'$args' printed: $out"
  printf '%s' "$out" | grep -q -- "$word" || fail "'$args' does not name '$word': $out"
  if [ "$want" = 1 ]; then printf '%s' "$out" | grep -q -- "--help" && fail "'$args' blames the options: $out"; fi
done <<'CASES'
2|--bogus|--bogus
2|--frames|--frames
2|--frames 0|too small
2|--frames 12x|--frames
2|--frames 200000000|too large
2|--frames 5 --frames 6|twice
2|--scale 9|--scale
2|--scale 0|--scale
2|--every -1|--every
2|--every 5|--png
2|--png --every 5|--every
2|--frame-cost -5|--frame-cost
2|--keys 12|12
2|--keys 12:nokey|nokey
2|--keys x:q|x:q
2|--keys 10:q,,|key script
2|--keys 1000000000:q|too large
2|--keys 100:p,200:b|never resumes
2|--video demo.avi|.mp4
2|--audio demo.mp3|.wav
2|--out demo.y4m|.mp4
2|--out a.mp4 --video b.mp4|--out
2|--video same --audio same|same
2|--video out --audio ./out|same file
2|--png pics --video pics|pics
2|--video - --audio -|standard output
2|--frames 3000000 --audio long.wav|4 GiB
2|--frames 10|no output asked for
2|--frames 20 --video v.y4m --audio - >&-|standard output is closed
1|--video /nonexistent/dir/v.y4m|/nonexistent/dir
1|--audio /proc/v.wav|/proc/v.wav
1|--png /proc/version|/proc/version
1|--video /dev/full|/dev/full
1|--png made --audio /nonexistent/a.wav|/nonexistent
1|--out /nonexistent/o.mp4|/nonexistent
1|--flash-report /nonexistent/f.csv|/nonexistent/f.csv
1|--flash-report /proc/f.csv --gentle|/proc/f.csv
1|--frames 400 --flash-report /dev/full|/dev/full
2|--flash-report -|standard output
2|--flash-report same.wav --audio same.wav|same.wav
CASES
[ -z "$(ls)" ] || fail "a refused run left files: $(ls)"
out=$(PATH=/nonexistent "$capture" --out demo.mp4 2>&1); status=$?
[ "$status" = 2 ] && [ "$(printf '%s\n' "$out" | wc -l)" = 1 ] && printf '%s' "$out" | grep -q "apt-get install ffmpeg" ||
  fail "without ffmpeg: status $status: $out"
[ -z "$(ls)" ] || fail "a run without ffmpeg left files: $(ls)"
pass "bad options refused with status 2, outputs that cannot be opened with status 1"

# One file for two outputs by any name: standard output given twice, a
# symbolic link to a file not made yet, or to one that is there. Refused
# before anything is written.
"$capture" --frames 5 --video /dev/stdout --audio - >out.y4m 2>err.txt; status=$?
[ $status = 2 ] && [ ! -s out.y4m ] && grep -q "one file for two outputs" err.txt ||
  fail "--video /dev/stdout --audio - into one file: status $status, $(stat -c %s out.y4m) bytes: $(cat err.txt)"
ln -s target.wav link.y4m
"$capture" --frames 5 --video link.y4m --audio target.wav 2>err.txt; status=$?
[ $status = 2 ] && [ ! -e target.wav ] && [ -L link.y4m ] && grep -q "same file" err.txt ||
  fail "a link to the sound's file not made yet: status $status: $(cat err.txt); $(ls)"
printf 'kept' >kept.wav && ln -s "$PWD/kept.wav" kept.y4m
"$capture" --frames 5 --video kept.y4m --audio ./kept.wav 2>err.txt; status=$?
[ $status = 2 ] && [ "$(cat kept.wav)" = kept ] || fail "a link to the sound's file: status $status: $(cat err.txt)"
rm -f out.y4m link.y4m kept.y4m kept.wav
pass "one file for two outputs refused: $(cat err.txt)"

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

# A write that fails mid-run (here at the file size limit, which the tool
# takes as it takes a full disk, never dying of SIGXFSZ): status 1, one
# line with the reason, the file cut to whole frames.
limited() {  # KB COMMAND...: the command under ulimit -f, its status into status.txt
  (ulimit -f "$1"; shift; "$@" 2>err.txt; echo $? >status.txt)
}
limited 2048 "$capture" --frames 100 --video big.y4m
[ "$(cat status.txt)" = 1 ] || fail "full file gave status $(cat status.txt)"
[ "$(wc -l <err.txt)" = 1 ] && grep -q "cannot write big.y4m: the file size limit is reached" err.txt ||
  fail "full file printed: $(cat err.txt)"
size=$(stat -c %s big.y4m)
header_bytes=$(( $(head -1 big.y4m | wc -c) ))
[ $(( (size - header_bytes) % (6 + 256 * 256 * 3) )) = 0 ] || fail "video not cut to whole frames: $size"
pass "failed write: $(cat err.txt)"
limited 64 "$capture" --frames 100 --audio big.wav
[ "$(cat status.txt)" = 1 ] && grep -q "the file size limit is reached" err.txt ||
  fail "full wav gave status $(cat status.txt): $(cat err.txt)"
size=$(stat -c %s big.wav)
[ $(( (size - 44) % 1764 )) = 0 ] || fail "wav not cut to whole frames: $size"
[ "$(od -An -tu4 -j40 -N4 big.wav | tr -d ' ')" = $((size - 44)) ] || fail "wav header not updated"
pass "failed sound write keeps a valid WAV"
limited 2 "$capture" --frames 100 --png limit
[ "$(cat status.txt)" = 1 ] && [ "$(wc -l <err.txt)" = 1 ] &&
  grep -q "cannot write limit/frame_[0-9]*.png: the file size limit is reached" err.txt ||
  fail "a PNG past the limit: status $(cat status.txt): $(cat err.txt)"
[ -z "$(ls limit | grep -v '^frame_[0-9]*\.png$')" ] || fail "a PNG past the limit left $(ls limit)"
pass "a PNG past the limit: $(cat err.txt)"
limited 1 "$capture" --frames 200 --flash-report limit.csv >/dev/null
[ "$(cat status.txt)" = 1 ] && grep -q "cannot write limit.csv: the file size limit is reached" err.txt ||
  fail "the flash table past the limit: status $(cat status.txt): $(cat err.txt)"

# Straight to MP4: 500 frames with sound, read back by ffprobe.
# On a terminal (script gives it one) a progress line once a second has
# gone by, its last form at 100%, then one line per file. The sound's
# reader holds the run past that second, whatever the machine's speed.
held_reader() {  # FIFO OUT: takes a frame's sound, waits 1.5 s, then the rest
  { dd bs=1764 count=1 status=none; sleep 1.5; cat; } <"$1" >"$2"
}
mkfifo progress.fifo
held_reader progress.fifo /dev/null &
script -qec "'$capture' --frames 500 --out demo.mp4 --audio progress.fifo" /dev/null >tty.txt || fail "MP4 run failed: $(cat tty.txt)"
grep -Eq "frame [0-9]+ of 500 \([0-9]+%\), [0-9]+ frames/s, [0-9]+:[0-9]{2} left, .* MB written" tty.txt ||
  fail "no progress line: $(cat tty.txt)"
grep -q "frame 500 of 500 (100%)" tty.txt || fail "the progress line does not end at 100%: $(cat tty.txt)"
grep -Eq "^vorn4026-capture: demo.mp4: [0-9.]+ [KM]B, 500 frames, 10.0 s with sound" tty.txt ||
  fail "no summary of the MP4: $(cat tty.txt)"
script -qec "'$capture' --frames 100 --audio tty.wav --png tty --every 50" /dev/null >tty.txt || fail "tty run: $(cat tty.txt)"
grep -q "^vorn4026-capture: tty.wav: 177 KB, 2.0 s of sound" tty.txt && grep -q "^vorn4026-capture: tty/: 2 pictures, " tty.txt ||
  fail "no summary of the WAV and the pictures: $(cat tty.txt)"
script -qec "'$capture' --frames 100 --audio tty.wav --quiet" /dev/null >tty.txt || fail "quiet run: $(cat tty.txt)"
[ ! -s tty.txt ] || fail "--quiet on a terminal printed: $(cat tty.txt)"
script -qec "'$capture' --video -" /dev/null >tty.txt; status=$?
[ $status = 2 ] && grep -q "standard output is a terminal" tty.txt || fail "video to a terminal: status $status: $(cat tty.txt)"
probe() { ffprobe -v error -count_frames -show_entries "$2" -of csv=p=0 "$1"; }
[ "$(probe demo.mp4 stream=codec_type,codec_name,width,height,pix_fmt | tr '\n' ' ')" = \
  "h264,video,256,256,yuv420p aac,audio " ] || fail "MP4 streams: $(probe demo.mp4 stream=codec_type,codec_name,width,height,pix_fmt)"
[ "$(probe demo.mp4 stream=nb_read_frames | head -1)" = 500 ] || fail "MP4 frames: $(probe demo.mp4 stream=nb_read_frames)"
duration=$(probe demo.mp4 format=duration)
awk -v d="$duration" 'BEGIN { exit !(d >= 9.98 && d <= 10.1) }' || fail "MP4 lasts $duration s"
"$capture" --frames 20 --video big.mkv --scale 3 2>err.txt || fail "scaled MKV run failed: $(cat err.txt)"
[ ! -s err.txt ] || fail "without a terminal the tool printed: $(cat err.txt)"
[ "$(probe big.mkv stream=width,height)" = "768,768" ] || fail "MKV size: $(probe big.mkv stream=width,height)"
pass "MP4 of 500 frames with sound: h264 and aac, $duration s; --scale sets the encoded size"

# A disk that fills mid-run: reported, and the MP4 plays up to where it stopped.
limited 1024 "$capture" --frames 3000 --out full.mp4
[ "$(cat status.txt)" = 1 ] && grep -q "vorn4026-capture: cannot encode full.mp4: the file size limit is reached" err.txt ||
  fail "full disk under the MP4: status $(cat status.txt): $(cat err.txt)"
kept=$(probe full.mp4 stream=nb_read_frames | head -1)
[ "${kept:-0}" -gt 50 ] || fail "the cut MP4 holds ${kept:-no} frames"
pass "a full disk under the MP4 is reported; the $(stat -c %s full.mp4) bytes kept play $kept frames"

# SIGINT or SIGTERM halfway: the frame under way is finished, every output
# is closed whole, the encoder gets the end of its input, status 130 or 143.
wav_ok() {  # the WAV's sizes agree with the file and hold whole frames
  local size; size=$(stat -c %s "$1")
  [ $(( (size - 44) % 1764 )) = 0 ] && [ "$(od -An -tu4 -j40 -N4 "$1" | tr -d ' ')" = $((size - 44)) ] &&
    [ "$(od -An -tu4 -j4 -N4 "$1" | tr -d ' ')" = $((size - 8)) ]
}
for signal in INT TERM; do
  rm -rf sig && mkdir sig
  "$capture" --frames 100000 --out sig/o.mp4 --audio sig/a.wav --png sig/png --every 25 2>sig/err &
  pid=$!
  until [ "$(stat -c %s sig/a.wav 2>/dev/null || echo 0)" -gt 300000 ] || ! kill -0 $pid 2>/dev/null; do sleep 0.1; done
  kill -$signal $pid; wait $pid; status=$?
  [ $status = $((128 + $(kill -l $signal))) ] || fail "SIG$signal gave status $status: $(cat sig/err)"
  wav_ok sig/a.wav || fail "SIG$signal left a WAV of $(stat -c %s sig/a.wav) bytes with header $(od -An -tu4 -N44 sig/a.wav)"
  frames=$(( ($(stat -c %s sig/a.wav) - 44) / 1764 ))
  [ "$(probe sig/o.mp4 stream=nb_read_frames | head -1)" = $frames ] || fail "SIG$signal: MP4 frames $(probe sig/o.mp4 stream=nb_read_frames), WAV frames $frames"
  ls sig/png | grep -qv '\.png$' && fail "SIG$signal left a partial picture: $(ls sig/png)"
  for picture in sig/png/*; do ffprobe -v error "$picture" || fail "SIG$signal: $picture is broken"; done
  pass "SIG$signal after $frames frames: status $status, WAV, MP4 and $(ls sig/png | wc -l) pictures whole"
done
"$capture" --frames 100000 --video sig/v.y4m 2>/dev/null & pid=$!
until [ "$(stat -c %s sig/v.y4m 2>/dev/null || echo 0)" -gt 20000000 ] || ! kill -0 $pid 2>/dev/null; do sleep 0.1; done
kill -INT $pid; wait $pid
header_bytes=$(( $(head -1 sig/v.y4m | wc -c) ))
[ $(( ($(stat -c %s sig/v.y4m) - header_bytes) % (6 + 256 * 256 * 3) )) = 0 ] || fail "SIGINT cut the y4m inside a frame"
pass "SIGINT leaves the y4m with whole frames"

# SIGINT while the tool waits on a FIFO whose reader is stopped: the stop
# is prompt, the other files whole, and the last line names the FIFO as
# not whole.
mkfifo stopped.fifo
sh -c 'kill -STOP $$; exec cat >/dev/null' <stopped.fifo & reader=$!
"$capture" --frames 100000 --audio stopped.fifo --video sig/held.y4m 2>err.txt & pid=$!
for _ in $(seq 1 200); do  # until the write waits on the reader
  grep -q pipe_write "/proc/$pid/wchan" 2>/dev/null || ! kill -0 $pid 2>/dev/null && break
  sleep 0.05
done
kill -INT $pid; wait_exit $pid 3
kill -CONT $reader; kill $reader 2>/dev/null; wait $reader 2>/dev/null
[ "$status" = 130 ] && grep -q "whole: sig/held.y4m; not whole: stopped.fifo" err.txt ||
  fail "SIGINT with a stopped reader: status $status: $(cat err.txt)"
header_bytes=$(( $(head -1 sig/held.y4m | wc -c) ))
[ $(( ($(stat -c %s sig/held.y4m) - header_bytes) % (6 + 256 * 256 * 3) )) = 0 ] || fail "SIGINT with a stopped reader cut the y4m"
pass "SIGINT with a stopped reader: $(cat err.txt)"

# An encoder that never finishes: ffmpeg (here a stand-in that sleeps, as
# one blocked opening a FIFO does, and ignores SIGTERM) gets SIGTERM, then
# SIGKILL, some seconds after the stop; the tool ends with 143 and names the
# files that are whole.
mkdir -p fake && rm -f fake/ffmpeg
printf '#!/bin/sh\necho $$ >"%s/fake/pid"\ntrap "" TERM\nexec sleep 1000\n' "$PWD" >fake/stuck && chmod +x fake/stuck
printf '#!/bin/sh\necho "ffmpeg stand-in: bad option" >&2\nexit 3\n' >fake/fails && chmod +x fake/fails
mkfifo stuck.mp4
ln -sf stuck fake/ffmpeg
PATH="$PWD/fake:$PATH" "$capture" --frames 100000 --out stuck.mp4 --audio stuck.wav 2>err.txt & pid=$!
for _ in $(seq 1 300); do
  [ "$(stat -c %s stuck.wav 2>/dev/null || echo 0)" -gt 50000 ] || ! kill -0 $pid 2>/dev/null && break
  sleep 0.1
done
started=$(date +%s%N)
kill -TERM $pid; wait_exit $pid 20
took=$(( ($(date +%s%N) - started) / 1000000 ))
[ "$status" = 143 ] || fail "SIGTERM with a stuck encoder gave $status after $took ms: $(cat err.txt)"
grep -q "whole: stuck.wav; not whole: stuck.mp4" err.txt || fail "SIGTERM with a stuck encoder said: $(cat err.txt)"
! kill -0 "$(cat fake/pid)" 2>/dev/null || fail "the stuck encoder was left running"
wav_ok stuck.wav || fail "with a stuck encoder the WAV is not whole"
pass "a stuck encoder: status 143 $took ms after SIGTERM, ffmpeg ended, $(cat err.txt | tail -1)"

# An encoder that takes all its input and then hangs, with no signal
# given: it is ended 5 s after it last showed a sign of work, and the
# empty file made for it goes.
printf '#!/bin/sh\necho $$ >"%s/fake/pid"\ncat <&3 >/dev/null & cat >/dev/null\nwait\nexec sleep 1000\n' "$PWD" >fake/hangs
chmod +x fake/hangs && ln -sf hangs fake/ffmpeg
PATH="$PWD/fake:$PATH" "$capture" --frames 100 --out hung.mp4 2>err.txt & pid=$!
wait_exit $pid 60
[ "$status" = 1 ] && grep -q "cannot encode hung.mp4: ffmpeg did nothing for 5 s and was ended" err.txt ||
  fail "an encoder that hangs at the end: status $status: $(cat err.txt)"
! kill -0 "$(cat fake/pid)" 2>/dev/null || fail "the hung encoder was left running"
[ ! -e hung.mp4 ] || fail "the hung encoder's empty file was left"
pass "an encoder that hangs at the end: $(cat err.txt)"

# An encoder that fails at once is named with its status, and the empty
# file made for it is taken back.
ln -sf fails fake/ffmpeg
PATH="$PWD/fake:$PATH" "$capture" --frames 100 --out failed.mp4 2>err.txt; status=$?
[ $status = 1 ] && grep -q "cannot encode failed.mp4: ffmpeg ended with status 3" err.txt && ! grep -q "Broken pipe" err.txt ||
  fail "ffmpeg failing at once: status $status: $(cat err.txt)"
[ ! -e failed.mp4 ] || fail "ffmpeg failing at once left failed.mp4 behind"
pass "ffmpeg failing at once: $(tail -1 err.txt)"

# An encoded video into a FIFO: its reader gets the whole file (the FIFO is
# never opened as a test, which would hand the reader an end of file).
cat stuck.mp4 >fifo.mp4 & reader=$!
timeout -k 5 60 "$capture" --frames 50 --out stuck.mp4 2>err.txt || fail "MP4 into a FIFO: status $?: $(cat err.txt)"
wait $reader
[ "$(probe fifo.mp4 stream=nb_read_frames | head -1)" = 50 ] || fail "MP4 through a FIFO: $(probe fifo.mp4 stream=nb_read_frames)"
pass "MP4 through a FIFO: 50 frames"

# Streams: the WAV through a FIFO, whose header needs no rewrite; a reader
# that leaves early ends the run as it ends a tool that SIGPIPE ends:
# status 141 without a word, never a hang, every other file whole.
mkfifo sound.fifo
cat sound.fifo >fifo.wav & reader=$!
timeout -k 5 60 "$capture" --frames 200 --audio sound.fifo || fail "WAV into a FIFO: status $?"
wait $reader
[ "$(stat -c %s fifo.wav)" = $((44 + 200 * 1764)) ] || fail "FIFO WAV size $(stat -c %s fifo.wav)"
cmp -s -n 44 fifo.wav <(printf 'RIFF\xff\xff\xff\xffWAVEfmt \x10\0\0\0\x01\0\x01\0\x44\xac\0\0\x88\x58\x01\0\x02\0\x10\0data\xff\xff\xff\xff') ||
  fail "FIFO WAV header: $(od -An -tx1 -N44 fifo.wav)"
head -c 1000 sound.fifo >/dev/null & reader=$!
timeout -k 5 60 "$capture" --frames 2000 --audio sound.fifo 2>err.txt; status=$?
wait $reader
[ $status = 141 ] && [ ! -s err.txt ] || fail "reader gone: status $status: $(cat err.txt)"
rm -rf gone && mkdir gone
timeout -k 5 60 "$capture" --frames 100 --video - --audio gone/a.wav --png gone/png 2>err.txt | head -c 1000 >/dev/null
status=${PIPESTATUS[0]}
[ "$status" = 141 ] && [ ! -s err.txt ] || fail "video reader gone: status $status: $(cat err.txt)"
wav_ok gone/a.wav || fail "the WAV beside a reader that left is not whole"
for picture in gone/png/*; do ffprobe -v error "$picture" || fail "$picture beside a reader that left is broken"; done
[ "$("$capture" --frames 100 --audio - | wc -c)" = $((44 + 100 * 1764)) ] || fail "--audio - size"
pass "WAV through a FIFO and to standard output; a reader that leaves ends the run with status 141, quietly"

# Without --frames: one whole cycle, then the tool ends by itself, its
# progress line at 100%. The cycle's frames and length in --help are the
# recorded ones, and the README and the manual page give the same figures.
held_reader progress.fifo cycle.wav & reader=$!
script -qec "'$capture' --audio progress.fifo" /dev/null >tty.txt || fail "a cycle: $(cat tty.txt)"
wait $reader
frames=$(( ($(stat -c %s cycle.wav) - 44) / 1764 ))
help=$("$capture" --help | tr '\n' ' ' | tr -s ' ')
cycle=$(printf '%s' "$help" | grep -Eo 'about [0-9]+ frames, [0-9a-z ]+ s\)' | sed 's/^about //; s/)$//')
length=${cycle#*frames, }
[ "$cycle" = "$frames frames, $length" ] || fail "--help says a cycle is '$cycle'; one records $frames frames"
grep -q "frame $frames of $frames (100%)" tty.txt || fail "a cycle's progress line does not end at 100%: $(cat tty.txt)"
grep -q "^vorn4026-capture: progress.fifo: .* $length of sound" tty.txt || fail "a cycle's summary: $(cat tty.txt)"
readme=$(tr '\n' ' ' <"$VORN_SOURCE_DIR/README.md" | tr -s ' ')
manual=$(tr '\n' ' ' <"$VORN_SOURCE_DIR/packaging/vorn4026-capture.6.in" | tr -s ' ')
for text in "$readme" "$manual"; do
  printf '%s' "$text" | grep -q "$cycle" || fail "README or manual page: no '$cycle'"
done
near=$(printf '%s' "$help" | grep -Eo 'near [0-9]+')
printf '%s' "$readme" | grep -q "$near only" || fail "README: not '$near' as --help says"
pass "without --frames: one cycle of $cycle, as --help, the README and the manual page say; 100% at the end"

# Sound that nothing writes is not kept: 8000 frames of it would be 14 MB.
rss() { /usr/bin/time -f %M "$capture" --frames "$1" --report 2>&1 >/dev/null | tail -1; }
short=$(rss 200); long=$(rss 8000)
[ $((long - short)) -lt 6000 ] || fail "memory grew from $short KB to $long KB without sound output"
pass "without sound output the memory stays flat ($short KB, then $long KB)"

# A quit key ends the run the way it ends the demo: the flash, then the tool
# returns with status 0 and every file whole, its last frame the quitting one.
rm -rf quit && "$capture" --frames 1000 --keys 100:q --png quit --audio quit.wav || fail "q: status $?"
wav_ok quit.wav || fail "q: WAV"
[ "$(stat -c %s quit.wav)" = $((44 + 101 * 1764)) ] || fail "q: WAV of $(stat -c %s quit.wav) bytes"
[ "$(ls quit | wc -l)" = 101 ] && [ -f quit/frame_00100.png ] || fail "q: $(ls quit | wc -l) pictures"
pass "q at frame 100: status 0, 101 frames of pictures and sound"
