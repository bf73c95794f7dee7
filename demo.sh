#!/bin/sh
# Builds brovik and the sample writer, lays out the demo folder demo/ with
# "Default.bin", a zero-filled stand-in "Default7.bin" and the samples, and
# starts brovik in it.
set -e
cd "$(dirname "$0")"
cmake --preset default
cmake --build --preset default --target demo
cd demo
exec ../build/default/src/app/brovik
