#!/usr/bin/env bash
# Sets up, builds (Release) and starts the demo on the current display,
# passing it every option given: ./run.sh --scale 3, ./run.sh --help. The
# tools are built beside it: build/release/tools/capture/vorn4026-capture,
# build/release/tools/assetgen/vorn4026-assetgen and
# build/release/tools/contact/vorn4026-contact.
#
# ./run.sh --web [--port N] [--host ADDR] builds the web version and serves
# it on http://localhost:8026 (ADDR 127.0.0.1); --host 0.0.0.0 serves the
# local network too, and prints the addresses a phone can open.
# ./run.sh --web --bundle builds it and packs it, the page as index.html,
# into build/vorn4026-web-<version>.zip for any static host, and prints its
# path.
#
# ./run.sh --deb builds the Debian package build/vorn4026_<version>_<arch>.deb
# through CPack and prints its path; the same commit gives the same bytes.
#
# ./run.sh --windows cross-builds the Windows programs with Debian's
# MinGW-w64 (cmake/x86_64-w64-mingw32.cmake) and prints the path of
# build/vorn4026-<version>-windows-x64.zip: vorn4026.exe and
# vorn4026-capture.exe, each standing alone, a README.txt for Windows users
# and the licence.
set -euo pipefail
cd "$(dirname "$0")"

# Refuses the command line in one line, status 2.
refuse() { echo "run.sh: $* (try ./run.sh --help)" >&2; exit 2; }
# Builds, showing the build's own progress on a terminal and nothing otherwise.
build() { if [ -t 1 ]; then cmake --build "$@"; else cmake --build "$@" >/dev/null; fi; }
# Dates everything packed with the last commit's time (outside git, the
# version's day, YYYYMMDD), unless SOURCE_DATE_EPOCH is set: one commit
# packs to the same bytes.
date_packages() {
  if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) || SOURCE_DATE_EPOCH=$(date -u -d "$1" +%s)
  fi
  export SOURCE_DATE_EPOCH
}

case "${1:-}" in
--web)
  shift
  port=8026 host=127.0.0.1 bundle=0
  while [ $# -gt 0 ]; do
    option=$1
    case "$option" in
    --bundle) bundle=1; shift; continue ;;
    --port=* | --host=*) value=${option#*=} option=${option%%=*}; shift ;;
    --port | --host) [ $# -ge 2 ] || refuse "$option needs a value"; value=$2; shift 2 ;;
    --help)
      echo "usage: ./run.sh --web [--port N] [--host ADDR]   (default: port 8026, host 127.0.0.1)"
      echo "       ./run.sh --web --bundle                   pack it as build/vorn4026-web-<version>.zip"
      exit 0 ;;
    *) refuse "unknown option for --web: $(printf '%q' "$option")" ;;
    esac
    if [ "$option" = --port ]; then port=$value; else host=$value; fi
  done
  [[ "$port" =~ ^[0-9]{1,5}$ ]] && [ "$((10#$port))" -ge 1 ] && [ "$((10#$port))" -le 65535 ] ||
    refuse "--port needs a number from 1 to 65535, not $(printf '%q' "$port")"
  [ -n "$host" ] || refuse "--host needs an address"
  scripts/deps.sh web
  if [ $bundle = 1 ]; then
    scripts/web_build.sh
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/web-cmake/CMakeCache.txt)
    date_packages "$version"
    python3 scripts/web_bundle.py build/web "build/vorn4026-web-$version.zip"
    echo "$PWD/build/vorn4026-web-$version.zip"
    exit 0
  fi
  # A port in use is told before the build, not after it.
  python3 scripts/serve_web.py --check "$host" "$((10#$port))"
  scripts/web_build.sh
  # Where a phone on the same network finds this machine.
  addresses=()
  [ "$host" != 0.0.0.0 ] || read -ra addresses <<<"$(hostname -I 2>/dev/null | tr ' ' '\n' | grep -v : | tr '\n' ' ')"
  exec python3 scripts/serve_web.py "$host" "$((10#$port))" build/web "${addresses[@]}"
  ;;
--deb)
  scripts/deps.sh deb
  echo "building the Debian package in build/deb…"
  cmake -S . -B build/deb -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=OFF -DVORN_BENCH=OFF >/dev/null
  build build/deb -j"$(nproc)"
  rm -rf build/deb/package
  date_packages "$(build/deb/vorn4026 --version | awk '{print $2}')"
  # CPack's note that it reads the dependencies is no news; its errors are.
  (cd build/deb && cpack -G DEB -B package 2>&1 >/dev/null | { grep -vx 'CPackDeb: - Generating dependency list' || true; } >&2)
  deb=$(echo build/deb/package/*.deb)
  mv -f "$deb" build/
  echo "$PWD/build/${deb##*/}"
  exit 0
  ;;
--windows)
  [ $# -eq 1 ] || refuse "--windows takes no further options"
  scripts/deps.sh windows
  echo "building the Windows zip in build/windows…"
  toolchain=()
  [ -f build/windows/CMakeCache.txt ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake)
  cmake -S . -B build/windows "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=OFF -DVORN_BENCH=OFF >/dev/null
  build build/windows -j"$(nproc)" --target vorn4026 vorn4026-capture
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows/CMakeCache.txt)
  name=vorn4026-$version-windows-x64
  stage=build/windows/$name
  rm -rf "$stage" "build/$name.zip"
  mkdir -p "$stage"
  x86_64-w64-mingw32-strip -o "$stage/vorn4026.exe" build/windows/vorn4026.exe
  x86_64-w64-mingw32-strip -o "$stage/vorn4026-capture.exe" build/windows/tools/capture/vorn4026-capture.exe
  # Text files with Windows' line ends, so that every editor shows them whole.
  sed "s/@VERSION@/$version/; s/\$/\r/" packaging/windows/README.txt.in >"$stage/README.txt"
  sed 's/$/\r/' packaging/copyright >"$stage/LICENSE.txt"
  # The same bytes from the same commit: no extra attributes, and every
  # file dated as the last commit (or the version's day outside git).
  stamp=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date -u -d "$version" +%s)}
  touch -d @"$stamp" "$stage"/* "$stage"
  (cd build/windows && zip -q -X -r "../$name.zip" "$name")
  echo "$PWD/build/$name.zip"
  exit 0
  ;;
--help)
  echo "usage: ./run.sh [OPTIONS]                      build, then run the demo with the options below"
  echo "       ./run.sh --web [--port N] [--host ADDR]  build and serve the web version"
  echo "       ./run.sh --web --bundle                  build it as one zip for a static host"
  echo "       ./run.sh --deb                           build the Debian package and print its path"
  echo "       ./run.sh --windows                       cross-build the Windows zip and print its path"
  echo
  ;;
esac
scripts/deps.sh run
echo "building in build/release…"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=OFF -DVORN_BENCH=OFF >/dev/null
build build/release -j"$(nproc)" --target vorn4026 vorn4026-capture vorn4026-assetgen vorn4026-contact
exec build/release/vorn4026 "$@"
