// SPDX-License-Identifier: GPL-3.0-or-later
// Every operation on every format and form, on the small fixtures: what the
// written bytes hold at their literal offsets (the slots' names and types,
// the counts, the Conax / SX running numbers, both checks recomputed by the
// test's own sums), that nothing outside the table, the counts and the
// check slots changed, and that undoing the operation gives the opened
// bytes again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "edit/document.h"
#include "edit/edit_fixtures.h"
#include "imagekit/otv_image.h"
#include "imagekit/otv_layouts.h"
#include "imagekit/pid_image.h"
#include "support/max71_expect.h"

namespace brovik::test {
namespace {

using edit::Document;
using edit::Outcome;

// A format or form, with its bytes at literal offsets.
struct Form {
  const char* name;
  ServiceFormat format;
  std::function<Bytes()> make;
  std::size_t first;        // offset of the first record
  std::size_t record;       // record size
  std::size_t slots;        // slots of the table (0: the file's records)
  std::size_t name_at;      // name field within a record
  std::size_t type_at;      // type byte within a record
  long services_at, tv_at, radio_at;  // counts; -1: none
  long checked;             // bytes the checks cover (OTV and v7.1 words, PID), -1: no checks
  bool tv_first;            // the TV list comes first (PID-bin), else slots as the fixture has them
  bool numbered;            // running numbers at +0
};

Bytes zero_checks(Bytes b, long word_at) {
  b[10] = b[11] = 0;
  b[static_cast<std::size_t>(word_at)] = b[static_cast<std::size_t>(word_at) + 1] = 0;
  return b;
}

// The checks as the test computes them: WordCheck over offsets 12 (14 for
// v7.1) to the word before the last with the last word zero, then the
// ByteCheck.
void expect_checks(const Form& f, const Bytes& b) {
  if (f.checked < 0) return;
  const auto size = static_cast<std::size_t>(f.checked);
  const long word_at = f.checked - 2;
  std::uint16_t word = 0, byte = 0;
  switch (f.format) {
    case ServiceFormat::pid:
      word = imagekit::pid_word_check_of(zero_checks(b, word_at));
      byte = imagekit::pid_byte_check_of(b);
      break;
    case ServiceFormat::v71:
      word = max71_word_check_of(zero_checks(b, word_at));
      byte = max71_byte_check_of(b);
      break;
    default:
      word = imagekit::otv_word_check_of(b, size);
      byte = imagekit::otv_byte_check_of(b, size);
      break;
  }
  EXPECT_EQ(imagekit::be16_at(b, size - 2), word) << "WordCheck";
  EXPECT_EQ(imagekit::be16_at(b, 10), byte) << "ByteCheck";
}

const std::vector<Form>& forms() {
  static const std::vector<Form> all = {
      {"OTV standard", ServiceFormat::otv_standard, [] { return otv_standard_fixture(); }, 16, 32, 2000, 3, 2, 115402,
       115394, 115396, 115420, false, false},
      {"OTV later", ServiceFormat::otv_later, otv_later_fixture, 16, 32, 2000, 3, 2, 115354, 115346, 115348, 115372,
       false, false},
      {"OTV Conax / SX", ServiceFormat::otv_conax_sx, otv_conax_sx_fixture, 48, 32, 2000, 3, 2, 115402, 115394, 115396,
       115428, false, true},
      {"OTV Conax standard", ServiceFormat::otv_conax_standard, otv_conax_standard_fixture, 16, 32, 2000, 3, 2, 115402,
       115394, 115396, 115428, false, false},
      {"PID", ServiceFormat::pid, pid_fixture, 8040, 52, 2000, 0, 22, 8026, 8028, 8030, 112042, true, false},
      {"v7.1", ServiceFormat::v71, v71_fixture, 16, 32, 2000, 4, 27, 87138, 87130, 87132, 87162, false, false},
      {"dbox", ServiceFormat::dbox_list, [] { return dbox_fixture(); }, 0, 64, 0, 32, 27, -1, -1, -1, -1, false, false},
  };
  return all;
}

std::string name_at(const Form& f, const Bytes& b, std::size_t slot) {
  const std::size_t at = f.first + slot * f.record + f.name_at;
  std::string s(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + (f.record == 64 ? 20 : 21)));
  while (!s.empty() && s.back() == '\0') s.pop_back();
  return s;
}

std::uint32_t id_of(const Document& d, const std::string& name) {
  for (std::uint32_t id = 0; id < d.entries().size(); ++id)
    if (d.entries()[id].name == name) return id;
  ADD_FAILURE() << "no service " << name;
  return 0;
}

// One operation and what it leaves, slot by slot, for the interleaved
// forms and for the PID-bin image (TV list first).
struct Operation {
  const char* name;
  std::function<Outcome(Document&)> run;
  std::vector<std::string> interleaved;
  std::vector<std::string> tv_first;
  unsigned tv, radio;
};

const std::vector<Operation>& operations() {
  static const std::vector<Operation> all = {
      {"move one radio service to place 1",
       [](Document& d) {
         const std::uint32_t ids[] = {id_of(d, "Antenne")};
         return d.move(ids, 1);
       },
       {"ZDF", "Antenne", "arte", "Bayern 3", "\xC4rger TV"},
       {"ZDF", "arte", "\xC4rger TV", "Antenne", "Bayern 3"}, 3, 2},
      {"move two TV services to place 1, in their list's order",
       [](Document& d) {
         const std::uint32_t ids[] = {id_of(d, "\xC4rger TV"), id_of(d, "arte")};
         return d.move(ids, 1);
       },
       {"arte", "Bayern 3", "\xC4rger TV", "Antenne", "ZDF"},
       {"arte", "\xC4rger TV", "ZDF", "Bayern 3", "Antenne"}, 3, 2},
      {"move past the end lands last",
       [](Document& d) {
         const std::uint32_t ids[] = {id_of(d, "ZDF")};
         return d.move(ids, 99);
       },
       {"arte", "Bayern 3", "\xC4rger TV", "Antenne", "ZDF"},
       {"arte", "\xC4rger TV", "ZDF", "Bayern 3", "Antenne"}, 3, 2},
      {"rename",
       [](Document& d) { return d.rename(id_of(d, "ZDF"), "ZDF HD"); },
       {"ZDF HD", "Bayern 3", "arte", "Antenne", "\xC4rger TV"},
       {"ZDF HD", "arte", "\xC4rger TV", "Bayern 3", "Antenne"}, 3, 2},
      {"delete one TV service",
       [](Document& d) {
         const std::uint32_t ids[] = {id_of(d, "arte")};
         return d.remove(ids);
       },
       {"ZDF", "Bayern 3", "Antenne", "\xC4rger TV", ""},
       {"ZDF", "\xC4rger TV", "Bayern 3", "Antenne", ""}, 2, 2},
      {"delete one of each list",
       [](Document& d) {
         const std::uint32_t ids[] = {id_of(d, "Bayern 3"), id_of(d, "ZDF")};
         return d.remove(ids);
       },
       {"arte", "Antenne", "\xC4rger TV", "", ""},
       {"arte", "\xC4rger TV", "Antenne", "", ""}, 2, 1},
      {"sort TV by name, accents folded",
       [](Document& d) { return d.sort_by_name(ServiceList::tv); },
       {"\xC4rger TV", "Bayern 3", "arte", "Antenne", "ZDF"},
       {"\xC4rger TV", "arte", "ZDF", "Bayern 3", "Antenne"}, 3, 2},
      {"sort radio, then the opened order again",
       [](Document& d) {
         d.sort_by_name(ServiceList::radio);
         return d.original_order(ServiceList::radio);
       },
       {"ZDF", "Bayern 3", "arte", "Antenne", "\xC4rger TV"},
       {"ZDF", "arte", "\xC4rger TV", "Bayern 3", "Antenne"}, 3, 2},
      {"reference order: case and end blanks ignored, the others follow",
       [](Document& d) {
         return d.apply_reference({{"antenne  ", false, 0, false, 0}, {"ARTE", false, 0, false, 0}});
       },
       {"arte", "Antenne", "ZDF", "Bayern 3", "\xC4rger TV"},
       {"arte", "ZDF", "\xC4rger TV", "Antenne", "Bayern 3"}, 3, 2},
  };
  return all;
}

// Offsets a change may touch: the table, the counts, the check slots.
std::vector<bool> may_change(const Form& f, std::size_t size) {
  std::vector<bool> may(size, false);
  const std::size_t end = f.slots > 0 ? f.first + f.slots * f.record : size;
  for (std::size_t i = f.first; i < end && i < size; ++i) may[i] = true;
  for (const long at : {f.services_at, f.tv_at, f.radio_at, f.checked - 2, f.checked < 0 ? -1L : 10L})
    if (at >= 0) may[static_cast<std::size_t>(at)] = may[static_cast<std::size_t>(at) + 1] = true;
  return may;
}

class EveryForm : public ::testing::TestWithParam<std::size_t> {};

TEST_P(EveryForm, EachOperationWritesItsSlotsCountsNumbersAndChecks) {
  const Form& f = forms()[GetParam()];
  const Bytes opened = f.make();
  for (const Operation& op : operations()) {
    SCOPED_TRACE(std::string(f.name) + ": " + op.name);
    Document d(opened, f.format);
    ASSERT_EQ(d.disagreement(), "");
    d.unlock_places();
    const Outcome out = op.run(d);
    ASSERT_EQ(out.refusal, "");
    ASSERT_TRUE(out.changed);
    const Bytes b = d.bytes();
    const std::vector<std::string>& names = f.tv_first ? op.tv_first : op.interleaved;
    const std::size_t left = static_cast<std::size_t>(op.tv + op.radio);
    if (f.slots == 0) {
      ASSERT_EQ(b.size(), left * 64) << "a dbox list loses the records deleted";
    } else {
      ASSERT_EQ(b.size(), opened.size());
    }
    for (std::size_t k = 0; k < left; ++k) {
      EXPECT_EQ(name_at(f, b, k), names[k]) << "slot " << k;
      const std::uint8_t type = b[f.first + k * f.record + f.type_at];
      EXPECT_EQ(f.format == ServiceFormat::pid ? k >= op.tv : type == 2,
                names[k] == "Bayern 3" || names[k] == "Antenne")
          << "type of slot " << k;
    }
    if (f.slots > 0) {
      // Zero, but for the running number the layout gives every slot.
      for (std::size_t k = left; k < 5; ++k)
        for (std::size_t i = f.numbered ? 2 : 0; i < f.record; ++i)
          EXPECT_EQ(b[f.first + k * f.record + i], 0) << "freed slot " << k << " byte " << i;
    }
    if (f.services_at >= 0) {
      EXPECT_EQ(imagekit::be16_at(b, static_cast<std::size_t>(f.services_at)), left);
      EXPECT_EQ(imagekit::be16_at(b, static_cast<std::size_t>(f.tv_at)), op.tv);
      EXPECT_EQ(imagekit::be16_at(b, static_cast<std::size_t>(f.radio_at)), op.radio);
    }
    if (f.numbered) {
      // 1 for the first, n + 1 after TV, 1 after radio, 0 after an empty slot.
      std::uint16_t n = 1;
      for (std::size_t k = 0; k < 2000; ++k) {
        const std::size_t r = f.first + k * f.record;
        ASSERT_EQ(imagekit::be16_at(b, r), n) << "running number of slot " << k;
        n = b[r + 2] == 2 ? 1 : b[r + 2] == 0 ? 0 : static_cast<std::uint16_t>(n + 1);
      }
    }
    expect_checks(f, b);
    if (f.slots > 0) {
      const std::vector<bool> may = may_change(f, b.size());
      for (std::size_t i = 0; i < b.size(); ++i) {
        if (may[i]) continue;
        ASSERT_EQ(b[i], opened[i]) << "offset " << i << " lies outside what an edit may change";
      }
    }
    while (d.can_undo()) d.undo();
    EXPECT_EQ(d.bytes(), opened);
  }
}

INSTANTIATE_TEST_SUITE_P(Edit, EveryForm, ::testing::Range<std::size_t>(0, 7), [](const auto& param_info) {
  std::string s = forms()[param_info.param].name;
  for (char& c : s)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return s;
});

TEST(ConaxSxNumbers, ADeleteNumbersTheSlotsAfresh) {
  // Types 1 2 1 2 3 number 1 2 1 2 1, the empty slot after them 2, the rest 0;
  // without arte (types 1 2 2 3): 1 2 1 1 2, then 0.
  Document d(otv_conax_sx_fixture(), ServiceFormat::otv_conax_sx);
  const Bytes opened = d.bytes();
  const std::uint16_t before[] = {1, 2, 1, 2, 1, 2, 0, 0};
  for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(imagekit::be16_at(opened, 48 + 32 * k), before[k]) << k;
  const std::uint32_t arte[] = {id_of(d, "arte")};
  ASSERT_TRUE(d.remove(arte).changed);
  const Bytes b = d.bytes();
  const std::uint16_t after[] = {1, 2, 1, 1, 2, 0, 0, 0};
  for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(imagekit::be16_at(b, 48 + 32 * k), after[k]) << k;
  EXPECT_EQ(imagekit::be16_at(b, 1999 * 32 + 48), 0);
}

TEST(ConaxStandardNumbers, StayZero) {
  Document d(otv_conax_standard_fixture(), ServiceFormat::otv_conax_standard);
  ASSERT_TRUE(d.sort_by_name(ServiceList::tv).changed);
  const Bytes b = d.bytes();
  for (std::size_t k = 0; k < 2000; ++k) ASSERT_EQ(imagekit::be16_at(b, 16 + 32 * k), 0) << k;
}

TEST(RenamePadding, APaddedNameKeepsItsPadding) {
  // ZDF padded with blanks, arte with zero bytes; renames pad as they did.
  Bytes b = otv_standard_fixture();
  for (std::size_t i = 16 + 3 + 3; i < 16 + 3 + 22; ++i) b[i] = ' ';
  imagekit::store_otv_checks(b, b.size());
  Document d(b, ServiceFormat::otv_standard);
  EXPECT_EQ(d.name(id_of(d, "ZDF")), "ZDF");
  ASSERT_TRUE(d.rename(id_of(d, "ZDF"), "3sat").changed);
  ASSERT_TRUE(d.rename(id_of(d, "arte"), "ARTE HD").changed);
  const Bytes out = d.bytes();
  EXPECT_EQ(std::string(out.begin() + 19, out.begin() + 41), std::string("3sat").append(18, ' '));
  EXPECT_EQ(std::string(out.begin() + 16 + 64 + 3, out.begin() + 16 + 64 + 25),
            std::string("ARTE HD").append(15, '\0'));
  // A name that fills its field pads with zero bytes when it gets shorter.
  ASSERT_TRUE(d.rename(id_of(d, "Bayern 3"), std::string(22, 'B')).changed);
  ASSERT_TRUE(d.rename(id_of(d, "Bayern 3"), "B").changed);
  const Bytes shorter = d.bytes();
  EXPECT_EQ(std::string(shorter.begin() + 48 + 3, shorter.begin() + 48 + 25), std::string("B").append(21, '\0'));
}

TEST(RenameRefusals, TooLongEmptyOrWithControlBytes) {
  Document d(pid_fixture(), ServiceFormat::pid);
  const std::uint32_t zdf = id_of(d, "ZDF");
  EXPECT_EQ(d.rename(zdf, std::string(23, 'x')).refusal, "Der Name ist zu lang: 23 Zeichen, h\xF6" "chstens 22");
  EXPECT_EQ(d.rename(zdf, std::string(22, 'x')).refusal, "");
  EXPECT_EQ(d.rename(zdf, "   ").refusal, "Der Name ist leer");
  EXPECT_EQ(d.rename(zdf, "a\x1B[31m").refusal, "Der Name enth\xE4lt ein Steuerzeichen");
  Document v(v71_fixture(), ServiceFormat::v71);
  EXPECT_EQ(v.rename(id_of(v, "ZDF"), std::string(22, 'x')).refusal,
            "Der Name ist zu lang: 22 Zeichen, h\xF6"
            "chstens 21");
  Document x(dbox_fixture(), ServiceFormat::dbox_list);
  EXPECT_EQ(x.rename(id_of(x, "ZDF"), std::string(21, 'x')).refusal,
            "Der Name ist zu lang: 21 Zeichen, h\xF6"
            "chstens 20");
}

TEST(Refusals, IdsPlacesAndLists) {
  Document d(otv_standard_fixture(), ServiceFormat::otv_standard);
  const std::uint32_t zdf = id_of(d, "ZDF"), bayern = id_of(d, "Bayern 3");
  const std::uint32_t both[] = {zdf, bayern}, twice[] = {zdf, zdf}, unknown[] = {77};
  EXPECT_EQ(d.move(both, 1).refusal,
            "Die Services stehen nicht in einer Liste: verschoben wird nur innerhalb einer Liste");
  EXPECT_EQ(d.move(twice, 1).refusal, "Ein Service ist zweimal genannt");
  EXPECT_EQ(d.remove(unknown).refusal, "Diesen Service gibt es nicht (mehr)");
  EXPECT_EQ(d.move(std::span<const std::uint32_t>(), 1).refusal, "Kein Service gew\xE4hlt");
  const std::uint32_t one[] = {zdf};
  EXPECT_EQ(d.move(one, 0).refusal, "Platz 0 gibt es nicht: die Pl\xE4tze z\xE4hlen ab 1");
  ASSERT_TRUE(d.remove(one).changed);
  EXPECT_EQ(d.rename(zdf, "x").refusal, "Diesen Service gibt es nicht (mehr)");
  EXPECT_FALSE(d.can_redo());
  EXPECT_FALSE(d.move(std::span<const std::uint32_t>(one), 1).changed);
}

TEST(Bouquets, PlacesLockedUntilUnlockedRenamingAllowed) {
  for (const auto& [bytes, format] : {std::pair{otv_standard_fixture(2), ServiceFormat::otv_standard},
                                      std::pair{v71_fixture(), ServiceFormat::v71}}) {
    Document d(bytes, format);
    ASSERT_TRUE(d.names_bouquets());
    ASSERT_TRUE(d.places_locked());
    const std::uint32_t one[] = {id_of(d, "ZDF")};
    EXPECT_NE(d.move(one, 2).refusal, "");
    EXPECT_NE(d.remove(one).refusal, "");
    EXPECT_NE(d.sort_by_name(ServiceList::tv).refusal, "");
    EXPECT_NE(d.original_order(ServiceList::tv).refusal, "");
    EXPECT_NE(d.apply_reference({{"arte", false, 0, false, 0}}).refusal, "");
    EXPECT_TRUE(d.rename(one[0], "ZDF HD").changed);
    d.unlock_places();
    EXPECT_TRUE(d.move(one, 2).changed);
  }
  Document plain(otv_standard_fixture(0), ServiceFormat::otv_standard);
  EXPECT_FALSE(plain.places_locked());
}

TEST(DboxLists, ARecordWithoutATypeOfItsOwnKeepsItsList) {
  // Types 1 2 3 2 1: the third record (3) is radio, after the radio record
  // before it. Moving it first in radio would put it behind a TV record.
  Document d(dbox_fixture({1, 2, 3, 2, 1}), ServiceFormat::dbox_list);
  EXPECT_EQ(d.entries()[2].list, ServiceList::radio);
  const std::uint32_t arte[] = {2};
  const Outcome out = d.move(arte, 1);
  EXPECT_NE(out.refusal, "");
  EXPECT_FALSE(d.can_undo());
  // Behind another radio record it may go.
  const std::uint32_t antenne[] = {3};
  EXPECT_EQ(d.move(antenne, 1).refusal, "");
  // Records before the first typed one are in no list and stay first.
  Document lead(dbox_fixture({3, 1, 2, 0, 1}), ServiceFormat::dbox_list);
  EXPECT_EQ(lead.entries()[0].list, ServiceList::none);
  EXPECT_EQ(lead.list(ServiceList::tv).size(), 2u);
  EXPECT_EQ(lead.list(ServiceList::radio).size(), 2u);
  EXPECT_TRUE(lead.sort_by_name(ServiceList::tv).changed);
  EXPECT_EQ(lead.bytes()[27], 3);
}

TEST(History, UndoRedoAndABranch) {
  Document d(otv_standard_fixture(), ServiceFormat::otv_standard);
  const Bytes opened = d.bytes();
  EXPECT_EQ(d.serial(), 0u);
  ASSERT_TRUE(d.sort_by_name(ServiceList::tv).changed);
  const Bytes sorted = d.bytes();
  const std::uint64_t after_sort = d.serial();
  ASSERT_TRUE(d.rename(0, "Eins").changed);
  EXPECT_EQ(d.undo(), "\"ZDF\" hei\xDFt jetzt \"Eins\"");
  EXPECT_EQ(d.bytes(), sorted);
  EXPECT_EQ(d.serial(), after_sort);
  EXPECT_EQ(d.undo(), "TV nach Namen sortiert");
  EXPECT_EQ(d.bytes(), opened);
  EXPECT_TRUE(d.pristine());
  EXPECT_EQ(d.redo(), "TV nach Namen sortiert");
  EXPECT_EQ(d.bytes(), sorted);
  // A new step drops what could have been redone.
  const std::uint32_t one[] = {1};
  ASSERT_TRUE(d.remove(one).changed);
  EXPECT_FALSE(d.can_redo());
  EXPECT_NE(d.serial(), after_sort);
  // An operation that changes nothing makes no step.
  EXPECT_FALSE(d.sort_by_name(ServiceList::tv).changed);
  d.undo();
  d.undo();
  EXPECT_FALSE(d.can_undo());
  EXPECT_EQ(d.bytes(), opened);
}

}  // namespace
}  // namespace brovik::test
