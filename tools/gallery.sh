#!/usr/bin/env bash
# Remakes docs/gallery/: one picture of each part of the first cycle, drawn by
# vorn4026-capture at twice the size. Usage: tools/gallery.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
capture="$build/tools/capture/vorn4026-capture"
[ -x "$capture" ] || { echo "gallery: build first with ./run.sh (no $capture)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$capture" --frames 5001 --every 100 --scale 2 --png "$work"
mkdir -p docs/gallery
while read -r frame name; do
  cp "$work/frame_$frame.png" "docs/gallery/$name.png"
done <<'PICKS'
00000 startup
00300 rows
01200 mesh
02000 letters
03000 ellipses
04000 stars
05000 filled-ellipses
00800 transition-wipes
03500 transition-textured
PICKS
echo "gallery: docs/gallery/ remade"
