# The visual parts and a transition as a real X server shows them, reached
# with SPACE, and what the keys b, g, f, w, s and 8 change. Each picture is
# read back with xwd and judged by the pixel statistics of xt_shot
# (parts_judge.sh). The demo runs in real time, so every check dumps the
# window again and again until one dump shows the wanted picture or a
# generous time is up.
source "$(dirname "$0")/xvfb.sh"

shot_tool="$VORN_BIN/tests/xt_shot"
[ -x "$shot_tool" ] || fail "xt_shot is not built"
work_make

source "$(dirname "$0")/parts_judge.sh"

xvfb_start 24
demo_start "$work/demo.log"

# The letter rows after start-up; f lets the frames fade into trails and
# f again clears them; b takes the blur off and b again puts it back.
# SPACE: a transition.
steps \
  "|the letter rows|20|is_rows" \
  "f|rows: f fades into trails|3|rows_trails" \
  "f|rows: f again clears to white|3|rows_white" \
  "b|rows: b shows them sharp|3|rows_sharp" \
  "b|rows: b again blurs them|3|rows_blurred" \
  "space|a transition|3|is_transition"

# SPACE again (unless the transition already ended): the mesh. In the mesh,
# which clears to black: w clears to white; g adds glare; b blurs; 8 shows
# the rate in the top-left corner. Each again undoes it. Then two SPACEs end
# a part and the transition after it in successive frames; after the twelfth
# entry the cycle starts again with the letter rows.
xwd -silent -nobdrs -id "$demo_window" -out "$work/now.xwd" 2>/dev/null
is_mesh "$work/now.xwd" || demo_keys space
steps \
  "|the wave mesh|5|is_mesh" \
  "w|mesh: w clears to white|3|mesh_white" \
  "w|mesh: w again clears to black|3|mesh_plain" \
  "g|mesh: g adds glare|3|mesh_glare" \
  "g|mesh: g again takes it away|3|mesh_plain" \
  "b|mesh: b blurs|3|mesh_blurred" \
  "b|mesh: b again sharpens|3|mesh_plain" \
  "8|mesh: 8 shows the rate|3|rate_shown" \
  "8|mesh: 8 again hides it|3|rate_hidden" \
  "space space|the letter pictures over the bars, after the mosaic|12|is_letters" \
  "space space|the ellipse benchmark|4|is_ellipses" \
  "s|ellipses: s hides the text|3|ellipses_text_hidden" \
  "s|ellipses: s again shows it|3|is_ellipses" \
  "space space|the rotating stars|4|is_stars" \
  "space space|the filled-ellipse benchmark|3|is_filled" \
  "space space|the letter rows again|4|is_rows"

demo_quit
pass "q ends the demo"
