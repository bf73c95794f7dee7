#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One whole conversion of each chain as a user runs it (typed answers on
# standard input, in a temporary folder with full-size sources), measured
# four ways:
#   instructions   valgrind --tool=callgrind: the whole run less a run that
#                  stops at the target menu, per byte the stages read; and
#                  each stage's own (inclusive) instructions per byte it read
#   system calls   strace: file read/write calls and all file calls per stage,
#                  per 64 KiB of its input, and the console's write calls
#   peak memory    /usr/bin/time -v: maximum resident set size
#   wall time      against the zero-logic floor (bench/floor.cpp), which
#                  replays the run's own file operations and console writes
#                  with the same start-up: interleaved runs, the median of
#                  the per-pair ratios (bench/wall_ratio.py)
# For the re-targeting chain also: the same run with a 600 MB tail against
# the 1.2 MB one (the tail is passed over by seeking).
# Targets: check stages <= 4 and first stages <= 10 instructions per byte
# (first stages on a plain full-size source: 2,000 services, 400
# transponders, no tail),
# <= 4 file read/write calls per 64 KiB per stage, console output in whole
# buffers, peak memory < 4 MiB, wall time <= 1.2 x the floor, a 600 MB tail
# <= 1.2 x the 1.2 MB one.
#
#   bench/run.sh [CHAIN...]     chains: pid_to_otv otv_to_easy retarget fake_onid v71 dbox
#
# Builds the bench preset first; BROVIK=path/to/brovik measures another build.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
brovik=${BROVIK:-$root/build/bench/src/app/brovik}
sources=$root/build/bench/bench/brovik_bench_sources
floor=$root/build/bench/bench/brovik_floor
pairs=${PAIRS:-41}

# chain: typed answers | source | stage:input ...
declare -A typed plan
typed[pid_to_otv]=$'2\n3\npid.bin\n'
plan[pid_to_otv]="pid.bin build_otv_from_pid:@ otv_word_check:tmp.bin otv_byte_sum:bin.tmp otv_byte_check:tmp.bin"
typed[otv_to_easy]=$'1\n1\notv.bin\n'
plan[otv_to_easy]="otv.bin extract_otv_for_easy:@ copy_with_transponder_count:tmp.bin easy_word_check:bin.tmp easy_byte_sum:tmp.bin easy_byte_check:bin.tmp"
typed[retarget]=$'1\n3\nlong.bin\n'
plan[retarget]="long.bin retarget_otv_image:@ otv_word_check:tmp.bin otv_byte_sum:bin.tmp otv_byte_check:tmp.bin"
typed[fake_onid]=$'3\n3\nlong.bin\n'
plan[fake_onid]="long.bin retarget_with_fake_onids:@ otv_word_check:tmp.bin otv_byte_sum:bin.tmp otv_byte_check:tmp.bin"
typed[v71]=$'1\n14\notv.bin\n'
plan[v71]="otv.bin build_max71_structure:@ max71_word_check:tmp.bin max71_byte_sum:bin.tmp max71_byte_check:tmp.bin"
typed[dbox]=$'6\n2\ndbox.dvb\n'
plan[dbox]="dbox.dvb export_dbox_services:@"

# Chains whose source has a tail: their first stage is also measured on the
# plain full-size source (2,000 services, 400 transponders, no tail).
declare -A plain
plain[retarget]=otv.bin
plain[fake_onid]=otv.bin

