// SPDX-License-Identifier: GPL-3.0-or-later
// The templates Default.bin and Default7.bin through the binary: known by
// their name where their bytes make no format, not checked (exit 0), too
// short when they lack bytes a conversion copies (exit 1); a file of that
// name that is an image or a list is checked as that. list says a template
// has no channels; edit refuses one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "imagekit/image_file.h"
#include "inspect/inspect_fixture.h"

namespace brovik::test {
namespace {

const std::string kSatelliteTemplate = "Vorlage f\xFCr die Satellitentabelle der OTV-bin aus PID-bin";
const std::string kSettingsTemplate = "Vorlage f\xFCr den Einstellungsblock von MAX_71.bin";
const std::string kNotChecked = "wird nicht gepr\xFC" "ft";

TEST(CheckTemplates, ATemplateByNameIsNotCheckedUnlessItIsShortOrAFormatOfItsOwn) {
  InspectFolder folder;
  ASSERT_EQ(mkdir(folder.file("alt").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(folder.file("leer").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(folder.file("bild").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(folder.file("liste").c_str(), 0755), 0);
  folder.put("Default.bin", imagekit::read_file(BROVIK_SHIPPED_DEFAULT_BIN));
  folder.put("Default7.bin", Bytes(11114, 0x00));  // the demo's stand-in
  folder.put("alt/Default7.bin", Bytes(20000, 0x41));
  folder.put("alt/Default.bin", Bytes(1311, 0x41));
  folder.put("leer/Default.bin", {});
  folder.put("bild/Default.bin", small_otv().bytes());
  folder.put("liste/Default7.bin", small_dbox_list());
  folder.put("default.bin", Bytes(1312, 0x41));  // the name is exact
  const struct {
    const char* file;
    std::string line;
    int exit_code;
  } cases[] = {
      {"Default.bin", "Default.bin: " + kSatelliteTemplate + ", 1312 Bytes - " + kNotChecked, 0},
      {"Default7.bin", "Default7.bin: " + kSettingsTemplate + ", 11114 Bytes, alle Null - " + kNotChecked, 0},
      {"alt/Default7.bin", "alt/Default7.bin: " + kSettingsTemplate + ", 20000 Bytes - " + kNotChecked, 0},
      {"alt/Default.bin",
       "alt/Default.bin: " + kSatelliteTemplate + ", 1311 Bytes (1 zu wenig) - fehlerhaft (zu kurz)", 1},
      {"leer/Default.bin",
       "leer/Default.bin: " + kSatelliteTemplate + ", 0 Bytes (1312 zu wenig) - fehlerhaft (zu kurz)", 1},
      {"bild/Default.bin",
       "bild/Default.bin: OTV-bin, Standard-Layout, 115420 Bytes, WordCheck ok, ByteCheck ok - in Ordnung", 0},
      {"liste/Default7.bin", "liste/Default7.bin: dbox-Serviceliste, 192 Bytes, keine Pr\xFC" "fsummen - in Ordnung", 0},
      {"default.bin",
       "default.bin: unbekanntes Format (Signaturbyte bei Offset 1 ist 0x41, erwartet 0x34; als dbox-Liste: Typbyte "
       "(Feld 28) von Datensatz 1 ist 0x41, erwartet 0 bis 4), 1312 Bytes - fehlerhaft (unbekanntes Format)",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const RunResult r = folder.run({"check", "--kurz", c.file});
    EXPECT_EQ(r.out, c.line + "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, c.exit_code);
  }
  // What the guide's folder holds checks fine as a whole.
  EXPECT_EQ(folder.run({"check", "--kurz", "Default.bin", "Default7.bin", "bild/Default.bin"}).exit_code, 0);

  // The block says what a template is for and what a conversion takes.
  const RunResult zeros = folder.check("Default7.bin");
  EXPECT_EQ(field(zeros.out, "Format"), kSettingsTemplate);
  EXPECT_EQ(field(zeros.out, "Gr\xF6\xDF" "e"), "11114 Bytes, so viele, wie die Umsetzung nimmt");
  EXPECT_EQ(full_field(zeros.out, "Inhalt"),
            "alle Null, wie eine fehlende Vorlage: das Ziel hat dort nur Nullen (siehe man brovik)");
  EXPECT_EQ(full_field(zeros.out, "Umsetzungen"),
            "Ziel 14 (MAX_71.bin): die ersten 11114 Bytes werden der Einstellungsblock");
  EXPECT_EQ(field(zeros.out, "Ergebnis"), kNotChecked);
  EXPECT_EQ(field(zeros.out, "WordCheck"), "");
  const RunResult shipped = folder.check("Default.bin");
  EXPECT_EQ(field(shipped.out, "Inhalt"), "");
  EXPECT_EQ(full_field(shipped.out, "Umsetzungen"),
            "Quelle 2, Ziele 2-13: die ersten 1312 Bytes werden die Satellitentabelle");
  const RunResult shorter = folder.check("alt/Default.bin");
  EXPECT_EQ(full_field(shorter.out, "Gr\xF6\xDF" "e"),
            "1311 Bytes, 1 zu wenig: die Umsetzung nimmt 1312 und liest die fehlenden als Null");
  EXPECT_EQ(field(shorter.out, "Ergebnis"), "fehlerhaft (zu kurz)");
  EXPECT_EQ(shorter.exit_code, 1);
}

TEST(CheckTemplates, ListSaysATemplateHasNoChannelsAndEditRefusesIt) {
  InspectFolder folder;
  folder.put("Default.bin", imagekit::read_file(BROVIK_SHIPPED_DEFAULT_BIN));
  folder.put("Default7.bin", Bytes(11114, 0x00));
  const RunResult table = folder.run({"list", "Default.bin"});
  EXPECT_EQ(table.out, "Default.bin: " + kSatelliteTemplate + " - keine Transponder, keine Services\n");
  EXPECT_EQ(table.err, "");
  EXPECT_EQ(table.exit_code, 0);
  const RunResult csv = folder.run({"list", "--csv", "Default7.bin"});
  EXPECT_EQ(csv.out, "Art,Nr,Satellit,Satellitenname,Frequenz,Polarisation,Symbolrate,ONID,TSID,Liste,Typ,Name,Wert A,"
                     "Wert B\n");
  EXPECT_EQ(csv.exit_code, 0);
  // Before any editor starts (also in a build without one).
  const RunResult edit = folder.run({"edit", "Default7.bin"});
  EXPECT_EQ(edit.out, "");
  EXPECT_EQ(edit.err, "brovik edit: Default7.bin: " + kSettingsTemplate + " - keine Services, nichts zu bearbeiten\n");
  EXPECT_EQ(edit.exit_code, 2);
}

}  // namespace
}  // namespace brovik::test
