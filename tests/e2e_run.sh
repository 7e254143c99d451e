# ./run.sh: every option goes to the demo after the build, and --web serves
# on the port and address asked, telling a port in use in one line. Only
# run.sh and its server are on trial: the package installer, the builds and
# cmake are stand-ins that note what they are asked, and the demo is the test
# build's own.
# The shared assertions; no X server is started here.
source "$(dirname "$0")/xvfb.sh"
work_make
tree=$work/tree
mkdir -p "$tree/scripts" "$tree/build/release" "$tree/build/web" "$work/bin"
cp "$VORN_SOURCE_DIR/run.sh" "$tree/"
cp "$VORN_SOURCE_DIR/scripts/serve_web.py" "$tree/scripts/"
for stand_in in "$tree/scripts/deps.sh" "$tree/scripts/web_build.sh" "$work/bin/cmake"; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/asked"\n' "$(basename "$stand_in")" "$work" >"$stand_in"
  chmod +x "$stand_in"
done
# The build's stand-in shows progress as a build does.
echo 'case "$1" in --build) echo "[100%] Built target vorn4026" ;; esac' >>"$work/bin/cmake"
ln -s "$VORN_BIN/vorn4026" "$tree/build/release/vorn4026"
echo "<title>VORN4026</title>" >"$tree/build/web/vorn4026.html"
export PATH="$work/bin:$PATH"

# --help: run.sh's own lines, then the demo's help; nothing needs a display.
out=$(DISPLAY= "$tree/run.sh" --help 2>&1) || fail "./run.sh --help gave status $?: $out"
for want in "./run.sh --web" "usage: vorn4026" "VORN4026_AUDIO"; do
  grep -qF -- "$want" <<<"$out" || fail "./run.sh --help does not print '$want': $out"
done
grep -q "cmake --build build/release .*--target vorn4026 vorn4026-capture vorn4026-assetgen vorn4026-contact" "$work/asked" ||
  fail "./run.sh does not build the demo and its tools: $(cat "$work/asked")"
# The options reach the demo: a bad one is the demo's refusal, a good one
# gets as far as the display.
for c in "--scale 0|2|vorn4026: --scale needs" "--scale 2 --fullscreen|1|vorn4026: cannot open the X display"; do
  # shellcheck disable=SC2086
  err=$(DISPLAY= "$tree/run.sh" ${c%%|*} 2>&1 >/dev/null); status=$?
  want=${c#*|}
  [ "$status" = "${want%%|*}" ] && [ "$(wc -l <<<"$err")" = 1 ] && grep -qF "${want#*|}" <<<"$err" ||
    fail "./run.sh ${c%%|*} gave status $status: $err"
done
pass "./run.sh passes --help and every option to the demo, built with its tools"

# One line says what it does; the build's progress shows on a terminal only.
out=$(DISPLAY= "$tree/run.sh" --version 2>&1)
[ "$out" = "$(printf 'building in build/release…\nvorn4026 %s' "$("$VORN_BIN/vorn4026" --version | awk '{print $2}')")" ] ||
  fail "./run.sh --version, its output not a terminal, printed: $out"
on_terminal=$(DISPLAY= script -qec "$tree/run.sh --version" /dev/null | tr -d '\r')
grep -qx "building in build/release…" <<<"$on_terminal" && grep -qx "\[100%\] Built target vorn4026" <<<"$on_terminal" ||
  fail "./run.sh --version on a terminal printed: $on_terminal"
pass "./run.sh says it builds in build/release, with the build's progress on a terminal"

# A free port, as the system hands one out.
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# --web on a port in use: one line naming it and --port, before any build.
exec 3< <(python3 -c 'import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(); print(s.getsockname()[1], flush=True); time.sleep(60)')
xvfb_pids+=("$!")
read -r busy <&3
: >"$work/asked"
busy_line=$("$tree/run.sh" --web --port "$busy" 2>&1 >/dev/null); status=$?
[ "$status" = 1 ] && [ "$(wc -l <<<"$busy_line")" = 1 ] && grep -q "port $busy is in use.*--port" <<<"$busy_line" ||
  fail "--web on a port in use gave status $status: $busy_line"
grep -q web_build "$work/asked" && fail "--web on a port in use built first"
for args in "--port 0" "--port 65536" "--port x" "--port" "--bogus"; do
  # shellcheck disable=SC2086
  err=$("$tree/run.sh" --web $args 2>&1 >/dev/null); status=$?
  [ "$status" = 2 ] && [ "$(wc -l <<<"$err")" = 1 ] || fail "--web $args gave status $status: $err"
done
pass "--web: a port in use is one line ($busy_line), bad options are refused"

# --host 0.0.0.0: the addresses a phone can open, and a line saying who can.
port=$(free_port)
"$tree/run.sh" --web --port "$port" --host 0.0.0.0 >"$work/web.out" 2>"$work/web.err" &
server=$!
xvfb_pids+=("$server")
for _ in $(seq 1 300); do grep -q "Anyone" "$work/web.out" && break; sleep 0.1; done
grep -q "^Anyone on that network can open it" "$work/web.out" || fail "--host 0.0.0.0 printed: $(cat "$work/web.out" "$work/web.err")"
address=$(grep -Eo "http://[0-9.]+:$port/vorn4026.html" "$work/web.out" | head -1)
[ -n "$address" ] || fail "--host 0.0.0.0 names no address: $(cat "$work/web.out")"
python3 -c 'import sys, urllib.request; sys.exit("VORN4026" not in urllib.request.urlopen(sys.argv[1]).read().decode())' "$address" ||
  fail "the page is not served at $address"
kill "$server"; wait "$server" 2>/dev/null
pass "--web --host 0.0.0.0 serves $address and says anyone on that network can open it"
