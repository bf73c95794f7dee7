// SPDX-License-Identifier: GPL-3.0-or-later
#include "samples/channel_table.h"

#include <gtest/gtest.h>

#include <set>

namespace brovik::samples {
namespace {

// The literal mixes a comment, a blank line, a CRLF ending and a UTF-8 name, so one parse covers
// the tolerated input forms as well as the field values. Line state carries forward: a "tp" line
// belongs to the latest "sat", and a service to the latest "tp".
TEST(ChannelTable, ReadsSatellitesTransponderAndServicesWithTheirTransponderNumber) {
  const ParseResult r = parse_channel_table(
      "# comment\n"
      "sat astra\n"
      "tp 11836.50 H 27500 1 1101\n"
      "tv 28106 Das Erste\n"
      "\n"
      "sat tuerksat\n"
      "tp 11054 V 5925 1070 102\r\n"
      "radio 113 TRT T\xC3\xBCrk\xC3\xBC  \n"
      "nvod 16 Premiere Direkt\n"
      "text 28121 ARD Text\n");
  ASSERT_EQ(r.error, "");
  // Asserted rather than expected, because the indexing below would read past the end if a
  // transponder were missing.
  ASSERT_EQ(r.table.transponders.size(), 2u);
  const Transponder& a = r.table.transponders[0];
  EXPECT_EQ(a.satellite->otv_code, 2);
  EXPECT_EQ(a.satellite->pid_index, 8);
  // Frequencies are whole numbers in hundredths of a MHz: 11836.50 becomes 1183650, and 11054
  // without decimals becomes 1105400. The symbol rate is scaled by 100 in the same way, 27500 to
  // 2750000.
  EXPECT_EQ(a.frequency, 1183650u);
  EXPECT_FALSE(a.vertical);
  EXPECT_EQ(a.symbol_rate, 2750000u);
  EXPECT_EQ(a.onid, 1);
  EXPECT_EQ(a.tsid, 1101);
  const Transponder& t = r.table.transponders[1];
  EXPECT_EQ(t.satellite->otv_code, 23);
  EXPECT_EQ(t.satellite->pid_index, 0);
  EXPECT_EQ(t.frequency, 1105400u);
  EXPECT_TRUE(t.vertical);
  EXPECT_EQ(t.symbol_rate, 592500u);

  ASSERT_EQ(r.table.services.size(), 4u);
  EXPECT_EQ(r.table.services[0].name, "Das Erste");
  // Transponder numbers count from 1, so a service's record is transponders[number - 1].
  EXPECT_EQ(r.table.services[0].transponder, 1);
  EXPECT_EQ(r.table.services[1].name, "TRT T\xFCrk\xFC");  // Windows-1252, trailing blanks trimmed
  EXPECT_EQ(r.table.services[1].kind, ServiceKind::radio);
  EXPECT_EQ(r.table.services[1].service_id, 113);
  EXPECT_EQ(r.table.services[1].transponder, 2);
  EXPECT_EQ(r.table.services[2].kind, ServiceKind::nvod);
  EXPECT_EQ(r.table.services[3].kind, ServiceKind::teletext);
}

// The input order is R1 T1 R2 X N T2. Everything but radio goes first in its original order,
// giving T1 X N T2, and then the radio services R1 R2 follow.
TEST(ChannelTable, ImageOrderPutsTheTvListBeforeTheRadioListKeepingTableOrder) {
  const ParseResult r = parse_channel_table(
      "sat hotbird\ntp 11766 V 27500 318 12400\n"
      "radio 1 R1\ntv 2 T1\nradio 3 R2\ntext 4 X\nnvod 5 N\ntv 6 T2\n");
  ASSERT_EQ(r.error, "");
  std::string order;
  for (const auto& s : r.table.image_order()) order += s.name + " ";
  EXPECT_EQ(order, "T1 X N T2 R1 R2 ");
  // Teletext and NVOD entries belong to the TV list, so X and N count along with T1 and T2.
  EXPECT_EQ(r.table.tv_list_count(), 4);
  EXPECT_EQ(r.table.count(ServiceKind::radio), 2);
}

struct BadLine {
  const char* text;
  const char* error;
};

class ChannelTableErrors : public ::testing::TestWithParam<BadLine> {};

// The whole message is compared, so a change to the parser's wording or line counting has to be
// matched in the cases below.
TEST_P(ChannelTableErrors, NamesTheLineAndWhatIsWrong) {
  const ParseResult r = parse_channel_table(GetParam().text);
  EXPECT_EQ(r.error, GetParam().error);
}

// Each faulty line is the last of its text, so the expected number also proves that earlier lines
// were accepted and counted from 1. Several values sit just past a limit: 65536 is one above a
// 16-bit id, the long name has 21 characters, and 11836.505 has one decimal too many. The euro
// sign is refused although Windows-1252 has a code for it. The final case has no faulty line, so
// its message carries no number.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChannelTableErrors,
    ::testing::Values(
        BadLine{"sat mars\n", "line 1: unknown satellite \"mars\""},
        BadLine{"tp 11836.50 H 27500 1 1101\n", "line 1: transponder before the first \"sat\" line"},
        BadLine{"sat astra\ntv 1 X\n", "line 2: service before the first \"tp\" line"},
        BadLine{"sat astra\ntp 11836.505 H 27500 1 1\n", "line 2: frequency expected (MHz, e.g. 11836.50)"},
        BadLine{"sat astra\ntp 11836 L 27500 1 1\n", "line 2: polarisation H or V expected"},
        BadLine{"sat astra\ntp 11836 H 100000 1 1\n", "line 2: symbol rate expected (kS/s)"},
        BadLine{"sat astra\ntp 11836 H 27500 65536 1\n", "line 2: original network id expected (0..65535)"},
        BadLine{"sat astra\ntp 11836 H 27500 1\n", "line 2: transport stream id expected (0..65535)"},
        BadLine{"sat astra\ntp 11836 H 27500 1 1 9\n", "line 2: unexpected text after the transport stream id"},
        BadLine{"sat astra\ntp 11836 H 27500 1 1\ntv x Name\n", "line 3: service id expected (0..65535)"},
        BadLine{"sat astra\ntp 11836 H 27500 1 1\ntv 1\n", "line 3: service name expected"},
        BadLine{"sat astra\ntp 11836 H 27500 1 1\ntv 1 123456789012345678901\n",
                "line 3: service name longer than 20 characters"},
        BadLine{"sat astra\ntp 11836 H 27500 1 1\ntv 1 Euro \xE2\x82\xAC\n",
                "line 3: service name with a character outside Latin-1"},
        BadLine{"sat astra\ntp 11836 H 27500 1 1\ntv 1 Bad\x01Name\n",
                "line 3: service name with a character outside Latin-1"},
        BadLine{"sat astra\ntp 11836 H 27500 1 1\nhd 1 X\n", "line 3: unknown line \"hd\""},
        BadLine{"sat astra\n", "the table holds no service"}));

TEST(ChannelTable, ShippedTableHoldsAboutSixtyServicesOfEveryKindOnThreeSatellites) {
  const ParseResult r = load_channel_table(BROVIK_CHANNEL_TABLE);
  ASSERT_EQ(r.error, "");
  const auto& t = r.table;
  // The total may drift between 55 and 65 as the table is edited, while teletext and NVOD must
  // stay at exactly one entry each.
  EXPECT_GE(t.services.size(), 55u);
  EXPECT_LE(t.services.size(), 65u);
  EXPECT_EQ(t.count(ServiceKind::teletext), 1);
  EXPECT_EQ(t.count(ServiceKind::nvod), 1);
  EXPECT_GT(t.count(ServiceKind::radio), 0);
  // The set folds repeated satellites together, so the comparison fails on a missing satellite as
  // well as on an additional one.
  std::set<int> codes;
  for (const auto& tp : t.transponders) codes.insert(tp.satellite->otv_code);
  EXPECT_EQ(codes, (std::set<int>{1, 2, 23}));
}

}  // namespace
}  // namespace brovik::samples
