#!/usr/bin/env bash
# The install as a user meets it, on this machine (root, or sudo):
#   1. `./run.sh --deb` builds the package; its name, fields and members;
#      lintian finds no error; built again from nothing it has the same
#      bytes, and the README states its size;
#   2. an older version installs, this one replaces it, and installs again
#      over itself, each time with every file as packaged;
#   3. the installed desktop entry, AppStream entry, manual pages and icons
#      pass their validators, and the manual names the options --help does;
#   4. vorn4026 and vorn4026-capture run from PATH, and the installed demo
#      shows its start-up picture under Xvfb (the capture tool's frame 0);
#   5. apt-get remove leaves none of the package's files;
#   6. cmake --install into DESTDIR puts the same files in place, twice, and
#      a prefix that cannot be written fails with the path named.
# The machine is left as it was: the package is removed whatever happens.
#   tests/package/run.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/xvfb.sh
# A command that fails unchecked ends the stage; say which.
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
# apt-get, quiet unless it fails.
apt() {
  local out
  out=$($sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -qq "$@" 2>&1) || {
    echo "$out" >&2
    fail "apt-get $*"
  }
}
installed_version() { dpkg-query -W -f='${db:Status-Status} ${Version}' vorn4026 2>/dev/null || true; }
# True while dpkg holds anything of the package.
package_present() { case "$(installed_version)" in "" | not-installed*) return 1 ;; esac; }

if package_present; then
  fail "vorn4026 is on this machine already ($(installed_version)); remove it first (apt-get remove vorn4026)"
fi
work_make
# Whatever ended the stage, the package goes and everything started stops;
# the stage's own status stands.
finish() {
  if package_present; then
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -qq \
      remove vorn4026 >/dev/null 2>&1 || true
  fi
  cleanup
}
trap finish EXIT

# 1. The package, built with one line saying so and nothing else but its path.
./run.sh --deb >"$work/deb.out" 2>"$work/deb.err" || fail "./run.sh --deb: $(cat "$work/deb.err")"
deb=$(tail -1 "$work/deb.out")
[ -f "$deb" ] || fail "./run.sh --deb printed '$deb', which is no file"
[ "$(head -1 "$work/deb.out")" = "building the Debian package in build/deb…" ] && [ "$(wc -l <"$work/deb.out")" = 2 ] &&
  [ ! -s "$work/deb.err" ] || fail "./run.sh --deb printed: $(cat "$work/deb.out" "$work/deb.err")"
version=$(build/deb/vorn4026 --version | awk '{print $2}')
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "vorn4026_${version}_${arch}.deb" ] || fail "package named $(basename "$deb")"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Version)" = "$version" ] || fail "package version $(field Version), --version says $version"
field Depends | grep -q 'libx11-6' || fail "Depends lacks the X library: $(field Depends)"
field Depends | grep -q 'libpng16' || fail "Depends lacks libpng: $(field Depends)"
if field Depends | grep -Eq 'asound|ffmpeg'; then fail "Depends requires what is only recommended: $(field Depends)"; fi
for r in libasound2 ffmpeg; do
  field Recommends | grep -qw "$r" || fail "Recommends lacks $r: $(field Recommends)"
done
# Nothing runs at install or removal, and nothing lies outside /usr.
members=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -v '^\./$' | sort | tr '\n' ' ')
[ "$members" = "./control ./md5sums " ] || fail "control members: $members"
outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -Ev '^\./(usr/.*)?$' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
pass "$(basename "$deb"): $(stat -c %s "$deb") bytes, Depends: $(field Depends)"
# The README's figure for its size is within a tenth of the real one.
readme_size 'built through CPack; about' "$deb"
# Built again from nothing, the same commit gives the same bytes.
cp "$deb" "$work/first.deb"
rm -rf build/deb
./run.sh --deb >/dev/null 2>&1 || fail "./run.sh --deb failed the second time"
cmp -s "$deb" "$work/first.deb" || fail "two builds of one commit differ: $(cmp "$deb" "$work/first.deb"; \
  diff <(dpkg-deb -c "$work/first.deb") <(dpkg-deb -c "$deb") | head -4)"
pass "two builds of one commit are the same $(stat -c %s "$deb") bytes; the README's \"about $stated KB\" holds"
lintian_out=$(lintian --fail-on error "$deb" 2>&1 | grep -v 'running with root privileges' || true)
lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian: $lintian_out"
pass "lintian: no error${lintian_out:+ ($lintian_out)}"

# 2. Over an older version (which had one more file), then over itself.
old=$work/old
dpkg-deb -R "$deb" "$old"
sed -i "s/^Version: .*/Version: 1/" "$old/DEBIAN/control"
echo "from the older version" >"$old/usr/share/doc/vorn4026/README.old"
(cd "$old" && find usr -type f -exec md5sum {} + >DEBIAN/md5sums)
dpkg-deb --root-owner-group -b "$old" "$work/vorn4026_1_${arch}.deb" >/dev/null
apt install "$work/vorn4026_1_${arch}.deb"
[ "$(installed_version)" = "installed 1" ] || fail "the older package did not install: $(installed_version)"
apt install "$deb"
[ "$(installed_version)" = "installed $version" ] || fail "the package did not replace the older one: $(installed_version)"
[ ! -e /usr/share/doc/vorn4026/README.old ] || fail "the older version's own file is left"
$sudo dpkg --verify vorn4026 || fail "files differ from the package after replacing the older one"
apt install --reinstall "$deb"
$sudo dpkg --verify vorn4026 || fail "files differ from the package after installing it twice"
pass "replaces an older version and itself cleanly"

