#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that a manual page renders cleanly:
#  - groff -k -ww -man -z (every warning on, the input's encoding read from
#    its coding line) prints nothing;
#  - `man -l` runs no words together. The font-alternating macros (.BR,
#    .IR, .RB, ...) join their arguments without a blank, so that
#    `.BR COMMANDS . The files` shows "COMMANDS.Thefiles". The page is
#    rendered once as it is and once with those macros writing their
#    arguments apart; a word of the first rendering that the second one
#    lacks was run together from pieces;
#  - rendered by `man -l` at every width from 60 to 80 columns, no line
#    ends inside a file name, a path or an option (one with a "/", a "_",
#    a "." before a letter, a leading "-", or brovik-...), neither where it
#    is hyphenated nor at a hyphen of its own: such a name is written \%NAME
#    in the page. With --unhyphenated no word at all is hyphenated (a line
#    may end only at a hyphen the word has): for a page in a language whose
#    patterns groff's hyphenation would not follow.
#
#   check_manual.sh PAGE [--unhyphenated]
#
# Needs groff and man (Debian's groff-base and man-db); a missing one is a
# failure that names it.
set -eu
page=$1
unhyphenated=${2:-}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in groff man; do
  command -v "$tool" >/dev/null 2>&1 ||
    fail "$tool is not installed (Debian's groff-base and man-db; ./test.sh --deps installs them)"
done
[ -f "$page" ] || fail "no manual page $page"

warnings=$(groff -k -ww -man -z "$page" 2>&1) || fail "groff failed on $page: $warnings"
if [ -n "$warnings" ]; then
  echo "$warnings" >&2
  fail "groff -k -ww -man -z $page is not silent"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The same page with the font-alternating macros writing their arguments
# apart, defined right after its .TH line (man loads the macro package
# there).
for macro in BR RB IR RI BI IB; do
  printf '.de1 %s\n\\\\$*\n..\n' "$macro"
done >"$work/apart.tmac"
grep -q '^\.TH ' "$page" || fail "$page has no .TH line"
sed "/^\.TH /r $work/apart.tmac" "$page" >"$work/apart.1"

# Rendered without hyphenation, so that every word stays whole; the letters
# of each rendering, one word a line.
render() {
  LC_ALL=C.UTF-8 MANWIDTH=80 MANROFFOPT=-rHY=0 MAN_KEEP_FORMATTING= man -l "$1" 2>"$work/man.err" ||
    fail "man -l $page failed: $(cat "$work/man.err")"
}
words() {
  LC_ALL=C.UTF-8 grep -o '[[:alpha:]]\+' | LC_ALL=C.UTF-8 sort -u
}
render "$page" >"$work/as-is.txt"
render "$work/apart.1" >"$work/apart.txt"
[ -s "$work/as-is.txt" ] || fail "man -l $page shows nothing"
words <"$work/as-is.txt" >"$work/as-is.words"
words <"$work/apart.txt" >"$work/apart.words"
joined=$(LC_ALL=C.UTF-8 comm -23 "$work/as-is.words" "$work/apart.words")
if [ -n "$joined" ]; then
  for word in $joined; do
    echo "run together: $word" >&2
    LC_ALL=C.UTF-8 grep -n -- "$word" "$work/as-is.txt" >&2 || true
  done
  fail "man -l $page runs words together"
fi

# The breaks at the ends of lines, at every width: a hyphenation (groff
# ends the line with U+2010) or a hyphen of the word itself ("-"); a lone
# dash between words is no break in a word.
breaks=""
for width in $(seq 60 80); do
  LC_ALL=C.UTF-8 MANWIDTH=$width MAN_KEEP_FORMATTING= man -l "$page" 2>"$work/man.err" >"$work/at-width.txt" ||
    fail "man -l $page failed at width $width: $(cat "$work/man.err")"
  found=$(LC_ALL=C.UTF-8 awk -v width="$width" -v unhyphenated="$unhyphenated" '
    function name_like(w) {
      sub(/^[("„“'"'"']+/, "", w)
      sub(/[)",;:!?“'"'"']+$/, "", w)
      sub(/\.$/, "", w)
      return w ~ /^-/ || w ~ /\// || w ~ /_/ || w ~ /[[:alnum:]]\.[[:alpha:]]/ || w ~ /^brovik-/
    }
    NR > 1 && held != "" {
      first = $1
      if (hyphenated) whole = substr(held, 1, length(held) - 1) first
      else whole = held first
      if (hyphenated && unhyphenated == "--unhyphenated")
        printf "width %d: hyphenated: %s / %s\n", width, held, first
      else if (name_like(whole))
        printf "width %d: a name broken: %s / %s\n", width, held, first
    }
    { held = ""; hyphenated = 0
      if (NF == 0) next
      last = $NF
      if (last ~ /‐$/ && last != "‐") { held = last; hyphenated = 1 }
      else if (last ~ /[^-(]-$/) held = last
    }' "$work/at-width.txt")
  [ -z "$found" ] || breaks="$breaks$found
"
done
if [ -n "$breaks" ]; then
  printf '%s' "$breaks" >&2
  fail "man -l $page breaks a word it must not at a width from 60 to 80"
fi
echo "$page renders cleanly ($(wc -l <"$work/as-is.words") words; no name broken at 60-80 columns)"
