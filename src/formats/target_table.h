// SPDX-License-Identifier: GPL-3.0-or-later
// The targets, one row per number the target menu takes: the row's menu
// line and its name on the command line, which chains take it, and what
// each of them writes there (the target file, the result line of its
// report and, for the OTV-writing chains, the image's header and trailer
// bytes and its form). Every decision about a typed target number is read
// here; nothing else maps the number.
//
// Data only. Texts are Windows-1252.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "formats/otv_layout.h"

namespace brovik {

// ---- Sources: the numbers the source menu takes ---------------------------
inline constexpr std::uint8_t kSourceOtv = 1;       // OTV-bin
inline constexpr std::uint8_t kSourcePid = 2;       // PID-bin
inline constexpr std::uint8_t kSourceFakeOnid = 3;  // OTV-bin with substitute network ids (no menu line)
inline constexpr std::uint8_t kSourceDbox = 6;      // dbox service list (no menu line)

// The numbers that select a chain, with their name on the command line
// (`brovik convert --von`) and what they read in the menus' words. Every
// other number selects none.
struct SourceRow {
  std::uint8_t number;
  std::string_view name;  // `brovik convert --von`
  std::string_view what;  // "OTV-bin"
  bool in_menu;           // the source menu has a line for it
};
inline constexpr std::array<SourceRow, 4> kSourceRows = {{
    {kSourceOtv, "otv", "OTV-bin", true},
    {kSourcePid, "pid", "PID-bin", true},
    {kSourceFakeOnid, "fakeonid", "OTV-bin mit FakeONID", false},
    {kSourceDbox, "dbox", "dbox-Liste", false},
}};

// The row of a source number; nullptr for a number that selects no chain.
constexpr const SourceRow* find_source_row(std::uint8_t number) {
  for (const SourceRow& s : kSourceRows) {
    if (s.number == number) return &s;
  }
  return nullptr;
}

// ---- Chains -----------------------------------------------------------------
// The answers a pair of menu numbers can get. same_format is the answer of
// a PID-bin source to the Easy target: a line and no chain.
enum class Chain : std::uint8_t { v71, otv_to_easy, pid_to_otv, same_format, dbox, retarget, fake_onid };
inline constexpr std::size_t kChainCount = 7;

// The source number a chain runs for; the v7.1 chain runs for any source.
struct ChainSource {
  Chain chain;
  bool any_source;
  std::uint8_t source;
};
// In the order the main flow tries them. A row is taken by at most one
// chain of each source, so at most one chain runs.
inline constexpr std::array<ChainSource, kChainCount> kChainSources = {{
    {Chain::v71, true, 0},
    {Chain::otv_to_easy, false, kSourceOtv},
    {Chain::pid_to_otv, false, kSourcePid},
    {Chain::same_format, false, kSourcePid},
    {Chain::dbox, false, kSourceDbox},
    {Chain::retarget, false, kSourceOtv},
    {Chain::fake_onid, false, kSourceFakeOnid},
}};

// ---- What a chain makes of a row ---------------------------------------------
namespace otv {

// The bytes an OTV-writing chain gives the image of a row: its form (and
// with it the length byte at header offset 5, the sizes, the zero bytes
// and the cut of its layout), the model byte at header offset 7 and the
// trailer's format bytes.
struct TargetImage {
  Form form = Form::standard;
  std::uint8_t model = 0;
  TrailerFormat format{};
};

}  // namespace otv

// The result line of a target that does not work yet ends in this, and is
// shown whatever became of its file.
inline constexpr std::string_view kNotWorkingYet = " funktioniert noch nicht!!!";

struct ChainTarget {
  bool taken = false;            // the chain runs for the row
  std::string_view file;         // the file its last stage writes; empty: none (the last stage does not run)
  std::string_view result_line;  // the line its report names the file with; empty: none
  bool works = true;             // false: the line ends in kNotWorkingYet and is always shown
  otv::TargetImage image;        // the OTV-writing chains' image
};

struct TargetRow {
  std::uint8_t typed;                // the number typed at the target menu (low 8 bits)
  std::string_view menu_line;        // empty: the menu has no line for it
  std::string_view name;             // `brovik convert --nach`; empty: none
  bool hidden_for_fake_onid_source;  // the FakeONID source has no Easy target: its menu leaves the line out
  std::array<ChainTarget, kChainCount> chains;

