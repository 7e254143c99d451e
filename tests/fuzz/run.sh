#!/usr/bin/env bash
# Runs fuzz_pnm, fuzz_obj2d and fuzz_capture_options for SECONDS each, from
# corpora seeded with the built-in assets (assets/*.p?m and assets/*.obj) and
# with capture command lines (arguments split by 0 bytes) and key scripts, in
# a temporary directory.
# Prints the executions and time of each; fails on any finding, whose input
# is kept in BUILD_DIR/fuzz-findings/ with the report on standard error.
# Then runs the key-script fuzzer, the whole headless demo from random key
# scripts, for SECONDS; a finding names its seed and how to replay it.
#   tests/fuzz/run.sh SECONDS BUILD_DIR
set -u
usage="usage: tests/fuzz/run.sh SECONDS BUILD_DIR (built with -DVORN_FUZZ=ON)"
seconds=${1:?$usage}
build=${2:?$usage}
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "$usage" >&2; exit 2; }
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings="$build/fuzz-findings"
mkdir -p "$findings"

status=0
for target in fuzz_pnm fuzz_obj2d fuzz_capture_options; do
  program="$build/tests/fuzz/$target"
  [ -x "$program" ] || { echo "$target: $program is not built" >&2; status=1; continue; }
  corpus="$work/$target"
  mkdir -p "$corpus"
  # Object texts parse slowly when long: inputs up to 4 KiB (seeds cut
  # there still hold dozens of objects) run a dozen times more often.
  case $target in
    fuzz_pnm) cp "$source_dir"/assets/*.p?m "$corpus"/; limit=() ;;
    fuzz_obj2d) cp "$source_dir"/assets/*.obj "$corpus"/; limit=(-max_len=4096) ;;
    fuzz_capture_options)
      printf '120:space,300:b,400:q' >"$corpus/keys"
      printf '10:p,20:5,30:P,40:p,50:esc,60:escape' >"$corpus/pause"
      printf -- '--frames\0''500\0--out\0demo.mp4\0--audio\0demo.wav\0--keys\0''100:space' >"$corpus/mp4"
      printf -- '--png\0pics\0--every\0''10\0--scale\0''3\0--video\0-\0--frame-cost\0''0\0--report' >"$corpus/png"
      printf -- '--video\0a.WEBM\0--audio\0./a.wav\0--frames\0''0002434784' >"$corpus/webm"
      limit=(-max_len=1024) ;;
  esac
  seeds=$(ls "$corpus" | wc -l)
  log="$work/$target.log"
  start=$(date +%s.%N)
  "$program" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 "${limit[@]}" \
    -artifact_prefix="$findings/$target-" "$corpus" >"$log" 2>&1
  rc=$?
  end=$(date +%s.%N)
  executions=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
  inputs=$(ls "$corpus" | wc -l)
  time=$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.1f", b - a}')
  if [ "$rc" -ne 0 ]; then
    status=1
    echo "$target: FINDING after ${executions:-?} executions in $time s (exit $rc):" >&2
    grep -E '^(==[0-9]+==|SUMMARY|.*runtime error|artifact_prefix|Test unit written)' "$log" | head -20 >&2
    tail -40 "$log" >"$findings/$target-report.txt"
    echo "$target: input and report kept in $findings/" >&2
  else
    echo "$target: ${executions:-?} executions in $time s," \
      "$((${executions:-0} / seconds)) a second, corpus $seeds seeds -> $inputs inputs, no finding"
  fi
done

program="$build/tests/fuzz/fuzz_keys"
if [ ! -x "$program" ]; then
  echo "fuzz_keys: $program is not built" >&2
  status=1
elif ! "$program" "$seconds" 2>"$findings/fuzz_keys-report.txt"; then
  status=1
  echo "fuzz_keys: FINDING:" >&2
  grep -E '^(fuzz_keys:|  replay|  or:|==[0-9]+==|SUMMARY|.*runtime error)' "$findings/fuzz_keys-report.txt" | head -20 >&2
  echo "fuzz_keys: report kept in $findings/fuzz_keys-report.txt" >&2
fi
exit $status
