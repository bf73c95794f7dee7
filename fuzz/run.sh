#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzz target (or the ones named) for SECONDS seconds each, under
# the address and undefined-behaviour sanitizers.
#
#   fuzz/run.sh [SECONDS] [TARGET...]      default 60 seconds, all targets
#   MERGE=1 fuzz/run.sh 60                 then minimise what was found and
#                                          keep the smallest KEEP (24) inputs
#                                          under 16 KiB beside the seeds in the
#                                          committed corpus fuzz/corpus/<target>/
#
# Each target starts from the committed corpus (written by fuzz_seeds when a
# target has none) and keeps what it finds in build/fuzz/found/<target>/.
# Every target works in a temporary folder of its own. A crash leaves its
# input as build/fuzz/crash-* and stops the script with a non-zero status.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=${1:-60}
shift || true

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in build/fuzz/fuzz/fuzz_*; do
    name=$(basename "$exe")
    name=${name#fuzz_}
    [ "$name" = seeds ] && continue
    targets+=("$name")
  done
fi

for t in "${targets[@]}"; do
  exe=build/fuzz/fuzz/fuzz_$t
  [ -x "$exe" ] || { echo "no fuzz target $t" >&2; exit 2; }
  if [ -z "$(ls -A "fuzz/corpus/$t" 2>/dev/null)" ]; then
    build/fuzz/fuzz/fuzz_seeds fuzz/corpus
  fi
  found=build/fuzz/found/$t
  mkdir -p "$found"
  echo "== $t: $seconds s"
  # The long-source inputs are made inside the target; the inputs stay short.
  "$exe" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=1024 -max_len=131072 \
      -artifact_prefix="$root/build/fuzz/" -print_final_stats=1 "$found" "fuzz/corpus/$t" 2>&1 |
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb|==[0-9]+==ERROR|SUMMARY|brovik fuzz check failed)' || true
  if ls build/fuzz/crash-* build/fuzz/timeout-* build/fuzz/oom-* >/dev/null 2>&1; then
    echo "== $t: found a fault, inputs left in build/fuzz/" >&2
    exit 1
  fi
  if [ "${MERGE:-0}" = 1 ]; then
    fresh=build/fuzz/merged/$t
    rm -rf "$fresh" && mkdir -p "$fresh"
    "$exe" -merge=1 -max_len=131072 "$fresh" "fuzz/corpus/$t" "$found" >/dev/null 2>&1
    # Keep the named seeds; add the smallest inputs that the merge kept beyond
    # them (it names its files by the SHA-1 of their bytes), so that the
    # committed corpus stays small.
    find "fuzz/corpus/$t" -type f ! -name 'seed-*' -delete
    seeds=$(sha1sum fuzz/corpus/"$t"/seed-* | cut -d' ' -f1)
    find "$fresh" -type f -size -16k -printf '%s %p\n' | sort -n | head -n "${KEEP:-24}" | cut -d' ' -f2 |
      while read -r f; do
        grep -qx "$(basename "$f")" <<<"$seeds" || cp "$f" "fuzz/corpus/$t/"
      done
    echo "== $t: corpus now $(ls "fuzz/corpus/$t" | wc -l) inputs"
  fi
done
