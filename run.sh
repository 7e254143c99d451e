#!/usr/bin/env bash
# Sets up, builds (Release) and starts the demo on the current display. The
# capture tool is built beside it: build/release/tools/capture/vorn4026-capture.
# `./run.sh --web` builds the web version and serves it on http://localhost:8026.
# `./run.sh --deb` builds the Debian package (see below).
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--web" ]; then
  scripts/deps.sh web
  scripts/web_build.sh
  echo "VORN4026 in a browser: http://localhost:8026/vorn4026.html (Ctrl+C stops the server)"
  exec python3 -m http.server 8026 --bind 127.0.0.1 --directory build/web
fi
# `./run.sh --deb` builds the Debian package build/vorn4026_<version>_<arch>.deb
# through CPack and prints its path.
if [ "${1:-}" = "--deb" ]; then
  scripts/deps.sh deb
  cmake -S . -B build/deb -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=OFF -DVORN_BENCH=OFF >/dev/null
  cmake --build build/deb -j"$(nproc)" >/dev/null
  rm -rf build/deb/package
  (cd build/deb && cpack -G DEB -B package >/dev/null)
  deb=$(echo build/deb/package/*.deb)
  mv -f "$deb" build/
  echo "$PWD/build/${deb##*/}"
  exit 0
fi
scripts/deps.sh run
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=OFF -DVORN_BENCH=OFF >/dev/null
cmake --build build/release -j"$(nproc)" --target vorn4026 vorn4026-capture >/dev/null
exec build/release/vorn4026
