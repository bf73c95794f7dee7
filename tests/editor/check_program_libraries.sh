#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Neither program loads a library beyond the C and C++ runtimes (and the
# sanitizers' in such a build): the editor's libraries are headers only
# (Boost.Beast, Boost.Asio, Boost.URL, nlohmann-json), so that neither brovik,
# which every run starts, nor the editor's program loads a TLS, compression
# or HTTP library. Each program's own entries (readelf -d) and what they
# load in turn (ldd) are looked at; both must name libc, which shows that
# the names looked for are the ones the linker writes.
#
#   check_program_libraries.sh READELF PROGRAM...
set -eu
readelf=$1
shift
allowed='^(libc\.so|libm\.so|libstdc\+\+\.so|libgcc_s\.so|libasan\.so|libubsan\.so|linux-vdso\.so|/lib64/ld-linux|ld-linux)'

needed() { "$readelf" -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'; }
loaded() { ldd "$1" | awk '{print $1}'; }

status=0
for program in "$@"; do
  echo "$program needs:"; needed "$program"
  if ! needed "$program" | grep -q '^libc\.so'; then
    echo "$program does not name libc: the names looked for are wrong" >&2
    status=1
  fi
  for list in needed loaded; do
    found=$($list "$program" | grep -vE "$allowed" || true)
    if [ -n "$found" ]; then
      echo "$program ($list) loads more than the runtimes:" $found >&2
      status=1
    fi
  done
done
exit $status
