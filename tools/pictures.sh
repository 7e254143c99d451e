#!/usr/bin/env bash
# Remakes the README's pictures of the page (docs/browser.png,
# docs/phone-portrait.png, docs/phone-landscape.png) from the web build in
# build/web, in Debian's chromium with its sound going to a private
# PulseAudio null sink. Usage: tools/pictures.sh [BUILD_DIR]
# (BUILD_DIR: the native build with tests/xt_shot, default build/test).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/test}"
[ -f build/web/vorn4026.html ] || { echo "pictures: build the page first with ./run.sh --web or scripts/web_build.sh" >&2; exit 1; }
[ -x "$build/tests/xt_shot" ] || { echo "pictures: build the tests first (no $build/tests/xt_shot)" >&2; exit 1; }
here=$PWD/tests/web
source tests/xvfb.sh
work_make
source tests/web/pulse.sh
pulse_start
(cd "$here" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
node "$here/pictures.mjs" build/web "$build/tests/xt_shot" docs
echo "pictures: docs/browser.png, docs/phone-portrait.png and docs/phone-landscape.png remade"
