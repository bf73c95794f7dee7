// SPDX-License-Identifier: GPL-3.0-or-later
// `brovik list` through the binary: the sample files against the channel
// table they are written from, field by field; names with control bytes,
// commas and quotes; the character sets of table and CSV.
#include <gtest/gtest.h>

#include "imagekit/otv_layouts.h"
#include "inspect/inspect_fixture.h"
#include "samples/sample_folder.h"
#include "samples/sample_images.h"

namespace brovik::test {
namespace {

using samples::ServiceKind;

// One CSV record (RFC 4180), without line breaks inside fields.
std::vector<std::string> csv_fields(const std::string& line) {
  // Starts with one empty field and adds one per comma outside quotes, so empty columns keep their
  // place: "Service,1,," gives four fields, the last two empty.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // Inside quotes a doubled quote stands for one, and the extra step skips its second half. In
      // the ending Hallo""" the first two give one quote and the third closes the field. The
      // length test keeps the look ahead inside the line.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back().push_back('"');
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back().push_back(c);
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back().push_back(c);
    }
  }
  return fields;
}

std::vector<std::vector<std::string>> csv_rows(const std::string& out) {
  std::vector<std::vector<std::string>> rows;
  std::size_t at = 0;
  while (at < out.size()) {
    // Lines are cut before quotes are looked at, so each record has to stand on one line. The line
    // end after the last record adds no empty row, as the loop stops once at reaches the size.
    const std::size_t end = out.find('\n', at);
    rows.push_back(csv_fields(out.substr(at, end - at)));
    at = end + 1;
  }
  return rows;
}

// A Windows-1252 name as UTF-8 (the sample names are Latin-1).
std::string utf8(const std::string& cp1252) {
  std::string s;
  for (const char c : cp1252) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      s.push_back(c);
    } else {
      // Two bytes are enough up to 0xFF: 0xFC becomes 0xC3 0xBC. This takes the byte as the code
      // point, which does not hold for Windows-1252 characters from 0x80 to 0x9F: 0x9B would give
      // C2 9B, while the listing writes E2 80 BA.
      s.push_back(static_cast<char>(0xC0 | (b >> 6)));
      s.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
  }
  return s;
}

// Transponders and services share this one header. A transponder fills columns 2 to 8 and leaves 9
// to 13 empty, a service the other way round; Art and Nr are used by both.
const std::vector<std::string> kImageHeader = {"Art",          "Nr",         "Satellit", "Satellitenname", "Frequenz",
                                               "Polarisation", "Symbolrate", "ONID",     "TSID",           "Liste",
                                               "Typ",          "Name",       "Wert A",   "Wert B"};

