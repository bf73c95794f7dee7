// SPDX-License-Identifier: GPL-3.0-or-later
// The export stage, run on lists built in a temporary folder.
#include "convert/dbox_to_otv/dbox_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "doubles/recording_console.h"
#include "convert/dbox_to_otv/dbox_counts.h"
#include "convert/dbox_to_otv/dvb_expect.h"
#include "support/temp_dir.h"

namespace brovik {
namespace {

using imagekit::Bytes;
using imagekit::DboxService;
using imagekit::read_file;
using imagekit::write_file;
using test::TempDir;

// Runs the export stage on dbox lists of 64-byte records and checks the 16-byte header and 32-byte
// records it writes, its console listing, its four counts and its status. run_export covers the
// plain path: it writes the list to a fresh folder, runs the stage through call_stage and gathers
// the results in Export, which the tests compare with bytes and text built by the test:: helpers.
// Tests that need an older output, a bad path or the source_invalid flag use call_stage directly,
// because run_export hands back just the tally of its RunState. Well-formed records come from
// service(), malformed sources from the raw byte builders further down.
struct Export {
  StageStatus status = StageStatus::ok;
  Bytes dvb;
  std::string console;
  Tally tally;
};

// Runs the stage on the list bytes, "list.dvb" -> "tmp.dvb".
Export run_export(const Bytes& list, RunState run = {}) {
  // The folder lives as long as this call, so the output has to be read into Export before
  // returning.
  TempDir dir;
  write_file(dir.file("list.dvb"), list);
  RecordingConsole console;
  Export e;
  e.status = call_stage(run, console, export_dbox_services, dir.file("list.dvb"), dir.file("tmp.dvb"));
  e.dvb = read_file(dir.file("tmp.dvb"));
  e.console = console.output();
  // run is a by-value copy, so the caller's RunState stays as it was and the counts reach the test
  // through this field alone.
  e.tally = run.tally;
  return e;
}

void expect_counts(const Tally& t, int tv, int radio, int nvod, int service) {
  EXPECT_EQ(t.count(DboxCount::tv), tv);
  EXPECT_EQ(t.count(DboxCount::radio), radio);
  EXPECT_EQ(t.count(DboxCount::nvod), nvod);
  EXPECT_EQ(t.count(DboxCount::services), service);
}

// Derives the field values from the type and the name length, so that a mixed-up field shows in a
// comparison. For type 2 and "Bayern 3" (8 characters) field5 is 0x18, field6 is 0xA2, number9 is
// 108 and number31 is 2000.
DboxService service(std::uint8_t type, const std::string& name) {
  DboxService s;
  s.type = type;
  s.name = name;
  s.field5 = static_cast<std::uint8_t>(0x10 + name.size());
  s.field6 = static_cast<std::uint8_t>(0xA0 + type);
  s.number9 = static_cast<std::uint16_t>(100 + name.size());
  s.number11 = 1101;
  s.number31 = static_cast<std::uint16_t>(type * 1000);
  s.number63 = 12;
  return s;
}

// ---- Selection ------------------------------------------------------------

struct SelectionCase {
  const char* what;
  std::vector<std::uint8_t> types;        // type byte of each input record, in input order
  std::vector<std::size_t> walk1, walk2;  // indexes of the exported records, in output order
  int tv, radio, nvod;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name on a
// failure instead of a raw byte dump.
void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.what; }

class ExportSelection : public ::testing::TestWithParam<SelectionCase> {};

// Each walk passes over the whole input with a selection that starts off. In walk 1 types 1 and 4
// switch it on and type 2 switches it off; in walk 2 type 2 switches it on and type 1 off. Types 0
// and 3 leave it as it is. For types 3, 1, 3, 0, 2, 3, 0 walk 1 therefore skips record 0, takes 1
// to 3 and stops at 4, and walk 2 takes 4 to 6.
TEST_P(ExportSelection, ExportsTheRecordsTheWalksSelectInWalkOrder) {
  const SelectionCase& c = GetParam();
  std::vector<DboxService> in;
  // The index in the name is what tells records of the same type apart; without it a wrong order
  // among them would go unnoticed.
  for (std::size_t i = 0; i < c.types.size(); ++i) in.push_back(service(c.types[i], "Service " + std::to_string(i)));
  std::vector<DboxService> walk1, walk2, exported;
  for (std::size_t i : c.walk1) walk1.push_back(in[i]);
  for (std::size_t i : c.walk2) walk2.push_back(in[i]);
  // Walk 1 comes out completely before walk 2, so input order is not kept: the mixed case with
  // five records is written as 1, 2, 4, 0, 3.
  exported = walk1;
  exported.insert(exported.end(), walk2.begin(), walk2.end());

  const Export e = run_export(test::dbox_list(in));

  EXPECT_EQ(e.status, StageStatus::ok);
  EXPECT_EQ(e.dvb, test::dvb_file(exported));
  EXPECT_EQ(e.console, test::listing(walk1, walk2));
  // The service count covers every exported record, while the other three count types 1, 2 and 4.
  // The case with seven records exports six services but counts one TV and one radio.
  expect_counts(e.tally, c.tv, c.radio, c.nvod, static_cast<int>(exported.size()));
}

// The case names become part of the test names, so they may hold letters, digits and underscores
// but no blanks.
INSTANTIATE_TEST_SUITE_P(
    Lists, ExportSelection,
    ::testing::Values(
        SelectionCase{"OneTv", {1}, {0}, {}, 1, 0, 0}, SelectionCase{"OneRadio", {2}, {}, {0}, 0, 1, 0},
        SelectionCase{"OneNvod", {4}, {0}, {}, 0, 0, 1},
        SelectionCase{"MixedTvAndNvodFirstThenRadio", {2, 1, 4, 2, 1}, {1, 2, 4}, {0, 3}, 2, 2, 1},
        SelectionCase{"OtherTypeAfterTvIsExportedInWalk1", {1, 3}, {0, 1}, {}, 1, 0, 0},
        SelectionCase{"OtherTypeAfterNvodIsExportedInWalk1", {4, 0}, {0, 1}, {}, 0, 0, 1},
        SelectionCase{"OtherTypeAfterRadioIsExportedInWalk2", {2, 3}, {}, {0, 1}, 0, 1, 0},
        SelectionCase{"OtherTypeAsFirstRecordIsNeverExported", {3, 0, 2}, {}, {2}, 0, 1, 0},
        SelectionCase{
            "OtherTypesKeepTheSelectionOverSeveralRecords", {3, 1, 3, 0, 2, 3, 0}, {1, 2, 3}, {4, 5, 6}, 1, 1, 0},
        SelectionCase{"SelectionStartsOffInEachWalk", {3, 1}, {1}, {}, 1, 0, 0},
        SelectionCase{"EmptySlotsAfterTheLastTvAreExported", {2, 1, 0, 0}, {1, 2, 3}, {0}, 1, 1, 0}),
    [](const ::testing::TestParamInfo<SelectionCase>& param_info) { return std::string(param_info.param.what); });

// ---- Output and listing -----------------------------------------------------

TEST(ExportDboxServices, OneTvRecordGivesHeaderAndOneRecord) {
  // Type, name, field5 and field6 end up in the output record; the four numbers appear in the
  // listing alone, for example 0x0441 as 1089.
  DboxService tv;
  tv.type = 1;
  tv.name = "Das Erste";
  tv.field5 = 0x03;
  tv.field6 = 0xF1;
  tv.number9 = 0x0001;
  tv.number11 = 0x0441;
  tv.number31 = 28106;
  tv.number63 = 0x00FF;
  const Export e = run_export(test::dbox_list({tv}));

  ASSERT_EQ(e.dvb.size(), 48u);
  const Bytes expected = {0x12, 0x34, 0x00, 0x01, 0xC2, 0xCC, 0x2C, 0x37, 0, 0, 0, 0, 0, 0, 0, 0,  // header
                          0x00, 0x00, 0x01,                                                     // number, type
                          'D', 'a', 's', ' ', 'E', 'r', 's', 't', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                          0x00, 0x00, 0x00, 0x03, 0xF1, 0x00, 0x00};
  EXPECT_EQ(e.dvb, expected);
  // The first indent is four blanks. The eight at the end are the indent already printed for a
  // next line plus the four that open walk 2, which finds nothing to list here.
  EXPECT_EQ(e.console, "\n    Das Erste, 1, 1089, 28106, 255\n        ");
  expect_counts(e.tally, 1, 0, 0, 1);
}

// The values sit at the edges of the signed range: 0x7FFF stays 32767, while 0x8000 turns into
// -32768 and 0xFFFF into -1.
TEST(ExportDboxServices, NumbersAreShownAsSigned16BitValues) {
  DboxService s = service(1, "Minus");
  s.number9 = 0xFFFE;
  s.number11 = 0x8000;
  s.number31 = 0x7FFF;
  s.number63 = 0xFFFF;
  const Export e = run_export(test::dbox_list({s}));
  EXPECT_EQ(e.console, "\n    Minus, -2, -32768, 32767, -1\n        ");
}

// The file must keep the name byte for byte, whereas the recorded console text lacks the ESC, the
// line end and the tab. The literal is split after \xE4 because a hexadecimal escape would
// otherwise swallow the following "d".
TEST(ExportDboxServices, NameBytesPassTheConsoleModelAndTheFileUnchanged) {
  // ESC sequence, a line end, a tab, a Windows-1252 letter, all 20 bytes used.
  const DboxService s = service(2, "\x1b[2J\nR\xE4" "dio\tEins 1234");
  ASSERT_EQ(s.name.size(), 20u);
  const Export e = run_export(test::dbox_list({s}));
  EXPECT_EQ(e.dvb, test::dvb_file({s}));
  // Walk 1 lists nothing, so its indent and that of walk 2 add up to eight blanks before the name.
  // The 120 is 100 plus the 20 bytes of the name.
  EXPECT_EQ(e.console, "\n        [2JR\xE4" "dioEins 1234, 120, 1101, 2000, 12\n    ");
}

TEST(ExportDboxServices, FieldsTheExportDoesNotUseAreIgnored) {
  const DboxService s = service(4, "NVOD Portal");
  Bytes plain = test::dbox_list({s});
  Bytes noisy = plain;
  // Field numbers count from 1, so field 28 is the type byte at offset 27. Pairs such as 9 and 10
  // are the two bytes of one 16-bit number, and fields 33 to 52 are the 20 name bytes.
  const std::vector<int> used = {5, 6, 9, 10, 11, 12, 28, 31, 32, 63, 64};
  for (int field = 1; field <= 64; ++field) {
    const bool is_used = (field >= 33 && field <= 52) ||
                         std::find(used.begin(), used.end(), field) != used.end();
    if (!is_used) noisy[static_cast<std::size_t>(field - 1)] = 0xA5;
  }
  const Export a = run_export(plain);
  const Export b = run_export(noisy);
  EXPECT_EQ(b.dvb, a.dvb);
  EXPECT_EQ(b.console, a.console);
  // Comparing the two runs alone would also pass if both were wrong in the same way, so the result
  // is checked against the expected file too.
  EXPECT_EQ(b.dvb, test::dvb_file({s}));
}

TEST(ExportDboxServices, CountersStartAtZeroInEveryRun) {
  RunState run;
  // The presets differ from each expected count, so a counter that is added to or left alone shows
  // up.
  run.tally.count(DboxCount::tv) = 7;
  run.tally.count(DboxCount::radio) = 7;
  run.tally.count(DboxCount::nvod) = 7;
  run.tally.count(DboxCount::services) = 7;
  const Export e = run_export(test::dbox_list({service(2, "Bayern 3")}), run);
  expect_counts(e.tally, 0, 1, 0, 1);
}

// ---- Partial records ----------------------------------------------------------

class TrailingPartialRecord : public ::testing::TestWithParam<std::size_t> {};

// The trailing bytes hold the start of a TV record, as far as they reach.
TEST_P(TrailingPartialRecord, IsIgnoredEntirely) {
  const std::vector<DboxService> whole = {service(1, "ZDF"), service(2, "WDR 2")};
  Bytes list = test::dbox_list(whole);
  const Bytes tail = imagekit::dbox_record(service(1, "Unvollstaendig"));
  // From 28 bytes on the tail includes the type byte of a TV record. Were it taken as a record,
  // the TV count would be 2 and the service count 3.
  list.insert(list.end(), tail.begin(), tail.begin() + static_cast<std::ptrdiff_t>(GetParam()));

  const Export e = run_export(list);

  EXPECT_EQ(e.status, StageStatus::ok);
  EXPECT_EQ(e.dvb, test::dvb_file(whole));
  EXPECT_EQ(e.console, test::listing({whole[0]}, {whole[1]}));
  expect_counts(e.tally, 1, 1, 0, 2);
}

// 10 bytes; up to the type field; into the name; the whole name; one byte short.
INSTANTIATE_TEST_SUITE_P(Lengths, TrailingPartialRecord, ::testing::Values(1, 10, 28, 40, 52, 63));

// ---- Sources that are no service list ------------------------------------------

// A file of `size` bytes with the given bytes at its start and zeros after.
Bytes file_of(std::size_t size, std::initializer_list<std::uint8_t> start) {
  Bytes b(size, 0x00);
  // The start bytes must not outnumber size, since the copy does not check the end of the buffer.
  std::copy(start.begin(), start.end(), b.begin());
  return b;
}

// A file of whole records with the type byte (offset 27) of each record
// as given, and `fill` everywhere else.
Bytes records_of(std::initializer_list<std::uint8_t> types, std::uint8_t fill = 0x00) {
  Bytes b(types.size() * 64, fill);
  std::size_t k = 0;
  // The type bytes land at offsets 27, 91, 155 and so on, 64 bytes apart.
  for (const std::uint8_t t : types) b[64 * k++ + 27] = t;
  return b;
}

// The first bytes of a PNG picture, then bytes of its kind: no type byte
// of a list's in its third record.
Bytes png_like() {
  Bytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D, 'I', 'H', 'D', 'R'};
  b.resize(64 * 40, 0x00);
  // This pattern also covers the type bytes, so they are set after the loop. The first two fit a
  // list, which makes record 3 the first misfit, the one the fault line must name.
  for (std::size_t i = 16; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 37 + 11);
  b[27] = 0x01;
  b[64 + 27] = 0x04;
  b[128 + 27] = 0xA3;
  return b;
}

Bytes text_file() {
  std::string text;
  while (text.size() < 64 * 10) text += "Das ist eine Zeile Text, keine Liste.\n";
  // Seventeen lines of 38 characters make 646 bytes; cutting them to 640 leaves ten whole records.
  // Offset 27 of the first line is the "i" of "keine", hence the 0x69 expected below.
  text.resize(64 * 10);
  return Bytes(text.begin(), text.end());
}

Bytes random_records() {
  Bytes b(64 * 200);
  // The fixed start value gives the same bytes in every run, and unsigned overflow wraps in a
  // defined way. The second type byte is set by hand so that the fault is known to lie in record
  // 2.
  std::uint32_t x = 27;
  for (auto& v : b) {
    x = x * 1103515245u + 12345u;
    v = static_cast<std::uint8_t>(x >> 16);
  }
  b[27] = 0x02;  // the first record fits
  b[64 + 27] = 0xC8;
  return b;
}

// Refused before anything is listed or written: the fault line (and what
// the record test found), the source marked faulty, no output (an older
// file of its name stays), counts 0.
TEST(ExportDboxServices, ASourceWithoutAWholeRecordOrThatIsAnImageAnExportOrNoListIsRefused) {
  const Bytes record = imagekit::dbox_record(service(1, "Kurz"));
  const std::string too_short = "\n  fehler=6 (File zu kurz)\n";
  const std::string no_list = "\n  fehler=7 (keine dbox-Liste)\n";
  const std::string no_service = no_list + "   kein Service\n";
  Bytes tail_misfit = records_of({1, 2, 0, 4, 3, 0x05});
  // With 30 bytes the tail reaches past its own type byte, which would be 0xEE.
  tail_misfit.resize(tail_misfit.size() + 30, 0xEE);  // a partial record is not tested
  const struct {
    const char* name;
    Bytes source;
    std::string line;
  } cases[] = {
      {"a PNG picture", png_like(), no_list + "   Typbyte (Feld 28) von Datensatz 3 ist 0xA3\n"},
      {"a text", text_file(), no_list + "   Typbyte (Feld 28) von Datensatz 1 ist 0x69\n"},  // "i"
      {"zeros", Bytes(64 * 30, 0x00), no_service},
      {"random records", random_records(), no_list + "   Typbyte (Feld 28) von Datensatz 2 ist 0xC8\n"},
      {"records of types 0 and 3 alone", records_of({3, 0, 3, 0}), no_service},
      {"a misfit in the last whole record", tail_misfit, no_list + "   Typbyte (Feld 28) von Datensatz 6 ist 0x05\n"},
      {"a partial record after records of no service", [] {
         Bytes b = records_of({0, 3});
         b.push_back(0x00);
         return b;
       }(),
       no_service},
      {"empty", {}, too_short},
      {"40 bytes of a record", Bytes(record.begin(), record.begin() + 40), too_short},
      {"63 bytes", Bytes(63, 0x01), too_short},
      // Signature 0x34 at offset 1, the length byte at offset 5.
      {"an OTV-bin", file_of(115420, {0x12, 0x34, 0x00, 0x01, 0xC2, 0xCC}), no_list},
      {"an OTV-bin of the later layout", file_of(115372, {0x12, 0x34, 0x00, 0x01, 0xC2, 0x9C}), no_list},
      {"a PID-bin", file_of(112042, {0x12, 0x34, 0x00, 0x01, 0xB5, 0x9A}), no_list},
      {"a v7.1 image", file_of(87162, {0x12, 0x34, 0x00, 0x01, 0x54, 0x6A}), no_list},
      // The export's own header and three 32-byte records.
      {"an export", file_of(16 + 3 * 32, {0x12, 0x34, 0x00, 0x01, 0xC2, 0xCC, 0x2C, 0x37}), no_list},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("list.dvb"), c.source);
    const Bytes older = {'a', 'l', 't'};
    // An older output with known content shows whether the stage opened or emptied it before
    // refusing the source.
    write_file(dir.file("tmp.dvb"), older);
    RunState run;
    run.tally.count(DboxCount::services) = 5;
    run.source_invalid = false;
    RecordingConsole console;
    // A refusal still returns ok; the caller learns of it from source_invalid, which is preset to
    // false so that the stage has to set it.
    EXPECT_EQ(call_stage(run, console, export_dbox_services, dir.file("list.dvb"), dir.file("tmp.dvb")),
              StageStatus::ok);
    EXPECT_EQ(console.output(), c.line);
    EXPECT_TRUE(run.source_invalid);
    expect_counts(run.tally, 0, 0, 0, 0);
    EXPECT_EQ(read_file(dir.file("tmp.dvb")), older);
    // The listing of the folder would also reveal a temporary file left behind.
    EXPECT_EQ(test::list_dir(dir.path()), "list.dvb tmp.dvb");
  }
}

