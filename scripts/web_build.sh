#!/usr/bin/env bash
# Builds the web version with Debian's emscripten: build/web/vorn4026.html,
# .js and .wasm, with the service worker, the manifest and the app icons
# (and, given as arguments, further targets such as vorn4026-capture, into
# build/web-cmake).
#   scripts/web_build.sh [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
# emcc runs its JavaScript parser (Debian's node-acorn) under Node.js, which
# finds Debian's node packages only here when Node.js itself is not Debian's.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emcmake cmake -S . -B build/web-cmake -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=OFF -DVORN_BENCH=OFF >/dev/null
targets=("${@:-vorn4026}")
for target in "${targets[@]}"; do
  cmake --build build/web-cmake -j"$(nproc)" --target "$target" >/dev/null
done
size=$(cat build/web/vorn4026* 2>/dev/null | wc -c)
echo "web build: build/web (the whole page, service worker, manifest and icons included: $((size / 1024)) KB)"
