#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The English and the German user guide and manual page tell the same: they
# name the same commands and options as each other and as `brovik --help`,
# every target and source name of the help with its number, the same exit
# codes in the same order, and the same examples.
#
#   check_docs_agree.sh BROVIK GUIDE END_HEADING GUIDE END_HEADING PAGE PAGE
#
# A guide is Markdown; its user part runs up to the line END_HEADING (the
# developers' part after it may differ). In a guide the commands, options
# and examples are taken from its code (code spans and code blocks), the
# exit codes from the first cells of its tables headed "| Code |". In a
# manual page the commands and examples from its bold (.B) lines, the
# options from all of it, the exit codes from the tags (.TP) of its EXIT
# section. Comments (# ...) in code blocks are the language's own.
set -eu
brovik=$1
shift

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8

"$brovik" --help >"$work/help" || fail "$brovik --help failed"

# --- extraction -----------------------------------------------------------

guide_user_part() { # FILE END_HEADING
  awk -v end="$2" '$0 == end { found = 1; exit } { print } END { if (!found) exit 1 }' "$1" ||
    fail "$1 has no line '$2' that ends its user part"
}
# The code of a guide: each code block line, and each code span on a line of
# its own.
guide_code() {
  awk '/^```/ { block = !block; next }
       block { print; next }
       { line = $0
         while (match(line, /`[^`]+`/)) {
           print substr(line, RSTART + 1, RLENGTH - 2)
           line = substr(line, RSTART + RLENGTH)
         } }'
}
# A manual page's source with its escapes for minus, fonts and quotes
# turned into plain text.
page_plain() {
  sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\(dq/"/g' -e 's/\\e/\\/g' -e 's/\\%//g' -e 's/\\&//g' "$1"
}
options_of() {
  grep -oE '(^|[^[:alnum:]-])--?[a-zA-Z][a-zA-Z0-9-]*' | sed 's/^[^-]*//' | sort -u
}
# In a manual page an option is written with minus signs (\-); a plain "-"
# is a hyphen, as in "Satellitencode oder -index".
page_options_of() {
  sed 's/\\-/−/g' "$1" | grep -oE '(^|[^[:alnum:]−-])−−?[a-zA-Z][a-zA-Z0-9−]*' | sed -e 's/^[^−]*//' -e 's/−/-/g' |
    sort -u
}
commands_of() {
  grep -oE 'brovik [a-z][a-z0-9]*' | sed 's/^brovik //' | sort -u
}
guide_codes() { # the first cells of the "| Code |" tables, blanks removed
  awk '/^\| *Code *\|/ { table = 1; next }
       table && /^\|/ { split($0, cell, "|"); gsub(/ /, "", cell[2]); if (cell[2] !~ /^-+$/) print cell[2]; next }
       { table = 0 }'
}
page_codes() { # the tags of the EXIT section
  awk '/^\.SH/ { exit_section = ($0 ~ /^\.SH "?EXIT/); next }
       exit_section && tag { sub(/^\.[A-Z]+ /, ""); gsub(/[" ]/, ""); print; tag = 0; next }
       exit_section && /^\.TP/ { tag = 1 }'
}
page_examples() {
  grep -E '^\.B .*(brovik [a-z-]|printf |dd if=)'
}
guide_examples() { # the code blocks, without comments and empty lines
  awk '/^```/ { block = !block; print "```"; next } block' |
    sed -E -e 's/(^|[[:space:]])#.*$//' -e 's/[[:space:]]+$//' | grep -v '^$'
}
# Text in which a name and its number stand side by side: no backticks,
# table bars, quotes or macros.
guide_words() { tr -d '`' | tr '|' ' ' | tr -s ' '; }
page_words() { sed -e 's/^\.[A-Z]* //' -e 's/"//g' | tr -s ' '; }

# --- the documents ----------------------------------------------------------

sed -n 's/^  brovik \([a-z][a-z0-9]*\).*/\1/p' "$work/help" | sort -u >"$work/help.commands"
options_of <"$work/help" >"$work/help.options"
grep '^  [a-z]' "$work/help" | grep -oE '[a-z][a-z0-9]* [0-9]+[,.]' | sed 's/[,.]$//' >"$work/help.names"
grep -oE '(: |; )[0-9]+ ' "$work/help" | grep -oE '[0-9]+' | sort -u >"$work/help.codes"
[ -s "$work/help.commands" ] && [ -s "$work/help.options" ] && [ -s "$work/help.names" ] &&
  [ -s "$work/help.codes" ] || fail "brovik --help names no commands, options, targets or exit codes:
$(cat "$work/help")"

docs=""
while [ $# -ge 2 ] && [ "${1%.md}" != "$1" ]; do
  doc=$(basename "$1")
  guide_user_part "$1" "$2" >"$work/$doc.text"
  guide_code <"$work/$doc.text" >"$work/$doc.code"
  commands_of <"$work/$doc.code" >"$work/$doc.commands"
  options_of <"$work/$doc.code" >"$work/$doc.options"
  guide_codes <"$work/$doc.text" >"$work/$doc.codes"
  guide_examples <"$work/$doc.text" >"$work/$doc.examples"
  guide_words <"$work/$doc.text" >"$work/$doc.words"
  docs="$docs $doc"
  shift 2
done
for page in "$@"; do
  doc=$(basename "$page")
  page_plain "$page" >"$work/$doc.text"
  grep '^\.B ' "$work/$doc.text" | commands_of >"$work/$doc.commands"
  page_options_of "$page" >"$work/$doc.options"
  page_codes <"$work/$doc.text" >"$work/$doc.codes"
  page_examples <"$work/$doc.text" >"$work/$doc.examples"
  page_words <"$work/$doc.text" >"$work/$doc.words"
  docs="$docs $doc"
done
set -- $docs
[ $# -eq 4 ] || fail "expected two guides and two manual pages, got:$docs"

# --- the comparisons --------------------------------------------------------

failed=0
differs() { # WHAT FILE-A FILE-B
  if ! diff -u "$2" "$3" >"$work/diff"; then
    echo "$1 differ:" >&2
    cat "$work/diff" >&2
    failed=1
  fi
}
cp "$work/help.commands" "$work/brovik --help.commands"
for doc in "$@"; do
  differs "commands of brovik --help and $doc" "$work/brovik --help.commands" "$work/$doc.commands"
  # The help may leave out another spelling of an option (-h, --short);
  # the documents name them all.
  missing=$(comm -23 "$work/help.options" "$work/$doc.options")
  [ -z "$missing" ] || {
    echo "$doc does not name the option(s) $(echo $missing) of brovik --help" >&2
    failed=1
  }
  while read -r name number; do
    grep -qE "(^|[^a-z0-9])$name $number([^0-9]|$)" "$work/$doc.words" || {
      echo "$doc does not name '$name' with its number $number (brovik --help does)" >&2
      failed=1
    }
  done <"$work/help.names"
  grep -vqE '^[0-9]+(,[0-9]+)*$' "$work/$doc.codes" && {
    echo "$doc: an exit code entry that is not a list of numbers:" >&2
    grep -vE '^[0-9]+(,[0-9]+)*$' "$work/$doc.codes" >&2
    failed=1
  }
  tr ',' '\n' <"$work/$doc.codes" | sort -u >"$work/$doc.code-set"
  missing=$(comm -23 "$work/help.codes" "$work/$doc.code-set")
  [ -z "$missing" ] || {
    echo "$doc names no exit code $missing of brovik --help" >&2
    failed=1
  }
done
guide_a=$1 guide_b=$2 page_a=$3 page_b=$4
for pair in "$guide_a $guide_b" "$page_a $page_b" "$guide_a $page_a"; do
  set -- $pair
  differs "options of $1 and $2" "$work/$1.options" "$work/$2.options"
  differs "exit codes (in order) of $1 and $2" "$work/$1.codes" "$work/$2.codes"
done
differs "examples of $guide_a and $guide_b" "$work/$guide_a.examples" "$work/$guide_b.examples"
differs "examples of $page_a and $page_b" "$work/$page_a.examples" "$work/$page_b.examples"

[ "$failed" -eq 0 ] || fail "the user guides and manual pages do not agree"
echo "commands: $(tr '\n' ' ' <"$work/help.commands")"
echo "options: $(tr '\n' ' ' <"$work/$page_a.options")"
echo "names: $(wc -l <"$work/help.names") targets and sources"
echo "exit codes: $(tr '\n' ' ' <"$work/$page_a.codes")"
echo "examples: $(grep -c '^```' "$work/$guide_a.examples" | awk '{ print $1 / 2 }') code blocks, $(wc -l <"$work/$page_a.examples") manual page lines"
