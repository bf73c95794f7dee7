// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built brovik binary in a folder with typed answers on standard
// input (or arguments on its command line) and captures what it writes.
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

// As run_brovik, with the command-line arguments `args` (after the
// program's name) and nothing typed unless `typed` says so.
RunResult run_brovik_args(const std::string& dir, const std::vector<std::string>& args,
                          const std::vector<std::string>& env = {}, const std::string& typed = "");

// As run_brovik_args, with another program (an installed copy of brovik).
RunResult run_program(const std::string& binary, const std::string& dir, const std::vector<std::string>& args,
                      const std::vector<std::string>& env = {}, const std::string& typed = "");

// Path of the built binary.
std::string brovik_binary();
// Path of the test build with a slow file system (tests/support/slow_brovik.cpp).
std::string slow_brovik_binary();

// A run disturbed from outside.
struct Disturbance {
  std::string binary;            // the program to run; "" for the built brovik
  std::string signal_when;       // once this file exists, `signal` is sent to the program once
  int signal = 0;
  std::vector<int> ignored;      // signals the program starts with ignored (as under nohup)
  std::vector<std::string> args;  // its command-line arguments
};

// As run_brovik, with the run disturbed as told.
RunResult run_disturbed(const std::string& dir, const std::string& typed, const std::vector<std::string>& env,
                        const Disturbance& disturbance);

}  // namespace brovik::test
