#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds brovik and the sample writer (the demo preset: no tests, so a C++
# compiler and CMake are all it needs), lays out the demo folder demo/ with
# "Default.bin", a zero-filled stand-in "Default7.bin" and the samples, and
# starts brovik in it.
set -e
cd "$(dirname "$0")"
cmake --preset demo
cmake --build --preset demo --target demo
cd demo
exec ../build/demo/src/app/brovik
