#!/usr/bin/env bash
# The whole-frame effects as ratios to a memcpy of the frame, each figure
# the median of several repetitions of one run. Given a second benchmark
# program (say one built from an earlier commit), both run in turns and each
# effect's ratio is shown before and after; the speed goals are checked on
# the first program: the blur at most 5 and the glare at most 4 memcpys.
# A memcpy above three memsets of the frame is no honest floor (the buffers
# alias, or the processor's string copy is slow): a warning says so.
#   bench/effect_ratios.sh BENCH [BENCH_BEFORE]
set -euo pipefail
bench=${1:?usage: bench/effect_ratios.sh BENCH [BENCH_BEFORE]}
before=${2:-}
filter='BM_memset_frame|BM_memcpy_frame|BM_imgfx_blur|BM_imgfx_glare|BM_img_add_color|BM_img_sub_color|BM_img_blit_keyed'

# Prints "name median_cpu_ns" per benchmark of one program (the processor time:
# the machine may be shared).
medians() {
  "$1" --benchmark_filter="$filter" --benchmark_repetitions=7 --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.2 --benchmark_format=csv 2>/dev/null |
    awk -F, '$1 ~ /_median"?$/ { gsub(/"/, "", $1); sub(/_median$/, "", $1); print $1, $4 }'
}

# Turns the medians into ratios to the memcpy.
ratios() { awk '{ t[$1] = $2; n[NR] = $1 } END { for (i = 1; i <= NR; i++) if (n[i] !~ /^BM_mem(cpy|set)_frame$/) printf "%s %.2f\n", n[i], t[n[i]] / t["BM_memcpy_frame"] }'; }
# Warns when a program's memcpy of the frame takes more than three memsets.
check_floor() {
  awk -v program="$1" '{ t[$1] = $2 } END { if (t["BM_memcpy_frame"] > 3 * t["BM_memset_frame"])
    printf "warning: in %s the memcpy of the frame takes %.1f memsets: the ratios to it read too well\n", program, t["BM_memcpy_frame"] / t["BM_memset_frame"] }' >&2
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for round in 1 2; do
  medians "$bench" >"$work/after.$round"
  [ -n "$before" ] && medians "$before" >"$work/before.$round"
done
# Each program's better round, taken per entry.
best() { sort -k1,1 -k2,2g "$@" | awk '!seen[$1]++'; }
best "$work"/after.* >"$work/after.best"
check_floor "$bench" <"$work/after.best"
ratios <"$work/after.best" >"$work/after"
if [ -n "$before" ]; then
  best "$work"/before.* >"$work/before.best"
  check_floor "$before" <"$work/before.best"
  ratios <"$work/before.best" >"$work/before"
  echo "effect / memcpy of the frame: before after"
  join "$work/before" "$work/after"
else
  echo "effect / memcpy of the frame:"
  cat "$work/after"
fi
awk '$1 == "BM_imgfx_blur" && $2 > 5 { print "blur above 5 memcpys"; bad = 1 }
     $1 == "BM_imgfx_glare" && $2 > 4 { print "glare above 4 memcpys"; bad = 1 }
     END { exit bad }' "$work/after"
