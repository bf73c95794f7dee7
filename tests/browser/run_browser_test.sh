#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one browser test of the editor (a file of browser/tests/) with
# node's own test runner, in Debian's Chromium driven by playwright-core.
#
#   run_browser_test.sh SOURCE_DIR TEST_FILE
#
# What the test needs comes in the environment (set by ctest): BROVIK, the
# built program; BROVIK_SAMPLES, BROVIK_CHANNEL_TABLE and BROVIK_DEFAULT_BIN,
# to lay out the sample files; BROVIK_OUTPUT, the build's folder for the
# screenshot; BROVIK_CHROMIUM, the browser (default: chromium on PATH).
# A missing node, npm package or browser fails the test with what to do: it
# never skips.
set -eu
source_dir=$1 test_file=$2
if ! command -v node >/dev/null 2>&1; then
  echo "FAIL: no node on PATH: the browser tests need Node.js 18 or later; run ./test.sh (it installs Debian's nodejs)" >&2
  exit 1
fi
if [ ! -f "$source_dir/browser/node_modules/playwright-core/package.json" ]; then
  echo "FAIL: browser/node_modules is missing: run ./test.sh (it runs npm ci in browser/ from its lock file)" >&2
  exit 1
fi
if [ -z "${BROVIK_CHROMIUM:-}" ]; then
  BROVIK_CHROMIUM=$(command -v chromium || true)
  export BROVIK_CHROMIUM
fi
if [ -z "$BROVIK_CHROMIUM" ] || [ ! -x "$BROVIK_CHROMIUM" ]; then
  echo "FAIL: no Chromium (chromium on PATH or BROVIK_CHROMIUM): run ./test.sh (it installs Debian's chromium)" >&2
  exit 1
fi
cd "$source_dir/browser"
exec node --test "$test_file"
