// SPDX-License-Identifier: GPL-3.0-or-later
// The target table, pinned with the literal files, lines and bytes the
// boxes and the users expect.
#include "formats/target_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>

namespace brovik {
namespace {

using otv::Form;

// Asks target_of for each value a byte can hold, so a number without a row is tried too and has to
// come back as not taken. The counter is an int because a std::uint8_t would wrap from 255 to 0
// and the loop would not end.
std::set<int> typed_numbers_taken_by(Chain chain) {
  std::set<int> typed;
  for (int n = 0; n <= 255; ++n)
    if (target_of(static_cast<std::uint8_t>(n), chain).taken) typed.insert(n);
  return typed;
}

// Pins the whole set for each chain, so a number taken by mistake fails as well as one left out.
// 60 has no menu line, yet two chains take it.
TEST(TargetTable, EachChainTakesTheNumbersItRunsFor) {
  EXPECT_EQ(typed_numbers_taken_by(Chain::otv_to_easy), (std::set<int>{1}));
  EXPECT_EQ(typed_numbers_taken_by(Chain::same_format), (std::set<int>{1}));
  EXPECT_EQ(typed_numbers_taken_by(Chain::pid_to_otv), (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 60}));
  EXPECT_EQ(typed_numbers_taken_by(Chain::retarget), (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 60}));
  // The rows 6, 11 and 12, which pid_to_otv and retarget take, are absent here, and so is 60.
  EXPECT_EQ(typed_numbers_taken_by(Chain::fake_onid), (std::set<int>{2, 3, 4, 5, 7, 8, 9, 10, 13}));
  EXPECT_EQ(typed_numbers_taken_by(Chain::dbox), (std::set<int>{2, 7, 9, 13}));
  EXPECT_EQ(typed_numbers_taken_by(Chain::v71), (std::set<int>{14}));
  // A number without a row gives a null pointer. The numbers tried lie beside the ends of the
  // table's two ranges, 1 to 14 and 60, and at the top of a byte.
  for (const int n : {0, 15, 59, 61, 255}) EXPECT_EQ(find_target_row(static_cast<std::uint8_t>(n)), nullptr) << n;
}

// The source and the typed number together must leave one chain at most. Row 1, for example, is
// taken by otv_to_easy and by same_format, which is allowed because they belong to sources 1 and
// 2. A chain for any source must share its rows with no other chain.
TEST(TargetTable, ARowIsTakenByOneChainOfEachSource) {
  for (const TargetRow& row : kTargetRows) {
    for (const ChainSource& a : kChainSources) {
      for (const ChainSource& b : kChainSources) {
        // A chain does not compete with itself, and two chains compete for a row only when both
        // take it. Each remaining pair comes up twice, once in either order, which changes nothing
        // in the result.
        if (a.chain == b.chain || !row.of(a.chain).taken || !row.of(b.chain).taken) continue;
        EXPECT_FALSE(a.any_source || b.any_source || a.source == b.source) << int(row.typed);
      }
    }
  }
}

