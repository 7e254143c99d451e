#!/usr/bin/env bash
# The README, the manual page and --help name the same keys: the names of
# the "keys:" lines of --help (the demo's key table), of the KEYS section of
# the manual page and of the README's Keys table, compared as one set each.
#   manual_keys.sh PROGRAM PAGE[.gz] README
set -u
program=$1 page=$2 readme=$3

# One name a line, upper case, sorted: "ESC, Q" and "5, 6" are two each.
names() { tr ',' '\n' | sed -e 's/^ *//' -e 's/ *$//' | grep -v '^$' | tr '[:lower:]' '[:upper:]' | sort -u; }

from_help=$("$program" --help | sed -n '/^keys:$/,/^[^ ]/p' | grep '^  ' | sed -e 's/^  //' -e 's/  .*//' | names)
# Each key is the line after .TP: ".B P", or ".BR Esc \", \" Q".
from_page=$(zcat -f "$page" | sed -n '/^\.SH KEYS/,/^\.SH [^K]/p' | grep -A1 '^\.TP' |
  sed -n 's/^\.BR\{0,1\} //p' | sed -e 's/" *, *"/,/g' -e 's/"//g' -e 's/ ,/,/g' | names)
# The rows of the table under "## Keys": "| ESC, Q | quit ... |".
from_readme=$(sed -n '/^## Keys$/,/^## /p' "$readme" | grep '^| ' | grep -v '^| key ' |
  sed -E 's/^\| ([^|]*[^ |]) +\|.*/\1/' | names)

failed=0
for source in page readme; do
  list=from_$source
  if [ "${!list}" != "$from_help" ]; then
    echo "FAIL: the keys of the $source differ from --help's:"
    diff <(echo "$from_help") <(echo "${!list}") | sed -n 's/^[<>]/  &/p' | sed -e 's/  </  only in --help:/' -e "s/  >/  only in the $source:/"
    failed=1
  fi
done
[ -n "$from_help" ] || { echo "FAIL: --help names no key"; failed=1; }
[ $failed = 0 ] && echo "ok: --help, the manual page and the README name the same keys:" $from_help
exit $failed