chains=("$@")
[ ${#chains[@]} -gt 0 ] || chains=(pid_to_otv otv_to_easy retarget fake_onid v71 dbox)

work=$(mktemp -d /tmp/brovik-bench-run-XXXXXX)
trap 'rm -rf "$work"' EXIT

# A fresh folder with the sources; prints its path.
fresh() {
  local d=$work/${1:-run}
  rm -rf "$d" && mkdir -p "$d" && "$sources" "$d" && echo "$d"
}

instructions() {  # folder, typed answers, callgrind output
  (cd "$1" && printf '%s' "$2" | valgrind --tool=callgrind --callgrind-out-file="$3" "$brovik" >/dev/null 2>&1)
  grep -m1 '^summary:' "$3" | awk '{print $2}'
}

for chain in "${chains[@]}"; do
  [ -n "${plan[$chain]:-}" ] || { echo "unknown chain $chain" >&2; exit 2; }
  read -r -a p <<<"${plan[$chain]}"
  source_file=${p[0]}
  stage_args=("${p[@]:1}")
  answers=${typed[$chain]}
  menu_only=$(head -n1 <<<"$answers")$'\n0\n'

  echo "== $chain (source $source_file, $(stat -c %s "$(fresh)/$source_file") bytes)"

  # Instructions: the whole run, and a run that stops at the target menu.
  d=$(fresh)
  base=$(instructions "$d" "$menu_only" "$work/base.cg")
  d=$(fresh)
  whole=$(instructions "$d" "$answers" "$work/whole.cg")

  # System calls of the whole run, split by stage.
  d=$(fresh)
  printf '%s' "$answers" >"$work/typed"
  (cd "$d" && LC_ALL=C strace -f -y -e trace=openat,read,write,lseek,newfstatat,fstat,close,unlink,faccessat2,fchmod,fsync,rename,flock,ioctl \
     -o "$work/strace.log" "$brovik" <"$work/typed" >/dev/null)
  report=$(python3 "$root/bench/syscalls.py" "$work/strace.log" "$source_file" "${stage_args[@]}")
  python3 "$root/bench/floor_plan.py" "$work/strace.log" >"$work/floor.plan"
  walked=$(sed -n 's/^WALKED //p' <<<"$report")
  grep -v '^WALKED' <<<"$report"

  # Each stage's own instructions per byte it read.
  callgrind_annotate --inclusive=yes --threshold=100 "$work/whole.cg" 2>/dev/null >"$work/annotate.txt" || true
  for sa in "${stage_args[@]}"; do
    stage=${sa%%:*}
    ir=$(grep -E "brovik::${stage}\(" "$work/annotate.txt" | head -n1 | awk '{gsub(",", "", $1); print $1}')
    bytes=$(sed -n "s/^  stage ${stage} *input *[0-9]* B  read *\([0-9]*\) B.*/\1/p" <<<"$report" | head -n1)
    if [ -n "$ir" ] && [ -n "$bytes" ] && [ "$bytes" -gt 0 ]; then
      awk -v s="$stage" -v ir="$ir" -v b="$bytes" 'BEGIN {printf "  stage %-28s %12d instructions  %6.1f per byte read\n", s, ir, ir / b}'
    fi
  done
  if [ -n "${plain[$chain]:-}" ]; then
    plain_answers=$(head -n2 <<<"$answers")$'\n'"${plain[$chain]}"$'\n'
    first=${stage_args[0]%%:*}
    d=$(fresh)
    (cd "$d" && printf '%s' "$plain_answers" | valgrind --tool=callgrind --callgrind-out-file="$work/plain.cg" "$brovik" >/dev/null 2>&1)
    d=$(fresh)
    printf '%s' "$plain_answers" >"$work/plain_typed"
    (cd "$d" && LC_ALL=C strace -f -y -e trace=openat,read,write,lseek,newfstatat,fstat,close,unlink,ioctl \
       -o "$work/plain_strace.log" "$brovik" <"$work/plain_typed" >/dev/null)
    plain_report=$(python3 "$root/bench/syscalls.py" "$work/plain_strace.log" "${plain[$chain]}" "${stage_args[@]}")
    callgrind_annotate --inclusive=yes --threshold=100 "$work/plain.cg" 2>/dev/null >"$work/plain_annotate.txt" || true
    ir=$(grep -E "brovik::${first}\(" "$work/plain_annotate.txt" | head -n1 | awk '{gsub(",", "", $1); print $1}')
    bytes=$(sed -n "s/^  stage ${first} *input *[0-9]* B  read *\([0-9]*\) B.*/\1/p" <<<"$plain_report" | head -n1)
    if [ -n "$ir" ] && [ -n "$bytes" ] && [ "$bytes" -gt 0 ]; then
      awk -v s="$first" -v ir="$ir" -v b="$bytes" -v f="${plain[$chain]}" 'BEGIN {
        printf "  stage %-28s %12d instructions  %6.1f per byte read (plain full-size source %s, no tail)\n", s, ir, ir / b, f}'
    fi
  fi
  awk -v w="$whole" -v b="$base" -v n="$walked" 'BEGIN {
    printf "  whole run %d, stopping at the menu %d instructions: %.1f per byte the stages read\n", w, b, (w - b) / (n > 0 ? n : 1) }'

  # Peak memory.
  d=$(fresh)
  rss=$(cd "$d" && printf '%s' "$answers" | /usr/bin/time -v "$brovik" 2>&1 >/dev/null | sed -n 's/.*Maximum resident set size (kbytes): //p')
  d=$(fresh)
  # (A run that stops at the menu runs no chain: exit status 2.)
  rss_base=$(cd "$d" && printf '%s' "$menu_only" | /usr/bin/time -v "$brovik" 2>&1 >/dev/null | sed -n 's/.*Maximum resident set size (kbytes): //p') || true
  # The same with the source grown by 60 MB of zeros: memory must not follow it.
  d=$(fresh)
  head -c 60000000 /dev/zero >>"$d/$source_file"
  rss_big=$(cd "$d" && printf '%s' "$answers" | /usr/bin/time -v "$brovik" 2>&1 >/dev/null | sed -n 's/.*Maximum resident set size (kbytes): //p')
  echo "  peak memory ${rss} KiB; with a 60 MB larger source ${rss_big} KiB; a run stopping at the menu ${rss_base} KiB (target < 4096 KiB)"

  # Wall time against the floor, side by side in folders of the same content.
  a=$(fresh brovik_side)
  b=$(fresh floor_side)
  read -r ratio tb tf < <(python3 "$root/bench/wall_ratio.py" "$pairs" "$work/typed" "$a" "$b" "$brovik" -- "$floor" "$(cat "$work/floor.plan")")
  echo "  wall time ${tb} ms, the floor ${tf} ms: ${ratio} x the floor (median of ${pairs} interleaved pairs; target <= 1.2)"

  if [ "$chain" = retarget ]; then
    # The same run with the source grown to 600 MB (a hole of zeros after the marker).
    a=$(fresh long_tail)
    truncate -s 600000000 "$a/$source_file"
    b=$(fresh short_tail)
    read -r ratio tb tf < <(python3 "$root/bench/wall_ratio.py" "$pairs" "$work/typed" "$a" "$b" "$brovik" -- "$brovik")
    echo "  with a 600 MB tail ${tb} ms, with the 1.2 MB one ${tf} ms: ${ratio} x (target <= 1.2)"
  fi
done