// The one choice of the main flow and of `brovik convert`: which chain runs
// for a typed number at a source number, and for which menu rows none does.
TEST(TargetTable, TheChainForARowAtASource) {
  // No value for the chain means that nothing runs. Sources 0 and 4 show that the v7.1 chain is
  // not bound to a source number: 4 gets a chain for row 14 but none for row 2.
  const struct {
    int source;
    int typed;
    std::optional<Chain> chain;
  } cases[] = {
      {1, 1, Chain::otv_to_easy}, {1, 6, Chain::retarget},    {1, 60, Chain::retarget}, {1, 14, Chain::v71},
      {2, 1, Chain::same_format}, {2, 13, Chain::pid_to_otv}, {3, 7, Chain::fake_onid}, {3, 1, std::nullopt},
      {6, 2, Chain::dbox},        {6, 3, std::nullopt},       {6, 14, Chain::v71},      {6, 60, std::nullopt},
      {4, 2, std::nullopt},       {4, 14, Chain::v71},        {0, 14, Chain::v71},
  };
  // The row pointer is dereferenced without a test, so a case added here needs a typed number that
  // has a row: 1 to 14 or 60.
  for (const auto& c : cases) {
    EXPECT_EQ(chain_for(*find_target_row(static_cast<std::uint8_t>(c.typed)), static_cast<std::uint8_t>(c.source)),
              c.chain)
        << c.source << " -> " << c.typed;
  }
  // Goes through the menu rows 1 to 14; 60 is left out because it can be typed but has no menu
  // line.
  const auto rows_without_chain = [](int source) {
    std::set<int> rows;
    for (int n = 1; n <= 14; ++n)
      if (!chain_for(*find_target_row(static_cast<std::uint8_t>(n)), static_cast<std::uint8_t>(source))) rows.insert(n);
    return rows;
  };
  EXPECT_EQ(rows_without_chain(1), (std::set<int>{}));
  EXPECT_EQ(rows_without_chain(2), (std::set<int>{}));
  // This is what remains of 1 to 14 without the nine rows of fake_onid and without 14, which the
  // v7.1 chain takes at any source. For source 6 the same sum starts from the four rows of dbox.
  EXPECT_EQ(rows_without_chain(3), (std::set<int>{1, 6, 11, 12}));
  EXPECT_EQ(rows_without_chain(6), (std::set<int>{1, 3, 4, 5, 6, 8, 10, 11, 12}));
}

