// SPDX-License-Identifier: GPL-3.0-or-later
// What a refused source is, and what takes it: one line after
// "   Die Quell.bin ist fehlerhaft!!" for a file recognised as a format
// Brovik knows (formats/recognition.h), chosen by what the file is, the
// source number chosen and the target. The menus name the numbers to
// choose, `brovik convert` its options. A file recognised as nothing, or
// one that the chosen source takes, gets no line.
//
// Data only. Texts are Windows-1252.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "formats/recognition.h"
#include "formats/target_table.h"

namespace brovik {

// The sources a hint is given at.
enum class HintSource : std::uint8_t {
  any,
  not_otv,   // any but the OTV sources (1 and 3)
  not_pid,   // any but the PID source (2)
};

// The targets a hint is given for, by the chain that takes the row.
enum class HintTarget : std::uint8_t {
  any,
  easy,       // a row of the OTV-to-Easy chain (the Easy target)
  v71,        // a row of the v7.1 chain (MAX_71.bin)
  not_v71,    // any other row
};

struct SourceHint {
  FileKind kind;
  HintSource at;
  HintTarget target;
  std::string_view menu_line;     // in the menus' run
  std::string_view command_line;  // in `brovik convert`
};

// The first row that fits gives the line.
inline constexpr std::array<SourceHint, 7> kSourceHints = {{
    {FileKind::pid, HintSource::not_pid, HintTarget::easy, "   Das ist schon ein PID-bin (Easy)",
     "   Das ist schon ein PID-bin (Easy)"},
    {FileKind::pid, HintSource::any, HintTarget::v71,
     "   Das ist ein PID-bin (Easy) - MAX_71.bin entsteht nur aus einem OTV-bin",
     "   Das ist ein PID-bin (Easy) - MAX_71.bin entsteht nur aus einem OTV-bin"},
    {FileKind::pid, HintSource::not_pid, HintTarget::any, "   Das ist ein PID-bin (Easy) - als Quelle 2 w\xE4hlen",
     "   Das ist ein PID-bin (Easy) - mit --von pid umsetzen"},
    {FileKind::otv, HintSource::not_otv, HintTarget::not_v71, "   Das ist ein OTV-bin - als Quelle 1 w\xE4hlen",
     "   Das ist ein OTV-bin - mit --von otv umsetzen"},
    // At source 6 only the v7.1 chain refuses a list.
    {FileKind::dbox_list, HintSource::any, HintTarget::any, "   Das ist eine dbox-Liste - Quelle 6, Ziel 2 w\xE4hlen",
     "   Das ist eine dbox-Liste - mit --von dbox --nach matrix65 umsetzen"},
    {FileKind::v71, HintSource::any, HintTarget::any, "   Das ist ein v7.1-Image - Brovik setzt es nicht um",
     "   Das ist ein v7.1-Image - Brovik setzt es nicht um"},
    {FileKind::dbox_export, HintSource::any, HintTarget::any, "   Das ist ein dbox-Export - Brovik setzt ihn nicht um",
     "   Das ist ein dbox-Export - Brovik setzt ihn nicht um"},
}};

constexpr bool hint_source_fits(HintSource at, std::uint8_t source) {
  switch (at) {
    case HintSource::any: return true;
    case HintSource::not_otv: return source != kSourceOtv && source != kSourceFakeOnid;
    case HintSource::not_pid: return source != kSourcePid;
  }
  return false;
}

constexpr bool hint_target_fits(HintTarget target, std::uint8_t row) {
  const bool v71 = target_of(row, Chain::v71).taken;
  switch (target) {
    case HintTarget::any: return true;
    case HintTarget::easy: return target_of(row, Chain::otv_to_easy).taken;
    case HintTarget::v71: return v71;
    case HintTarget::not_v71: return !v71;
  }
  return false;
}

// The hint for a file of `kind` refused at `source` for the typed target
// `row`; nullptr when there is none.
constexpr const SourceHint* find_source_hint(FileKind kind, std::uint8_t source, std::uint8_t row) {
  for (const SourceHint& h : kSourceHints) {
    if (h.kind == kind && hint_source_fits(h.at, source) && hint_target_fits(h.target, row)) return &h;
  }
  return nullptr;
}

}  // namespace brovik
