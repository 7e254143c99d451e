# Shared by the scripts that judge the demo's pictures as a real X server
# shows them: each is read back with xwd and judged by the pixel statistics
# of xt_shot (in $shot_tool). Source it after xvfb.sh; the demo runs as
# demo_pid in demo_window, and a failing check leaves its last dump in
# $VORN_BIN (or the work folder).

# holds FILE EXPR [x y w h]: whether the statistics of the dump (or of the
# rectangle) satisfy the awk expression EXPR over xt_shot's names.
holds() {
  local file=$1 expr=$2 stats
  shift 2
  stats=$("$shot_tool" "$file" "$@" 2>/dev/null) || return 1
  awk "BEGIN { ${stats// /; }; exit !($expr) }"
}

# await WHAT SECONDS TEST: dumps the window until the shell function TEST
# accepts a dump. On failure the last dump is kept in the build directory.
await() {
  local what=$1 limit=$2 test=$3 shot="$work/shot.xwd" end=$((SECONDS + $2 + 1))
  while :; do
    if xwd -silent -nobdrs -id "$demo_window" -out "$shot" 2>/dev/null && "$test" "$shot"; then
      pass "$what"
      return 0
    fi
    kill -0 "$demo_pid" 2>/dev/null || fail "the demo ended while waiting for: $what"
    if [ "$SECONDS" -ge "$end" ]; then
      local kept="${VORN_BIN:-$work}/e2e_parts_failed.xwd"
      cp "$shot" "$kept" 2>/dev/null
      fail "$what: not seen within $limit s; last dump ($kept): $("$shot_tool" "$shot" 2>&1)"
    fi
    sleep 0.1
  done
}

# What each part looks like.
# The letter rows: thin coloured letters on white or black, or, in a run
# that fades, their dense trails on black.
is_rows() { holds "$1" "(((light >= 0.6 || dark >= 0.6) && heq >= 0.8) || (dark >= 0.5 && colours >= 40)) && colours >= 10 && solid < 0.015 && rough < 20"; }
# A transition: flat regions of paint or tiles spreading over the canvas.
is_transition() { holds "$1" "solid >= 0.02 && rough < 25 && heq >= 0.7 && veq >= 0.75"; }
# The wave mesh: a sharp net of lines in every hue over black.
is_mesh() { holds "$1" "dark >= 0.5 && rough >= 40 && hues >= 4 && solid < 0.01"; }
mesh_plain() { holds "$1" "black >= 0.6 && colours < 300 && rough >= 40 && hues >= 4"; }
# The letter pictures: rows of one colour changing from row to row (the
# bars), broken by the solid grey pictures; the opening mosaic is over.
is_letters() { holds "$1" "heq >= 0.85 && veq < 0.7 && solid >= 0.05 && dark < 0.05 && hues >= 2"; }
# A statistics text line: an opaque box of the text sheet's few colours.
text_box() { holds "$1" "white == 0 && top4 >= 0.95 && colours <= 6" "${@:2}"; }
# The ellipse benchmark: outlines on white, "ELLIPSES" (8 letters of 16
# pixels) over white to its right.
is_ellipses() {
  holds "$1" "top == white && white >= 0.25 && rough >= 15" && text_box "$1" 0 32 128 16 &&
    holds "$1" "white >= 0.2" 128 32 112 16
}
ellipses_text_hidden() { holds "$1" "top == white && white >= 0.25 && rough >= 15" && holds "$1" "white >= 0.2" 0 32 128 16; }
# The filled-ellipse benchmark: solid ellipses of many hues under "FILLED
# ELLIPSES" (15 letters). The white is gone within a second, one more
# ellipse every frame, so it is not asked for.
is_filled() { text_box "$1" 0 32 240 16 && holds "$1" "heq >= 0.8 && hues >= 3"; }
# The stars: blurred outlines turned about the middle, so every ring around
# it is filled alike all the way round, whatever their size, colours or
# background; the ellipses are sharp and the transitions fill rings unevenly.
is_stars() { holds "$1" "rings >= 0.5 && rough < 40 && colours >= 100"; }

# What the keys do.
rows_trails() { holds "$1" "dark >= 0.5 && colours >= 40 && solid < 0.015"; }
rows_white() { holds "$1" "light >= 0.6 && solid < 0.015"; }
rows_sharp() { holds "$1" "rough >= 8 && colours < 40 && light >= 0.6"; }
rows_blurred() { holds "$1" "rough < 8 && light >= 0.6"; }
mesh_white() { holds "$1" "light >= 0.5 && rough >= 40 && hues >= 4"; }
mesh_glare() { holds "$1" "black < 0.5 && dark >= 0.4 && colours >= 500 && rough >= 40"; }
mesh_blurred() { holds "$1" "black < 0.5 && colours >= 500 && rough < 40"; }
# The rate display: two digits and below them the frame count, in one
# colour, where the mesh leaves the corner black.
rate_shown() { holds "$1" "black >= 0.6 && paint >= 0.08" 0 0 16 32; }
rate_hidden() { holds "$1" "paint < 0.05" 0 0 16 32; }

# steps "KEYS|WHAT|SECONDS|TEST" ...: for each step, presses the keys (none
# when empty) and awaits the picture.
steps() {
  local step keys what limit test
  for step in "$@"; do
    IFS='|' read -r keys what limit test <<<"$step"
    # shellcheck disable=SC2086
    [ -z "$keys" ] || demo_keys $keys
    await "$what" "$limit" "$test"
  done
}

