# The shared test helpers (xvfb.sh) hold under set -e, as the package stage
# runs them: a process's failing status reaches `status`, and the clean-up
# on exit goes past processes that have already ended.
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
