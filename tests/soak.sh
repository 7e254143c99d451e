# Soak: the Release demo for SECONDS (default 300) under Xvfb, its sound
# going through ALSA into the file plugin (sound.sh), with keys pressed at
# random by soak_probe, which checks the resident memory, the CPU used, the
# frame rate and the ending on q, and prints the figures.
#   tests/soak.sh BUILD_DIR [SECONDS]
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/sound.sh"

build=${1:?usage: tests/soak.sh BUILD_DIR [SECONDS]}
seconds=${2:-300}
work_make
sound_home "$work"
export HOME="$sound_home" VORN4026_AUDIO=alsa

xvfb_start 24
"$build/tests/soak_probe" "$seconds" "$build/vorn4026" || fail "the soak failed (figures above)"
bytes=$(sound_size)
[ "$bytes" -gt 0 ] || fail "no sound reached the file"
pass "soak: $bytes bytes of sound reached the file through ALSA"