// GoogleTest builds the fixture for each test, so every test has its own sample folder. The
// expected values come from the folder's channel table and not from a second list kept here.
class ListSamples : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test works on an incomplete
  // folder.
  void SetUp() override { ASSERT_EQ(folder.error(), ""); }
  RunResult list_csv(const std::string& name) const { return run_brovik_args(folder.path(), {"list", "--csv", name}); }
  const samples::ChannelTable& table() const { return folder.table(); }

  // The rows of an image's CSV against the table: transponders in table
  // order, then the services in image order.
  void expect_image_rows(const std::string& out, bool pid) const {
    const auto rows = csv_rows(out);
    const auto& tps = table().transponders;
    const auto services = table().image_order();
    // Has to be fatal, because the loops below index rows by the sizes of the table.
    ASSERT_EQ(rows.size(), 1 + tps.size() + services.size()) << out;
    EXPECT_EQ(rows[0], kImageHeader);
    for (std::size_t j = 0; j < tps.size(); ++j) {
      SCOPED_TRACE("transponder " + std::to_string(j + 1));
      const auto& r = rows[1 + j];
      const auto& t = tps[j];
      ASSERT_EQ(r.size(), 14u);
      EXPECT_EQ(r[0], "Transponder");
      EXPECT_EQ(r[1], std::to_string(j + 1));
      // The two image formats number satellites differently, and this is the one column where pid
      // changes the expectation. The satellite name in column 3 is left to the callers, which look
      // at the first transponder.
      EXPECT_EQ(r[2], std::to_string(pid ? t.satellite->pid_index : t.satellite->otv_code));
      EXPECT_EQ(r[4], std::to_string(t.frequency));
      EXPECT_EQ(r[5], t.vertical ? "V" : "H");
      EXPECT_EQ(r[6], std::to_string(t.symbol_rate));
      EXPECT_EQ(r[7], std::to_string(t.onid));
      EXPECT_EQ(r[8], std::to_string(t.tsid));
      for (std::size_t k = 9; k < 14; ++k) EXPECT_EQ(r[k], "");
    }
    for (std::size_t i = 0; i < services.size(); ++i) {
      SCOPED_TRACE("service " + std::to_string(i + 1));
      const auto& r = rows[1 + tps.size() + i];
      // The services are compared in image_order(), which the numbering in the Nr column follows;
      // the dbox list below goes by plain table order instead.
      const auto& s = services[i];
      ASSERT_EQ(r.size(), 14u);
      EXPECT_EQ(r[0], "Service");
      EXPECT_EQ(r[1], std::to_string(i + 1));
      for (std::size_t k = 2; k < 9; ++k) EXPECT_EQ(r[k], "");
      EXPECT_EQ(r[9], s.kind == ServiceKind::radio ? "Radio" : "TV");
      EXPECT_EQ(r[10], std::to_string(samples::otv_type(s.kind)));
      EXPECT_EQ(r[11], utf8(s.name));
      EXPECT_EQ(r[12], std::to_string(s.service_id));
      EXPECT_EQ(r[13], std::to_string(s.transponder));
    }
  }

  SampleFolder folder;
};

TEST_F(ListSamples, TheOtvSampleGivesTheTransponderAndServicesOfTheChannelTable) {
  const RunResult r = list_csv(samples::kSampleOtvName);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
  expect_image_rows(r.out, false);
  // The satellite names of the format data, by OTV code.
  const auto rows = csv_rows(r.out);
  // The literal is split after the degree sign because E is a hex digit and would otherwise be
  // read as part of the escape.
  EXPECT_EQ(rows[1][3], utf8("Astra 19,2\xB0" "E"));
}

TEST_F(ListSamples, ThePidSampleGivesTheSameTablesWithSatelliteIndexes) {
  const RunResult r = list_csv(samples::kSamplePidName);
  EXPECT_EQ(r.exit_code, 0);
  expect_image_rows(r.out, true);
  const auto rows = csv_rows(r.out);
  EXPECT_EQ(rows[1][3], utf8("Astra 19,2\xB0" "E"));  // index 8
}

TEST_F(ListSamples, TheDboxSampleGivesItsServicesInTableOrderWithTheShownNumbers) {
  const RunResult r = list_csv(samples::kSampleDboxName);
  EXPECT_EQ(r.exit_code, 0);
  const auto rows = csv_rows(r.out);
  std::vector<samples::Service> services;
  // The expected records are the table's services that belong in a dbox list, in unchanged table
  // order. Record numbers count only those, so they can differ from the position in the table.
  for (const auto& s : table().services)
    if (samples::in_dbox_list(s)) services.push_back(s);
  ASSERT_EQ(rows.size(), 1 + services.size());
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Art", "Nr", "Liste", "Typ", "Name", "Feld 5-6", "Feld 9-10",
                                               "Feld 11-12", "Feld 31-32", "Feld 63-64"}));
  for (std::size_t i = 0; i < services.size(); ++i) {
    SCOPED_TRACE("record " + std::to_string(i + 1));
    const auto& s = services[i];
    // Transponder numbers start at 1, the vector at 0. With number 0 the subtraction would wrap
    // and at() would throw instead of reading a wrong entry.
    const auto& t = table().transponders.at(s.transponder - 1u);
    const auto& row = rows[1 + i];
    ASSERT_EQ(row.size(), 10u);
    EXPECT_EQ(row[1], std::to_string(i + 1));
    EXPECT_EQ(row[2], s.kind == ServiceKind::radio ? "Radio" : "TV");
    EXPECT_EQ(row[3], std::to_string(samples::otv_type(s.kind)));
    EXPECT_EQ(row[4], utf8(s.name));
    EXPECT_EQ(row[5], std::to_string(s.transponder));
    EXPECT_EQ(row[6], std::to_string(s.service_id));
    EXPECT_EQ(row[7], std::to_string(t.tsid));
    EXPECT_EQ(row[8], std::to_string(t.onid));
    EXPECT_EQ(row[9], std::to_string(t.satellite->orbital_tenths));
  }
}

