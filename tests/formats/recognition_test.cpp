// SPDX-License-Identifier: GPL-3.0-or-later
// The recognition of a file's format from its first bytes and its size,
// with header bytes written as literals.
#include "formats/recognition.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace brovik {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A header with offsets 1, 4 and 5 as given, then `rest` more bytes.
Bytes head(std::uint8_t b1, std::uint8_t b4, std::uint8_t b5, std::size_t rest = 58) {
  const std::uint8_t first[] = {0x12, b1, 0x00, 0x01, b4, b5, 0x2C, 0x37};
  Bytes h(sizeof first + rest, 0);
  for (std::size_t i = 0; i < sizeof first; ++i) h[i] = first[i];
  return h;
}

struct Case {
  const char* name;
  Bytes head;
  std::uint64_t size;
  FileKind kind;
  otv::Form form;
  Misfit misfit;
  std::uint8_t found;
  bool has_dbox_records;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

Bytes conax_sx_head() {
  Bytes h = head(0x34, 0xC2, 0xD4);
  h[49] = 0x01;  // the first service record, after 32 zero bytes, is numbered 1
  return h;
}

Bytes export_head() {
  Bytes h = head(0x34, 0xC2, 0xCC, 16 - 8 + 32);
  for (std::size_t i = 16; i < h.size(); ++i) h[i] = 0x41;
  return h;
}

class Recognition : public ::testing::TestWithParam<Case> {};

TEST_P(Recognition, FindsTheFormatOrWhyItIsNone) {
  const Case& c = GetParam();
  const FileFormat f = recognise_format(c.head, c.size);
  EXPECT_EQ(f.kind, c.kind);
  if (c.kind == FileKind::otv) {
    EXPECT_EQ(f.form, c.form);
  }
  EXPECT_EQ(f.misfit, c.misfit);
  EXPECT_EQ(f.found, c.found);
  EXPECT_EQ(f.has_dbox_records, c.has_dbox_records);
}

using F = otv::Form;
INSTANTIATE_TEST_SUITE_P(
    Files, Recognition,
    ::testing::Values(
        Case{"OtvStandard", head(0x34, 0xC2, 0xCC), 115420, FileKind::otv, F::standard, Misfit::none, 0, false},
        Case{"OtvLater", head(0x34, 0xC2, 0x9C), 115372, FileKind::otv, F::later, Misfit::none, 0, false},
        Case{"OtvConaxSx", conax_sx_head(), 115428, FileKind::otv, F::conax_sx, Misfit::none, 0, false},
        Case{"OtvConaxStandardBody", head(0x34, 0xC2, 0xD4), 115428, FileKind::otv, F::conax_standard, Misfit::none, 0,
             false},
        // Whatever the size says: the signature decides.
        Case{"OtvOfAnySize", head(0x34, 0xC2, 0xCC), 7000, FileKind::otv, F::standard, Misfit::none, 0, false},
        Case{"Pid", head(0x34, 0xB5, 0x9A), 112042, FileKind::pid, F::standard, Misfit::none, 0, false},
        Case{"V71", head(0x34, 0x54, 0x6A), 87162, FileKind::v71, F::standard, Misfit::none, 0, false},
        Case{"DboxExport", export_head(), 48, FileKind::dbox_export, F::standard, Misfit::none, 0, false},
        Case{"Empty", {}, 0, FileKind::unknown, F::standard, Misfit::empty, 0, false},
        Case{"NoHeader", Bytes{0x12, 0x34, 0x00}, 3, FileKind::unknown, F::standard, Misfit::no_header, 0, false},
        // No image, but whole 64-byte records: a dbox list candidate.
        Case{"Signature", head(0x35, 0xC2, 0xCC), 115420, FileKind::dbox_list, F::standard, Misfit::signature, 0x35,
             true},
        Case{"V71LengthByte", head(0x34, 0x55, 0x6A), 87162, FileKind::dbox_list, F::standard,
             Misfit::v71_length_byte, 0x55, true},
        Case{"LengthByte", head(0x34, 0xC2, 0x00), 115420, FileKind::dbox_list, F::standard, Misfit::length_byte, 0x00,
             true},
        Case{"LengthByteOfAShortFile", head(0x34, 0xC2, 0x00), 40, FileKind::unknown, F::standard,
             Misfit::length_byte, 0x00, false},
        // A whole 64-byte record: a dbox list candidate, with its misfit in
        // case its records fail the record test; bytes after the last
        // whole record do not count.
        Case{"DboxCandidate", head(0x00, 0x00, 0x00), 128, FileKind::dbox_list, F::standard, Misfit::signature, 0x00,
             true},
        Case{"DboxCandidateWithAPartialRecord", head(0x00, 0x00, 0x00), 64 + 63, FileKind::dbox_list, F::standard,
             Misfit::signature, 0x00, true},
        Case{"ShorterThanARecord", head(0x00, 0x00, 0x00), 63, FileKind::unknown, F::standard, Misfit::signature,
             0x00, false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace brovik
