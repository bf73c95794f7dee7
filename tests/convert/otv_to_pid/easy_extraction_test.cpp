// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/otv_to_pid/easy_extraction.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "convert/otv_to_pid/easy_counts.h"
#include "imagekit/otv_image.h"
#include "support/stage_fixture.h"

namespace brovik {
namespace {

using imagekit::Bytes;
using imagekit::OtvImage;
using imagekit::OtvService;
using imagekit::OtvTransponder;
using test::run_on;
using test::slice;
using test::StageResult;

// The chain's counters of the service types 1 to 4.
std::array<std::int32_t, 4> type_counts(const Tally& t) {
  // One array lets a test compare all four counters at once and shows them together on failure.
  return {t.count(EasyCount::service_type_1), t.count(EasyCount::service_type_2), t.count(EasyCount::service_type_3),
          t.count(EasyCount::service_type_4)};
}

// A header of 16 bytes and 2000 service records of 32 bytes come first: 16 + 64,000 = 64,016.
constexpr std::size_t kTransponderArea = 64016;  // first OTV transponder record
// 24 header bytes, 400 records of 20 bytes and 2 bytes of padding: 24 + 8000 + 2 = 8026.
constexpr std::size_t kPidCounts = 8026;         // service, TV list, radio list counts
// Three counts of two bytes and eight zeros follow offset 8026: 8026 + 6 + 8 = 8040.
constexpr std::size_t kPidServices = 8040;       // first PID service record
// Printed between the transponder lines and the service names. Its presence or absence on the
// console tells a test whether the walk got past the transponder table.
constexpr char kEndOfTable[] =
    "\n"
    "   ende der Transponder-Liste\n"
    "\n"
    "   bitte warten...\n"
    "\n"
    "   Service-Liste:\n"
    "\n";

// The parentheses select the constructor with a count and a value; braces would be read as a list
// of two byte values.
Bytes zeros(std::size_t n) { return Bytes(n, 0); }

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A PID service record: 22 name bytes, type byte, zero, A, B, 24 zeros.
Bytes pid_service(const std::string& name, std::uint8_t type_byte, std::uint16_t a, std::uint16_t b) {
  Bytes r(52, 0);
  // The name must not exceed 22 characters, or it would run into the type byte; shorter names stay
  // filled with zeros.
  for (std::size_t i = 0; i < name.size(); ++i) r[i] = static_cast<std::uint8_t>(name[i]);
  r[22] = type_byte;
  // Both numbers are stored with the high byte first, so 0x00C8 becomes 00 C8.
  r[24] = static_cast<std::uint8_t>(a >> 8);
  r[25] = static_cast<std::uint8_t>(a);
  r[26] = static_cast<std::uint8_t>(b >> 8);
  r[27] = static_cast<std::uint8_t>(b);
  return r;
}

// For tests that look at the tally or at source_invalid afterwards; the overload below drops the
// run state with the call.
StageResult extract(const Bytes& source, RunState& run) { return run_on(extract_otv_for_easy, source, run); }

StageResult extract(const Bytes& source) {
  RunState run;
  return extract(source, run);
}

// A source with two transponders (Astra horizontal, Hotbird vertical), two
// services and count fields that differ from the tables.
OtvImage two_by_two() {
  OtvImage img;
  // Eight different values, so that a swapped or shifted byte in the copied part of the header
  // would show.
  const std::uint8_t header_tail[8] = {0x51, 0x52, 0x53, 0x54, 0x61, 0x62, 0x63, 0x64};
  for (int k = 0; k < 8; ++k) img.bytes()[8 + k] = header_tail[k];
  // The values are satellite code, network id, transport stream id, frequency, symbol rate and
  // polarisation, 0x08 for horizontal and 0x0A for vertical. The output puts the transport stream
  // id before the network id.
  img.add_transponder({2, 0x0001, 0x044D, 11494000, 22000000, 0x08});
  img.add_transponder({1, 0x013E, 0x2134, 10719000, 27500000, 0x0A});
  // Although the source has an Astra transponder, the Astra rule leaves both services alone: A is
  // 101 and 200, not below 12. The flag value 0x02 gives the type byte 0x20 + 1 = 0x21.
  img.add_service({1, "Das Erste", 0x0065, 0x0011, 0x02, 7});
  img.add_service({2, "Bayern 3", 0x00C8, 0x0003, 0x00, 8});
  // In order the TV list, radio list, transponder and service counts. Most have two different
  // non-zero bytes, which exposes a swap of high and low; the output puts the service count first.
  img.set_counts(0x0003, 0x0104, 0x0207, 0x0305, 0, 27);
  return img;
}

TEST(ExtractOtvForEasy, ConvertsHeaderTranspondersCountsAndServicesInFileOrder) {
  RunState run;
  const StageResult r = extract(two_by_two().bytes(), run);
  ASSERT_EQ(r.status, StageStatus::ok);
  EXPECT_FALSE(run.source_invalid);

  // Built byte by byte from the layout, independent of the stage. Frequencies and symbol rates
  // come out as binary numbers, high byte first: 0x00AF6270 is 11,494,000 and 0x014FB180 is
  // 22,000,000.
  const Bytes expected = concat({
      // Header: offsets 3, 4, 5 and 7 replaced, 8..15 carried over, 16..23 zero.
      {0x12, 0x34, 0x00, 0x01, 0xB5, 0x9A, 0x2C, 0x01, 0x51, 0x52, 0x53, 0x54, 0x61, 0x62, 0x63, 0x64},
      zeros(8),
      // TSID, ONID, frequency, polarisation, 3 zeros, symbol rate, zero, index, 2 zeros.
      {0x04, 0x4D, 0x00, 0x01, 0x00, 0xAF, 0x62, 0x70, 0x00, 0x00, 0x00, 0x00,
       0x01, 0x4F, 0xB1, 0x80, 0x00, 0x08, 0x00, 0x00},
      {0x21, 0x34, 0x01, 0x3E, 0x00, 0xA3, 0x8F, 0x18, 0x10, 0x00, 0x00, 0x00,
       0x01, 0xA3, 0x9D, 0xE0, 0x00, 0x0A, 0x00, 0x00},
      zeros(8002 - 2 * 20),
      {0x03, 0x05, 0x00, 0x03, 0x01, 0x04},
      zeros(8),
      pid_service("Das Erste", 0x21, 0x0065, 0x0011),
      pid_service("Bayern 3", 0x02, 0x00C8, 0x0003),
  });
  EXPECT_EQ(r.output, expected);

  // The degree sign is the single byte 0xB0. The literal is split before the E because a hex
  // escape takes in every hex digit that follows, and E is one.
  EXPECT_EQ(r.console,
            "       11494000, 22000000, h, Astra 19,2\xB0" "E, \n"
            "       10719000, 27500000, v, Hotbird 13\xB0" "E, \n" +
                std::string(kEndOfTable) +
                "       Das Erste\n"
                "       Bayern 3\n");
}

TEST(ExtractOtvForEasy, LeavesTheSourcesCountFieldsAndTheTypeCountsInTheTally) {
  RunState run;
  extract(two_by_two().bytes(), run);
  const Tally& t = run.tally;
  // The transponder count is the source's count field (0x0207), not the two records converted.
  EXPECT_EQ(t.transponder_count.high, 0x02);
  EXPECT_EQ(t.transponder_count.low, 0x07);
  EXPECT_EQ(t.service_count.high, 0x03);
  EXPECT_EQ(t.service_count.low, 0x05);
  EXPECT_EQ(t.tv_list_count.value(), 3);
  EXPECT_EQ(t.radio_list_count.value(), 0x0104);
  // Counted by type without the flag bits: the first service is written as 0x21 but counts as type
  // 1.
  EXPECT_EQ(type_counts(t), (std::array<std::int32_t, 4>{1, 1, 0, 0}));
  // An Astra transponder alone doesn't raise this counter; a service has to meet the rule too.
  EXPECT_EQ(t.count(EasyCount::astra_tv), 0);
}

TEST(ExtractOtvForEasy, FirstTransponderWithSatelliteCodeZeroGivesAnEmptyTable) {
  OtvImage img;
  // No transponder is added, so the first record of the table is blank and its satellite code 0
  // ends the list at once.
  img.add_service({1, "Eins", 1, 2, 0, 0});
  img.set_counts(1, 0, 0, 1, 0, 27);
  const StageResult r = extract(img.bytes());
  ASSERT_EQ(r.output.size(), kPidServices + 52);
  // The table keeps its full length of 400 * 20 + 2 bytes however few records are used, so the
  // counts stay at offset 8026.
  EXPECT_EQ(slice(r.output, 24, 8002), zeros(8002));
  EXPECT_EQ(slice(r.output, kPidCounts, 6), (Bytes{0x00, 0x01, 0x00, 0x01, 0x00, 0x00}));
  EXPECT_EQ(r.console, std::string(kEndOfTable) + "       Eins\n");
}

OtvImage with_transponders(int n) {
  // Satellite code 1 is Hotbird, which keeps the Astra rule out of these tests. The loop index
  // serves as both ids, so the records differ.
  OtvImage img;
  for (int k = 0; k < n; ++k)
    img.add_transponder({1, static_cast<std::uint16_t>(k), static_cast<std::uint16_t>(k), 10700000, 27500000, 0x08});
  img.add_service({1, "Eins", 1, 2, 0, 0});
  img.set_counts(1, 0, static_cast<std::uint16_t>(n), 1, 0, 27);
  return img;
}

TEST(ExtractOtvForEasy, FourHundredTranspondersLeaveTwoBytesOfPadding) {
  RunState run;
  const StageResult r = extract(with_transponders(400).bytes(), run);
  EXPECT_FALSE(run.source_invalid);
  ASSERT_EQ(r.output.size(), kPidServices + 52);
  // The last record's satellite index, then the two padding bytes, then the counts.
  EXPECT_EQ(r.output[24 + 399 * 20 + 17], 10);
  // The 400 records end at 24 + 400 * 20 = 8024, which leaves 8024 and 8025 before the counts at
  // 8026.
  EXPECT_EQ(slice(r.output, 8024, 2), zeros(2));
  EXPECT_EQ(slice(r.output, kPidCounts, 6), (Bytes{0x00, 0x01, 0x00, 0x01, 0x00, 0x00}));
  EXPECT_NE(r.console.find(kEndOfTable), std::string::npos);
}

TEST(ExtractOtvForEasy, A401stTransponderIsRefusedAndEndsTheStage) {
  RunState run;
  const StageResult r = extract(with_transponders(401).bytes(), run);
  // Too many transponders is a fault of the source, told by the flag and the console line, so the
  // status stays `ok`.
  EXPECT_EQ(r.status, StageStatus::ok);
  EXPECT_TRUE(run.source_invalid);
  // The header and the 400 records that fit; no padding, no counts, no services.
  EXPECT_EQ(r.output.size(), 24u + 400 * 20);
  EXPECT_EQ(r.console.find(kEndOfTable), std::string::npos);
  const std::string fault = "  fehler=4 (mehr als 400 Transponder)\n";
  // Without this guard a shorter console text would make the subtraction below wrap around and
  // substr throw.
  ASSERT_GE(r.console.size(), fault.size());
  EXPECT_EQ(r.console.substr(r.console.size() - fault.size()), fault);
  // The count fields lie beyond the refused record and are never read.
  EXPECT_EQ(run.tally.transponder_count.value(), 0);
}

TEST(ExtractOtvForEasy, SatelliteCodesGiveTheirIndexAndListingText) {
  struct Case {
    std::uint8_t code;
    std::uint8_t index;
    std::string text;
  };
  // Ordered by source code, with each code from 1 to 25 once. The index rises from east to west
  // instead, from 0 at 42 degrees east to 28 at 43 degrees west, with some values unused. Codes
  // from 26 up, as tried with 26, 99 and 255, share index 30 and a text without a position.
  const std::vector<Case> cases = {
      {1, 10, "Hotbird 13\xB0" "E, "},        {2, 8, "Astra 19,2\xB0" "E, "},
      {3, 9, "Eutelsat W2 16\xB0" "E, "},     {4, 11, "Eutelsat W1 10\xB0" "E, "},
      {5, 12, "Eutelsat W3 7\xB0" "E, "},     {6, 13, "Sirius 5\xB0" "E, "},
      {7, 15, "Thor 1\xB0W, "},               {8, 16, "Amos 4\xB0W, "},
      {9, 17, "Telecom 2B/D 5\xB0W, "},       {10, 18, "Nilesat 101 7\xB0W, "},
      {11, 19, "Telecom 2A 8\xB0W, "},        {12, 20, "Telstar 12 15\xB0W, "},
      {13, 21, "Intelsat 705 18\xB0W, "},     {14, 22, "NSS k-803 21,5\xB0W, "},
      {15, 23, "Intelsat 605 27,5\xB0W, "},   {16, 24, "Hispasat 30\xB0W, "},
      {17, 7, "Kopernikus3 23,5\xB0" "E, "},  {18, 6, "Arabsat 2A 26\xB0" "E, "},
      {19, 5, "Eurobird 28,5\xB0" "E, "},     {20, 3, "Arabsat 2B 30\xB0" "E, "},
      {21, 2, "T\xFCrksat 1B 31,3\xB0" "E, "}, {22, 1, "Eutelsat W4 36\xB0" "E, "},
      {23, 0, "T\xFCrksat 1C 42\xB0" "E, "},  {24, 26, "Telstar 11 37,5\xB0W, "},
      {25, 28, "Panamsat 6 43\xB0W, "},       {26, 30, "belibig, "},
      {99, 30, "belibig, "},                  {255, 30, "belibig, "},
  };
  OtvImage img;
  for (const Case& c : cases) img.add_transponder({c.code, 1, 1, 12000000, 27500000, 0x08});
  const StageResult r = extract(img.bytes());
  // The console holds one line for each transponder in table order, so this offset moves through
  // it in step with the cases.
  std::size_t line_start = 0;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE("satellite code " + std::to_string(cases[k].code));
    // Byte 17 of a 20-byte record holds the index; `at` throws if the output is too short to
    // contain it.
    EXPECT_EQ(r.output.at(24 + 20 * k + 17), cases[k].index);
    const std::size_t line_end = r.console.find('\n', line_start);
    // Has to stop the test, since npos + 1 would set the next search back to the start of the
    // text.
    ASSERT_NE(line_end, std::string::npos);
    EXPECT_EQ(r.console.substr(line_start, line_end - line_start),
              "       12000000, 27500000, h, " + cases[k].text);
    line_start = line_end + 1;
  }
}

TEST(ExtractOtvForEasy, PolarisationOtherThanHorizontalOrVerticalGivesZeroAndNoText) {
  OtvImage img;
  img.add_transponder({2, 1, 1, 11494000, 22000000, 0x09});
  img.add_transponder({2, 1, 1, 11494000, 22000000, 0x0A});
  const StageResult r = extract(img.bytes());
  // Horizontal is written as 0x00 too, so only the missing letter on the console tells
  // polarisation 0x09 from it.
  EXPECT_EQ(r.output.at(24 + 8), 0x00);
  EXPECT_EQ(r.output.at(44 + 8), 0x10);
  const std::string expected =
      "       11494000, 22000000, Astra 19,2\xB0" "E, \n"
      "       11494000, 22000000, v, Astra 19,2\xB0" "E, \n";
  // Only the start is compared, because the end-of-table text and the service listing follow.
  EXPECT_EQ(r.console.substr(0, expected.size()), expected);
}

TEST(ExtractOtvForEasy, BcdBytesAreTakenPlaceByPlaceAlsoWhenNotValid) {
  OtvImage img;
  img.add_transponder({1, 1, 1, 0, 0, 0x08});
  // A reference, so the patches below change the image itself. The record is added first with
  // zeros for both numbers, and its BCD fields are then overwritten directly.
  Bytes& b = img.bytes();
  const std::uint8_t frequency[4] = {0x12, 0x34, 0x56, 0x78};
  const std::uint8_t symbol_rate[4] = {0x00, 0xFF, 0x00, 0x00};  // 0xFF counts as 165
  for (int k = 0; k < 4; ++k) {
    b[kTransponderArea + 20 + k] = frequency[k];
    b[kTransponderArea + 24 + k] = symbol_rate[k];
  }
  const StageResult r = extract(b);
  EXPECT_EQ(slice(r.output, 24 + 4, 4), (Bytes{0x00, 0xBC, 0x61, 0x4E}));  // 12,345,678
  // A byte counts as ten times its high half plus its low half, so 0xFF is 15 * 10 + 15 = 165. In
  // the second of the four places it weighs 10,000, which gives 1,650,000 or 0x00192D50.
  EXPECT_EQ(slice(r.output, 24 + 12, 4), (Bytes{0x00, 0x19, 0x2D, 0x50}));  // 1,650,000
  EXPECT_EQ(r.console.substr(0, r.console.find('\n')), "       12345678, 1650000, h, Hotbird 13\xB0" "E, ");
}

TEST(ExtractOtvForEasy, FirstServiceIsConvertedEvenWithTypeZero) {
  RunState run;
  const StageResult r = extract(OtvImage().bytes(), run);
  // One record is written even for a blank image, so a source that passes the checks gives at
  // least 8040 + 52 bytes.
  ASSERT_EQ(r.output.size(), kPidServices + 52);
  EXPECT_EQ(slice(r.output, kPidServices, 52), zeros(52));
  // The empty name still gets its line, made of the indentation alone.
  EXPECT_EQ(r.console, std::string(kEndOfTable) + "       \n");
  EXPECT_EQ(type_counts(run.tally), (std::array<std::int32_t, 4>{0, 0, 0, 0}));
}

TEST(ExtractOtvForEasy, TypeByteTakesTheLowFourFlagBitsAsItsHighBits) {
  OtvImage img;
  // The flag bits move up by four, 0x0F to 0xF0, and are added to the type; 0xF0 + 0x12 = 0x102,
  // of which the byte keeps 0x02.
  img.add_service({0x12, "Odd", 0, 0, 0x0F, 0});
  img.add_service({3, "Text", 0, 0, 0x01, 0});
  RunState run;
  const StageResult r = extract(img.bytes(), run);
  EXPECT_EQ(r.output.at(kPidServices + 22), 0x02);       // (0xF0 + 0x12) mod 256
  EXPECT_EQ(r.output.at(kPidServices + 52 + 22), 0x13);  // 0x10 + 3
  // Only the final types 1 to 4 are counted; 0x12 is none of them.
  EXPECT_EQ(type_counts(run.tally), (std::array<std::int32_t, 4>{0, 0, 1, 0}));
}

TEST(ExtractOtvForEasy, AstraRuleRetypesServicesOnlyForASourceWithAnAstraTransponder) {
  struct Case {
    bool astra;
    std::uint8_t type;
    std::uint16_t a;
    std::uint16_t b;
    std::uint8_t expected_type;
    std::int16_t astra_tv;
  };
  // The pairs 11 and 12 for A and 898 and 899 for B mark the edges for type 9. With A at 8, the B
  // values 7, 1 and 5 give type 1 but 6 leaves type 2. The last two cases repeat earlier inputs
  // without an Astra transponder and keep their types.
  const std::vector<Case> cases = {
      {true, 1, 0xFFFF, 898, 9, 1},  // A counts as -1
      {true, 1, 11, 10, 9, 1},
      {true, 2, 0, 189, 9, 1},
      {true, 1, 0, 51, 9, 1},
      {true, 1, 12, 898, 1, 0},      // A not below 12
      {true, 1, 0, 899, 1, 0},
      {true, 2, 8, 7, 1, 0},
      {true, 3, 8, 1, 1, 0},
      {true, 2, 8, 5, 1, 0},
      {true, 2, 9, 3, 2, 0},
      {true, 2, 8, 6, 2, 0},
      {false, 1, 0xFFFF, 898, 1, 0},
      {false, 2, 8, 7, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("astra " + std::to_string(c.astra) + " A " + std::to_string(c.a) + " B " + std::to_string(c.b));
    OtvImage img;
    // Always present, so the table has a first entry in both variants and only the Astra record
    // makes the difference.
    img.add_transponder({1, 1, 1, 10700000, 27500000, 0x08});
    if (c.astra) img.add_transponder({2, 1, 1, 11494000, 22000000, 0x08});
    img.add_service({c.type, "S", c.a, c.b, 0, 0});
    RunState run;
    const StageResult r = extract(img.bytes(), run);
    EXPECT_EQ(r.output.at(kPidServices + 22), c.expected_type);
    EXPECT_EQ(run.tally.count(EasyCount::astra_tv), c.astra_tv);
    std::array<std::int32_t, 4> counts{};
    // Type 9 has no place among the four counters; without the condition it would write to index 8
    // of an array of four.
    if (c.expected_type <= 4) counts[c.expected_type - 1] = 1;
    EXPECT_EQ(type_counts(run.tally), counts);
  }
}

TEST(ExtractOtvForEasy, ServiceTableEndsAfterThe2000thRecord) {
  OtvImage img;
  // append, not "S" + ...: the operator draws a false -Wrestrict from g++ 12 at -O2.
  for (int k = 0; k < 2000; ++k) img.add_service({1, std::string("S").append(std::to_string(k)), 0, 0, 0, 0});
  // Right behind the service table lies the transponder area; its first
  // record's network id would read as a further service of type 0x22.
  img.add_transponder({2, 0x2222, 1, 11494000, 22000000, 0x08});
  RunState run;
  const StageResult r = extract(img.bytes(), run);
  EXPECT_FALSE(run.source_invalid);
  // Exactly 2000 records of 52 bytes, with nothing from the transponder area behind them.
  ASSERT_EQ(r.output.size(), kPidServices + 2000 * 52);
  EXPECT_EQ(slice(r.output, kPidServices + 1999 * 52, 5), (Bytes{'S', '1', '9', '9', '9'}));
  // The added transponder is an Astra one, yet the services stay type 1: A and B are both 0, which
  // doesn't meet the rule.
  EXPECT_EQ(run.tally.count(EasyCount::service_type_1), 2000);
}

TEST(ExtractOtvForEasy, ServiceNamesReachTheFileRawAndTheConsoleWithoutControlBytes) {
  OtvImage img;
  // The name holds an escape, a carriage return and a form feed. The literal is split before the
  // last C, which would otherwise become part of the hex escape.
  img.add_service({1, "A\x1B[2J\rB\x0C" "C", 0, 0, 0, 0});
  const StageResult r = extract(img.bytes());
  EXPECT_EQ(slice(r.output, kPidServices, 9), (Bytes{'A', 0x1B, '[', '2', 'J', '\r', 'B', 0x0C, 'C'}));
  // Only the three control bytes are left out; the printable rest of the escape sequence, [2J,
  // stays.
  EXPECT_EQ(r.console, std::string(kEndOfTable) + "       A[2JBC\n");
}

TEST(ExtractOtvForEasy, EachSignatureFailureKeepsTheOutputUpToItsPosition) {
  // The whole first walk of the sound source: header, table, padding, counts.
  const Bytes first_walk = slice(extract(two_by_two().bytes()).output, 0, kPidServices - 8);
  struct Case {
    std::size_t offset;
    std::uint8_t value;
    std::string line;
    Bytes output;
  };
  // The byte at fault is written before the stage ends. For offset 1 it appears as read, 0x35; for
  // offset 5 the output has the replacement 0x9A, whatever the source held.
  const std::vector<Case> cases = {
      {1, 0x35, "  fehler=1", {0x12, 0x35}},
      {5, 0xCD, "  fehler=2", {0x12, 0x34, 0x00, 0x01, 0xB5, 0x9A}},
      {5, 0xD4, "  fehler=2", {0x12, 0x34, 0x00, 0x01, 0xB5, 0x9A}},  // a Conax / SX image is no source here
      {115411, 0x44, "  fehler=3", first_walk},  // no service walk, not even its eight zero bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A new image for each case, so that no earlier patch carries over.
    OtvImage img = two_by_two();
    img.bytes()[c.offset] = c.value;
    RunState run;
    const StageResult r = extract(img.bytes(), run);
    EXPECT_EQ(r.status, StageStatus::ok);
    EXPECT_TRUE(run.source_invalid);
    EXPECT_EQ(r.output, c.output);
    ASSERT_GE(r.console.size(), c.line.size() + 1);
    // Only the end of the console is compared, because for fehler=3 the transponder listing comes
    // before it.
    EXPECT_EQ(r.console.substr(r.console.size() - c.line.size() - 1), c.line + "\n");
    EXPECT_EQ(r.console.find("Das Erste"), std::string::npos);
  }
}

TEST(ExtractOtvForEasy, AShortSourceIsRefusedOrFailsTheFirstSignatureItCannotReach) {
  struct Case {
    std::size_t size;
    std::string console;
    std::size_t output_size;
  };
  // The transponders start at 64,016, well inside each accepted size, so their listing is complete
  // before the trailer check fails.
  const std::string listing = "       11494000, 22000000, h, Astra 19,2\xB0" "E, \n"
                              "       10719000, 27500000, v, Hotbird 13\xB0" "E, \n" +
                              std::string(kEndOfTable);
  // The sizes sit on both sides of two limits: 115,371 and 115,372 around the minimum, and
  // 115,411, whose last offset 115,410 is one short of the signature byte.
  const std::vector<Case> cases = {
      // Shorter than the later layout: refused before anything is read.
      {0, "  fehler=6 (File zu kurz)\n", 0},
      {1, "  fehler=6 (File zu kurz)\n", 0},
      {5, "  fehler=6 (File zu kurz)\n", 0},
      {115371, "  fehler=6 (File zu kurz)\n", 0},
      // Long enough, but without the trailer's signature byte.
      {115372, listing + "  fehler=3\n", kPidServices - 8},
      {115411, listing + "  fehler=3\n", kPidServices - 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.size));
    Bytes source = two_by_two().bytes();
    source.resize(c.size);
    RunState run;
    const StageResult r = extract(source, run);
    EXPECT_TRUE(run.source_invalid);
    EXPECT_EQ(r.console, c.console);
    EXPECT_EQ(r.output.size(), c.output_size);
  }
}

TEST(ExtractOtvForEasy, BytesBeyondTheStandardImageAreNotRead) {
  Bytes longer = two_by_two().bytes();
  // The extra 4000 bytes are not zero, so reading any of them into the output would show in the
  // comparison.
  longer.resize(longer.size() + 4000, 0x77);
  EXPECT_EQ(extract(longer).output, extract(two_by_two().bytes()).output);
}

TEST(ExtractOtvForEasy, MissingInputCreatesNoOutput) {
  test::TempDir dir;
  RunState run;
  RecordingConsole console;
  // Calls the stage directly, since the helper takes the bytes of a source and this test needs a
  // path without a file.
  const StageStatus s = call_stage(run, console, extract_otv_for_easy, dir.file("none.bin"), dir.file("tmp.bin"));
  EXPECT_EQ(s, StageStatus::input_missing);
  EXPECT_FALSE(test::file_exists(dir.file("tmp.bin")));
  EXPECT_EQ(console.output(), "");
}

TEST(ExtractOtvForEasy, UncreatableOutputClosesTheInputAndConvertsNothing) {
  test::TempDir dir;
  imagekit::write_file(dir.file("src.bin"), two_by_two().bytes());
  RunState run;
  RecordingConsole console;
  const StageStatus s =
      call_stage(run, console, extract_otv_for_easy, dir.file("src.bin"), dir.file("no/such/folder.bin"));
  // The folder in the output path doesn't exist, so creating the file fails. The empty console and
  // the zero count show that no conversion had begun by then.
  EXPECT_EQ(s, StageStatus::output_not_created);
  EXPECT_EQ(console.output(), "");
  EXPECT_EQ(run.tally.transponder_count.value(), 0);
}

}  // namespace
}  // namespace brovik
