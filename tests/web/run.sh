#!/usr/bin/env bash
# The web version end to end, against the native Release build in BUILD_DIR:
#   1. the page and the capture tool built as WebAssembly;
#   2. the capture tool under Node.js records the first full cycle exactly
#      as the native one does: every hundredth frame (among them every golden
#      frame) with the same pixels, and the same WAV bytes;
#   3. the page's app icons are the native icon tool's, pixel for pixel;
#   4. the page in Debian's chromium (browser_test.mjs).
#   tests/web/run.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:?usage: tests/web/run.sh BUILD_DIR}" && pwd)
cd "$root"
scripts/web_build.sh vorn4026 vorn4026-capture

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Without --frames the tool records the first whole cycle; g in the wave
# mesh brings the glare, so that every vector loop runs (the letter rows,
# the stars and the transitions blur).
keys=1150:g
"$build/tools/capture/vorn4026-capture" --keys $keys --png "$work/native" --every 100 --audio "$work/native.wav"
# Node.js's own fetch would be used for the .wasm file; the file system is meant.
node --no-experimental-fetch build/web-cmake/tools/capture/vorn4026-capture.js \
  --keys $keys --png "$work/wasm" --every 100 --audio "$work/wasm.wav" 2>/dev/null
cmp "$work/native.wav" "$work/wasm.wav"
echo "PASS: the WebAssembly capture plays the same sound ($(stat -c %s "$work/wasm.wav") bytes)"
count=0
for picture in "$work"/native/*.png; do
  name=$(basename "$picture")
  [ -f "$work/wasm/$name" ] || { echo "FAIL: the WebAssembly capture wrote no $name"; exit 1; }
  # Pixels, not files: the two builds compress their pictures differently.
  if ! cmp -s <(convert "$picture" rgb:-) <(convert "$work/wasm/$name" rgb:-); then
    echo "FAIL: $name differs between the native and the WebAssembly capture"
    exit 1
  fi
  count=$((count + 1))
done
[ "$count" -ge 50 ] || { echo "FAIL: only $count frames compared"; exit 1; }
echo "PASS: the WebAssembly capture shows the same $count frames"

"$build/tools/icons/vorn4026-icons" "$work/icons" 192 512
for n in 192 512; do
  if ! cmp -s <(convert "$work/icons/${n}x${n}/apps/vorn4026.png" rgb:-) <(convert "build/web/vorn4026-$n.png" rgb:-); then
    echo "FAIL: the page's ${n}px icon is not the icon tool's"
    exit 1
  fi
done
echo "PASS: the page's app icons are the icon tool's"

(cd "$here" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
node "$here/browser_test.mjs" "$root/build/web" "$build/tests/xt_shot" "$build/web-test" "${@:2}"
