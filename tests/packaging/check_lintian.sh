#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Brovik as a packager does, in a build tree of its own with a
# maintainer set (-DBROVIK_PACKAGE_MAINTAINER), the build type and compiler
# of this build and without the tests, makes the Debian package with cpack
# and runs Debian's package checker on it: `lintian --display-info` must
# report no error (E:), no warning (W:) and no hardening tag.
#
#   check_lintian.sh WORK_DIR SOURCE_DIR CMAKE CPACK BUILD_TYPE CXX_COMPILER VERSION
#
# lintian, dpkg-deb, dpkg-shlibdeps and file must be installed (./test.sh
# --deps installs them); a missing one is a failure that names it.
set -eu
work=$1 source=$2 cmake=$3 cpack=$4 build_type=$5 compiler=$6 version=$7
maintainer="Brovik Test Packager <packager@example.org>"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in lintian dpkg-deb dpkg-shlibdeps file; do
  command -v "$tool" >/dev/null 2>&1 ||
    fail "$tool is not installed (Debian's lintian, dpkg-dev and file; ./test.sh --deps installs them)"
done

rm -rf "$work"
mkdir -p "$work"
tree=$work/tree
echo "configuring and building $tree ($build_type, $compiler, maintainer $maintainer)"
if ! { "$cmake" -S "$source" -B "$tree" -DCMAKE_BUILD_TYPE="$build_type" -DCMAKE_CXX_COMPILER="$compiler" \
  -DBROVIK_TESTS=OFF -DBROVIK_PACKAGE_MAINTAINER="$maintainer" &&
  "$cmake" --build "$tree" --parallel 2; } >"$work/build.log" 2>&1; then
  cat "$work/build.log"
  fail "the packager's build failed"
fi
if ! (cd "$tree" && "$cpack" -G DEB -B "$work/package") >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  fail "cpack -G DEB failed"
fi
package=$work/package/brovik_${version}_$(dpkg --print-architecture).deb
[ -f "$package" ] || fail "cpack made no $(basename "$package")"
[ "$(dpkg-deb -f "$package" Maintainer)" = "$maintainer" ] || fail "the package's Maintainer is not $maintainer"

echo "lintian --display-info $(basename "$package"):"
# Exit status 2 for an error or a warning (--fail-on), 1 when lintian
# itself failed; the hardening tags are information tags, found in what it
# prints.
status=0
lintian --display-info --fail-on error,warning "$package" >"$work/lintian.log" 2>"$work/lintian.err" || status=$?
cat "$work/lintian.log"
grep -v 'running with root privileges is not recommended' "$work/lintian.err" >&2 || true
[ "$status" -ne 1 ] || fail "lintian failed to run"
[ "$status" -eq 0 ] || fail "lintian reports errors or warnings (exit status $status)"
if grep -E '^(E|W): |hardening' "$work/lintian.log" >"$work/bad"; then
  fail "lintian reports errors, warnings or hardening tags: $(cat "$work/bad")"
fi
echo "$(basename "$package"): no error, warning or hardening tag"
