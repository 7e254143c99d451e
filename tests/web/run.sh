#!/usr/bin/env bash
# The web version end to end, against the native Release build in BUILD_DIR:
#   1. the page and the capture tool built as WebAssembly, and the vector
#      identity tests (tests/test_img*.cpp, test_simd.cpp) run under Node.js;
#   2. the capture tool under Node.js records the first full cycle exactly
#      as the native one does: every hundredth frame (among them every golden
#      frame) with the same pixels, and the same WAV bytes;
#   3. the page's app icons are the native icon tool's, pixel for pixel;
#   4. the page's sound queue on its own under Node.js (sound_queue.mjs), and
#      its key bar and keyboard hints against the demo's --help (key_bar.mjs);
#   5. the page in Debian's chromium (browser_test.mjs), and its main checks
#      in chromium, firefox-esr and WebKitGTK's MiniBrowser (engines.mjs),
#      under a private Xvfb, their sound going to a private PulseAudio
#      server's null sink.
#   tests/web/run.sh BUILD_DIR [browser_test.mjs's options]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:?usage: tests/web/run.sh BUILD_DIR}" && pwd)
cd "$root"
scripts/web_build.sh vorn4026 vorn4026-capture

# The vector identity tests as WebAssembly (SIMD128) under Node.js.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emcmake cmake -S . -B build/web-tests -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=ON -DVORN_BENCH=OFF >/dev/null
cmake --build build/web-tests -j"$(nproc)" --target vector_tests >/dev/null
for test in build/web-tests/tests/test_*.js; do
  node --no-experimental-fetch "$test" --gtest_brief=1 >"$test.log" 2>&1 || {
    cat "$test.log"; echo "FAIL: $(basename "$test" .js) as WebAssembly"; exit 1; }
done
echo "PASS: the vector identity tests as WebAssembly"

source "$root/tests/xvfb.sh"
work_make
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

node "$here/sound_queue.mjs"
node "$here/key_bar.mjs" "$build/vorn4026"

source "$here/pulse.sh"
pulse_start
xvfb_start 24 1024x768

(cd "$here" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
node "$here/browser_test.mjs" "$root/build/web" "$build/tests/xt_shot" "$build/web-test" "${@:2}"
node "$here/engines.mjs" "$root/build/web" "$build/tests/xt_shot" "$build/web-test" chromium firefox webkit