// What is not refused is exported as before: a list with a partial record
// at its end, a file of whole records that begins as an image does, and a
// file of no known format whose records pass the record test.
TEST(ExportDboxServices, AListWithAPartialLastRecordAndFilesOfNoKnownFormatAreExported) {
  Bytes partial = imagekit::dbox_record(service(1, "Eins"));
  partial.resize(64 + 40, 0x00);
  // Two whole records, 128 bytes. The refused image with the same six start bytes has 115420
  // bytes, which is 1803 records and 28 bytes over.
  Bytes whole_records = records_of({1, 0});
  std::copy_n(Bytes{0x12, 0x34, 0x00, 0x01, 0xC2, 0xCC}.begin(), 6, whole_records.begin());
  Bytes unknown = records_of({4});
  unknown[1] = 0x35;
  unknown.resize(100, 0x00);
  for (const Bytes& source : {partial, whole_records, unknown}) {
    RunState run;
    const Export e = run_export(source, run);
    EXPECT_EQ(e.status, StageStatus::ok);
    EXPECT_EQ(e.console.find("fehler"), std::string::npos) << e.console;
    EXPECT_FALSE(e.dvb.empty());
  }
  const Export one = run_export(partial);
  expect_counts(one.tally, 1, 0, 0, 1);
  // If the zero-filled tail counted as a record, its type 0 would follow the TV record into walk 1
  // and the file would have 80 bytes instead of 48.
  EXPECT_EQ(one.dvb.size(), 16u + 32u);
}