TEST_F(ListSamples, TheTableOnAPlainLocaleIsAlignedAndEndsWithTheCounts) {
  const RunResult r = run_brovik_args(folder.path(), {"list", samples::kSampleOtvName});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out.rfind("Beispiel_OTV.bin: OTV-bin, Standard-Layout\n\nTransponder\n", 0), 0u) << r.out;
  // Heading and first row are matched as one piece, so a shifted column fails the test. The output
  // is Windows-1252 here, one byte per character, so the blanks in the literal are the real column
  // widths.
  EXPECT_NE(r.out.find("\n    Nr  Sat  Satellit                Frequenz  Pol   Symbolrate   ONID   TSID\n"
                       "     1    2  Astra 19,2\xB0" "E             1183650  H        2750000      1   1101\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\n    Nr  Liste  Typ          Name                    Wert A  Wert B\n"
                       "     1  TV     1 TV         Das Erste                28106       1\n"),
            std::string::npos);
  // The leading line end is part of the comparison, so the counts must stand alone on the last
  // line with nothing after them.
  std::string end = "\n";
  end.append(std::to_string(table().transponders.size())).append(" Transponder, ");
  end.append(std::to_string(table().services.size())).append(" Services\n");
  EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end);
}

// ---- Names that could harm the output ------------------------------------------

imagekit::OtvImage hostile_names() {
  imagekit::OtvImage image(0x37);
  image.add_service({1, "Komma, Punkt", 1, 1, 0, 0});
  image.add_service({1, "Er sagt \"Hallo\"", 2, 1, 0, 0});
  // The length is given explicitly and has to match the 13 bytes of the name. The literal is split
  // wherever a letter from A to F follows an escape, since "\x07B" would be read as a single hex
  // number.
  image.add_service({1, std::string("A\x1b[2J\x07" "B\x0d\x0a" "C\x7f\x9b" "D", 13), 3, 1, 0, 0});
  image.add_service({2, "M\xFCnchen \xE4\xF6\xFC", 4, 1, 0, 0});
  image.add_transponder({2, 1, 1101, 1183650, 2750000, 0x08});
  image.set_counts_from_tables(0, 27);
  image.store_checks();
  return image;
}

TEST(ListNames, ControlBytesShowAsQuestionMarksAndCsvQuotesCommasAndQuotes) {
  InspectFolder folder;
  folder.put("h.bin", hostile_names().bytes());
  const RunResult csv = folder.run({"list", "--csv", "h.bin"});
  EXPECT_EQ(csv.exit_code, 0);
  EXPECT_FALSE(has_control_bytes(csv.out));
  // The line ends on both sides pin the whole record. The run of commas after the number is the
  // empty transponder columns 2 to 8.
  EXPECT_NE(csv.out.find("\nService,1,,,,,,,,TV,1,\"Komma, Punkt\",1,1\n"), std::string::npos) << csv.out;
  // The name holds two quotes; each is doubled and the field is quoted, which gives three in a row
  // at the end.
  EXPECT_NE(csv.out.find("\nService,2,,,,,,,,TV,1,\"Er sagt \"\"Hallo\"\"\",2,1\n"), std::string::npos);
  // 0x9B is a character in Windows-1252 (a single right angle quote), in UTF-8 E2 80 BA.
  EXPECT_NE(csv.out.find("\nService,3,,,,,,,,TV,1,A?[2J?B??C?\xE2\x80\xBA" "D,3,1\n"), std::string::npos) << csv.out;
  // CSV into a pipe is UTF-8 whatever the locale (the runner sets LC_ALL=C).
  EXPECT_NE(csv.out.find("\nService,4,,,,,,,,Radio,2,M\xC3\xBCnchen \xC3\xA4\xC3\xB6\xC3\xBC,4,1\n"),
            std::string::npos);

  const RunResult table = folder.run({"list", "h.bin"});
  EXPECT_EQ(table.exit_code, 0);
  EXPECT_FALSE(has_control_bytes(table.out));
  // On a plain locale the table is Windows-1252, with 0x9B as "?" like every C1 byte.
  EXPECT_NE(table.out.find("  A?[2J?B??C??D    "), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("  M\xFCnchen \xE4\xF6\xFC  "), std::string::npos);
  // With a UTF-8 locale the table is UTF-8 too.
  const RunResult utf = folder.run({"list", "h.bin"}, {"LC_ALL=C.UTF-8"});
  // The same file and command as before; the locale alone turns the single byte 0xFC into C3 BC.
  EXPECT_NE(utf.out.find("  M\xC3\xBCnchen \xC3\xA4\xC3\xB6\xC3\xBC  "), std::string::npos);
}

