# scripts/deps.sh: the quick test's role installs what the first stage
# needs and none of the other stages' toolchains; the full test's role
# installs all of it. dpkg, apt-get and sudo are stand-ins that find
# nothing installed and note what they are asked.
source "$(dirname "$0")/xvfb.sh"
work_make
mkdir "$work/bin"
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\necho "$(basename "$0") $*" >>"%s/asked"\n' "$work" >"$work/bin/dpkg"
cp "$work/bin/dpkg" "$work/bin/apt-get"
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin"/*

# The packages a role installs, one a line.
installs() {
  : >"$work/asked"
  PATH="$work/bin:$PATH" bash "$VORN_SOURCE_DIR/scripts/deps.sh" "$1" >/dev/null || fail "deps.sh $1 failed"
  grep '^apt-get .* install ' "$work/asked" | tr ' ' '\n' | grep -v '^-' | sed '1,/^install$/d' | sort -u
}
quick=$(installs quick)
grep -q "add-architecture" "$work/asked" && fail "deps.sh quick adds a foreign architecture"
test=$(installs test)
for p in libgtest-dev xvfb openbox ffmpeg alsa-utils python3; do
  grep -qx "$p" <<<"$quick" || fail "deps.sh quick does not install $p: $quick"
done
other=$(grep -E '^(clang|emscripten|chromium|firefox-esr|qemu-user|g\+\+-(aarch64-linux-gnu|mingw-w64-x86-64-posix)|wine64|lintian|nodejs|npm)$|:arm64$' <<<"$quick" || true)
[ -z "$other" ] || fail "deps.sh quick installs the other stages' $(echo $other)"
missing=$(comm -23 <(echo "$quick") <(echo "$test"))
[ -z "$missing" ] || fail "deps.sh test leaves out what quick installs: $missing"
for p in clang emscripten chromium firefox-esr qemu-user libpng-dev:arm64 lintian wine64; do
  grep -qx "$p" <<<"$test" || fail "deps.sh test does not install $p"
done
pass "deps.sh quick installs $(wc -l <<<"$quick") packages, test $(wc -l <<<"$test") (fuzzing, web, arm64, package and Windows too)"
