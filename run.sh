#!/usr/bin/env bash
# Sets up, builds (Release) and starts the demo on the current display.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh run
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=OFF -DVORN_BENCH=OFF >/dev/null
cmake --build build/release -j"$(nproc)" --target vorn4026 >/dev/null
exec build/release/vorn4026
