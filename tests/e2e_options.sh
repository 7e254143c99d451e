# The command line: help, version, the window's scale, and every bad option
# refused with one line naming it and status 2, before any window is made.
source "$(dirname "$0")/xvfb.sh"
demo="$VORN_BIN/vorn4026"

out=$("$demo" --help) || fail "--help gave status $?"
for want in "usage: vorn4026" "--scale K" "--fullscreen" "--gentle" "--version" "ESC, Q" "SPACE" "pause and resume" "F9" "F11" "F12" \
  "VORN4026_AUDIO" "VORN4026_FRAME_TIMES" "vorn4026-capture"; do
  grep -qF -- "$want" <<<"$out" || fail "--help does not mention '$want'"
done
[ "$("$demo" -h)" = "$out" ] || fail "-h does not print what --help does"
out=$("$demo" --version) || fail "--version gave status $?"
[[ "$out" =~ ^vorn4026\ [0-9] ]] && [ "$(wc -l <<<"$out")" = 1 ] || fail "--version printed: $out"
pass "--help (and -h) and --version"

# Each bad command line and the text its one line must name. Run without a
# display: had the demo gone on to open a window, it would end with status 1.
cases=(
  "--scale 0|'0'" "--scale 9|'9'" "--scale -1|'-1'" "--scale 2.5|'2.5'" "--scale 99999999999|'99999999999'"
  "--scale x|'x'" "--scale=|''" "--scale|--scale needs a value" "--scale 2 --scale 2|--scale"
  "--scale=2 --scale 3|--scale" "--fullscreen --fullscreen|--fullscreen" "--bogus|'--bogus'" "-s|'-s'"
  "extra|'extra'" "--fullscreen --scale 0|'0'" "--gentle --gentle|--gentle" "--gentle --scale 0|'0'"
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

# Values that need their spaces and control bytes kept: a scale is plain
# digits, and what the line quotes back is shown printable.
bad_scales=(" 3" "+3" "3 " "-0" $'3\n')
for value in "${bad_scales[@]}"; do
  err=$(DISPLAY= "$demo" --scale "$value" 2>&1 >/dev/null); status=$?
  [ "$status" = 2 ] && [ "$(wc -l <<<"$err")" = 1 ] || fail "--scale '$value' gave status $status: $err"
done
err=$(DISPLAY= "$demo" $'--\e[31mred\r' 2>&1 >/dev/null); status=$?
[ "$status" = 2 ] && [ "$err" = "vorn4026: unknown option '--\x1b[31mred\x0d' (try --help)" ] ||
  fail "an option with control bytes gave status $status: $(printf '%q' "$err")"
pass "${#bad_scales[@]} scales with signs or spaces refused; control bytes shown escaped"

# The tools: each answers --help and refuses an unknown option or a stray
# argument in one line with status 2, as the demo does.
tools=("$demo" "$VORN_BIN/tools/capture/vorn4026-capture" "$VORN_BIN/tools/assetgen/vorn4026-assetgen"
  "$VORN_BIN/tools/contact/vorn4026-contact" "$VORN_BIN/tools/icons/vorn4026-icons")
for tool in "${tools[@]}"; do
  name=$(basename "$tool")
  out=$("$tool" --help) && grep -q "^usage: $name" <<<"$out" || fail "$name --help: $out"
  for args in "--bogus" "-x" "a b c"; do
    # shellcheck disable=SC2086
    err=$(cd /tmp && DISPLAY= "$tool" $args 2>&1 >/dev/null); status=$?
    [ "$status" = 2 ] && [ "$(wc -l <<<"$err")" = 1 ] && grep -q "^$name: .*(try --help)" <<<"$err" ||
      fail "$name $args gave status $status: $err"
  done
done
pass "${#tools[@]} programs answer --help and refuse unknown options in one line"

# The icon tool: each bad command line refused before any icon is drawn; the
# sizes it is given drawn, each its own size.
icons="$VORN_BIN/tools/icons/vorn4026-icons" out_dir=$(mktemp -d)
cases=("|a directory" "$out_dir|'$out_dir'" "$out_dir 16 7|'7'" "$out_dir 16 1025|'1025'" "$out_dir 16 12x|'12x'"
  "$out_dir 16 0016x|'0016x'" "$out_dir 16 -16|'-16'" "$out_dir $(seq -s ' ' 8 40)|'40'")
for c in "${cases[@]}"; do
  args=${c%%|*} want=${c#*|}
  # shellcheck disable=SC2086
  err=$("$icons" $args 2>&1 >/dev/null); status=$?
  [ "$status" = 2 ] && [ "$(wc -l <<<"$err")" = 1 ] && grep -qF -- "$want" <<<"$err" ||
    fail "vorn4026-icons '$args' gave status $status: $err"
  [ -z "$(ls -A "$out_dir")" ] || fail "vorn4026-icons '$args' drew $(ls "$out_dir")"
done
"$icons" "$out_dir/web" 192 512 8 || fail "vorn4026-icons $out_dir/web 192 512 8 gave status $?"
for n in 192 512 8; do
  file "$out_dir/web/${n}x${n}/apps/vorn4026.png" | grep -q "PNG image data, $n x $n," ||
    fail "the ${n}px icon is $(file "$out_dir/web/${n}x${n}/apps/vorn4026.png")"
done
rm -rf "$out_dir"
pass "vorn4026-icons refuses ${#cases[@]} bad command lines and draws the sizes it is given"

# No display: an unset DISPLAY and one that does not answer are told apart.
for n in $(seq 4026 4126); do [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break; done
for c in "|cannot open the X display: DISPLAY is not set" ":$n|cannot open display :$n"; do
  err=$(DISPLAY=${c%%|*} VORN4026_AUDIO=none timeout 20 "$demo" 2>&1 >/dev/null); status=$?
  [ "$status" = 1 ] && [ "$err" = "vorn4026: ${c#*|}" ] || fail "DISPLAY='${c%%|*}' gave status $status: $err"
done
pass "no display: unset and :$n not answering are named apart"

# --scale K opens the window K times as large.
xvfb_start 24 2200x2200
for c in "--scale 2|512x512" "--scale=3 --fullscreen --gentle|768x768" "--gentle --scale 8|2048x2048"; do
  # shellcheck disable=SC2086
  demo_start ${c%%|*}
  size=$(xwininfo -id "$demo_window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
  [ "$size" = "${c#*|}" ] || fail "'${c%%|*}' opened a window of $size"
  demo_quit q 5 "after '${c%%|*}'"
done
pass "--scale 2, 3 and 8 open windows of 512, 768 and 2048 pixels, with --gentle too"
