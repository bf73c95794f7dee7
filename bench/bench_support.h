// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmarks share: a console that drops its output, the chains'
// stage sequences with their selections, and a folder with full-size
// sources.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "formats/target_table.h"
#include "run/chain.h"
#include "run/run_state.h"

namespace brovik::bench {

// A console that answers reads from a script and drops what is written.
class NullConsole final : public Console {
 public:
  explicit NullConsole(std::string typed = {}) : typed_(std::move(typed)) {}
  void error_line(std::string_view) override {}

 protected:
  void emit(std::string_view) override {}
  void emit_clear() override {}
  std::optional<std::string> raw_read_line() override;
  void flush_output() override {}

 private:
  std::string typed_;
  std::size_t pos_ = 0;
};

struct StageStep {
  std::string name;
  Stage stage;
  std::string input;   // "@" stands for the source
  std::string output;
};

struct ChainPlan {
  std::string name;
  std::uint8_t source_format;
  std::uint8_t typed_target;
  std::string source_file;  // in the source folder
  std::vector<StageStep> steps;
  ChainResult (*chain)(RunState&, Console&);
  Chain takes;  // the chain as the target table names it
};

// The chains as they run with full-size sources.
const std::vector<ChainPlan>& chain_plans();

// Makes a fresh temporary folder "<prefix>-XXXXXX" the working directory
// and has it removed with its files when the program ends. False when it
// cannot be made.
bool enter_own_folder(const std::string& prefix);

// Writes the full-size sources and both templates into `dir`: "pid.bin"
// (PID image, 2,000 services, 400 transponders), "otv.bin" (OTV image, the
// same counts), "long.bin" (the OTV image padded to 1.2 MB, marker set),
// "dbox.dvb" (2,000 records), "Default.bin", "Default7.bin".
void write_sources(const std::string& dir);

// The selections the app sets for the plan's source number and typed target
// number, with the target that the chain takes before its first stage.
RunState selections(const ChainPlan& plan);

}  // namespace brovik::bench
