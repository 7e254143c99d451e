# The shared test helpers (xvfb.sh) hold under set -e and pipefail, as the
# package stage runs them: a process's failing status reaches `status`, the
# clean-up on exit goes past processes that have already ended, and a
# window that comes late is waited for.
source "$(dirname "$0")/xvfb.sh"
helpers="$(dirname "$0")/xvfb.sh"

# wait_exit: each case a command and the `status` it must leave.
for c in "exit 0|0" "exit 3|3" "exec sleep 5|timeout"; do
  got=$(bash -e -c 'source "$1"; sh -c "$2" >/dev/null & wait_exit $! 1; echo "$status"' _ "$helpers" "${c%%|*}")
  [ "$got" = "${c#*|}" ] || fail "under set -e, '${c%%|*}' left status '$got', not ${c#*|}"
done
pass "wait_exit under set -e: status 0, 3 and timeout"

# cleanup: a process that has ended, then one still running, then the work
# folder; the script's own status stands.
work_make
bash -e -c 'source "$1"; work_make; echo "$work"
  sh -c "exit 0" & xvfb_pids+=("$!")
  sleep 60 >/dev/null 2>&1 & xvfb_pids+=("$!"); echo "$!"
  sleep 0.3' _ "$helpers" >"$work/out"
{ read -r dir; read -r pid; } <"$work/out"
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid"
  fail "under set -e, the clean-up stopped at an ended process: a later one ran on"
fi
[ ! -e "$dir" ] || fail "under set -e, the clean-up left the work folder $dir"
status=0
bash -e -c 'source "$1"; sh -c "exit 0" & xvfb_pids+=("$!"); sleep 0.3' _ "$helpers" || status=$?
[ "$status" = 0 ] || fail "under set -e, the clean-up made a passing script end with status $status"
pass "cleanup under set -e: past an ended process, the folder removed, status 0"

# demo_await_window under set -e and pipefail: a window (a stand-in named as
# the demo's) that appears a second after the start is found.
xvfb_start 24
got=$(bash -e -o pipefail -c 'source "$1"; export DISPLAY
  demo_spawn /dev/null sh -c "sleep 1; exec xlogo -title VORN4026"
  demo_await_window; echo "$demo_window"' _ "$helpers")
[ -n "$got" ] || fail "under set -e and pipefail, a window that came late was not waited for"
pass "demo_await_window under set -e and pipefail: a late window is found"
