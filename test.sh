#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Brovik and runs every test (the default workflow preset: configure,
# build, test), after installing what the tests need and the machine lacks:
# Debian's packages with apt-get when run as root (else the one line to run
# is printed and the script stops), and the browser tests' npm packages
# with `npm ci` from their lock file (browser/package-lock.json).
#
#   ./test.sh          install what is missing, then build and test
#   ./test.sh --deps   only install what is missing
set -eu
cd "$(dirname "$0")"

# What the developers' presets and their tests use, by Debian package (the
# packaging tests: dpkg-dev, file and lintian for the Debian package,
# groff-base and man-db for the manual pages, base-files for the licence
# text that the tarball carries; the editor: its libraries, Boost 1.81 and
# nlohmann-json, and Chromium for its browser tests, driven by
# playwright-core from npm).
packages="cmake g++ clang libgtest-dev libgmock-dev libbenchmark-dev libclang-rt-14-dev
dpkg-dev file lintian groff-base man-db base-files libboost1.81-dev nlohmann-json3-dev chromium"

missing=""
if command -v dpkg-query >/dev/null 2>&1; then
  for p in $packages; do
    case $(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true) in
      *" installed") ;;
      *) missing="$missing $p" ;;
    esac
  done
else
  echo "test.sh: no dpkg-query here; make sure these (Debian's names) are installed:$(printf ' %s' $packages)" >&2
fi
# Node.js and npm for the browser tests: Debian's, unless the machine has a
# node of its own (playwright-core needs 18 or later).
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  missing="$missing nodejs npm"
fi
if [ -n "$missing" ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "test.sh: installing$missing"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y $missing
  else
    echo "test.sh: the tests need Debian packages that are not installed; run:" >&2
    echo "  sudo apt-get install$missing" >&2
    exit 1
  fi
fi

if [ -f browser/package-lock.json ]; then
  node_major=$(node -p 'process.versions.node.split(".")[0]')
  if [ "$node_major" -lt 18 ]; then
    echo "test.sh: the browser tests need Node.js 18 or later; this one is $(node --version)" >&2
    exit 1
  fi
  if [ ! -f browser/node_modules/.package-lock.json ] ||
    [ browser/package-lock.json -nt browser/node_modules/.package-lock.json ]; then
    echo "test.sh: npm ci in browser/"
    (cd browser && npm ci --no-audit --no-fund)
  fi
fi

[ "${1:-}" = --deps ] && exit 0
exec cmake --workflow --preset default
