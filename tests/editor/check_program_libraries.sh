#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# brovik, which every run starts, loads none of the server's libraries
# (cpp-httplib and what Debian's build of it pulls in: OpenSSL, zlib,
# brotli): neither its own entries (readelf -d) nor the libraries they load
# in turn (ldd) name one. The editor's program does need cpp-httplib, which
# shows that the names looked for are the ones the linker writes.
#
#   check_program_libraries.sh READELF BROVIK EDITOR_PROGRAM
set -eu
readelf=$1 brovik=$2 editor=$3
server='^(libcpp-httplib|libssl|libcrypto|libz|libbrotli)'

needed() { "$readelf" -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'; }
loaded() { ldd "$1" | awk '{print $1}'; }

status=0
echo "brovik needs:"; needed "$brovik"
for list in "needed $brovik" "loaded $brovik"; do
  found=$($list | grep -E "$server" || true)
  if [ -n "$found" ]; then
    echo "brovik (${list%% *}) names the server's libraries:" $found >&2
    status=1
  fi
done
echo "the editor's program needs:"; needed "$editor"
if ! needed "$editor" | grep -qE '^libcpp-httplib'; then
  echo "the editor's program does not name libcpp-httplib: the names looked for are wrong" >&2
  status=1
fi
exit $status