  constexpr const ChainTarget& of(Chain chain) const { return chains[static_cast<std::size_t>(chain)]; }
};

namespace target_rows {

struct Taken {
  Chain chain;
  ChainTarget target;
};

constexpr ChainTarget file(std::string_view file_name, std::string_view result_line = {}) {
  return {true, file_name, result_line, true, {}};
}
constexpr ChainTarget image(std::string_view file_name, std::string_view result_line, otv::Form form,
                            std::uint8_t model, otv::TrailerFormat format) {
  return {true, file_name, result_line, true, {form, model, format}};
}

// A chain that only answers: no file, no line.
constexpr ChainTarget answer() { return {true, {}, {}, true, {}}; }

enum class Works : bool { no, yes };
enum class AtFakeOnidSource : bool { shown, hidden };

constexpr TargetRow row(std::uint8_t typed, std::string_view menu_line, std::string_view name,
                        std::initializer_list<Taken> taken, Works works = Works::yes,
                        AtFakeOnidSource line = AtFakeOnidSource::shown) {
  TargetRow r{typed, menu_line, name, line == AtFakeOnidSource::hidden, {}};
  for (const Taken& t : taken) {
    ChainTarget target = t.target;
    target.works = works == Works::yes;
    r.chains[static_cast<std::size_t>(t.chain)] = target;
  }
  return r;
}

using enum Chain;
using otv::Form;
using otv::kFormatConax;
using otv::kFormatGsx;
using otv::kFormatJstv;
using otv::kFormatLaterJstv;
using otv::kFormatLaterMatrix67;
using otv::kFormatMatrix;
using otv::kModelAlt;
using otv::kModelMatrix;
using otv::kModelMcZap;

// The rows stand in the order of the tests that map a typed number, one
// after the other, each on the value the tests before it left (6, 7, 13,
// 9, 8, 10, 11, 12, 14, then 6 again); the numbers that no test changes
// follow. The order is why the rows mean what they mean: 11 and 12 become
// 6 only after the test of 6 has passed, so they keep their own variant
// (the Gx boxes' trailer bytes, the McZap model byte for 2 MB) instead of
// the Conax one, and the second test of 6 makes them, 6 itself and 60
// typed directly one family in the Conax / SX size; 14 runs the v7.1 chain
// in the middle of the tests, before any other chain could be chosen,
// whatever the source. A look-up finds a row by its number; the menu shows
// the rows in number order.
inline constexpr std::array<TargetRow, 15> kRows = {{
    row(6, "   6 - Matrix S Conax bis v0.3             bin-File", "conax",
        {{pid_to_otv, image("Conax.bin", "   -> Conax.bin <-", Form::conax_standard, kModelMatrix, kFormatConax)},
         {retarget, image("Conax.bin", "   -> Conax.bin <-", Form::conax_sx, kModelMatrix, kFormatConax)}},
        Works::no),
    row(7, "   7 - Matrix Action S bis v0.2            bin-File", "action",
        {{pid_to_otv, image("Action.bin", "   -> Action.bin <-", Form::standard, kModelMatrix, kFormatMatrix)},
         {retarget, image("Action.bin", "   -> Action.bin <-", Form::standard, kModelMatrix, kFormatMatrix)},
         {fake_onid, image("Action.bin", "   -> Action.bin <-", Form::standard, kModelMatrix, kFormatMatrix)},
         {dbox, file("tmp.dvb", "   -> tmp.dvb <-")}}),
    row(13, "  13 - Matrix CW ID35 SW0.1                bin-File", "matrix35cw",
        {{pid_to_otv, image("Matrix35CW.bin", "   -> Matrix35.bin <-", Form::later, kModelMatrix, kFormatMatrix)},
         {retarget, image("Matrix35CW.bin", "   -> Matrix35.bin <-", Form::later, kModelMatrix, kFormatMatrix)},
         {fake_onid, image("Matrix35CW.bin", "   -> Matrix35.bin <-", Form::later, kModelMatrix, kFormatMatrix)},
         {dbox, file("tmp.dvb", "   -> tmp.dvb <-")}}),
    row(9, "   9 - Matrix Action S bis 03testf         bin-File", "action03",
        {{pid_to_otv, image("Action.bin", "   -> Action.bin <-", Form::later, kModelMatrix, kFormatMatrix)},
         {retarget, image("Action.bin", "   -> Action.bin <-", Form::later, kModelMatrix, kFormatMatrix)},
         {fake_onid, image("Action.bin", "   -> Action.bin <-", Form::later, kModelMatrix, kFormatMatrix)},
         {dbox, file("tmp.dvb", "   -> tmp.dvb <-")}}),
    // The re-targeting reader writes "Matrix70w.bin" and names it Matrix70;
    // the builder and the FakeONID reader write "Matrix69.bin".
    row(8, "   8 - Matrix bis 70testw                  bin-File", "matrix70",
        {{pid_to_otv, image("Matrix69.bin", "   -> Matrix69.bin <-", Form::later, kModelMatrix, kFormatLaterMatrix67)},
         {retarget, image("Matrix70w.bin", "   -> Matrix70.bin <-", Form::later, kModelAlt, kFormatLaterMatrix67)},
         {fake_onid, image("Matrix69.bin", "   -> Matrix69.bin <-", Form::later, kModelAlt, kFormatLaterMatrix67)}}),
    row(10, "  10 - Matrix JSTV ab v3.1                 bin-File", "jstv31",
        {{pid_to_otv, image("JSTV.bin", "   -> JSTV.bin <-", Form::later, kModelAlt, kFormatLaterJstv)},
         {retarget, image("JSTV.bin", "   -> JSTV.bin <-", Form::later, kModelMatrix, kFormatLaterJstv)},
         {fake_onid, image("JSTV.bin", "   -> JSTV.bin <-", Form::later, kModelMatrix, kFormatLaterJstv)}}),
    row(11, "  11 - Gx Box 2MB + SX Soft (lite)         bin-File", "gsx2mb",
        {{pid_to_otv, image("GSX_2MB.bin", "   -> GSX_2MB.bin <-", Form::conax_standard, kModelMatrix, kFormatConax)},
         {retarget, image("GSX_2MB.bin", "   -> GSX_2MB.bin <-", Form::conax_sx, kModelMcZap, kFormatGsx)}},
        Works::no),
    row(12, "  12 - Gx Box 4MB + SX Soft                bin-File", "gsx4mb",
        {{pid_to_otv, image("GSX_4MB.bin", "   -> GSX_4MB.bin <-", Form::conax_standard, kModelMatrix, kFormatConax)},
         {retarget, image("GSX_4MB.bin", "   -> GSX_4MB.bin <-", Form::conax_sx, kModelMatrix, kFormatGsx)}},
        Works::no),
    row(14, "  14 - Matrix S ab v7.1                    bin-File", "max71",
        {{v71, file("MAX_71.bin", "   -> Max_71.bin <-")}}),
    // Typed in place of a row: the chains without their last stage (no
    // file) and without a result line, the Conax bytes in the standard body.
    row(60, {}, {},
        {{pid_to_otv, image({}, {}, Form::conax_standard, kModelMatrix, kFormatConax)},
         {retarget, image({}, {}, Form::conax_standard, kModelMatrix, kFormatConax)}}),
    row(1, "   1 - Easy/Classic alle                   bin-File", "easy",
        {{otv_to_easy, file("Easy.bin", "   -> Easy.bin <-")}, {same_format, answer()}}, Works::yes,
        AtFakeOnidSource::hidden),
    row(2, "   2 - Matrix bis 6.5 +6.8                 bin-File", "matrix65",
        {{pid_to_otv, image("Matrix65.bin", "   -> Matrix65.bin <-", Form::standard, kModelMatrix, kFormatMatrix)},
         {retarget, image("Matrix65.bin", "   -> Matrix65.bin <-", Form::standard, kModelMatrix, kFormatMatrix)},
         {fake_onid, image("Matrix65.bin", "   -> Matrix65.bin <-", Form::standard, kModelMatrix, kFormatMatrix)},
         {dbox, file("tmp.dvb", "   -> tmp.dvb <-")}}),
    row(3, "   3 - McZap/McZap CI (ID32/33)            bin-File", "mczap",
        {{pid_to_otv, image("McZap.bin", "   -> McZap.bin <-", Form::standard, kModelMcZap, kFormatMatrix)},
         {retarget, image("McZap.bin", "   -> McZap.bin <-", Form::standard, kModelMcZap, kFormatMatrix)},
         {fake_onid, image("McZap.bin", "   -> McZap.bin <-", Form::standard, kModelMcZap, kFormatMatrix)}}),
    row(4, "   4 - Matrix 6.7+6.9+6.5sat+7.0sat        bin-File", "matrix69",
        {{pid_to_otv, image("Matrix69.bin", "   -> Matrix69.bin <-", Form::standard, kModelMatrix, kFormatMatrix)},
         {retarget, image("Matrix69.bin", "   -> Matrix69.bin <-", Form::standard, kModelAlt, kFormatMatrix)},
         {fake_onid, image("Matrix69.bin", "   -> Matrix69.bin <-", Form::standard, kModelAlt, kFormatMatrix)}}),
    row(5, "   5 - Matrix JSTV bis v3.0                bin-File", "jstv",
        {{pid_to_otv, image("JSTV.bin", "   -> JSTV.bin <-", Form::standard, kModelAlt, kFormatJstv)},
         {retarget, image("JSTV.bin", "   -> JSTV.bin <-", Form::standard, kModelMatrix, kFormatJstv)},
         {fake_onid, image("JSTV.bin", "   -> JSTV.bin <-", Form::standard, kModelMatrix, kFormatJstv)}}),
}};

}  // namespace target_rows

inline constexpr const std::array<TargetRow, 15>& kTargetRows = target_rows::kRows;

// The rows the menu shows, numbered 1 to 14.
inline constexpr std::uint8_t kMenuRows = 14;

// The row of a typed number; nullptr when the table has none (0, 15-59,
// 61-255).
constexpr const TargetRow* find_target_row(std::uint8_t typed) {
  for (const TargetRow& r : kTargetRows) {
    if (r.typed == typed) return &r;
  }
  return nullptr;
}

// What the chain makes of the typed number; a target not taken when the
// table has no such row.
constexpr ChainTarget target_of(std::uint8_t typed, Chain chain) {
  const TargetRow* r = find_target_row(typed);
  return r != nullptr ? r->of(chain) : ChainTarget{};
}

// The chain that runs for the row at the source number: the first of
// kChainSources that takes the row and runs for that source; none when no
// chain does, and then nothing runs.
constexpr std::optional<Chain> chain_for(const TargetRow& row, std::uint8_t source) {
  for (const ChainSource& c : kChainSources) {
    if (row.of(c.chain).taken && (c.any_source || c.source == source)) return c.chain;
  }
  return std::nullopt;
}

// Whether a source of that number can become the row's target: a chain
// that converts runs for the pair (not the answer that source and target
// are the same format), and it reads what the source is. The v7.1 chain
// runs for every source but reads an OTV-bin alone, so a dbox list or a
// PID-bin is always refused there: its row is offered to the OTV sources
// only.
constexpr bool offered(const TargetRow& row, std::uint8_t source) {
  const std::optional<Chain> chain = chain_for(row, source);
  if (!chain || *chain == Chain::same_format) return false;
  return *chain != Chain::v71 || source == kSourceOtv || source == kSourceFakeOnid;
}

// Every number stands once; the menu's rows are 1 to 14, with a line and a
// name each; a chain that writes an OTV image names a file for every row
// but 60.
static_assert([] {
  for (std::size_t i = 0; i < kTargetRows.size(); ++i) {
    const TargetRow& r = kTargetRows[i];
    for (std::size_t j = 0; j < i; ++j) {
      if (kTargetRows[j].typed == r.typed) return false;
    }
    const bool menu_row = r.typed >= 1 && r.typed <= kMenuRows;
    if (menu_row == r.menu_line.empty() || menu_row == r.name.empty()) return false;
    for (const Chain c : {Chain::pid_to_otv, Chain::retarget, Chain::fake_onid}) {
      if (r.of(c).taken && menu_row == r.of(c).file.empty()) return false;
    }
  }
  // (Numbers, not pointers: a sanitized build cannot compare these in a
  // constant expression.)
  for (std::uint8_t n = 1; n <= kMenuRows; ++n) {
    bool found = false;
    for (const TargetRow& r : kTargetRows) found = found || r.typed == n;
    if (!found) return false;
  }
  return true;
}());

}  // namespace brovik
