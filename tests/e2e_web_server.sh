# The web server of ./run.sh --web under a network's load, on 127.0.0.1:
# 200 clients at once all get the page while 200 half-sent requests wait,
# the server closes the half-sent ones, bad paths get 400 or 404, and a
# client that resets a download costs one short line, never a traceback.
# A served file is not logged. tests/web_server_clients.py is the clients.
source "$(dirname "$0")/xvfb.sh"
work_make
mkdir "$work/web"
# The page's bytes, and a file too large to be sent before the reset.
head -c 100000 /dev/urandom >"$work/web/vorn4026.html"
head -c 64000000 /dev/zero >"$work/web/vorn4026.wasm"

# Port 0: the system hands out a free one, which the server's line names.
python3 "$VORN_SOURCE_DIR/scripts/serve_web.py" 127.0.0.1 0 "$work/web" >"$work/out" 2>"$work/err" &
server=$!
xvfb_pids+=("$server")
for _ in $(seq 1 200); do grep -q "Ctrl+C" "$work/out" && break; sleep 0.05; done
port=$(grep -Eo 'localhost:[0-9]+/' "$work/out" | grep -Eo '[0-9]+')
[ -n "$port" ] && [ "$port" != 0 ] || fail "the server names no port: $(cat "$work/out" "$work/err")"

(cd "$work/web" && python3 "$VORN_SOURCE_DIR/tests/web_server_clients.py" "$port" 60) || fail "the server under load (the end of its log: $(tail -3 "$work/err"))"

# The reset is told in one line, once the server has met it.
for _ in $(seq 1 200); do grep -q "vorn4026.wasm" "$work/err" && break; sleep 0.05; done
kill -0 "$server" 2>/dev/null || fail "the server ended: $(cat "$work/err")"
grep -q Traceback "$work/err" && fail "the server printed a traceback: $(head -c 3000 "$work/err")"
reset=$(grep "vorn4026.wasm" "$work/err") || fail "the reset download is not told: $(cat "$work/err")"
[ "$(wc -l <<<"$reset")" = 1 ] && [ "${#reset}" -lt 200 ] || fail "the reset download took: $reset"
grep -q '" 200 ' "$work/err" && fail "served files are logged: $(grep -c '" 200 ' "$work/err") lines"
[ "$(wc -l <"$work/out")" = 1 ] || fail "the server printed more than its address: $(cat "$work/out")"
pass "the reset download is one line ($reset), the errors $(wc -l <"$work/err") lines in all, no traceback"
