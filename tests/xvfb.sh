# Shared by the end-to-end scripts: a private Xvfb, the demo started and
# driven in it, a private work folder and small assertions. Source it; call
# xvfb_start [depth [size [server options]]] and work_make as needed;
# everything started is stopped, and the work folder removed, on exit.

set -u
fail() { echo "FAIL: $*" >&2; exit 1; }
pass() { echo "ok: $*"; }

xvfb_pids=()
work_dirs=()
# Safe under set -e: a process that has already ended, or an empty list,
# does not stop the rest of the clean-up.
cleanup() {
  local p d
  for p in "${xvfb_pids[@]:-}"; do
    if [ -n "$p" ]; then kill "$p" 2>/dev/null || true; fi
  done
  wait 2>/dev/null || true
  for d in "${work_dirs[@]:-}"; do
    if [ -n "$d" ]; then rm -rf "$d"; fi
  done
}
trap cleanup EXIT

# Makes a private folder, named in `work`, that is removed on exit.
work_make() {
  work=$(mktemp -d) || fail "could not make a temporary folder"
  work_dirs+=("$work")
}

# Starts Xvfb on a free display with the given depth (default 24), screen
# size (default 640x480) and further server options, and exports DISPLAY.
xvfb_start() {
  local depth="${1:-24}" size="${2:-640x480}" ready n pid
  shift 2 2>/dev/null || shift $#
  # The server picks a free display itself and names it once it listens, so
  # scripts started at the same moment never share one. Without -noreset the
  # server resets each time its last client leaves, and a demo started in
  # that moment (the next case of a script, on a loaded machine) is refused:
  # "cannot open display".
  ready=$(mktemp)
  Xvfb -displayfd 3 -noreset -screen 0 "${size}x$depth" -nolisten tcp "$@" 3>"$ready" >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 1 100); do
    [ -s "$ready" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  n=$(head -1 "$ready")
  rm -f "$ready"
  [ -n "$n" ] && kill -0 "$pid" 2>/dev/null || fail "could not start Xvfb"
  xvfb_pids+=("$pid")
  export DISPLAY=":$n"
}

# Starts the openbox window manager on the current display and waits until
# it manages windows. Openbox names itself before it is done starting, and a
# window mapped in that moment is never shown; so a probe window is mapped
# until one is shown. On a loaded machine openbox now and then gives up on a
# display that has only just started; it is started again, up to three times.
wm_start() {
  local log pid
  log=$(mktemp)
  for _ in 1 2 3; do
    openbox --sm-disable >"$log" 2>&1 &
    pid=$!
    xvfb_pids+=("$pid")
    for _ in $(seq 1 200); do
      wmctrl -m >/dev/null 2>&1 && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && break
  done
  wmctrl -m >/dev/null 2>&1 || fail "openbox did not start within 20 s: $(head -c 500 "$log")"
  rm -f "$log"
  wm_await_managing
}

# Maps a probe window (xlogo) until the window manager shows one, 20 s at most.
wm_await_managing() {
  local probe shown try
  for try in $(seq 1 10); do
    xlogo -title "wm-probe-$try" -geometry 16x16+0+0 >/dev/null 2>&1 &
    probe=$!
    shown=$(timeout 2 xdotool search --sync --onlyvisible --name "^wm-probe-$try\$" 2>/dev/null)
    kill "$probe" 2>/dev/null
    wait "$probe" 2>/dev/null
    [ -n "$shown" ] && return 0
  done
  fail "openbox did not show a window within 20 s"
}

# Waits up to $2 seconds (default 5) for process $1 to end; sets `status`
# to its exit status, or to "timeout" (and kills it). Returns 0 either way,
# so that under set -e the caller gets to judge `status`.
wait_exit() {
  local pid=$1 limit=${2:-5} i
  for i in $(seq 1 $((limit * 20))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      status=0
      wait "$pid" || status=$?
      return 0
    fi
    sleep 0.05
  done
  kill "$pid" 2>/dev/null || true
  status=timeout
}

# demo_spawn LOG COMMAND [ARG ...]: runs the command in the background, both
# its outputs going to LOG, to be stopped on exit; sets demo_pid.
demo_spawn() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 &
  demo_pid=$!
  xvfb_pids+=("$demo_pid")
}