# 3. The installed texts and pictures.
desktop-file-validate /usr/share/applications/vorn4026.desktop || fail "desktop-file-validate"
metainfo=$(dpkg -L vorn4026 | grep '^/usr/share/metainfo/.*\.metainfo\.xml$')
appstreamcli validate --no-net "$metainfo" >/dev/null || fail "appstreamcli: $(appstreamcli validate --no-net "$metainfo")"
for page in /usr/share/man/man6/vorn4026.6.gz /usr/share/man/man6/vorn4026-capture.6.gz; do
  mandoc -T lint -W warning "$page" || fail "mandoc finds fault with $page"
done
# Each icon its own size, drawn in flat colours (eight bands and the white
# letters), without the blended edges of a smooth scaling.
for n in 16 24 32 48 64 128 256; do
  icon=/usr/share/icons/hicolor/${n}x${n}/apps/vorn4026.png
  read -r size colours < <(identify -format '%wx%h %k\n' "$icon" 2>/dev/null || true)
  [ "${size:-}" = "${n}x${n}" ] || fail "$icon is not a ${n}x${n} picture"
  [ "$colours" -le 9 ] || fail "$icon has $colours colours: its edges are blended"
done
bash tests/package/manual_options.sh /usr/bin/vorn4026 /usr/share/man/man6/vorn4026.6.gz \
  /usr/bin/vorn4026-capture /usr/share/man/man6/vorn4026-capture.6.gz >/dev/null || \
  fail "the manual and --help differ: $(bash tests/package/manual_options.sh /usr/bin/vorn4026 \
    /usr/share/man/man6/vorn4026.6.gz /usr/bin/vorn4026-capture /usr/share/man/man6/vorn4026-capture.6.gz)"
pass "desktop entry, AppStream entry, manual pages and icons are valid"

# 4. From PATH, and the start-up picture on a display. The demo runs the
# xprop command at the very end of its start-up; an xprop put first on PATH
# holds it there until the window has been read, then runs the real one.
[ "$(command -v vorn4026)" = /usr/bin/vorn4026 ] || fail "vorn4026 on PATH is '$(command -v vorn4026)'"
[ "$(vorn4026 --version)" = "vorn4026 $version" ] || fail "vorn4026 --version: $(vorn4026 --version)"
vorn4026-capture --help | head -1 | grep -q '^usage: vorn4026-capture' || fail "vorn4026-capture --help"
vorn4026-capture --frames 1 --png "$work/expected" >/dev/null || fail "the installed capture tool failed"
mkdir "$work/hold"
cat >"$work/hold/xprop" <<HOLD
#!/bin/sh
touch "$work/held"
while [ ! -e "$work/release" ]; do sleep 0.05; done
PATH=$PATH exec xprop "\$@"
HOLD
chmod +x "$work/hold/xprop"
xvfb_start 24
demo_spawn "$work/demo.log" env VORN4026_AUDIO=none PATH="$work/hold:$PATH" vorn4026
demo_await_window
for _ in $(seq 1 600); do
  [ -e "$work/held" ] && break
  kill -0 "$demo_pid" 2>/dev/null || fail "the demo ended while starting: $(cat "$work/demo.log")"
  sleep 0.05
done
[ -e "$work/held" ] || fail "the demo did not finish starting within 30 s"
xwd -silent -nobdrs -id "$demo_window" -out "$work/startup.xwd"
touch "$work/release"
differ=$(compare -metric AE "$work/startup.xwd" "$work/expected/frame_00000.png" null: 2>&1 || true)
[ "$differ" = 0 ] || fail "the installed demo's start-up picture differs from frame 0 in $differ pixels"
demo_keys q
wait_exit "$demo_pid" 10
[ "$status" = 0 ] || fail "the installed demo ended with $status on q: $(cat "$work/demo.log")"
pass "runs from PATH; the installed demo shows its start-up picture and ends on q"

# 5. Removal.
dpkg -L vorn4026 >"$work/files"
apt remove vorn4026
if package_present; then fail "after removal dpkg still holds: $(installed_version)"; fi
left=""
while read -r path; do
  [ -e "$path" ] || continue
  # A directory stays when it is another package's or holds others' files.
  if [ -d "$path" ] && { dpkg -S "$path" >/dev/null 2>&1 || [ -n "$(ls -A "$path")" ]; }; then continue; fi
  left+=" $path"
done <"$work/files"
[ -z "$left" ] || fail "left after apt-get remove:$left"
pass "apt-get remove leaves none of its $(wc -l <"$work/files") paths"

# 6. From source.
dest=$work/dest
DESTDIR=$dest cmake --install build/deb --prefix /usr >/dev/null
DESTDIR=$dest cmake --install build/deb --prefix /usr >/dev/null || fail "installing twice failed"
from_source=$(cd "$dest" && find . ! -type d | sort)
from_package=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
[ "$from_source" = "$from_package" ] || fail "cmake --install and the package differ: $(diff <(echo "$from_source") <(echo "$from_package"))"
mkdir "$work/locked"
chmod 555 "$work/locked"
# Root writes anywhere; without the capabilities that let it, it is held
# to the permissions as a user is.
as_user=()
[ "$(id -u)" -eq 0 ] && as_user=(setpriv --bounding-set -dac_override,-dac_read_search)
if "${as_user[@]}" cmake --install build/deb --prefix "$work/locked/usr" >"$work/locked.log" 2>&1; then
  fail "installing into a locked prefix succeeded"
fi
grep -q "cannot install into $work/locked/usr" "$work/locked.log" || fail "a locked prefix: $(cat "$work/locked.log")"
[ -z "$(ls -A "$work/locked")" ] || fail "a locked prefix got files"
pass "cmake --install puts the package's files in place, twice; a locked prefix is named"
