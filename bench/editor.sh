#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The editor's benchmarks, on files of 2,000 services:
#   brovik_editor_bench   one operation with its answer in the server, without
#                         its sockets (Google Benchmark); target <= 1 ms
#   editor_page.mjs       the page's first render in headless Chromium against
#                         a static HTML table of the same rows (target <= 2x),
#                         one operation over HTTP, and the peak resident memory
#                         of brovik edit (target <= 16 MiB)
#   editor_server.mjs     the editor's program as a server: its start-up, its
#                         peak memory, and the page's answer while 64 clients
#                         send their headers a byte every 3 s (goal <= 1 s)
#
#   bench/editor.sh [ROUNDS]
#
# Builds the bench preset first; needs browser/node_modules (./test.sh --deps)
# and Chromium (chromium on PATH or BROVIK_CHROMIUM).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
build=$PWD/build/bench
"$build/bench/brovik_editor_bench" --benchmark_min_time=1
BROVIK_CHROMIUM=${BROVIK_CHROMIUM:-$(command -v chromium)} \
  node bench/editor_page.mjs "$build/src/app/brovik" "$build/bench/brovik_bench_sources" "${1:-15}"
node bench/editor_server.mjs "$build/bench/brovik_bench_sources" "$build/src/app/brovik-editor"
