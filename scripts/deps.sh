#!/usr/bin/env bash
# Installs the Debian packages a role needs that are missing.
#   scripts/deps.sh run    building and running the demo
#   scripts/deps.sh web    building and serving the web version
#   scripts/deps.sh quick  building and running the quick test (./test.sh
#                          --quick: the Release build's tests, stage 1)
#   scripts/deps.sh test   building and running every test and benchmark
#                          (also for arm64, under qemu-user)
#   scripts/deps.sh deb    building the Debian package
#   scripts/deps.sh windows  cross-building the Windows zip
set -euo pipefail

role="${1:-run}"
run_packages=(build-essential cmake pkg-config libx11-dev libxext-dev libpng-dev x11-utils libasound2-dev libhwy-dev)
# The first stage of the tests: the unit, integration and end-to-end tests
# and the benchmarks of the Release build.
quick_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool x11-utils x11-apps openbox wmctrl
  imagemagick libstb-dev libpng-dev libsdl2-dev libsdl2-gfx-dev libxdamage-dev
  alsa-oss alsa-utils libasound2-plugins strace
  ffmpeg time python3 procps
)
# The further stages: fuzzing, the web version in three engines, arm64, the
# package and the Windows build under Wine.
test_packages=(
  clang libclang-rt-14-dev
  emscripten chromium firefox-esr webkit2gtk-driver pulseaudio pulseaudio-utils
  lintian desktop-file-utils appstream mandoc dpkg-dev file
  g++-aarch64-linux-gnu qemu-user
  libhwy-dev:arm64 libgtest-dev:arm64 libx11-dev:arm64 libxext-dev:arm64 libxdamage-dev:arm64
  libasound2-dev:arm64 libpng-dev:arm64
  g++-mingw-w64-x86-64-posix wine64 zip
)
web_packages=(emscripten python3 libhwy-dev)
# CPack reads the package's dependencies from the binaries with
# dpkg-shlibdeps, which needs file to find them.
deb_packages=(dpkg-dev file)
# The Windows programs take Highway's headers only, and are zipped.
windows_packages=(g++-mingw-w64-x86-64-posix libhwy-dev zip)

packages=("${run_packages[@]}")
if [ "$role" = quick ] || [ "$role" = test ]; then packages+=("${quick_packages[@]}"); fi
if [ "$role" = test ]; then packages+=("${test_packages[@]}"); fi
if [ "$role" = web ]; then packages+=("${web_packages[@]}"); fi
if [ "$role" = deb ]; then packages+=("${deb_packages[@]}"); fi
if [ "$role" = windows ]; then packages+=("${windows_packages[@]}"); fi
# Node.js and npm (the browser tests' driver) only where none is installed.
if [ "$role" = test ]; then
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
# The arm64 libraries come from Debian's multiarch packages.
if [ "$role" = test ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $sudo dpkg --add-architecture arm64
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
$sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
