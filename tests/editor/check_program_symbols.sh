#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The editor's program links no conversion: nm shows none of a chain's
# stages (every stage takes a StageContext), none of the chains, not the
# menus and not the command line's check and list, all of which brovik has
# (so the names looked for are the ones the compiler writes).
#
#   check_program_symbols.sh NM BROVIK EDITOR_PROGRAM
set -eu
nm=$1 brovik=$2 editor=$3

status=0
symbols() { "$nm" -C "$1" | grep -E ' [TtWw] '; }
for pattern in '\(brovik::StageContext&\)' '_chain\(brovik::RunState&' 'brovik::run_brovik\(' \
  'brovik::inspect::inspector_commands\('; do
  if ! symbols "$brovik" | grep -qE "$pattern"; then
    echo "brovik has no symbol like $pattern: the names looked for are wrong" >&2
    status=1
  fi
  found=$(symbols "$editor" | grep -E "$pattern" || true)
  if [ -n "$found" ]; then
    echo "the editor's program has what only brovik should ($pattern):" >&2
    echo "$found" >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "the editor's program has no stage, chain, menu, check or list of brovik's"
exit $status
