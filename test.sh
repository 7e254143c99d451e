#!/usr/bin/env bash
# Sets up, builds and runs every test:
#   1. Release build: unit, integration and end-to-end tests through ctest
#      (end-to-end against Xvfb with openbox, wmctrl, xdotool, xprop and
#      xwd, ALSA's file plugin directly and through the OSS wrapper, and
#      ffmpeg/ffprobe for the recordings);
#   2. the same unit and integration tests, and two full cycles of the demo
#      on the headless platform, under AddressSanitizer and
#      UndefinedBehaviorSanitizer;
#   3. the PNM reader, the object text parser and the capture tool's option
#      reader under libFuzzer, and the headless demo from random key
#      scripts, 60 s each;
#   4. the web version: the vector identity tests pass as WebAssembly and
#      the capture tool under Node.js gives the native frames and sound,
#      and the page runs in Debian's chromium, also from the bundle's zip
#      served by a plain static server, and its main checks in chromium,
#      firefox-esr and WebKitGTK's MiniBrowser, with sound through a
#      PulseAudio null sink;
#   5. a soak: the Release demo for 5 minutes under Xvfb, its sound through
#      ALSA into the file plugin, keys at random; its resident memory, CPU,
#      frame rate and ending on q are checked and printed;
#   6. 64-bit ARM: the library, the unit tests, the capture tool and the
#      demo cross-built for arm64; the unit tests and the capture tool run
#      under qemu-user (the native frames and sound), the demo against Xvfb.
#   7. the Debian package: built by ./run.sh --deb, linted, installed over an
#      older version and run from PATH, then removed (tests/package/run.sh).
#   8. Windows: the zip of ./run.sh --windows (MinGW-w64), its capture tool
#      under wine64 (the native frames and sound), and its demo under Wine
#      against Xvfb: pictures, keys, sound through Wine's ALSA driver, 50
#      frames a second, a second instance, two monitors, minimising and
#      closing (tests/windows/run.sh).
# Exits non-zero on any failure. `./test.sh --quick` runs stage 1 only.
set -euo pipefail
cd "$(dirname "$0")"
quick=0
[ "${1:-}" = "--quick" ] && quick=1
jobs=$(nproc)

# The quick test installs only what its one stage needs.
if [ $quick = 1 ]; then scripts/deps.sh quick; else scripts/deps.sh test; fi

echo "== 1. Release build and every test"
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/test -j"$jobs"
(cd build/test && ctest --output-on-failure -j"$jobs")
[ $quick = 1 ] && exit 0

echo "== 2. Sanitizers: unit and integration tests, two full cycles headless"
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_SANITIZE=ON -DVORN_BENCH=OFF >/dev/null
cmake --build build/sanitize -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build/sanitize && ctest --output-on-failure -j"$jobs" -E '^e2e_')
# The start-up picture and two whole cycles of the part cycle are 10944
# frames at the default frame cost.
build/sanitize/tools/capture/vorn4026-capture --frames 10944 --report

echo "== 3. Fuzzing, 60 s a target"
cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVORN_FUZZ=ON -DVORN_TESTS=OFF -DVORN_BENCH=OFF >/dev/null
cmake --build build/fuzz -j"$jobs" --target fuzz_pnm fuzz_obj2d fuzz_keys fuzz_capture_options
bash tests/fuzz/run.sh 60 build/fuzz
echo "== 4. The web version: WebAssembly frames and sound, the page in chromium, Firefox and WebKit"
bash tests/web/run.sh build/test
bash tests/web/bundle.sh
echo "== 5. Soak: the Release demo for 5 minutes with keys at random"
bash tests/soak.sh build/test 300
echo "== 6. 64-bit ARM under qemu-user: unit tests, the capture's frames and sound, the demo's start"
bash tests/arm64/run.sh build/test
echo "== 7. The Debian package: built, linted, installed, run and removed"
bash tests/package/run.sh
echo "== 8. Windows under Wine: the zip, the capture's frames and sound, the demo"
bash tests/windows/run.sh build/test
echo "All tests passed."
