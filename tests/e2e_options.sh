# The command line: help, version, the window's scale, and every bad option
# refused with one line naming it and status 2, before any window is made.
source "$(dirname "$0")/xvfb.sh"
demo="$VORN_BIN/vorn4026"

out=$("$demo" --help) || fail "--help gave status $?"
for want in "usage: vorn4026" "--scale K" "--fullscreen" "--version" "ESC, Q" "SPACE" "pause and resume" "F11"; do
  grep -qF -- "$want" <<<"$out" || fail "--help does not mention '$want'"
done
out=$("$demo" --version) || fail "--version gave status $?"
[[ "$out" =~ ^vorn4026\ [0-9] ]] && [ "$(wc -l <<<"$out")" = 1 ] || fail "--version printed: $out"
pass "--help and --version"

# Each bad command line and the text its one line must name. Run without a
# display: had the demo gone on to open a window, it would end with status 1.
cases=(
  "--scale 0|'0'" "--scale 9|'9'" "--scale -1|'-1'" "--scale 2.5|'2.5'" "--scale 99999999999|'99999999999'"
  "--scale x|'x'" "--scale=|''" "--scale|--scale needs a value" "--scale 2 --scale 2|--scale"
  "--scale=2 --scale 3|--scale" "--fullscreen --fullscreen|--fullscreen" "--bogus|'--bogus'" "-s|'-s'"
  "extra|'extra'" "--fullscreen --scale 0|'0'"
)
for c in "${cases[@]}"; do
  args=${c%%|*} want=${c#*|}
  # shellcheck disable=SC2086
  err=$(DISPLAY= "$demo" $args 2>&1 >/dev/null); status=$?
  [ "$status" = 2 ] || fail "'$args' gave status $status: $err"
  [ "$(wc -l <<<"$err")" = 1 ] || fail "'$args' printed: $err"
  grep -qF -- "$want" <<<"$err" || fail "'$args' said '$err', which does not name $want"
done
pass "${#cases[@]} bad command lines: one line each, status 2"

# --scale K opens the window K times as large.
xvfb_start 24 2200x2200
for c in "--scale 2|512x512" "--scale=3 --fullscreen|768x768" "--scale 8|2048x2048"; do
  # shellcheck disable=SC2086
  "$demo" ${c%%|*} >/dev/null 2>&1 &
  demo_pid=$!
  xvfb_pids+=("$demo_pid")
  demo_await_window
  size=$(xwininfo -id "$demo_window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
  [ "$size" = "${c#*|}" ] || fail "'${c%%|*}' opened a window of $size"
  xdotool key --window "$demo_window" q 2>/dev/null
  wait_exit "$demo_pid" 5
  [ "$status" = 0 ] || fail "'${c%%|*}' then q gave $status"
done
pass "--scale 2, 3 and 8 open windows of 512, 768 and 2048 pixels"
