// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped "Default.bin" and the table it is generated from.
#include <gtest/gtest.h>

#include "default_bin_table.h"
#include "imagekit/image_file.h"
#include "convert/pid_to_otv/pid_source.h"
#include "convert/pid_to_otv/satellite_names.h"
#include "formats/satellites.h"

namespace brovik {
namespace {

using imagekit::Bytes;

// Checks the generated template byte by byte and then the code that produces such a file from a
// text table. The first two tests read the shipped file and the compiled-in name list, so names,
// record numbers and satellite codes have to agree. The others feed text through parse_table(),
// which converts the names to Windows-1252, and hand the result to make_default_bin(). Rejected
// tables are run as parameters, each with its exact message.
TEST(DefaultBin, HoldsTwentySevenNumberedRecordsAndSixteenZeroBytes) {
  const Bytes b = test::default_bin();
  ASSERT_EQ(b.size(), 1312u);
  for (std::size_t r = 0; r < 27; ++r) {
    const std::string& name = test::kDefaultSatelliteNames[r];
    // A record is its number in byte 0, the name from byte 1 and zeros up to byte 47, so a name
    // must stay under 48 bytes for the copy to fit.
    Bytes expected(48, 0);
    expected[0] = static_cast<std::uint8_t>(r + 1);
    std::copy(name.begin(), name.end(), expected.begin() + 1);
    EXPECT_EQ(test::slice(b, 48 * r, 48), expected) << "record " << r + 1;
  }
  // The records end at 27 * 48 = 1296, and 16 more bytes make up the 1312.
  EXPECT_EQ(test::slice(b, 27 * 48, 16), Bytes(16, 0));
}

TEST(DefaultBin, NamesTheSatellitesOfTheOtvCodesInTheirRecords) {
  // Record n holds the satellite of OTV satellite code n, as the PID
  // numbering names it.
  for (std::size_t code = 1; code <= 25; ++code) {
    const sat::Satellite* satellite = sat::satellite_of_code(static_cast<std::uint8_t>(code));
    // Has to be an ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(satellite, nullptr) << "code " << code;
    EXPECT_EQ(test::kDefaultSatelliteNames[code - 1], satellite->name) << "code " << code;
  }
}

TEST(DefaultBinTable, ConvertsUtf8NamesToWindows1252) {
  std::string out;
  // C3 BC becomes FC, C2 B0 becomes B0 and E2 82 AC, the euro sign, becomes 80. The literal is
  // split before "E" because a hex escape would take the E as a further digit.
  ASSERT_TRUE(default_bin::utf8_to_cp1252("T\xC3\xBCrksat 42\xC2\xB0" "E \xE2\x82\xAC", out));
  EXPECT_EQ(out, "T\xFCrksat 42\xB0" "E \x80");
  EXPECT_FALSE(default_bin::utf8_to_cp1252("\xE4\xB8\xAD", out));  // no Windows-1252 byte
  EXPECT_FALSE(default_bin::utf8_to_cp1252("A\xC3", out));          // cut off
  EXPECT_FALSE(default_bin::utf8_to_cp1252("\xFF", out));
}

std::string table_of(int records, const std::string& name = "Sat") {
  std::string t = "# comment\n\n";
  for (int r = 1; r <= records; ++r) t += std::to_string(r) + " | " + name + " | 1.0 E\n";
  return t;
}

TEST(DefaultBinTable, AcceptsTwentySevenRecordsInOrder) {
  std::vector<std::string> names;
  std::string error;
  ASSERT_TRUE(default_bin::parse_table(table_of(27, "Eutelsat W4 36\xC2\xB0" "E"), names, error)) << error;
  ASSERT_EQ(names.size(), 27u);
  EXPECT_EQ(names[26], "Eutelsat W4 36\xB0" "E");
  const auto bytes = default_bin::make_default_bin(names);
  ASSERT_EQ(bytes.size(), 1312u);
  // The last record starts at 48 * 26 = 1248 with its own number, followed by the name.
  EXPECT_EQ(bytes[48 * 26], 27);
  EXPECT_EQ(bytes[48 * 26 + 1], 'E');
}

struct BadTable {
  const char* name;
  std::string text;
  std::string error;
};
void PrintTo(const BadTable& c, std::ostream* os) { *os << c.name; }

class DefaultBinBadTable : public ::testing::TestWithParam<BadTable> {};

TEST_P(DefaultBinBadTable, IsRejectedWithTheLineAndTheFault) {
  std::vector<std::string> names;
  std::string error;
  EXPECT_FALSE(default_bin::parse_table(GetParam().text, names, error));
  // The whole message is compared, so a change of wording in the parser has to be repeated in the
  // cases below.
  EXPECT_EQ(error, GetParam().error);
}

// The long name has 22 characters, one over the limit. Too few records show only at the end of the
// table, so that message carries no line number.
INSTANTIATE_TEST_SUITE_P(
    Tables, DefaultBinBadTable,
    ::testing::Values(BadTable{"TooFewRecords", table_of(26), "the table has 26 records, not 27"},
                      BadTable{"TooManyRecords", table_of(28), "line 30: more than 27 records"},
                      BadTable{"NumberOutOfOrder", "2 | Sat | 1.0 E\n", "line 1: expected record number 1"},
                      BadTable{"MissingColumn", "1 | Sat\n", "line 1: expected \"number | name | position\""},
                      BadTable{"NameTooLong", "1 | 1234567890123456789012 | x\n",
                               "line 1: the name must have 1 to 21 characters"},
                      BadTable{"EmptyName", "1 |  | x\n", "line 1: the name must have 1 to 21 characters"},
                      BadTable{"NameOutsideWindows1252", "1 | \xE4\xB8\xAD | x\n",
                               "line 1: the name has a character without a Windows-1252 byte"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace brovik
