# The live recorder (F9, F12) under faults: ffmpegs that hang, fail or are
# killed; the demo ended by a signal, or by losing its window or its X
# server, while it records; full disks; a window far larger than the screen;
# a storm of F12; no XDG folders. Every outcome is one line naming the real
# reason, every file left is whole, an empty one is removed, and no process
# outlives the demo.
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/sound.sh"

work=$(mktemp -d)
full="$work/full"
trap 'cleanup; mountpoint -q "$full" && umount "$full"; rm -rf "$work"' EXIT
source "$(dirname "$0")/record.sh"

# Stand-ins for ffmpeg, each noting its process ids in $work/ffmpeg.pids:
# one that sleeps without reading, one that reads all its input and then
# hangs, deaf to SIGTERM, one that fails with status 1 and one killed by
# signal 9, both after taking some frames.
fakes="$work/fakes"
fake() {
  mkdir -p "$fakes/$1"
  printf '#!/bin/bash\necho $$ >>"%s/ffmpeg.pids"\n%s\n' "$work" "$2" >"$fakes/$1/ffmpeg"
  chmod +x "$fakes/$1/ffmpeg"
}
fake sleeps 'exec sleep 1000'
fake hangs "trap '' TERM; cat <&3 >/dev/null & cat >/dev/null; wait; sleep 1000 & echo \$! >>\"$work/ffmpeg.pids\"; wait"
fake fails 'head -c 3000000 >/dev/null; exit 1'
fake killed 'head -c 3000000 >/dev/null; kill -9 $$'
# Fails unless every process a stand-in noted has ended.
none_left() {
  local pid
  for pid in $(cat "$work/ffmpeg.pids" 2>/dev/null); do
    # (An ended process that nobody has reaped yet is no longer running.)
    [[ "$(ps -o stat= -p "$pid")" == [^Z]* ]] && fail "$1: ffmpeg's process $pid outlives it ($(ps -o args= -p "$pid"))"
  done
  rm -f "$work/ffmpeg.pids"
}
# Fails unless the videos folder is empty.
no_videos() { [ -z "$(ls -A "$videos")" ] || fail "$1 left $(ls -l "$videos")"; }

# The cases named in VORN_CASES (all when it is unset), for a run by hand.
case_on() { [ -z "${VORN_CASES:-}" ] || [[ " $VORN_CASES " == *" $1 "* ]]; }

xvfb_start 24 1280x1024
server=${xvfb_pids[-1]}

# --- ffmpeg hangs: F9's stop ends it (SIGTERM, then SIGKILL), says why,
# removes the empty file, and F9 records again; q while one hangs ends the
# demo with nothing left running.
if case_on hangs; then
  for f in sleeps hangs; do
    demo_path="$fakes/$f:$PATH" start
    key F9
    await_line '^vorn4026: recording to '
    sleep 1
    mark
    key F9
    await_line '^vorn4026: recording stopped: ffmpeg .*; nothing saved$' 30
    none_left "an ffmpeg that $f, stopped"
    no_videos "an ffmpeg that $f"
    mark
    key F9
    await_line '^vorn4026: recording to '
    pass "an ffmpeg that $f is ended after F9: \"$line\", and F9 records again"
    mark
    key q
    wait_exit "$demo_pid" 30
    [ "$status" = 0 ] || fail "q with an ffmpeg that $f gave $status: $(said)"
    none_left "q with an ffmpeg that $f"
    no_videos "q with an ffmpeg that $f"
    [ "$(said | wc -l)" = 1 ] || fail "q with an ffmpeg that $f said: $(said)"
    pass "q with an ffmpeg that $f: $(said)"
  done
fi

# --- ffmpeg fails or is killed mid-recording: the real reason, and the
# empty file removed.
if case_on fails; then
  for c in "fails|ffmpeg ended with status 1" "killed|ffmpeg was killed by signal 9"; do
    f=${c%%|*}
    demo_path="$fakes/$f:$PATH" start
    key F9
    await_line "^vorn4026: recording stopped: ${c#*|}; nothing saved\$" 20
    none_left "an ffmpeg that $f"
    no_videos "an ffmpeg that $f"
    [ "$(said | wc -l)" = 2 ] || fail "an ffmpeg that $f: $(said)"
    alive "an ffmpeg that $f"
    key q
    wait_exit "$demo_pid" 15
    pass "an ffmpeg that $f: \"$line\""
  done
fi