// ---- Files --------------------------------------------------------------------

TEST(ExportDboxServices, MissingInputCreatesNothingAndLeavesAnOlderOutput) {
  TempDir dir;
  write_file(dir.file("tmp.dvb"), {1, 2, 3});
  RunState run;
  run.tally.count(DboxCount::services) = 5;
  RecordingConsole console;
  // The input has to be opened before the output is touched, or the older file would be lost; the
  // counts are reset even on this early return.
  EXPECT_EQ(call_stage(run, console, export_dbox_services, dir.file("missing.dvb"), dir.file("tmp.dvb")),
            StageStatus::input_missing);
  EXPECT_EQ(read_file(dir.file("tmp.dvb")), (Bytes{1, 2, 3}));
  EXPECT_EQ(console.output(), "");
  expect_counts(run.tally, 0, 0, 0, 0);
}

TEST(ExportDboxServices, OutputThatCannotBeCreatedGivesStatus2) {
  TempDir dir;
  write_file(dir.file("list.dvb"), test::dbox_list({service(1, "ARD")}));
  std::filesystem::create_directory(dir.file("tmp.dvb"));  // a folder in the way
  RunState run;
  RecordingConsole console;
  EXPECT_EQ(call_stage(run, console, export_dbox_services, dir.file("list.dvb"), dir.file("tmp.dvb")),
            StageStatus::output_not_created);
  // An empty console means that the output is opened before the first line is listed.
  EXPECT_EQ(console.output(), "");
  expect_counts(run.tally, 0, 0, 0, 0);
}

