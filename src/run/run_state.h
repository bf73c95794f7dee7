// SPDX-License-Identifier: GPL-3.0-or-later
// The state of one run of the program: the selections made in the menus,
// the OTV target an OTV-writing chain describes from them, the position
// counter of the current stage, the tally of counts that the reports print,
// the two check sums and the problem lines written. One object lives for the
// whole run and is passed by reference; it starts at zero.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "io/coding.h"
#include "io/folder_lock.h"
#include "io/work_files.h"
#include "run/otv_target.h"

namespace brovik {

// ---- Values of the run selections --------------------------------------------
// source_format: the number typed at the source menu.
inline constexpr std::uint8_t kSourceOtv = 1;       // OTV-bin
inline constexpr std::uint8_t kSourcePid = 2;       // PID-bin
inline constexpr std::uint8_t kSourceFakeOnid = 3;  // OTV-bin with substitute network ids (no menu line)
inline constexpr std::uint8_t kSourceDbox = 6;      // dbox service list (no menu line)
// target_code after the mapping of the target menu.
inline constexpr std::uint8_t kTargetEasy = 1;       // Easy / Classic
inline constexpr std::uint8_t kTargetMatrix = 2;     // Matrix, Action, Matrix CW
inline constexpr std::uint8_t kTargetMcZap = 3;      // McZap
inline constexpr std::uint8_t kTargetMatrix67 = 4;   // Matrix 6.7 and later releases
inline constexpr std::uint8_t kTargetJstv = 5;       // Matrix JSTV
inline constexpr std::uint8_t kTargetMatrixV71 = 14; // Matrix S from release 7.1
inline constexpr std::uint8_t kTargetConaxGsx = 60;  // Matrix S Conax, Gx boxes with SX software
// model_variant of target code 2.
inline constexpr std::uint8_t kModelPlain = 0;   // plain Matrix
inline constexpr std::uint8_t kModelAction = 1;  // Action
inline constexpr std::uint8_t kModelCw = 3;      // Matrix CW ID35
// layout_rev.
inline constexpr std::uint8_t kLayoutStandard = 0;
inline constexpr std::uint8_t kLayoutLater = 1;  // the later Matrix layouts
// ca_variant.
inline constexpr std::uint8_t kCaConax = 0;   // Matrix S Conax
inline constexpr std::uint8_t kCaNormal = 1;  // every ordinary target
inline constexpr std::uint8_t kCaGsx2Mb = 2;  // Gx box 2 MB with SX software
inline constexpr std::uint8_t kCaGsx4Mb = 4;  // Gx box 4 MB with SX software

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

// The problem lines written in the run (the status texts other than
// "   bin OK" and the warnings about the templates), in the order they were
// written, and how many of them a clear of the window has hidden: those
// written before the last clear.
struct ProblemLines {
  std::vector<std::string> written;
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

struct RunState {
  // Selections.
  std::uint8_t source_format = 0;  // source menu answer, low 8 bits
  std::uint8_t target_code = 0;    // target menu answer after the mapping
  std::uint8_t model_variant = 0;  // target code 2: 0 plain, 1 Action, 3 CW ID35
  std::uint8_t layout_rev = 0;     // 1 for the later Matrix layouts
  std::uint8_t ca_variant = 0;     // 1 normal, 0 Conax, 2 Gx 2 MB, 4 Gx 4 MB
  std::string source_name;         // typed at the chain's prompt, as typed
  bool source_name_given = false;  // source_name came with the command line: no prompt
  bool source_invalid = false;     // raised by a chain's first stage

  // The OTV image of an OTV-writing chain, filled by the chain.
  OtvTarget otv_target;

  // 1-based position of the unit the current stage has just read (64-bit:
  // a source may be larger than 2 GiB).
  std::int64_t file_pos = 0;

  Tally tally;
  std::uint32_t word_sum = 0;
  std::uint32_t byte_sum = 0;

  // What went wrong so far, for the reports to show again after a clear.
  ProblemLines problems;

  FolderHold folder;
};

}  // namespace brovik
