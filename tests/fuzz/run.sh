#!/usr/bin/env bash
# Runs fuzz_pnm and fuzz_obj2d for SECONDS each, from corpora seeded with the
# built-in assets (assets/*.p?m and assets/*.obj) in a temporary directory.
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
for target in fuzz_pnm fuzz_obj2d; do
  program="$build/tests/fuzz/$target"
  [ -x "$program" ] || { echo "$target: $program is not built" >&2; status=1; continue; }
  corpus="$work/$target"
  mkdir -p "$corpus"
  # Object texts parse slowly when long: inputs up to 4 KiB (seeds cut
  # there still hold dozens of objects) run a dozen times more often.
  case $target in
    fuzz_pnm) cp "$source_dir"/assets/*.p?m "$corpus"/; limit=() ;;
    fuzz_obj2d) cp "$source_dir"/assets/*.obj "$corpus"/; limit=(-max_len=4096) ;;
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