// ---- The other formats -------------------------------------------------------------

TEST(ListFormats, EveryFormatListsItsTables) {
  InspectFolder folder;
  // All four images are made from small_otv(), so one set of expectations serves every layout: the
  // layout may move the tables but must not change what is listed.
  folder.put("later.bin", imagekit::otv_later_layout(small_otv()));
  folder.put("sx.bin", imagekit::otv_conax_sx_layout(small_otv()));
  folder.put("std.bin", imagekit::otv_conax_standard_layout(small_otv()));
  folder.put("max.bin", small_v71());
  folder.put("tmp.dvb", dbox_export({1, 2}));
  for (const std::string name : {"later.bin", "sx.bin", "std.bin", "max.bin"}) {
    SCOPED_TRACE(name);
    const RunResult r = folder.run({"list", "--csv", name});
    EXPECT_EQ(r.exit_code, 0);
    const auto rows = csv_rows(r.out);
    ASSERT_EQ(rows.size(), 6u) << r.out;  // the header, 2 transponders, 3 services
    EXPECT_EQ(rows[1], (std::vector<std::string>{"Transponder", "1", "2", utf8("Astra 19,2\xB0" "E"), "1183650", "H",
                                                 "2750000", "1", "1101", "", "", "", "", ""}));
    // Column 7 is the ONID; 318 belongs to the second transponder and shows that the table order
    // is kept.
    EXPECT_EQ(rows[2][7], "318");
    EXPECT_EQ(rows[3], (std::vector<std::string>{"Service", "1", "", "", "", "", "", "", "", "TV", "1", "Erstes",
                                                 "28106", "1"}));
    EXPECT_EQ(rows[5][9], "Radio");
    EXPECT_EQ(rows[5][11], "Radio Eins");
  }
  const RunResult e = folder.run({"list", "--csv", "tmp.dvb"});
  const auto rows = csv_rows(e.out);
  // The header and two services: the export lists no transponders, so its services follow the
  // header directly.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1], (std::vector<std::string>{"Service", "1", "", "", "", "", "", "", "", "TV", "1", "Dienst 1",
                                               "0", "1"}));
  EXPECT_EQ(rows[2][9], "Radio");
}

TEST(ListFormats, AFileOfNoKnownFormatOrNoFileGivesAnErrorAndNoList) {
  InspectFolder folder;
  // Filled with one value, so the byte at offset 1 that the message names is 0x55.
  folder.put("x.bin", Bytes(1000, 0x55));
  const RunResult unknown = folder.run({"list", "x.bin"});
  // The exit codes differ by cause: 1 for a file that was read but not recognised, 2 for one that
  // could not be read. In both cases standard output stays empty, so a caller piping the CSV gets
  // no partial list.
  EXPECT_EQ(unknown.exit_code, 1);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err.rfind("brovik list: x.bin: unbekanntes Format (Signaturbyte bei Offset 1 ist 0x55", 0), 0u)
      << unknown.err;
  const RunResult missing = folder.run({"list", "--csv", "fehlt.bin"});
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "brovik list: fehlt.bin: nicht gelesen: gibt es nicht\n");
}

}  // namespace
}  // namespace brovik::test
