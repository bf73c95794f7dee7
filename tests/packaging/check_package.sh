#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds one package of Brovik from a build tree with cpack and checks what
# it holds: the program and, in a build with the editor, the editor's
# program in libexec/brovik/ (each stripped, and in a hardened build a PIE
# bound at load time), Default.bin as the build made it, the manual pages
# in English and German gzipped (man finds the German one under a German
# locale), the README, LIESMICH.md with the screenshot they show, the
# licence notice, the copyright file and the changelog, and nothing else;
# the tarball also the full licence text (and cpack refuses to make it
# without one); the Debian package also its name, version, declared
# dependencies and a changelog in Debian's format.
#
#   check_package.sh TGZ|DEB BUILD_DIR SOURCE_DIR VERSION DEFAULT_BIN CPACK READELF GZIP LICENCE_TEXT HARDENED EDITOR
#
# HARDENED is 1 for a build that the hardening flags apply to (an optimised
# one), else 0; EDITOR is 1 for a build with the editor (BROVIK_EDITOR).
# Exit status 0 when the package holds what it should, 1 when not or when a
# tool it needs is missing (the message names it).
set -eu
generator=$1 build=$2 source=$3 version=$4 default_bin=$5 cpack=$6 readelf=$7 gzip=$8 licence_text=$9
hardened=${10} editor=${11}
work=$build/package-check/$generator
doc=share/doc/brovik

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

tools="man"
[ "$generator" = DEB ] && tools="$tools dpkg-deb dpkg-shlibdeps dpkg-parsechangelog file"
for tool in $tools; do
  command -v "$tool" >/dev/null 2>&1 ||
    fail "$tool is not installed (Debian's man-db, dpkg-dev and file; ./test.sh --deps installs them)"
done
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
    cmp -s "$prefix/$doc/COPYING" "$licence_text" || fail "$doc/COPYING is not the licence text $licence_text"
    grep -q 'GNU GENERAL PUBLIC LICENSE' "$prefix/$doc/COPYING" || fail "$doc/COPYING is not the GNU GPL"
    grep -q 'Version 3' "$prefix/$doc/COPYING" || fail "$doc/COPYING is not version 3 of the GNU GPL"

    # Without the licence text cpack stops and says what is missing.
    missing=$work/no-licence/GPL-3
    if (cd "$build" && "$cpack" -G TGZ -B "$work/no-licence" -D CPACK_BROVIK_LICENCE_TEXT="$missing") \
      >"$work/no-licence.log" 2>&1; then
      cat "$work/no-licence.log"
      fail "cpack made a tarball without the licence text"
    fi
    if ! grep -qF "$missing" "$work/no-licence.log" || ! grep -q 'which does not exist' "$work/no-licence.log"; then
      cat "$work/no-licence.log"
      fail "cpack without the licence text does not name the missing file"
    fi
    [ ! -e "$work/no-licence/brovik-$version-Linux.tar.gz" ] || fail "a tarball without the licence text was left"
    echo "without the licence text cpack stops:"
    sed -n '/^CMake Error/,/^$/p' "$work/no-licence.log"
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
    copyright=$prefix/$doc/copyright
    head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
      fail "copyright is not in the machine-readable format 1.0"
    grep -q '^License: GPL-3+$' "$copyright" || fail "copyright names no GPL-3+ licence"
    grep -q '/usr/share/common-licenses/GPL-3' "$copyright" || fail "copyright does not point to the common licence"
    # A native package's changelog: changelog.gz, its latest entry the
    # package's version, signed by the package's maintainer.
    "$gzip" -cd "$prefix/$doc/changelog.gz" >"$work/changelog"
    dpkg-parsechangelog -l "$work/changelog" >"$work/changelog.fields" 2>&1 || {
      cat "$work/changelog.fields"
      fail "$doc/changelog.gz is not a Debian changelog"
    }
    cat "$work/changelog.fields"
    [ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] ||
      fail "the changelog's latest entry is not version $version"
    [ "$(dpkg-parsechangelog -l "$work/changelog" -S Maintainer)" = "$(dpkg-deb -f "$package" Maintainer)" ] ||
      fail "the changelog's latest entry is not signed by the package's maintainer"
    ;;
  *)
    fail "unknown generator $generator"
    ;;
