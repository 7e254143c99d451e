#!/usr/bin/env bash
# The manual pages and --help name the same options: every --word that a
# program's --help prints is in its manual page, and every --word of the
# page is in --help.
#   manual_options.sh PROGRAM PAGE[.gz] [PROGRAM PAGE ...]
set -u
failed=0

# The --words of standard input, one per line, sorted and unique. In roff a
# minus is written \- and a font change \fB may sit before the option.
option_words() {
  sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' | grep -o -- '--[a-z][a-z0-9-]*[a-z0-9]' | sort -u
}

while [ $# -ge 2 ]; do
  program=$1 page=$2
  shift 2
  name=$(basename "$program")
  from_help=$("$program" --help | option_words)
  from_page=$(zcat -f "$page" | option_words)
  [ -n "$from_help" ] || { echo "FAIL: $name --help names no option"; failed=1; continue; }
  only_help=$(comm -23 <(echo "$from_help") <(echo "$from_page"))
  only_page=$(comm -13 <(echo "$from_help") <(echo "$from_page"))
  if [ -n "$only_help" ]; then
    echo "FAIL: $name --help names options its manual page does not:" $only_help
    failed=1
  fi
  if [ -n "$only_page" ]; then
    echo "FAIL: the manual page of $name names options its --help does not:" $only_page
    failed=1
  fi
  [ -z "$only_help$only_page" ] && echo "ok: $name: --help and the manual page name the same options:" $from_help
done
exit $failed
