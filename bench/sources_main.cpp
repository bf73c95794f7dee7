// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the full-size sources and templates of the benchmarks into a folder
// (used by bench/run.sh).
#include <cstdio>

#include "bench/bench_support.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  brovik::bench::write_sources(argv[1]);
  return 0;
}
