# Shared by the scripts that drive the live recorder (F9, F12); source it
# after xvfb.sh and sound.sh. A private home under $work with its own
# user-dirs.dirs (pictures and videos in it), the demo's lines in $log read
# since a mark, and probes of the files it writes.

sound_home "$work"
export VORN4026_AUDIO=alsa
pictures="$sound_home/Pictures"
videos="$sound_home/Videos"
unset XDG_CONFIG_HOME
mkdir -p "$sound_home/.config" "$pictures" "$videos"
folders() { printf 'XDG_PICTURES_DIR="%s"\nXDG_VIDEOS_DIR="%s"\n' "$1" "$2" >"$sound_home/.config/user-dirs.dirs"; }
folders '$HOME/Pictures' '$HOME/Videos'
key() { xdotool key --window "$demo_window" "$@" 2>/dev/null; }
log="$work/demo.log"

# The demo's lines since the last mark (since its start).
mark() { seen=$(wc -l <"$log"); }
said() { tail -n +$((seen + 1)) "$log"; }
lines() { said | grep -cE "$1"; }
# Waits up to $2 seconds (default 10) for a line matching $1 since the
# mark; sets `line` to it.
await_line() {
  local i
  for i in $(seq 1 $((${2:-10} * 10))); do
    line=$(said | grep -E "$1" | tail -1)
    [ -n "$line" ] && return 0
    kill -0 "$demo_pid" 2>/dev/null || fail "the demo ended while waiting for \"$1\": $(said)"
    sleep 0.1
  done
  fail "no line \"$1\" within ${2:-10} s; the demo said: $(said)"
}
# Starts the demo with the private home (or $demo_home), PATH (or
# $demo_path), in the current folder (or $demo_cwd), any options, its
# outputs to $log, and lets it run two seconds. SIGINT and SIGHUP, which a
# script's background jobs would ignore, reach it as they do from a
# terminal.
start() {
  (cd "${demo_cwd:-.}" && exec env --default-signal=INT,HUP HOME="${demo_home:-$sound_home}" \
    PATH="${demo_path:-$PATH}" "$VORN_BIN/vorn4026" "$@") >"$log" 2>&1 &
  demo_pid=$!
  xvfb_pids+=("$demo_pid")
  demo_await_window
  mark
  sleep 2
}
alive() { kill -0 "$demo_pid" 2>/dev/null || fail "the demo ended after $1"; }
# A picture file as raw RGB bytes, the square [x, x+10) x [y, y+10) painted
# black when x is given.
raw() {
  local cover=""
  [ -n "${3:-}" ] && cover=",drawbox=x=$3:y=$4:w=10:h=10:color=black:t=fill"
  ffmpeg -v error -y -i "$1" -vf "format=rgb24$cover" -f rawvideo -pix_fmt rgb24 "$2"
}
# One pixel of a picture file as six hex digits.
pixel() {
  ffmpeg -v error -i "$1" -vf "crop=1:1:$2:$3,format=rgb24" -f rawvideo -pix_fmt rgb24 - | od -An -tx1 | tr -d ' \n'
}
# The codec, width, height and duration of each stream of a file, one line each.
streams() { ffprobe -v error -show_entries stream=codec_type,codec_name,width,height,duration -of csv=p=0 "$1" 2>/dev/null; }
# The path of a "saved PATH (N s)" line.
saved_movie() { echo "$1" | sed -E 's/^vorn4026: saved (.*) \([0-9.]+ s\)$/\1/'; }
# Whether a file is a whole PNG: it decodes, and it ends with its IEND chunk.
whole_png() { [ "$(tail -c 12 "$1" | head -c 8 | od -An -c | tr -d ' ')" = '\0\0\0\0IEND' ] && streams "$1" | grep -q '^png,'; }
# Whether a recording's video and sound both last at least $2 seconds and
# end within 0.3 s of each other.
whole_movie() {
  local video audio
  video=$(streams "$1" | grep '^h264,video,' | cut -d, -f5)
  audio=$(streams "$1" | grep '^aac,audio,' | cut -d, -f3)
  awk -v v="${video:-0}" -v a="${audio:-0}" -v m="$2" 'BEGIN { d = v - a; exit !(v >= m && a >= m && d < 0.3 && d > -0.3) }'
}
# A recording ended early, WHAT ($1), was told by a line matching $2 after
# the start's: the file kept plays a second or more, and the demo goes on.
check_kept() {
  await_line "^vorn4026: recording stopped: $2; kept .*\.mp4\$" 20
  kept=${line##*; kept }
  kept_s=$(streams "$kept" | grep '^h264,video,' | cut -d, -f5)
  awk -v v="${kept_s:-0}" 'BEGIN { exit !(v >= 1) }' || fail "$1: the kept file holds $(streams "$kept")"
  [ "$(said | wc -l)" = 2 ] || fail "$1 was told as: $(said)"
  sleep 1
  alive "$1"
  pass "$1: \"$line\", $kept_s s kept"
}
