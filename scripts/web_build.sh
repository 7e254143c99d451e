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
echo "building the web version in build/web…"
# emcmake echoes the cmake command it runs; only cmake's own complaints are shown.
emcmake cmake -S . -B build/web-cmake -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=OFF -DVORN_BENCH=OFF 2>&1 >/dev/null |
  { grep -v '^configure: cmake ' || true; } >&2
targets=("${@:-vorn4026}")
for target in "${targets[@]}"; do
  # The build's own progress on a terminal, nothing otherwise.
  if [ -t 1 ]; then
    cmake --build build/web-cmake -j"$(nproc)" --target "$target"
  else
    cmake --build build/web-cmake -j"$(nproc)" --target "$target" >/dev/null
  fi
done
size=$(cat build/web/vorn4026* 2>/dev/null | wc -c)
echo "web build: build/web (the whole page, service worker, manifest and icons included: $((size / 1024)) KB)"