TEST(ExportDboxServices, ListThatIsTheOutputFileItselfIsNotEmptied) {
  TempDir dir;
  const Bytes list = test::dbox_list({service(1, "ARD")});
  write_file(dir.file("tmp.dvb"), list);
  RunState run;
  RecordingConsole console;
  // Opening the output for writing would empty the list before it was read, so the stage has to
  // notice that both paths are one file.
  EXPECT_EQ(call_stage(run, console, export_dbox_services, dir.file("tmp.dvb"), dir.file("tmp.dvb")),
            StageStatus::output_not_created);
  // Also when the list is reached by another name.
  std::filesystem::create_symlink(dir.file("tmp.dvb"), dir.file("link.dvb"));
  // The two paths differ as text here, so comparing the strings would not be enough.
  EXPECT_EQ(call_stage(run, console, export_dbox_services, dir.file("link.dvb"), dir.file("tmp.dvb")),
            StageStatus::output_not_created);
  EXPECT_EQ(read_file(dir.file("tmp.dvb")), list);
  EXPECT_EQ(console.output(), "");
  expect_counts(run.tally, 0, 0, 0, 0);
}

TEST(ExportDboxServices, InputIsLeftUnchanged) {
  TempDir dir;
  const Bytes list = test::dbox_list({service(1, "ARD"), service(2, "NDR 2")});
  write_file(dir.file("list.dvb"), list);
  RunState run;
  RecordingConsole console;
  call_stage(run, console, export_dbox_services, dir.file("list.dvb"), dir.file("tmp.dvb"));
  // Read back after the run, since the stage works on the file itself and not on the list held
  // here.
  EXPECT_EQ(read_file(dir.file("list.dvb")), list);
}

}  // namespace
}  // namespace brovik
