// SPDX-License-Identifier: GPL-3.0-or-later
// Writes "Default.bin" from the readable satellite table:
//   brovik_make_default_bin <table> <output>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "default_bin_table.h"

// Reads the whole table into memory, has it parsed and turned into bytes, and writes these in one
// go. The output is opened only after parsing succeeded, so a faulty table leaves an existing file
// untouched. The exit status is 2 for a wrong call and 1 for a failure.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: " << (argc > 0 ? argv[0] : "brovik_make_default_bin") << " <table> <output>\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<std::string> names;
  std::string error;
  if (!brovik::default_bin::parse_table(text.str(), names, error)) {
    std::cerr << argv[1] << ": " << error << "\n";
    return 1;
  }
  const auto bytes = brovik::default_bin::make_default_bin(names);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing first flushes the buffer, so a late write error still shows in the check below.
  out.close();
  if (!out) {
    std::cerr << argv[2] << ": cannot be written\n";
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
