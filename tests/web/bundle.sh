#!/usr/bin/env bash
# The web bundle: `./run.sh --web --bundle` prints one line for the build,
# the build's own and the zip's path, and nothing else; unpacked, the zip
# runs in chromium from Python's plain static server (bundle_test.mjs).
#   tests/web/bundle.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$root/tests/xvfb.sh"
work_make

"$root/run.sh" --web --bundle >"$work/out" 2>"$work/err" || fail "./run.sh --web --bundle: $(cat "$work/err")"
zip=$(tail -1 "$work/out")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$root/build/web-cmake/CMakeCache.txt")
[ "$zip" = "$root/build/vorn4026-web-$version.zip" ] && [ -f "$zip" ] || fail "./run.sh --web --bundle printed: $(cat "$work/out")"
[ "$(head -1 "$work/out")" = "building the web version in build/web…" ] && [ "$(wc -l <"$work/out")" = 3 ] &&
  [ ! -s "$work/err" ] || fail "./run.sh --web --bundle printed: $(cat "$work/out" "$work/err")"
readme_size 'The zip (about' "$zip"
pass "./run.sh --web --bundle wrote $(basename "$zip") ($(stat -c %s "$zip") bytes, the README's \"about $stated KB\") with three lines"

python3 -m zipfile -e "$zip" "$work/game"
(cd "$here" && [ -d node_modules/puppeteer-core ] || npm ci --no-audit --no-fund --loglevel=error >/dev/null)
node "$here/bundle_test.mjs" "$work"
