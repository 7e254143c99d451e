# Frame times for measuring: with VORN4026_FRAME_TIMES naming a file, the
# demo under X writes one line per frame (start, start to show, show, start
# to key poll, in microseconds), 50 lines a second; a file it cannot write
# is named in one line and the demo runs on; a FIFO is never waited on.
source "$(dirname "$0")/xvfb.sh"
demo="$VORN_BIN/vorn4026"
work_make
xvfb_start 24

demo_start VORN4026_AUDIO=none VORN4026_FRAME_TIMES="$work/times.txt"
sleep 4
kill "$demo_pid"
# Whole lines only, each with four whole numbers: the show and the work
# before it lie within the span to the poll, which is short of a frame (but
# for the odd frame a busy shared machine stalls).
verdict=$(awk '
  $0 !~ /^[0-9]+ [0-9]+ [0-9]+ [0-9]+$/ { print "line " NR " is \"" $0 "\""; bad = 1; exit }
  $2 + $3 > $4 { print "line " NR " does not add up: " $0; bad = 1; exit }
  $4 >= 20000 { long++; last_long = $0 }
  END {
    if (bad) exit
    if (long * 20 > NR) print long " of " NR " frames took a whole frame or more to the poll, as in: " last_long
    else print "ok " NR
  }' "$work/times.txt")
# Frames start 20 ms apart (the first few settle in).
median=$(awk 'NR > 5 { print $1 - last } { last = $1 }' "$work/times.txt" | sort -n |
  awk '{ gap[NR] = $1 } END { print gap[int((NR + 1) / 2)] + 0 }')
lines=${verdict#ok }
[[ "$verdict" == ok* ]] || fail "the frame times: $verdict"
[ "$lines" -ge 100 ] || fail "only $lines frame times in 4 s"
[ "$median" -ge 19000 ] && [ "$median" -le 21000 ] || fail "frames start $median us apart, not 20000"
pass "the frame times: $lines lines, one per frame, $median us apart"

# A file that cannot be written is named, and the demo runs on.
demo_start "$work/err" VORN4026_AUDIO=none VORN4026_FRAME_TIMES="$work/no/such/dir/times.txt"
sleep 2
kill -0 "$demo_pid" 2>/dev/null || fail "the demo ended when the frame times could not be written"
kill "$demo_pid"
grep -qxF "vorn4026: cannot write the frame times to $work/no/such/dir/times.txt: No such file or directory" "$work/err" ||
  fail "an unwritable frame times file was reported as: $(cat "$work/err")"
pass "an unwritable frame times file is named with the reason and the demo runs on"

# A file that cannot take more, at the file size limit (ulimit -f, taken as
# a full disk, never SIGXFSZ) or a device that is full: named once with the
# reason, the file kept to whole lines, and the demo runs on until q.
while IFS='|' read -r what limit target reason; do
  rm -f "$work/limited.txt"
  demo_spawn "$work/err" bash -c 'ulimit -f "$1"; shift; exec "$@"' _ "$limit" \
    env VORN4026_AUDIO=none VORN4026_FRAME_TIMES="$target" "$demo"
  demo_await_window
  for _ in $(seq 1 100); do grep -q "frame times" "$work/err" || ! kill -0 "$demo_pid" 2>/dev/null && break; sleep 0.1; done
  kill -0 "$demo_pid" 2>/dev/null || { wait "$demo_pid"; fail "$what: the demo ended with status $?: $(cat "$work/err")"; }
  demo_keys q
  wait_exit "$demo_pid" 3
  [ "$status" = 0 ] && [ "$(wc -l <"$work/err")" = 1 ] &&
    grep -qxF "vorn4026: cannot write the frame times to $target: $reason" "$work/err" ||
    fail "$what: status $status: $(cat "$work/err")"
  if [ -f "$target" ]; then
    [ "$(tail -c 1 "$target" | od -An -c | tr -d ' ')" = '\n' ] &&
      ! grep -qvE '^[0-9]+ [0-9]+ [0-9]+ [0-9]+$' "$target" || fail "$what: the file is not whole lines"
  fi
  pass "$what: $(cat "$work/err")"
done <<CASES
the file size limit|4|$work/limited.txt|the file size limit is reached
a full device|unlimited|/dev/full|the disk is full
CASES

# A FIFO is never waited on: with no reader yet, with a reader that goes
# away, and with a reader that stops reading (its pipe shrunk to one page,
# full in about three seconds), the demo runs on and q ends it at once.
stall='open(my $f, "<", $ARGV[0]) or die; fcntl($f, 1031, 4096) or die; sleep 60'
readers=(
  "no reader|"
  "a reader that goes away|head -n 20"
  "a reader that stops reading|perl -e $(printf %q "$stall")"
)
for c in "${readers[@]}"; do
  IFS='|' read -r what reader <<<"$c"
  rm -f "$work/fifo"
  mkfifo "$work/fifo"
  if [ -n "$reader" ]; then
    eval "$reader" '"$work/fifo"' >/dev/null 2>&1 &
    xvfb_pids+=("$!")
  fi
  demo_start "$work/err" VORN4026_AUDIO=none VORN4026_FRAME_TIMES="$work/fifo"
  sleep 4
  kill -0 "$demo_pid" 2>/dev/null || { wait "$demo_pid"; fail "with $what, the demo ended with status $?"; }
  start=$(date +%s%N)
  demo_keys q
  wait_exit "$demo_pid" 3
  [ "$status" = 0 ] && [ ! -s "$work/err" ] || fail "with $what, q gave $status: $(cat "$work/err")"
  pass "a FIFO with $what: q exits 0 in $((($(date +%s%N) - start) / 1000000)) ms"
done
