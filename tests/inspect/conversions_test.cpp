// SPDX-License-Identifier: GPL-3.0-or-later
// Every file the conversions write from the demo samples, checked: run each
// conversion with the menus, then `brovik check` its output. The file is
// recognised as its format, its menu row is among the targets named, and
// its checks hold (or, where the file cannot show them, are said to be
// unverifiable).
#include <gtest/gtest.h>

#include <filesystem>

#include "inspect/inspect_fixture.h"
#include "samples/sample_folder.h"
#include "samples/sample_images.h"

namespace brovik::test {
namespace {

// One row is one run: source and target are the numbers typed at the menus, file is the name that
// run must leave in the folder. The format is compared as a prefix, so whatever follows the layout
// name on the Format line is left open.
struct Conversion {
  int source;
  int target;
  const char* file;
  const char* format;  // how the Format line starts
};

// None of these four texts is a prefix of another, so a prefix match tells the layouts apart. All
// four begin with "OTV-bin", which the test uses to decide whether the Ziele line is checked.
const char* const kStandard = "OTV-bin, Standard-Layout";
const char* const kLater = "OTV-bin, sp\xE4tes Layout";
const char* const kSx = "OTV-bin, Conax- / SX-Layout";
const char* const kConaxStandard = "OTV-bin, Conax-Variante des Standard-Layouts";

// The layout depends on the source as well as the target: target 6 gives kSx from source 1 but
// kConaxStandard from source 2. File names repeat too, Action.bin being written for targets 7 and
// 9, so the Format line is what tells those two apart.
const Conversion kConversions[] = {
    {1, 1, "Easy.bin", "PID-bin"},          {1, 2, "Matrix65.bin", kStandard},   {1, 3, "McZap.bin", kStandard},
    {1, 4, "Matrix69.bin", kStandard},      {1, 5, "JSTV.bin", kStandard},        {1, 6, "Conax.bin", kSx},
    {1, 7, "Action.bin", kStandard},        {1, 8, "Matrix70w.bin", kLater},      {1, 9, "Action.bin", kLater},
    {1, 10, "JSTV.bin", kLater},            {1, 11, "GSX_2MB.bin", kSx},          {1, 12, "GSX_4MB.bin", kSx},
    {1, 13, "Matrix35CW.bin", kLater},      {1, 14, "MAX_71.bin", "v7.1-Image"},
    {2, 2, "Matrix65.bin", kStandard},      {2, 3, "McZap.bin", kStandard},       {2, 4, "Matrix69.bin", kStandard},
    {2, 5, "JSTV.bin", kStandard},          {2, 6, "Conax.bin", kConaxStandard},  {2, 7, "Action.bin", kStandard},
    {2, 8, "Matrix69.bin", kLater},         {2, 9, "Action.bin", kLater},         {2, 10, "JSTV.bin", kLater},
    {2, 11, "GSX_2MB.bin", kConaxStandard}, {2, 12, "GSX_4MB.bin", kConaxStandard}, {2, 13, "Matrix35CW.bin", kLater},
    {3, 2, "Matrix65.bin", kStandard},      {3, 3, "McZap.bin", kStandard},       {3, 4, "Matrix69.bin", kStandard},
    {3, 5, "JSTV.bin", kStandard},          {3, 7, "Action.bin", kStandard},      {3, 8, "Matrix69.bin", kLater},
    {3, 9, "Action.bin", kLater},           {3, 10, "JSTV.bin", kLater},          {3, 13, "Matrix35CW.bin", kLater},
    {6, 2, "tmp.dvb", "dbox-Export"},
};

// Sources 1 and 3 both read the OTV sample and share the default branch, as would a row with a new
// source number.
const char* source_file(int source) {
  switch (source) {
    case 2: return samples::kSamplePidName;
    case 6: return samples::kSampleDboxName;
    default: return samples::kSampleOtvName;
  }
}

TEST(CheckConversionOutput, EveryTargetFileIsRecognisedAsItsFormatWithItsTargetNamed) {
  for (const Conversion& c : kConversions) {
    SCOPED_TRACE(std::to_string(c.source) + " -> " + std::to_string(c.target) + ": " + c.file);
    // Built anew for each row, because rows share output names: the Action.bin of target 7 must
    // not pass for the one of target 9.
    SampleFolder folder;
    ASSERT_EQ(folder.error(), "");
    // The menus are answered in this order, one answer a line: source, target, file name.
    const std::string typed = std::to_string(c.source) + "\n" + std::to_string(c.target) + "\n" + source_file(c.source) + "\n";
    ASSERT_EQ(run_brovik(folder.path(), typed).exit_code, 0);
    ASSERT_TRUE(std::filesystem::exists(folder.file(c.file)));

    const RunResult r = run_brovik_args(folder.path(), {"check", c.file});
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(field(r.out, "Format").rfind(c.format, 0), 0u) << r.out;
    EXPECT_EQ(field(r.out, "Ergebnis"), "in Ordnung") << r.out;
    if (std::string(c.format).rfind("OTV-bin", 0) == 0) {
      // The menu row is named with the file it writes.
      const std::string targets = field(r.out, "Ziele");
      // The blank after the number and the check for a list start or ", " before it keep row 1
      // from matching "10 " or "11 ", and row 2 from matching "12 ".
      const std::string row = std::to_string(c.target) + " ";
      const bool named = targets.rfind(row, 0) == 0 || targets.find(", " + row) != std::string::npos;
      EXPECT_TRUE(named) << targets;
      EXPECT_NE(targets.find(c.file), std::string::npos) << targets;
    }
    const std::string word = field(r.out, "WordCheck");
    const std::string byte = field(r.out, "ByteCheck");
    // The export has no WordCheck line, so word is empty here. The row has to leave the loop
    // before substr(7), which throws on an empty string.
    if (std::string(c.file) == "tmp.dvb") {
      EXPECT_EQ(word, "");
      EXPECT_EQ(field(r.out, "Pr\xFC" "fsummen"), "keine, das Format hat keine");
      continue;
    }
    const bool unverifiable = std::string(c.file) == "Easy.bin" || std::string(c.file) == "MAX_71.bin";
    // The value reads like "0x1234 ok": six characters of number and a blank, so the verdict
    // starts at 7.
    EXPECT_EQ(word.substr(7), unverifiable ? "nicht nachpr\xFC" "fbar" : "ok") << r.out;
    if (unverifiable) {
      // This remark may stand on a continuation line, hence full_field rather than field.
      EXPECT_NE(full_field(r.out, "WordCheck").find(", gleich"), std::string::npos) << r.out;
    }
    EXPECT_EQ(byte.substr(7), "ok") << r.out;
    // The checks the conversion reported are the ones found in the file.
    const std::string report = run_brovik(folder.path(), typed).out;
    // The same answers are typed again to get the report. Only the six characters of the number
    // are compared, since the verdict is not part of this match.
    EXPECT_NE(report.find("WordCheck:    " + word.substr(0, 6)), std::string::npos);
    EXPECT_NE(report.find("ByteCheck:    " + byte.substr(0, 6)), std::string::npos);
  }
}

}  // namespace
}  // namespace brovik::test