# --- A signal while recording ends the demo as q does: the file finished
# whole and named, status 128 + the signal. F12 just before leaves a whole
# PNG (or none), never a cut one.
if case_on signals; then
  for c in TERM:143 INT:130 HUP:129; do
    start --scale 8
    key F9
    await_line '^vorn4026: recording to '
    sleep 2
    mark
    key F12
    kill -"${c%:*}" "$demo_pid"
    wait_exit "$demo_pid" 30
    [ "$status" = "${c#*:}" ] || fail "SIG${c%:*} while recording gave status $status: $(said)"
    line=$(said | grep -E '^vorn4026: saved .*\.mp4 \([0-9.]+ s\)$') || fail "SIG${c%:*} while recording: $(said)"
    movie=$(saved_movie "$line")
    whole_movie "$movie" 1.5 || fail "SIG${c%:*} while recording left $(streams "$movie")"
    for p in "$pictures"/* "$pictures"/.[!.]*; do
      [ -e "$p" ] || continue
      whole_png "$p" || fail "F12 and SIG${c%:*} at once left $(ls -l "$p")"
    done
    [ "$(said | grep -vc '^vorn4026: saved ')" = 0 ] || fail "SIG${c%:*} while recording said: $(said)"
    none_left "SIG${c%:*}"
    pass "SIG${c%:*} while recording: status $status, $(said | tr '\n' ' ')"
    rm -rf "${videos:?}"/* "${pictures:?}"/* "$pictures"/.[!.]*
  done
fi

# --- The window destroyed or killed (xkill), or the X server gone, while
# recording: the recording is finished before the demo's one-line end.
if case_on lost; then
  for c in "destroyed|xdotool windowclose|the window was destroyed by another program" \
    "killed by xkill|xkill -id|lost the connection to the X display" \
    "X server gone|kill|lost the connection to the X display"; do
    IFS='|' read -r what how why <<<"$c"
    start
    key F9
    await_line '^vorn4026: recording to '
    sleep 2
    mark
    if [ "$how" = kill ]; then kill "$server"; else $how "$demo_window" >/dev/null 2>&1; fi
    wait_exit "$demo_pid" 30
    [ "$status" = 1 ] || fail "window $what while recording gave status $status: $(said)"
    [ "$(said | wc -l)" = 2 ] && [ "$(said | tail -1)" = "vorn4026: $why" ] ||
      fail "window $what while recording said: $(said)"
    movie=$(saved_movie "$(said | head -1)")
    whole_movie "$movie" 1.5 || fail "window $what while recording left $(streams "$movie")"
    none_left "window $what"
    pass "$what while recording: $(said | tr '\n' ' ')"
    rm -f "$videos"/*
    if [ "$how" = kill ]; then xvfb_start 24 1280x1024; server=${xvfb_pids[-1]}; fi
  done
fi

# --- A full disk: F9 keeps what was written and says so; F9 and F12 on the
# disk once full name it, and leave no file. The disk is a small memory file
# system, which only a user allowed to mount one can make.
if case_on full; then
  mkdir -p "$full"
  if mount -t tmpfs -o size=400k vorn-full "$full" 2>/dev/null; then
    folders "$full" "$full"
    start
    key F9
    check_kept "a full disk" 'the disk is full'
    rm -f "$full"/*
    head -c 10M /dev/zero >"$full/filler" 2>/dev/null || true
    mark
    key F9
    await_line '^vorn4026: recording stopped: the disk is full; nothing saved$' 20
    key F12
    await_line '^vorn4026: cannot save .*\.png: the disk is full$'
    [ "$(ls -A "$full")" = filler ] || fail "F9 and F12 on a full disk left $(ls -l "$full")"
    [ "$(said | wc -l)" = 3 ] || fail "F9 and F12 on a full disk said: $(said)"
    none_left "a full disk"
    key q
    wait_exit "$demo_pid" 15
    pass "F9 and F12 on a full disk: $(said | tail -2 | tr '\n' ' ')"
    umount "$full"
    folders '$HOME/Pictures' '$HOME/Videos'
  else
    echo "skipped: a full disk (no tmpfs can be mounted here)"
  fi
fi

# --- A window of 16384 x 16384 on a 1280 x 1024 screen: F12 and F9 keep
# what the screen shows, the frame at the factor the display shows it at.
if case_on huge; then
  start
  xdotool windowsize "$demo_window" 16384 16384
  sleep 1
  mark
  key F12
  await_line '^vorn4026: saved .*\.png$'
  shot=${line#vorn4026: saved }
  # The part on the screen starts inside the window's border.
  info=$(xwininfo -id "$demo_window")
  border=$(awk '/Border width/ { print $NF }' <<<"$info")
  left=$(($(awk '/Absolute upper-left X/ { print $NF }' <<<"$info") + border))
  top=$(($(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info") + border))
  k=$(((1280 - left) / 256 < (1024 - top) / 256 ? (1280 - left) / 256 : (1024 - top) / 256))
  side=$((256 * k))
  [ "$(streams "$shot")" = "png,video,$side,$side,N/A" ] || fail "F12 in a 16384 x 16384 window saved $(streams "$shot"), not $side x $side"
  mark
  key F9
  await_line '^vorn4026: recording to '
  sleep 2
  key F9
  await_line '^vorn4026: saved .*\.mp4 \([0-9.]+ s\)$' 20
  movie=$(saved_movie "$line")
  streams "$movie" | grep -q "^h264,video,$side,$side," || fail "F9 in a 16384 x 16384 window recorded $(streams "$movie")"
  key q
  wait_exit "$demo_pid" 15
  pass "a 16384 x 16384 window on a 1280 x 1024 screen: the PNG and the recording are $side x $side, as shown"
  rm -f "$videos"/* "$pictures"/*
fi

# --- 120 F12 at once: each press the demo takes (it keeps sixteen keys
# waiting and takes one a frame) gives a whole PNG, and the frames go on
# meanwhile: no gap between them is longer than the longest of the two
# seconds before, or than 100 ms. A name taken is extended by a counter
# however many are taken: with the names of the next fifteen seconds taken
# up to -120, the pictures go on from -121.
if case_on storm; then
  times="$work/times.txt"
  VORN4026_FRAME_TIMES="$times" start
  taken=()
  now=$(date +%s)
  for t in $(seq "$now" $((now + 15))); do
    stamp=$(date -d "@$t" +%Y%m%d-%H%M%S)
    taken+=("$pictures/vorn4026-$stamp.png")
    for n in $(seq 2 120); do taken+=("$pictures/vorn4026-$stamp-$n.png"); done
  done
  touch "${taken[@]}"
  sleep 2
  before=$(wc -l <"$times")
  # shellcheck disable=SC2046
  key --delay 0 $(printf 'F12 %.0s' $(seq 1 120))
  for _ in $(seq 1 100); do
    count=$(lines '^vorn4026: (saved|cannot)')
    sleep 0.5
    [ "$count" -ge 16 ] && [ "$(lines '^vorn4026: (saved|cannot)')" = "$count" ] && break
  done
  count=$(lines '^vorn4026: saved .*\.png$')
  [ "$count" -ge 16 ] && [ "$(said | wc -l)" = "$count" ] ||
    fail "120 F12 at once: $(said | grep -v '^vorn4026: saved ' | head -3) and $count saved"
  [ "$(said | grep -cE -- '-(1[2-9][0-9]|[2-9][0-9][0-9])\.png$')" = "$count" ] ||
    fail "120 F12 at once, names taken: $(said | head -3)"
  [ "$(find "$pictures" -type f -size +0 | wc -l)" = "$count" ] ||
    fail "120 F12 at once left $(find "$pictures" -type f -size +0 | wc -l) files for $count saved"
  for p in $(said | sed 's/^vorn4026: saved //'); do whole_png "$p" || fail "120 F12 at once: $p is not a whole PNG"; done
  gaps() { awk 'NR > 1 { g = $1 - prev; if (g > m) m = g } { prev = $1 } END { print m + 0 }'; }
  calm=$(sed -n "$((before - 100)),${before}p" "$times" | gaps)
  storm=$(sed -n "${before},\$p" "$times" | gaps)
  limit=$((calm > 100000 ? calm : 100000))
  [ "$storm" -le "$limit" ] || fail "120 F12 at once held the frames for $storm us (at most $calm before)"
  key q
  wait_exit "$demo_pid" 30
  [ "$status" = 0 ] || fail "q after 120 F12 gave $status"
  pass "120 F12 at once: $count whole PNGs ($(said | head -1 | sed 's|.*/||') first), frames at most $storm us apart ($calm before)"
  rm -f "$pictures"/*
fi

# --- Without XDG folders, F12 and F9 save into the home folder, as
# xdg-user-dir names it, never into the current folder.
if case_on xdg; then
  bare="$work/bare"
  mkdir -p "$bare" "$work/elsewhere"
  cp "$sound_home/.asoundrc" "$bare/"
  demo_home="$bare" demo_cwd="$work/elsewhere" start
  key F12
  await_line '^vorn4026: saved .*\.png$'
  [ "$(dirname "${line#vorn4026: saved }")" = "$bare" ] || fail "without XDG folders F12 saved ${line#vorn4026: saved }"
  key F9
  await_line '^vorn4026: recording to '
  sleep 1
  key F9
  await_line '^vorn4026: saved .*\.mp4 \([0-9.]+ s\)$' 20
  [ "$(dirname "$(saved_movie "$line")")" = "$bare" ] || fail "without XDG folders F9 saved $(saved_movie "$line")"
  [ -z "$(ls -A "$work/elsewhere")" ] || fail "without XDG folders the current folder got $(ls "$work/elsewhere")"
  if command -v xdg-user-dir >/dev/null; then
    [ "$(HOME="$bare" XDG_CONFIG_HOME= xdg-user-dir PICTURES)" = "$bare" ] || fail "xdg-user-dir names another folder"
  fi
  key q
  wait_exit "$demo_pid" 15
  pass "without XDG folders: $(said | grep saved | tr '\n' ' ')"
fi
