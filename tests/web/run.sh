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
source "$root/tests/same_capture.sh"
same_capture "$work/native" "$work/wasm" WebAssembly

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
