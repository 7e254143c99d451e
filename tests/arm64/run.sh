#!/usr/bin/env bash
# The demo on 64-bit ARM, cross-built with Debian's g++-aarch64-linux-gnu
# and arm64 libraries (cmake/aarch64-linux-gnu.cmake) and run under
# qemu-user, against the native Release build in BUILD_DIR:
#   1. the library, the unit tests, the capture tool and the X11 demo built
#      for arm64 into build/arm64;
#   2. every unit test under qemu (the vector kernels' identity with the
#      plain loops on each target the emulated processor has among them);
#   3. the capture tool records the first whole cycle exactly as the native
#      one does: every hundredth frame (among them every golden frame) with
#      the same pixels, and the same WAV bytes;
#   4. the X11 demo starts under qemu against Xvfb and shows the start-up
#      picture, pixel for pixel the golden one.
#   tests/arm64/run.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:?usage: tests/arm64/run.sh BUILD_DIR}" && pwd)
cd "$root"
arm=build/arm64
qemu=(qemu-aarch64 -L /usr/aarch64-linux-gnu)

# The toolchain is named only when the build directory is made.
toolchain=()
[ -f $arm/CMakeCache.txt ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake)
cmake -S . -B $arm "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release -DVORN_BENCH=OFF >/dev/null
unit_tests=$(cd tests && ls test_*.cpp | sed 's/\.cpp$//')
# shellcheck disable=SC2086
cmake --build $arm -j"$(nproc)" --target vorn4026-capture vorn4026 $unit_tests >/dev/null
file $arm/vorn4026 | grep -q 'ARM aarch64' || { echo "FAIL: $arm/vorn4026 is not an arm64 program"; exit 1; }

work=$(mktemp -d)
source "$root/tests/xvfb.sh"
source "$root/tests/same_capture.sh"
trap 'cleanup; rm -rf "$work"' EXIT
failed=0
for t in $unit_tests; do
  if ! "${qemu[@]}" $arm/tests/$t >"$work/$t.log" 2>&1; then
    echo "FAIL: $t under qemu-aarch64"
    tail -30 "$work/$t.log"
    failed=1
  fi
done
[ $failed = 0 ] || exit 1
targets=$(grep -h '^target ' "$work/test_simd.log" | tr '\n' ';')
echo "PASS: $(echo "$unit_tests" | wc -l) unit test programs under qemu-aarch64 (${targets%;})"

# Without --frames the tool records the first whole cycle; g in the wave
# mesh brings the glare, so that every vector loop runs.
keys=1150:g
"$build/tools/capture/vorn4026-capture" --keys $keys --png "$work/native" --every 100 --audio "$work/native.wav"
"${qemu[@]}" $arm/tools/capture/vorn4026-capture --keys $keys --png "$work/arm64" --every 100 --audio "$work/arm64.wav"
same_capture "$work/native" "$work/arm64" arm64

# The X11 demo: its window under Xvfb shows the start-up picture while the
# soundtrack is composed (slowly, under qemu). Here failures are checked
# one by one, as in the end-to-end scripts (a search that finds no window
# yet is no failure).
set +e +o pipefail
xvfb_start 24
VORN4026_AUDIO=none "${qemu[@]}" $arm/vorn4026 >"$work/demo.log" 2>&1 &
demo_pid=$!
xvfb_pids+=("$demo_pid")
demo_await_window
convert "$root/tests/golden/frame_00000.png" rgb:"$work/startup.rgb"
shown=0
for _ in $(seq 1 60); do
  if xwd -silent -nobdrs -id "$demo_window" >"$work/window.xwd" 2>/dev/null &&
    convert "$work/window.xwd" rgb:"$work/window.rgb" 2>/dev/null &&
    cmp -s "$work/window.rgb" "$work/startup.rgb"; then
    shown=1
    break
  fi
  kill -0 "$demo_pid" 2>/dev/null || break
  sleep 0.5
done
[ $shown = 1 ] || fail "the arm64 demo did not show the start-up picture: $(head -c 500 "$work/demo.log")"
kill "$demo_pid" 2>/dev/null || true
echo "PASS: the arm64 demo shows the start-up picture under qemu against Xvfb"
