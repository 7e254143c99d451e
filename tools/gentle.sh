#!/usr/bin/env bash
# Remakes docs/gentle/: the filled-ellipse benchmark at frame 5000 of the
# first cycle, drawn by vorn4026-capture at twice the size without and with
# --gentle, and prints the flash report of one whole cycle each way as the
# README's table. Usage: tools/gentle.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
capture="$build/tools/capture/vorn4026-capture"
[ -x "$capture" ] || { echo "gentle: build first with ./run.sh (no $capture)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p docs/gentle
for mode in default gentle; do
  flag=""
  [ $mode = gentle ] && flag=--gentle
  "$capture" $flag --frames 5001 --every 5000 --scale 2 --png "$work/$mode" --quiet
  cp "$work/$mode/frame_05000.png" "docs/gentle/filled-ellipses-$mode.png"
  "$capture" $flag --flash-report "$work/$mode.csv" >"$work/$mode.txt"
done
echo "gentle: docs/gentle/ remade; the README's table:"
# One row per entry from the two tables: frames over the general and the red
# threshold, the worst second's flashes of the picture as a whole, and the
# most flashes one pixel made in a second, without and with --gentle.
entries() {
  awk -F, 'NR > 1 { if ($2 != last) { n++; name[n] = $3; first[n] = $1; last = $2 }
                    to[n] = $1; go[n] += $6; ro[n] += $9; if ($4 > gw[n]) gw[n] = $4; if ($7 > rw[n]) rw[n] = $7
                    if ($5 > px[n]) px[n] = $5; if ($8 > px[n]) px[n] = $8 }
           END { for (i = 1; i <= n; i++) print i - 1, name[i], first[i] "-" to[i], go[i], gw[i] + 0, ro[i], rw[i] + 0, px[i] + 0 }' OFS='|' "$1"
}
echo "| entry | frames | general: frames over | worst second | red: frames over | worst second | one pixel's most |"
echo "|---|---|---|---|---|---|---|"
paste -d'|' <(entries "$work/default.csv") <(entries "$work/gentle.csv") |
  awk -F'|' '{ printf "| %s %s | %s | %s / %s | %s / %s | %s / %s | %s / %s | %s / %s |\n", $1, $2, $3, $4, $12, $5, $13, $6, $14, $7, $15, $8, $16 }'
for mode in default gentle; do tail -1 "$work/$mode.txt"; done