// What a source can become: the v7.1 chain runs for every source but
// takes an OTV-bin alone, so its row is offered to sources 1 and 3 only; a
// PID-bin does not become the Easy image it already is.
TEST(TargetTable, WhatASourceIsOffered) {
  // Same walk as in the test before, but with offered() in place of chain_for(). The two answers
  // differ on purpose: a row can have a chain at a source and still not be offered there.
  const auto offered_rows = [](int source) {
    std::set<int> rows;
    for (int n = 1; n <= 14; ++n)
      if (offered(*find_target_row(static_cast<std::uint8_t>(n)), static_cast<std::uint8_t>(source))) rows.insert(n);
    return rows;
  };
  EXPECT_EQ(offered_rows(1), (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
  // Rows 1 and 14 both have a chain at source 2, but neither is offered.
  EXPECT_EQ(offered_rows(2), (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  EXPECT_EQ(offered_rows(3), (std::set<int>{2, 3, 4, 5, 7, 8, 9, 10, 13, 14}));
  // These are the rows of dbox alone. Row 14 has a chain at source 6 as well, yet it is not
  // offered.
  EXPECT_EQ(offered_rows(6), (std::set<int>{2, 7, 9, 13}));
}

// The menu lines form columns: the number right-aligned in four characters, then " - ", then the
// text filled up with blanks, so that "bin-File" ends at character 51 in each line.
TEST(TargetTable, MenuLinesAndNamesInNumberOrder) {
  // In the order of the row numbers: the name of row n stands at index n - 1. Moving an entry
  // shifts the names the loop expects.
  const char* names[] = {"easy",     "matrix65", "mczap",  "matrix69", "jstv",   "conax",      "action",
                         "matrix70", "action03", "jstv31", "gsx2mb",   "gsx4mb", "matrix35cw", "max71"};
  for (std::uint8_t n = 1; n <= 14; ++n) {
    const TargetRow& row = *find_target_row(n);
    EXPECT_EQ(row.menu_line.size(), 51u) << int(n);
    // std::stoi skips the leading blanks, so "   6" and "  13" both read as their number.
    EXPECT_EQ(std::stoi(std::string(row.menu_line.substr(0, 4))), n);
    EXPECT_EQ(row.menu_line.substr(4, 3), " - ");
    EXPECT_TRUE(row.menu_line.ends_with("bin-File"));
    EXPECT_EQ(row.name, names[n - 1]);
    // The flag is set for row 1 alone. It does not say which rows fake_onid takes: 6, 11 and 12
    // are not taken by it either and carry no flag.
    EXPECT_EQ(row.hidden_for_fake_onid_source, n == 1);
  }
  EXPECT_EQ(find_target_row(6)->menu_line, "   6 - Matrix S Conax bis v0.3             bin-File");
  EXPECT_EQ(find_target_row(13)->menu_line, "  13 - Matrix CW ID35 SW0.1                bin-File");
  // Row 60 exists, but with an empty menu line and an empty name, so code that lists or looks up
  // rows by these has to expect empty ones.
  EXPECT_TRUE(find_target_row(60)->menu_line.empty());
  EXPECT_TRUE(find_target_row(60)->name.empty());
}

// The file and the result line are separate columns because the line may name the file differently
// from how it is written. works is false for targets that a chain takes although they do not work
// yet.
struct Line {
  int typed;
  Chain chain;
  const char* file;
  const char* result_line;  // "": none
  bool works;
};
// GoogleTest finds this function by the type of its argument and shows its text for a failing
// case; without it the bytes of the struct would be printed.
void PrintTo(const Line& l, std::ostream* os) { *os << "typed " << l.typed << " chain " << int(l.chain); }

class ResultLines : public ::testing::TestWithParam<Line> {};

// The first check is fatal: the remaining fields are compared only for a target the chain takes.
TEST_P(ResultLines, NameTheFileAsTheReportShowsIt) {
  const Line& l = GetParam();
  const ChainTarget t = target_of(static_cast<std::uint8_t>(l.typed), l.chain);
  ASSERT_TRUE(t.taken);
  EXPECT_EQ(t.file, l.file);
  EXPECT_EQ(t.result_line, l.result_line);
  EXPECT_EQ(t.works, l.works);
}

// The file depends on the chain as well as on the row: row 8 gives Matrix69.bin from pid_to_otv
// and fake_onid, but Matrix70w.bin from retarget. Do not derive the line from the file:
// Matrix70w.bin is reported as Matrix70.bin, Matrix35CW.bin as Matrix35.bin, and MAX_71.bin in
// other letter case. Row 60 is taken and counts as working, with no file and no line of its own.
INSTANTIATE_TEST_SUITE_P(Rows, ResultLines,
                         ::testing::Values(Line{1, Chain::otv_to_easy, "Easy.bin", "   -> Easy.bin <-", true},
                                           Line{14, Chain::v71, "MAX_71.bin", "   -> Max_71.bin <-", true},
                                           Line{2, Chain::dbox, "tmp.dvb", "   -> tmp.dvb <-", true},
                                           Line{13, Chain::dbox, "tmp.dvb", "   -> tmp.dvb <-", true},
                                           Line{2, Chain::pid_to_otv, "Matrix65.bin", "   -> Matrix65.bin <-", true},
                                           Line{8, Chain::pid_to_otv, "Matrix69.bin", "   -> Matrix69.bin <-", true},
                                           Line{8, Chain::retarget, "Matrix70w.bin", "   -> Matrix70.bin <-", true},
                                           Line{8, Chain::fake_onid, "Matrix69.bin", "   -> Matrix69.bin <-", true},
                                           Line{13, Chain::retarget, "Matrix35CW.bin", "   -> Matrix35.bin <-", true},
                                           Line{9, Chain::fake_onid, "Action.bin", "   -> Action.bin <-", true},
                                           Line{6, Chain::pid_to_otv, "Conax.bin", "   -> Conax.bin <-", false},
                                           Line{11, Chain::retarget, "GSX_2MB.bin", "   -> GSX_2MB.bin <-", false},
                                           Line{12, Chain::pid_to_otv, "GSX_4MB.bin", "   -> GSX_4MB.bin <-", false},
                                           Line{60, Chain::pid_to_otv, "", "", true},
                                           Line{60, Chain::retarget, "", "", true}));

TEST(TargetTable, TheLineOfATargetThatDoesNotWorkYet) { EXPECT_EQ(kNotWorkingYet, " funktioniert noch nicht!!!"); }

// The image a chain writes for a row, with the sizes and ranges of its
// form: the numbers of the three layouts as literals.
struct Image {
  // Also serves as the case's name in the test listing, so it has to be unique and made of
  // letters, digits and underscores; GoogleTest accepts no blanks or hyphens there.
  const char* name;
  int typed;
  Chain chain;
  std::int32_t size;  // the image its checks cover
  // length_low goes with the size: in all three layouts it is the low byte of the size less 16.
  // For 115420 that is 115404, or 0x1C2CC, hence 0xCC; 115372 gives 0x9C and 115428 gives 0xD4.
  std::uint8_t length_low, model, f1, f2, f3;
  // These explain the sizes: 115420 plus padding plus insert less cut_size gives the image's size
  // in every case below. The later layout is 115420 - 48 = 115372; ConaxRetargeted is 115420 + 8 +
  // 32 - 32 = 115428, and without insert and cut the padding alone leads to the same 115428.
  int padding, insert, cut_offset, cut_size;
  bool numbered;
  // image_words is half the size, as a word has two bytes. file_words can be larger: in the later
  // layout 57686 words are checked but 57710 written, 24 words or 48 bytes more, which is as much
  // as was cut.
  int image_words, file_words;
};
void PrintTo(const Image& i, std::ostream* os) { *os << i.name; }

class TargetImages : public ::testing::TestWithParam<Image> {};

// The table itself supplies the form, the model and the three format bytes; everything else is
// worked out from the form by the otv functions. A changed layout therefore shows up in all cases
// of that form, a changed table entry in its own case.
TEST_P(TargetImages, HoldTheBytesTheChainWritesAndTheirLayout) {
  const Image& c = GetParam();
  const ChainTarget t = target_of(static_cast<std::uint8_t>(c.typed), c.chain);
  ASSERT_TRUE(t.taken);
  // The size and the length byte do not identify the form: ConaxRetargeted and ConaxFromPid agree
  // in both, yet differ in insert, cut and numbered services.
  const Form form = t.image.form;
  EXPECT_EQ(otv::size_of(form), c.size);
  EXPECT_EQ(otv::length_low_of(form), c.length_low);
  EXPECT_EQ(t.image.model, c.model);
  EXPECT_EQ(t.image.format.f1, c.f1);
  EXPECT_EQ(t.image.format.f2, c.f2);
  EXPECT_EQ(t.image.format.f3, c.f3);
  EXPECT_EQ(otv::trailer_padding(form), c.padding);
  EXPECT_EQ(otv::insert_size(form), c.insert);
  EXPECT_EQ(otv::cut_of(form).offset, c.cut_offset);
  EXPECT_EQ(otv::cut_of(form).size, c.cut_size);
  EXPECT_EQ(otv::numbered_services(form), c.numbered);
  EXPECT_EQ(otv::checked_words(form), c.image_words);
  EXPECT_EQ(otv::written_words(form), c.file_words);
}

// The same row can get other bytes from another chain, so each pair is pinned by itself. Row 4 has
// model 0x37 from pid_to_otv and 0x34 from retarget, and for row 5 it is the other way round. Row
// 11 from pid_to_otv holds the same values as row 6 from that chain, while retarget gives it a
// model and format bytes of its own.
INSTANTIATE_TEST_SUITE_P(Rows, TargetImages,
                         ::testing::Values(Image{"Matrix65FromPid", 2, Chain::pid_to_otv, 115420, 0xCC, 0x37, 0x03,
                                                 0x07, 0x00, 0, 0, 0, 0, false, 57710, 57710},
                                           Image{"McZapFromPid", 3, Chain::pid_to_otv, 115420, 0xCC, 0x01, 0x03, 0x07,
                                                 0x00, 0, 0, 0, 0, false, 57710, 57710},
                                           Image{"McZapWithFakeOnids", 3, Chain::fake_onid, 115420, 0xCC, 0x01, 0x03,
                                                 0x07, 0x00, 0, 0, 0, 0, false, 57710, 57710},
                                           Image{"Matrix69FromPid", 4, Chain::pid_to_otv, 115420, 0xCC, 0x37, 0x03,
                                                 0x07, 0x00, 0, 0, 0, 0, false, 57710, 57710},
                                           Image{"Matrix69Retargeted", 4, Chain::retarget, 115420, 0xCC, 0x34, 0x03,
                                                 0x07, 0x00, 0, 0, 0, 0, false, 57710, 57710},
                                           Image{"JstvFromPid", 5, Chain::pid_to_otv, 115420, 0xCC, 0x34, 0x15, 0x06,
                                                 0x00, 0, 0, 0, 0, false, 57710, 57710},
                                           Image{"JstvRetargeted", 5, Chain::retarget, 115420, 0xCC, 0x37, 0x15, 0x06,
                                                 0x00, 0, 0, 0, 0, false, 57710, 57710},
                                           Image{"Matrix69FromPidInTheLaterLayout", 8, Chain::pid_to_otv, 115372, 0x9C,
                                                 0x37, 0x24, 0x09, 0x02, 0, 0, 115344, 48, false, 57686, 57710},
                                           Image{"Matrix70wRetargeted", 8, Chain::retarget, 115372, 0x9C, 0x34, 0x24,
                                                 0x09, 0x02, 0, 0, 115344, 48, false, 57686, 57710},
                                           Image{"Matrix69WithFakeOnids", 8, Chain::fake_onid, 115372, 0x9C, 0x34, 0x24,
                                                 0x09, 0x02, 0, 0, 115344, 48, false, 57686, 57710},
                                           Image{"Jstv31FromPid", 10, Chain::pid_to_otv, 115372, 0x9C, 0x34, 0x15, 0x10,
                                                 0x01, 0, 0, 115344, 48, false, 57686, 57710},
                                           Image{"CwWithFakeOnids", 13, Chain::fake_onid, 115372, 0x9C, 0x37, 0x03,
                                                 0x07, 0x00, 0, 0, 115344, 48, false, 57686, 57710},
                                           Image{"ConaxRetargeted", 6, Chain::retarget, 115428, 0xD4, 0x37, 0x09, 0x07,
                                                 0x01, 8, 32, 115299, 32, true, 57714, 57714},
                                           Image{"ConaxFromPid", 6, Chain::pid_to_otv, 115428, 0xD4, 0x37, 0x09, 0x07,
                                                 0x01, 8, 0, 0, 0, false, 57714, 57714},
                                           Image{"Gsx2MbRetargeted", 11, Chain::retarget, 115428, 0xD4, 0x01, 0x13,
                                                 0x11, 0x01, 8, 32, 115299, 32, true, 57714, 57714},
                                           Image{"Gsx2MbFromPid", 11, Chain::pid_to_otv, 115428, 0xD4, 0x37, 0x09, 0x07,
                                                 0x01, 8, 0, 0, 0, false, 57714, 57714},
                                           Image{"Gsx4MbRetargeted", 12, Chain::retarget, 115428, 0xD4, 0x37, 0x13,
                                                 0x11, 0x01, 8, 32, 115299, 32, true, 57714, 57714},
                                           // 60 typed in place of a row: the Conax bytes in the standard body.
                                           Image{"Code60TypedRetargeted", 60, Chain::retarget, 115428, 0xD4, 0x37, 0x09,
                                                 0x07, 0x01, 8, 0, 0, 0, false, 57714, 57714},
                                           Image{"Code60TypedFromPid", 60, Chain::pid_to_otv, 115428, 0xD4, 0x37, 0x09,
                                                 0x07, 0x01, 8, 0, 0, 0, false, 57714, 57714}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace brovik
