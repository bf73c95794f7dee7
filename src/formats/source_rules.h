// SPDX-License-Identifier: GPL-3.0-or-later
// The tests the first stages of the chains make of their sources, as data:
// per format one table (otv_source_rules.h, pid_source_rules.h), a row per
// test, in the order in which its reader makes them, with the place where
// the reader makes it, the line it writes when the test fails and the
// words `brovik check` says it in. The readers take their tests from the
// tables; `brovik check` runs the same tables over what it captured of a
// file. Here are the fault lines, each in one place, and what a row is.
//
// Data only. Texts are Windows-1252.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "formats/target_table.h"

namespace brovik {

// ---- The lines a reader writes when a test fails ---------------------------
enum class SourceFault : std::uint8_t {
  fehler_1,
  fehler_2,
  fehler_3,
  fehler_4,
  fehler_4_transponders,
  fehler_5_services,
  fehler_6_too_short,
  fehler_7_no_dbox_list,  // the dbox export's: an image, an export or records of no service list
  fake_onid_fehler_2,  // the FakeONID reader writes its two with a capital F
  fake_onid_fehler_3,
};

inline constexpr std::array<std::string_view, 10> kSourceFaultLines = {
    "  fehler=1",
    "  fehler=2",
    "  fehler=3",
    "  fehler=4",
    "  fehler=4 (mehr als 400 Transponder)",
    "  fehler=5 (mehr als 2000 Services)",
    "  fehler=6 (File zu kurz)",
    "  fehler=7 (keine dbox-Liste)",
    "  Fehler=2",
    "  Fehler=3",
};

constexpr std::string_view fault_line(SourceFault fault) { return kSourceFaultLines[static_cast<std::size_t>(fault)]; }

// ---- A test -------------------------------------------------------------------
enum class SourceTest : std::uint8_t {
  least_size,  // the source has at least `value` bytes
  byte,        // the byte at `offset` is `value`; past the source's end a byte reads as zero
  count,       // the big-endian 16-bit count at `offset` is at most `value`
  records,     // the 40-byte records from `offset` on, up to the first with satellite code 0, are at most `value`
  marker,      // a source longer than `offset` has the byte `value` there; a shorter one is not tested
};

// Where the reader makes the test, and what it has written by then.
enum class SourcePlace : std::uint8_t {
  opening,       // right after its files are opened, before it reads, writes or shows anything
  header,        // as the header is read (what of the new header is written: each reader says)
  counts,        // as the counts are read, after the whole new header is written
  transponders,  // as the transponder table is converted, after the records before it are written
  tables,        // after the header, the transponder table and the count fields are written
  tail,          // after the whole image is written, at the end of a long source
};

// A value other than the rule's that the reader takes all the same.
enum class SourceQuirk : std::uint8_t {
  none,
  // `also` passes too: the reader writes `also_line`, and the source counts
  // as sound even when an earlier test of it failed.
  also_value,
  // A zero byte passes for a Conax / SX target, and the source then counts
  // as sound even when an earlier test of it failed.
  blank_for_conax,
};

struct SourceRule {
  Chain reader;  // the chain whose first stage makes the test
  SourceTest test;
  SourcePlace place;
  std::int64_t offset;  // the byte or count tested, the first record, the marker; 0 for the size
  std::uint32_t value;
  SourceFault fault;
  // `brovik check`'s words: what a failed test found ('#' stands for the
  // byte found), in brackets after the fault; empty: the fault line says
  // it all.
  std::string_view found;
  SourceQuirk quirk = SourceQuirk::none;
  std::uint8_t also = 0;
  std::string_view also_line = {};  // the reader's line for `also`
  // `brovik check`'s verdict when the quirk lets the source pass ('#': the
  // byte found, '%': the fault line without its indent).
  std::string_view quirk_verdict = {};
};

// How a test came out.
enum class Outcome : std::uint8_t {
  passed,
  failed,
  passed_by_quirk,  // a value the quirk takes: the source counts as sound from here
};

// The outcome of a test on what was found: the source's size, the byte,
// the count or the number of records. `conax_target`: the chain writes a
// Conax / SX image.
constexpr Outcome judge(const SourceRule& rule, std::uint32_t found, bool conax_target = false) {
  bool passed = false;
  switch (rule.test) {
    case SourceTest::least_size: passed = found >= rule.value; break;
    case SourceTest::count:
    case SourceTest::records: passed = found <= rule.value; break;
    case SourceTest::byte:
    case SourceTest::marker: passed = found == rule.value; break;
  }
  if (passed) return Outcome::passed;
  if (rule.quirk == SourceQuirk::also_value && found == rule.also) return Outcome::passed_by_quirk;
  if (rule.quirk == SourceQuirk::blank_for_conax && conax_target && found == 0) return Outcome::passed_by_quirk;
  return Outcome::failed;
}

// The rules of one reader, in its order, taken from a format's table:
// rules_of<kSourceRules, Chain::v71>().
template <std::size_t N>
constexpr std::size_t count_rules_of(const std::array<SourceRule, N>& table, Chain reader) {
  std::size_t n = 0;
  for (const SourceRule& r : table) n += r.reader == reader ? 1 : 0;
  return n;
}
template <const auto& kTable, Chain kReader>
constexpr auto rules_of() {
  std::array<SourceRule, count_rules_of(kTable, kReader)> rules{};
  std::size_t n = 0;
  for (const SourceRule& r : kTable) {
    if (r.reader == kReader) rules[n++] = r;
  }
  return rules;
}

// A reader's rule at a place and offset; one its rules lack does not
// compile.
template <std::size_t N>
consteval const SourceRule& rule_at(const std::array<SourceRule, N>& rules, SourcePlace place,
                                    std::int64_t offset = 0) {
  for (const SourceRule& r : rules) {
    if (r.place == place && r.offset == offset) return r;
  }
  throw "the reader has no rule there";
}

// Whether a reader's header tests are byte tests of its first `size` bytes,
// in offset order, as a reader that stops at the first failing one and
// keeps the header bytes up to it needs them.
constexpr bool header_tests_in_order(std::span<const SourceRule> rules, std::int64_t size) {
  std::int64_t last = -1;
  for (const SourceRule& r : rules) {
    if (r.place != SourcePlace::header) continue;
    if (r.test != SourceTest::byte || r.offset <= last || r.offset >= size) return false;
    last = r.offset;
  }
  return true;
}

// Whether a reader ends at its first failing test. The re-targeting reader
// alone goes on and writes the image in full whatever it finds: each test
// that fails marks the source faulty, each that a quirk lets pass marks it
// sound again, so the last of them decides.
constexpr bool stops_at_failure(Chain reader) { return reader != Chain::retarget; }

// How a reader judges a whole source by its rules: the first failing rule
// that no later quirk cleared refuses it; else the last rule a quirk let
// pass (whose verdict stands for the reader's) decides, with the first
// failure that quirk cleared, if any, which still refuses the source where
// the quirk does not apply (a zero marker at a target that is no Conax /
// SX one). `found` answers each rule with what the source has there
// (nullopt: the rule does not apply, as the marker of a source too short
// to have one).
struct SourceVerdict {
  const SourceRule* failed = nullptr;
  const SourceRule* passed_by_quirk = nullptr;
  const SourceRule* cleared = nullptr;
  std::uint32_t found = 0;  // at `failed`, else at `passed_by_quirk`
};

template <typename Found>
SourceVerdict judge_source(std::span<const SourceRule> rules, Found found, bool conax_target = false) {
  SourceVerdict v;
  for (const SourceRule& r : rules) {
    const std::optional<std::uint32_t> f = found(r);
    if (!f) continue;
    const Outcome outcome = judge(r, *f, conax_target);
    if (outcome == Outcome::passed) continue;
    if (outcome == Outcome::failed) {
      if (v.failed == nullptr) {
        v.failed = &r;
        v.found = *f;
      }
      if (stops_at_failure(r.reader)) break;
      continue;
    }
    v.passed_by_quirk = &r;
    v.cleared = v.failed;
    v.failed = nullptr;
    v.found = *f;
  }
  return v;
}

}  // namespace brovik
