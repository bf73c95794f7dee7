// Runs the built brovik binary in a folder with typed answers on standard
// input and captures what it writes.
#pragma once

#include <string>
#include <vector>

namespace brovik::test {

struct RunResult {
  int exit_code = -1;
  std::string out;  // standard output, byte for byte
  std::string err;  // standard error
  bool timed_out = false;  // killed after the runner's time limit (exit_code 137)
};

// Runs brovik with `dir` as working directory, `typed` on standard input,
// standard output and error to pipes and the environment `env` (NAME=value
// each) plus LC_ALL=C and a PATH where `env` sets none. The program starts
// with default signal dispositions; one that runs for more than a minute is
// killed.
RunResult run_brovik(const std::string& dir, const std::string& typed, const std::vector<std::string>& env = {});

// Path of the built binary.
std::string brovik_binary();

}  // namespace brovik::test
