#!/usr/bin/env bash
# The web build's speed against the native build's, each timed by the
# demo's own clock in the same way (tests/web/speed.mjs): per frame, its
# work from its start to its key poll less the show, muted, for every entry
# of the cycle, the second time round it (the first warms the browser's
# code). Each round runs the native demo under Xvfb and then the page
# in headless chromium, one after the other; the table gives, per entry,
# the median over the rounds of each side's mean, their ratio, and the
# lowest and highest ratio of a single round.
#   bench/web_speed.sh [ROUNDS]     (default 3; a round takes about four minutes)
# Builds what it needs: the native Release build in build/test and the web
# build (scripts/web_build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-3}
[[ "$rounds" =~ ^[1-9][0-9]?$ ]] || { echo "usage: bench/web_speed.sh [ROUNDS from 1 to 99]" >&2; exit 2; }

scripts/deps.sh test >/dev/null
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/test -j"$(nproc)" --target vorn4026 xt_shot >/dev/null
scripts/web_build.sh >/dev/null
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
source tests/xvfb.sh
xvfb_start 24

work=$(mktemp -d)
trap 'cleanup; rm -rf "$work"' EXIT
for round in $(seq 1 "$rounds"); do
  echo "round $round of $rounds: native, then the page"
  node tests/web/native_speed.mjs build/test/vorn4026 | grep '^SPEED: [a-z]' >"$work/native.$round" || {
    echo "the native timing failed" >&2; exit 1; }
  node tests/web/browser_test.mjs build/web build/test/tests/xt_shot "$work/page" --speed-only |
    grep '^SPEED: [a-z]' >"$work/page.$round" || { echo "the page's timing failed" >&2; exit 1; }
done

# "SPEED: wave mesh   frames 400  drawing and finishing mean 231 us  p99 ...
#  median 220 us ..."
# An entry's place in the cycle tells the transitions apart. The last
# column sets the entries' median frames side by side: a frame or two that
# the machine holds up for milliseconds (other threads of the browser, other
# programs) moves a mean over 50 frames, not that.
node - "$work" "$rounds" <<'EOF'
const fs = require('fs');
const [work, rounds] = [process.argv[2], Number(process.argv[3])];
const read = (file) => fs.readFileSync(file, 'utf8').trim().split('\n').map((line) => {
  const m = line.match(/^SPEED: (.+?)\s+frames\s+\d+\s+drawing and finishing mean (\d+) us\s+p99 (\d+) us\s+median (\d+) us/);
  return { entry: m[1], mean: Number(m[2]), p99: Number(m[3]), frame: Number(m[4]) };
});
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); const n = s.length; return n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2; };
const runs = { native: [], page: [] };
for (let r = 1; r <= rounds; r++) for (const side of ['native', 'page']) runs[side].push(read(`${work}/${side}.${r}`));
console.log(`\nmedian over ${rounds} round(s) of each entry's mean, microseconds per frame (p99 in brackets)`);
console.log(`${'entry'.padEnd(18)}${'native'.padStart(14)}${'page'.padStart(14)}   page / native   (rounds)        median frames`);
runs.native[0].forEach(({ entry }, i) => {
  const side = (s, key) => median(runs[s].map((run) => run[i][key]));
  const n = side('native', 'mean'), p = side('page', 'mean');
  const cell = (s) => `${side(s, 'mean').toFixed(0)} (${side(s, 'p99').toFixed(0)})`;
  const each = runs.page.map((run, r) => run[i].mean / runs.native[r][i].mean);
  const spread = `(${Math.min(...each).toFixed(2)} to ${Math.max(...each).toFixed(2)})`;
  const frames = (side('page', 'frame') / side('native', 'frame')).toFixed(2);
  console.log(`${entry.padEnd(18)}${cell('native').padStart(14)}${cell('page').padStart(14)}   ${(p / n).toFixed(2)}            ` +
              `${spread.padEnd(16)}${frames}`);
});
EOF
