// SPDX-License-Identifier: GPL-3.0-or-later
// The state of one run of the program, in two parts: the selections (the
// menus' answers, the source's name and the target the running chain takes
// from them), fixed once the chain has its source's name, and the results
// (the refusal of a source, the tally of counts that the reports print, the
// two check sums and the problem lines written). One object lives for the
// whole run and is passed by reference; it starts at zero.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "io/coding.h"
#include "formats/target_table.h"
#include "io/folder_lock.h"
#include "io/work_files.h"

namespace brovik {

// A 16-bit count held as the high and low byte found in an image.
struct Count16 {
  std::uint8_t high = 0;
  std::uint8_t low = 0;
  // high * 256 + low, read as a signed 16-bit number.
  std::int16_t value() const { return static_cast<std::int16_t>(be16(high, low)); }
};

// The number of counters a chain can keep of its own.
inline constexpr std::size_t kChainCounters = 5;

struct Tally {
  // The counts of the image, as the chains' first stages find them.
  Count16 transponder_count;
  Count16 service_count;
  Count16 tv_list_count;
  Count16 radio_list_count;
  Count16 bouquet_count;
  Count16 satellite_count;

  // Counters that one chain keeps for its report. Each conversion names the
  // ones it uses with an enum of its own (0, 1, ...) and says how its report
  // shows them.
  std::array<std::int32_t, kChainCounters> chain_counts{};
  template <typename Name>
  std::int32_t& count(Name name) {
    return chain_counts[static_cast<std::size_t>(name)];
  }
  template <typename Name>
  std::int32_t count(Name name) const {
    return chain_counts[static_cast<std::size_t>(name)];
  }
};

// A problem line: its text, or its text before a file's name, the name as
// the file system holds it (shown as Console::path() shows it) and the
// text after it.
struct ProblemLine {
  explicit ProblemLine(std::string text) : before(std::move(text)) {}  // a line without a name
  ProblemLine(std::string text_before, std::string file_name, std::string text_after)
      : before(std::move(text_before)), name(std::move(file_name)), after(std::move(text_after)) {}
  std::string before;
  std::string name;
  std::string after;
  bool operator==(const ProblemLine&) const = default;
};

// The problem lines written in the run (the status texts other than
// "   bin OK", the reasons why a file could not be opened or created, the
// warnings about the templates and the line naming an installed one), in
// the order they were written, and how many of them a clear of the window
// has hidden: those written before the last clear.
struct ProblemLines {
  std::vector<ProblemLine> written;
  std::size_t hidden = 0;
};

// The chain's hold on the working folder, from its source's name to its
// end: the folder's lock and the run's word on its work files. A copy of a
// run state holds neither: they stay with the run that took them.
struct FolderHold {
  FolderHold() = default;
  FolderHold(const FolderHold&) {}
  FolderHold& operator=(const FolderHold&) { return *this; }
  FolderHold(FolderHold&&) noexcept = default;
  FolderHold& operator=(FolderHold&&) noexcept = default;
  ~FolderHold() = default;

  FolderLock lock;
  WorkFileSession work_files;
};

// What the menus, the command line and the chain chose for the run. The
// chain fills it in up to its source's name and its target; from then on
// it is fixed: the stages are handed it const.
struct RunSelections {
  std::uint8_t source_format = 0;  // source menu answer, low 8 bits
  std::uint8_t target_row = 0;     // target menu answer, low 8 bits: a row of the target table, or none
  std::string source_name;         // typed at the chain's prompt, as typed
  bool source_name_given = false;  // source_name came with the command line: no prompt
  // What the running chain makes of the row (formats/target_table.h),
  // taken by the chain before its first stage.
  ChainTarget target;
};

// What the run's stages found and computed, for the chain and its report.
struct RunResults {
  bool source_invalid = false;  // raised by a chain's first stage: the chain refuses the source
  bool source_refusal_shown = false;  // the line saying why the source cannot be opened was written
  bool folder_refusal_shown = false;  // the lines saying the working folder may not be written were written
  Tally tally;
  std::uint32_t word_sum = 0;
  std::uint32_t byte_sum = 0;
  // What went wrong so far, for the reports to show again after a clear.
  ProblemLines problems;
};

struct RunState : RunSelections, RunResults {
  FolderHold folder;
};

}  // namespace brovik
