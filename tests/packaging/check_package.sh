#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds one package of Brovik from a build tree with cpack and checks what
# it holds: the program (stripped), Default.bin as the build made it, the
# manual page gzipped, the README, the licence notice and the copyright
# file, and nothing else; the Debian package also its name, version and
# declared dependencies.
#
#   check_package.sh TGZ|DEB BUILD_DIR SOURCE_DIR VERSION DEFAULT_BIN CPACK READELF GZIP
#
# Exit status 0 when the package holds what it should, 1 when not, 77 (the
# test shows as skipped) when the Debian tools that the package needs are
# not installed.
set -eu
generator=$1 build=$2 source=$3 version=$4 default_bin=$5 cpack=$6 readelf=$7 gzip=$8
work=$build/package-check/$generator

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if [ "$generator" = DEB ]; then
  for tool in dpkg-deb dpkg-shlibdeps file; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "skipped: $tool is not installed (the Debian package needs dpkg-deb, dpkg-shlibdeps and file)"
      exit 77
    fi
  done
fi
[ -n "$readelf" ] || fail "no readelf found by CMake: cannot tell whether the program is stripped"

rm -rf "$work"
mkdir -p "$work/tree"
if ! (cd "$build" && "$cpack" -G "$generator" -B "$work") >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  fail "cpack -G $generator failed"
fi
cat "$work/cpack.log"

# The regular files of the package, one a line, paths below the prefix.
case $generator in
  TGZ)
    package=$work/brovik-$version-Linux.tar.gz
    [ -f "$package" ] || fail "cpack made no $(basename "$package")"
    echo "tar -tzf $(basename "$package"):"
    tar -tzf "$package" | tee "$work/listing"
    tar -xzf "$package" -C "$work/tree"
    prefix=$work/tree/brovik-$version-Linux
    (cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$work/files"
    ;;
  DEB)
    package=$work/brovik_${version}_$(dpkg --print-architecture).deb
    [ -f "$package" ] || fail "cpack made no $(basename "$package")"
    echo "dpkg-deb -c $(basename "$package"):"
    dpkg-deb -c "$package" | tee "$work/listing"
    dpkg-deb -x "$package" "$work/tree"
    prefix=$work/tree/usr
    awk '/^-/ { print $NF }' "$work/listing" | sed 's|^\./usr/||' | LC_ALL=C sort >"$work/files"
    for field in Package Version Architecture Depends; do
      echo "$field: $(dpkg-deb -f "$package" "$field")"
    done
    [ "$(dpkg-deb -f "$package" Package)" = brovik ] || fail "package name is not brovik"
    [ "$(dpkg-deb -f "$package" Version)" = "$version" ] || fail "package version is not $version"
    depends=$(dpkg-deb -f "$package" Depends)
    echo "$depends" | tr ',' '\n' | awk '{ print $1 }' >"$work/depends"
    for lib in libc6 libstdc++6; do
      grep -qxF "$lib" "$work/depends" || fail "Depends does not name $lib: '$depends'"
    done
    copyright=$prefix/share/doc/brovik/copyright
    head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
      fail "copyright is not in the machine-readable format 1.0"
    grep -q '^License: GPL-3+$' "$copyright" || fail "copyright names no GPL-3+ licence"
    grep -q '/usr/share/common-licenses/GPL-3' "$copyright" || fail "copyright does not point to the common licence"
    ;;
  *)
    fail "unknown generator $generator"
    ;;
esac

printf '%s\n' bin/brovik share/brovik/Default.bin share/doc/brovik/LICENSE share/doc/brovik/README.md \
  share/doc/brovik/copyright share/man/man1/brovik.1.gz >"$work/expected"
if ! cmp -s "$work/expected" "$work/files"; then
  echo "expected files:" >&2
  cat "$work/expected" >&2
  echo "found:" >&2
  cat "$work/files" >&2
  fail "the package does not hold exactly the files it should"
fi

[ -x "$prefix/bin/brovik" ] || fail "bin/brovik is not executable"
if "$readelf" -S --wide "$prefix/bin/brovik" | grep -q '\.symtab'; then
  fail "bin/brovik is not stripped"
fi
cmp -s "$prefix/share/brovik/Default.bin" "$default_bin" || fail "share/brovik/Default.bin differs from $default_bin"
"$gzip" -cd "$prefix/share/man/man1/brovik.1.gz" | cmp -s - "$source/doc/brovik.1" ||
  fail "share/man/man1/brovik.1.gz is not the gzipped manual page"
cmp -s "$prefix/share/doc/brovik/README.md" "$source/README.md" || fail "the README differs"
cmp -s "$prefix/share/doc/brovik/LICENSE" "$source/LICENSE" || fail "the licence notice differs"
grep -q 'GPL-3.0-or-later' "$prefix/share/doc/brovik/LICENSE" || fail "the licence notice names no SPDX identifier"
echo "$(basename "$package"): holds what it should"