# demo_start [LOG] [NAME=VALUE ...] [OPTION ...]: starts the demo in the
# background with the environment NAME=VALUE and the command-line options
# given, both its outputs going to LOG (default /dev/null), and waits for its
# window; sets demo_pid and demo_window.
demo_start() {
  local log=/dev/null vars=()
  if [ $# -gt 0 ] && [[ $1 != *=* && $1 != -* ]]; then log=$1; shift; fi
  while [ $# -gt 0 ] && [[ $1 == *=* && $1 != -* ]]; do vars+=("$1"); shift; done
  # env replaces itself with the demo, so demo_pid is the demo's own.
  demo_spawn "$log" env "${vars[@]}" "$VORN_BIN/vorn4026" "$@"
  demo_await_window
}

# Waits up to 20 seconds for the window of the demo started as demo_pid;
# sets demo_window. The demo replaces its first window at once: the window
# taken is the one seen three times in a row, 0.2 s apart.
demo_await_window() {
  demo_window=""
  local seen="" times=0
  for _ in $(seq 1 100); do
    # (xdotool finding nothing yet is no failure, even under pipefail.)
    demo_window=$({ xdotool search --name '^VORN4026$' 2>/dev/null || true; } | tail -1)
    if [ -n "$demo_window" ] && [ "$demo_window" = "$seen" ]; then
      times=$((times + 1))
      [ "$times" -ge 2 ] && break
    else
      times=0
    fi
    seen=$demo_window
    kill -0 "$demo_pid" 2>/dev/null || break
    sleep 0.2
  done
  [ -n "$demo_window" ] || fail "the demo window did not appear"
}

# Presses the keys (xdotool's names, after its options) in the demo's window.
demo_keys() { xdotool key --window "$demo_window" "$@" 2>/dev/null; }

# demo_quit [KEY [SECONDS [WHEN]]]: presses KEY (default q) and fails unless
# the demo ends with status 0 within SECONDS (default 5); WHEN tells the
# moment in the failure's line.
demo_quit() {
  local key=${1:-q}
  demo_keys "$key"
  wait_exit "$demo_pid" "${2:-5}"
  [ "$status" = 0 ] || fail "$key${3:+ $3} gave $status"
}

# A checksum of what the demo's window shows now.
demo_dump() { xwd -silent -nobdrs -id "$demo_window" | md5sum; }

# demo_drawing WHEN: fails unless the demo runs and its window changes
# within half a second.
demo_drawing() {
  local before
  kill -0 "$demo_pid" 2>/dev/null || fail "$1: the demo ended"
  before=$(demo_dump)
  sleep 0.5
  [ "$(demo_dump)" != "$before" ] || fail "$1: the demo stopped drawing"
}

# peak BYTES [FILE]: the largest magnitude among the last BYTES bytes of
# 16-bit sound in FILE (default: the sound file, $sound_out).
peak() {
  tail -c "$1" "${2:-$sound_out}" | od -An -v -td2 -w2 |
    awk '{v = $1 < 0 ? -$1 : $1; if (v > m) m = v} END {print m + 0}'
}

# readme_size TEXT FILE: fails unless README.md says "TEXT N KB" with N
# within a tenth of FILE's size in kB; sets `stated` to N.
readme_size() {
  local real readme text
  readme="$(dirname "${BASH_SOURCE[0]}")/../README.md"
  text=$(sed 's/[][().*+?^$|\{}]/\\&/g' <<<"$1")
  stated=$(grep -Eo "$text [0-9]+ KB" "$readme" | grep -Eo '[0-9]+ KB$' | grep -Eo '[0-9]+') ||
    fail "the README states no size for '$1'"
  real=$(($(stat -c %s "$2") / 1000))
  [ $((real * 10)) -ge $((stated * 9)) ] && [ $((real * 10)) -le $((stated * 11)) ] ||
    fail "the README says '$1 $stated KB'; $(basename "$2") is $real KB"
}
