# Shared by the scripts that check another build of the capture tool against
# the native one. Source it; same_capture NATIVE_DIR OTHER_DIR NAME compares
# the two recordings (frames as pixels, the WAV as bytes) and says so; it
# exits non-zero on the first difference.
same_capture() {
  local native=$1 other=$2 name=$3 count=0 picture file
  cmp "$native.wav" "$other.wav"
  echo "PASS: the $name capture plays the same sound ($(stat -c %s "$other.wav") bytes)"
  for picture in "$native"/*.png; do
    file=$(basename "$picture")
    [ -f "$other/$file" ] || { echo "FAIL: the $name capture wrote no $file"; exit 1; }
    # Pixels, not files: the two builds may compress their pictures differently.
    if ! cmp -s <(convert "$picture" rgb:-) <(convert "$other/$file" rgb:-); then
      echo "FAIL: $file differs between the native and the $name capture"
      exit 1
    fi
    count=$((count + 1))
  done
  [ "$count" -ge 50 ] || { echo "FAIL: only $count frames compared"; exit 1; }
  echo "PASS: the $name capture shows the same $count frames"
}