esac

{
  printf '%s\n' bin/brovik share/brovik/Default.bin
  [ "$editor" = 1 ] && echo libexec/brovik/brovik-editor
  [ "$generator" = TGZ ] && echo $doc/COPYING
  printf '%s\n' $doc/LICENSE $doc/LIESMICH.md $doc/README.md $doc/changelog.gz $doc/copyright $doc/doc/brovik-edit.png \
    share/man/de/man1/brovik.1.gz share/man/man1/brovik.1.gz
} | LC_ALL=C sort >"$work/expected"
if ! cmp -s "$work/expected" "$work/files"; then
  echo "expected files:" >&2
  cat "$work/expected" >&2
  echo "found:" >&2
  cat "$work/files" >&2
  fail "the package does not hold exactly the files it should"
fi

programs=bin/brovik
[ "$editor" = 1 ] && programs="$programs libexec/brovik/brovik-editor"
for name in $programs; do
  program=$prefix/$name
  [ -x "$program" ] || fail "$name is not executable"
  "$readelf" -S --wide "$program" >"$work/sections"
  ! grep -q '\.symtab' "$work/sections" || fail "$name is not stripped"
  ! grep -qE '\.comment|\] \.note ' "$work/sections" || fail "$name keeps its .comment or .note section"
  echo "$name:"
  "$readelf" -h "$program" | grep 'Type:'
  "$readelf" -d "$program" | grep -E '\((FLAGS|FLAGS_1|BIND_NOW)\)' || true
  if [ "$hardened" = 1 ]; then
    "$readelf" -h "$program" | grep -q 'Type: *DYN' || fail "$name is not position-independent"
    "$readelf" -d "$program" | grep -qE '\(FLAGS_1\).*PIE' || fail "$name is not marked PIE"
    "$readelf" -d "$program" | grep -qE '\(FLAGS\).*BIND_NOW|\(BIND_NOW\)' || fail "$name is not bound at load time"
    "$readelf" -l "$program" | grep -q 'GNU_RELRO' || fail "$name has no RELRO segment"
  else
    echo "not an optimised build: the hardening flags do not apply"
  fi
done

cmp -s "$prefix/share/brovik/Default.bin" "$default_bin" || fail "share/brovik/Default.bin differs from $default_bin"
"$gzip" -cd "$prefix/share/man/man1/brovik.1.gz" | cmp -s - "$source/doc/brovik.1" ||
  fail "share/man/man1/brovik.1.gz is not the gzipped manual page"
"$gzip" -cd "$prefix/share/man/de/man1/brovik.1.gz" | cmp -s - "$source/doc/brovik.de.1" ||
  fail "share/man/de/man1/brovik.1.gz is not the gzipped German manual page"
# man finds the German page under a German locale and shows its umlauts.
MANPATH=$prefix/share/man LC_ALL=C.UTF-8 MANWIDTH=80 man -L de brovik >"$work/man.de" 2>&1 || true
grep -q '^ÜBERSICHT$' "$work/man.de" || {
  head -n 20 "$work/man.de"
  fail "man -L de brovik does not show the German manual page with its umlauts"
}
MANPATH=$prefix/share/man LC_ALL=C.UTF-8 MANWIDTH=80 man -L C brovik >"$work/man.en" 2>&1 || true
grep -q '^SYNOPSIS$' "$work/man.en" || fail "man -L C brovik does not show the English manual page"
cmp -s "$prefix/$doc/README.md" "$source/README.md" || fail "the README differs"
cmp -s "$prefix/$doc/LIESMICH.md" "$source/LIESMICH.md" || fail "LIESMICH.md differs"
cmp -s "$prefix/$doc/doc/brovik-edit.png" "$source/doc/brovik-edit.png" || fail "the guides' screenshot differs"
cmp -s "$prefix/$doc/LICENSE" "$source/LICENSE" || fail "the licence notice differs"
grep -q 'GPL-3.0-or-later' "$prefix/$doc/LICENSE" || fail "the licence notice names no SPDX identifier"
echo "$(basename "$package"): holds what it should"
