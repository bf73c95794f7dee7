// SPDX-License-Identifier: GPL-3.0-or-later
// `brovik check` through the binary: every format and layout recognised,
// each check recomputed over its own range, damaged files and files that
// are not read. Offsets and ranges are written here as literal numbers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "imagekit/otv_layouts.h"
#include "imagekit/stress_images.h"
#include "inspect/inspect_fixture.h"

namespace brovik::test {
namespace {

using imagekit::byte_sum;
using imagekit::word_sum;

// The report is matched in Latin-1: 0xF6 and 0xDF are the two non-ASCII letters of the size label.
// The literal is split before the last letter because e is a hex digit, and an unbroken \xDFe
// would be read as one escape.
const std::string kSize = "Gr\xF6\xDF" "e";
// Split for the same reason: the f after 0xFC is a hex digit.
const std::string kUnverifiable = "nicht nachpr\xFC" "fbar";

// Sets an exact length in either direction: a longer size appends zero bytes, a shorter one cuts
// the end off. The damaged-file cases use it to truncate as well as to extend. The argument is
// taken by value, so the caller's bytes keep their length.
Bytes padded(Bytes b, std::size_t size) {
  b.resize(size, 0);
  return b;
}

// ---- Sound files ------------------------------------------------------------

struct SoundCase {
  // Serves as the file name in the folder, as the trace label and as the expected first line of
  // the report.
  const char* name;
  // A plain function pointer, so a case can hold a captureless lambda or a named builder, and the
  // image is built only when the test reaches the case.
  Bytes (*make)();
  const char* format;     // the Format line starts so
  const char* box;        // the Box line holds this
  const char* size_text;  // the size line starts so
  // False for PID-bin and v7.1, whose stored WordCheck cannot be confirmed from the finished file.
  // The report must then say so and still end in "in Ordnung".
  bool word_verifiable;
};

// The layouts are told apart by more than their length. LaterWritten.bin is as long as
// Standard.bin, but its last 48 bytes are zero filler: 115372 + 48 = 115420. The two Conax files
// share the length 115428 as well. Long.bin has 1200000 bytes, so offset 1154011, where its marker
// byte is expected, lies inside the file.
const SoundCase kSound[] = {
    {"Standard.bin", [] { return small_otv().bytes(); }, "OTV-bin, Standard-Layout", "McZap, Action S, JSTV bis v3.0",
     "115420 Bytes, wie das Format", true},
    {"Later.bin", [] { return imagekit::otv_later_layout(small_otv()); }, "OTV-bin, sp\xE4tes Layout",
     "Matrix bis 70testw", "115372 Bytes, wie das Format", true},
    {"LaterWritten.bin", [] { return padded(imagekit::otv_later_layout(small_otv()), 115420); },
     "OTV-bin, sp\xE4tes Layout", "JSTV ab v3.1", "115420 Bytes: die 115372 des Formats und 48 Null-Bytes", true},
    {"ConaxSx.bin", [] { return imagekit::otv_conax_sx_layout(small_otv()); }, "OTV-bin, Conax- / SX-Layout",
     "Matrix S Conax, Gx-Box mit SX-Software", "115428 Bytes, wie das Format", true},
    {"ConaxStd.bin", [] { return imagekit::otv_conax_standard_layout(small_otv()); },
     "OTV-bin, Conax-Variante des Standard-Layouts", "Matrix S Conax, Gx-Box mit SX-Software",
     "115428 Bytes, wie das Format", true},
    {"Long.bin", [] { return imagekit::long_otv_source(1200000, 0x45, 20, 5); }, "OTV-bin, Standard-Layout",
     "Matrix", "1200000 Bytes: lange Quelle mit dem Markierungsbyte 0x45 bei Offset 1154011", true},
    {"Easy.bin", small_pid, "PID-bin", "Easy S, Classic S, Easy CI", "112042 Bytes, wie das Format", false},
    {"MAX_71.bin", small_v71, "v7.1-Image", "Matrix S ab v7.1", "87162 Bytes, wie das Format", false},
};

TEST(CheckSoundFile, EveryFormatAndLayoutIsRecognisedWithItsBoxAndChecksThatHold) {
  for (const SoundCase& c : kSound) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so that no file of an earlier case is present.
    InspectFolder folder;
    // Kept apart from the file on disk, because the ByteCheck expected below is read from these
    // bytes and not from the report.
    const Bytes bytes = c.make();
    folder.put(c.name, bytes);
    const RunResult r = folder.check(c.name);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(r.err, "");
    // The report opens with the file name alone on a line.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), c.name);
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with". The
    // same idiom serves throughout these tests.
    EXPECT_EQ(field(r.out, "Format").rfind(c.format, 0), 0u) << field(r.out, "Format");
    EXPECT_NE(full_field(r.out, "Box").find(c.box), std::string::npos) << full_field(r.out, "Box");
    EXPECT_EQ(full_field(r.out, kSize).rfind(c.size_text, 0), 0u) << full_field(r.out, kSize);
    // The stored values, read here at their literal offsets: the ByteCheck at 10-11.
    const unsigned byte_check = bytes[10] * 256u + bytes[11];
    // Compared whole: the value the file stores, high byte first, followed by the verdict and
    // nothing else.
    EXPECT_EQ(field(r.out, "ByteCheck"), hex(byte_check) + " ok");
    if (c.word_verifiable) {
      // Skips the value and the blank after it, 0x and four digits plus one space, which leaves
      // only the verdict.
      EXPECT_EQ(field(r.out, "WordCheck").substr(7), "ok");
    } else {
      EXPECT_EQ(field(r.out, "WordCheck").substr(7), kUnverifiable);
      // Although the sum cannot be confirmed, the report recomputes it over the file as it stands
      // and tells whether it equals the stored value. That remark is found through full_field,
      // since field is expected to yield only the value and the verdict.
      EXPECT_NE(full_field(r.out, "WordCheck").find("gleich"), std::string::npos) << r.out;
    }
    EXPECT_EQ(field(r.out, "Ergebnis"), "in Ordnung");
  }
}

// With two files the blocks are separated by one blank line, so the first "\n\n" ends the OTV
// report and the PID report starts two characters later. The PID line has no bouquet and satellite
// counts, hence the shorter expected text.
TEST(CheckSoundFile, TheCountsOfTheCountBlockAreShown) {
  InspectFolder folder;
  folder.put("s.bin", small_otv().bytes());
  folder.put("p.bin", small_pid());
  const RunResult r = folder.run({"check", "s.bin", "p.bin"});
  const std::string otv = r.out.substr(0, r.out.find("\n\n"));
  EXPECT_EQ(full_field(otv, "Z\xE4hler"),
            "Transponder 2, Service 3, TV-Liste 2, Radio-Liste 1, Bouquets 0, Satelliten 27");
  const std::string pid = r.out.substr(r.out.find("\n\n") + 2);
  EXPECT_EQ(full_field(pid, "Z\xE4hler"), "Transponder 1, Service 2, TV-Liste 1, Radio-Liste 1");
  EXPECT_EQ(r.exit_code, 0);
}

TEST(CheckSoundFile, TheTargetsNamedAreTheMenuRowsWhoseFilesCarryTheModelAndFormatBytes) {
  InspectFolder folder;
  // Model 0x37 and format 03 07 / 00 in the standard layout: what the PID
  // builder writes for 2, 4 and 7 and the readers of OTV sources for 2 and 7.
  folder.put("a.bin", small_otv().bytes());
  EXPECT_EQ(field(folder.check("a.bin").out, "Ziele"), "2 Matrix65.bin, 4 Matrix69.bin, 7 Action.bin");
  imagekit::OtvImage mczap = small_otv();
  // Offset 7 holds the model byte. It lies before the ranges of both sums, which start at 12 and
  // 15, so the change shows in the targets and not in the sums.
  mczap.bytes()[7] = 0x01;
  mczap.store_checks();
  folder.put("b.bin", mczap.bytes());
  EXPECT_EQ(field(folder.check("b.bin").out, "Ziele"), "3 McZap.bin");
  // The later layout with model 0x34 and 24 09 / 02: Matrix70w.bin of the
  // re-targeting reader and Matrix69.bin of the FakeONID reader, both row 8.
  folder.put("c.bin", imagekit::otv_later_layout(small_otv(), 0x34, {0x24, 0x09, 0x02}));
  // One menu row can stand for two file names, which are then joined by "oder" instead of being
  // listed as separate targets.
  EXPECT_EQ(field(folder.check("c.bin").out, "Ziele"), "8 Matrix70w.bin oder Matrix69.bin");
  // The two 115,428-byte forms: the same header and trailer, told apart by the table's place.
  folder.put("d.bin", imagekit::otv_conax_sx_layout(small_otv(), 0x37, {0x09, 0x07, 0x01}));
  EXPECT_EQ(field(folder.check("d.bin").out, "Ziele"), "6 Conax.bin");
  folder.put("e.bin", imagekit::otv_conax_standard_layout(small_otv()));
  EXPECT_EQ(field(folder.check("e.bin").out, "Ziele"), "6 Conax.bin, 11 GSX_2MB.bin, 12 GSX_4MB.bin");
  folder.put("f.bin", imagekit::otv_conax_sx_layout(small_otv(), 0x01, {0x13, 0x11, 0x01}));
  EXPECT_EQ(field(folder.check("f.bin").out, "Ziele"), "11 GSX_2MB.bin");
  imagekit::OtvImage odd = small_otv();
  // A model byte that matches no target row. The line must begin with "keines", while the verdict
  // on the file stays good.
  odd.bytes()[7] = 0x99;
  odd.store_checks();
  folder.put("g.bin", odd.bytes());
  const RunResult g = folder.check("g.bin");
  EXPECT_EQ(field(g.out, "Ziele").rfind("keines", 0), 0u);
  EXPECT_EQ(g.exit_code, 0) << "an unknown model byte does not count against the file";
}

// Both forms are 115428 bytes long, so the length cannot separate them, and with an empty first
// slot there is no service there to reveal where the table begins. The two must still be
// recognised as different layouts.
TEST(CheckSoundFile, ATableWithAnEmptyFirstServiceSlotIsStillTheConaxVariantOfTheStandardLayout) {
  imagekit::OtvImage empty(0x37);
  empty.store_checks();
  InspectFolder folder;
  folder.put("c.bin", imagekit::otv_conax_standard_layout(empty));
  folder.put("d.bin", imagekit::otv_conax_sx_layout(empty));
  EXPECT_EQ(field(folder.check("c.bin").out, "Format").rfind("OTV-bin, Conax-Variante", 0), 0u);
  EXPECT_EQ(field(folder.check("d.bin").out, "Format").rfind("OTV-bin, Conax- / SX-Layout", 0), 0u);
}

TEST(CheckSoundFile, DboxListsAndTheirExportHaveNoChecks) {
  InspectFolder folder;
  folder.put("l.dvb", small_dbox_list());
  // Three services with the type bytes 1, 4 and 2. The expected size, 112 bytes, is made up of the
  // header and these three records.
  folder.put("tmp.dvb", dbox_export({1, 4, 2}));
  const RunResult l = folder.check("l.dvb");
  EXPECT_EQ(l.exit_code, 0);
  EXPECT_EQ(field(l.out, "Format"), "dbox-Serviceliste");
  EXPECT_EQ(field(l.out, "Box"), "dbox");
  EXPECT_EQ(field(l.out, "Pr\xFC" "fsummen"), "keine, das Format hat keine");
  // The report gives no WordCheck value for this format. The line on checks above says why.
  EXPECT_EQ(field(l.out, "WordCheck"), "");
  EXPECT_EQ(full_field(l.out, "Umsetzungen"),
            "Quelle 6, Ziele 2, 7, 9, 13: exportiert 3 Services (TV 1, Radio 1, NVOD 1) nach tmp.dvb");
  const RunResult e = folder.check("tmp.dvb");
  EXPECT_EQ(e.exit_code, 0);
  EXPECT_EQ(field(e.out, "Format").rfind("dbox-Export", 0), 0u);
  EXPECT_EQ(field(e.out, kSize), "112 Bytes, der Kopf und 3 Service-Datens\xE4tze");
}

// A list whose last record is cut short is a dbox list all the same; its
// size says what the conversion leaves unread. Records of no service are
// no list.
TEST(CheckSoundFile, AListWithAPartialLastRecordIsADboxListAndRecordsOfNoServiceAreNone) {
  InspectFolder folder;
  Bytes partial = small_dbox_list();
  // The list has 3 records of 64 bytes, 192 in all, and 20 more make 212. The filler is 0x41 and
  // not zero, so the tail cannot pass for empty padding.
  partial.resize(partial.size() + 20, 0x41);
  folder.put("teil.dvb", partial);
  // The length is right for five records and type byte 0 is allowed in a record, but no record has
  // type 1, 2 or 4. A list needs at least one such service to be recognised.
  folder.put("null.dvb", Bytes(64 * 5, 0x00));
  const RunResult p = folder.check("teil.dvb");
  EXPECT_EQ(p.exit_code, 0);
  EXPECT_EQ(field(p.out, "Format"), "dbox-Serviceliste");
  EXPECT_EQ(full_field(p.out, kSize),
            "212 Bytes, 3 Datens\xE4tze zu 64 Bytes und 20 Bytes dahinter, kein ganzer Datensatz: die Umsetzung "
            "liest sie nicht");
  EXPECT_EQ(field(p.out, "Ergebnis"), "in Ordnung");
  const RunResult z = folder.check("null.dvb");
  // Unlike the partial record above, which leaves the file sound, an unrecognised format counts as
  // a fault.
  EXPECT_EQ(z.exit_code, 1);
  EXPECT_EQ(full_field(z.out, "Format"),
            "unbekanntes Format: Signaturbyte bei Offset 1 ist 0x00, erwartet 0x34; als dbox-Liste: kein Service (kein "
            "Datensatz hat das Typbyte 1, 2 oder 4)");
}

// ---- One flipped byte ----------------------------------------------------------

struct Ranges {
  // word_last is the offset of the last 16-bit word that is summed, not the end of the range. The
  // stored WordCheck follows directly at word_last + 2: for 115416 it is the two bytes 115418 and
  // 115419.
  std::size_t word_first, word_last;  // literal: the words summed, the stored slot excluded
  // Both ends are inclusive, and the range takes in the stored WordCheck. A changed WordCheck
  // therefore upsets the ByteCheck too, and the WordCheck has to be stored before the ByteCheck is
  // computed.
  std::size_t byte_first, byte_last;
  // The earlier content has been overwritten by the result, so the sum cannot be repeated from the
  // finished file. The check is then reported as unverifiable and does not count towards the
  // verdict.
  bool word_old_slot;                 // the stage also summed the slot's earlier content
};

// The offset is the one byte changed in an otherwise sound file. The format label is used in the
// trace, and the test also compares it to pick out the later layout's zero tail.
struct FlipCase {
  const char* format;
  Bytes (*make)();
  Ranges ranges;
  std::size_t offset;
};

// In each of these ranges byte_last is the last byte of the layout, for example 115420 - 1 =
// 115419. The later layout ends at 115371 even when the file is filled up to 115420.
constexpr Ranges kStandard = {12, 115416, 15, 115419, false};
constexpr Ranges kLater = {12, 115368, 15, 115371, false};
constexpr Ranges kConax = {12, 115424, 15, 115427, false};
constexpr Ranges kPid = {12, 112038, 13, 112041, true};
constexpr Ranges kV71 = {14, 87158, 14, 87161, true};

Bytes standard() { return small_otv().bytes(); }
// Filled up to the standard length, so that offset 115400 exists and lies behind both check
// ranges.
Bytes later() { return padded(imagekit::otv_later_layout(small_otv()), 115420); }
Bytes conax() { return imagekit::otv_conax_sx_layout(small_otv()); }

// The offsets sit on either side of the range edges. In the standard layout 12 and 14 touch only
// the WordCheck, while 15 is the first byte that both checks cover. For PID-bin the same step lies
// between 12 and 13. For v7.1 both ranges start at 14, so 12 and 13 touch neither.
const FlipCase kFlips[] = {
    // Offsets before the checks' ranges (not the signature bytes 1 and 5).
    {"standard", standard, kStandard, 0}, {"standard", standard, kStandard, 8}, {"standard", standard, kStandard, 9},
    {"standard", standard, kStandard, 10},  // the ByteCheck slot itself
    {"standard", standard, kStandard, 12}, {"standard", standard, kStandard, 14},  // WordCheck only
    {"standard", standard, kStandard, 15}, {"standard", standard, kStandard, 64016},
    {"standard", standard, kStandard, 115416}, {"standard", standard, kStandard, 115419},  // the stored WordCheck
    {"later", later, kLater, 13}, {"later", later, kLater, 115371},
    {"later", later, kLater, 115400},  // in the 48 zero bytes after the later layout
    {"conax", conax, kConax, 6}, {"conax", conax, kConax, 47}, {"conax", conax, kConax, 115426},
    {"pid", small_pid, kPid, 9}, {"pid", small_pid, kPid, 12}, {"pid", small_pid, kPid, 13},
    {"pid", small_pid, kPid, 112041},
    {"v71", small_v71, kV71, 12}, {"v71", small_v71, kV71, 13}, {"v71", small_v71, kV71, 14},
    {"v71", small_v71, kV71, 87161},
};

TEST(CheckFlippedByte, ExactlyTheChecksWhoseRangeHoldsTheByteTurnFalseWithTheRightValue) {
  for (const FlipCase& c : kFlips) {
    SCOPED_TRACE(std::string(c.format) + " offset " + std::to_string(c.offset));
    Bytes b = c.make();
    const Ranges& g = c.ranges;
    // Standard layout: 115416 + 2 = 115418. Both checks are stored high byte first.
    const std::size_t word_slot = g.word_last + 2;
    const unsigned word_stored = b[word_slot] * 256u + b[word_slot + 1];
    // Both stored values are taken before the flip. They are what an untouched check must still
    // show afterwards.
    const unsigned byte_stored = b[10] * 256u + b[11];
    // XOR with a value other than zero changes the byte whatever it held, so no case can turn into
    // a test of an unchanged file.
    b[c.offset] ^= 0x5A;
    InspectFolder folder;
    folder.put("f.bin", b);
    const RunResult r = folder.check("f.bin");

    // Read again after the flip, since the flipped byte may belong to a stored check. The report
    // has to show the value now in the file beside the one computed from the bytes now in the
    // file.
    const unsigned word_now = b[word_slot] * 256u + b[word_slot + 1];
    const unsigned word_computed = word_sum(b, g.word_first, g.word_last);
    const unsigned byte_now = b[10] * 256u + b[11];
    const unsigned byte_computed = byte_sum(b, g.byte_first, g.byte_last);
    // Reaches to the end of the stored WordCheck, although the sum leaves it out: a changed stored
    // value disagrees with the sum just as changed data does. Offset 115419 in the standard layout
    // makes both this and in_byte true, because the ByteCheck sums the stored WordCheck.
    const bool in_word = c.offset >= g.word_first && c.offset <= word_slot + 1;
    // The stored ByteCheck at 10 and 11 lies before its own range and has to be named separately.
    const bool in_byte = (c.offset >= g.byte_first && c.offset <= g.byte_last) || c.offset == 10 || c.offset == 11;

    // The verdict text stays "unverifiable" whatever was flipped. Only the remark behind it moves
    // from "gleich" to "verschieden" when the byte lies in the words summed or in the stored
    // value.
    if (g.word_old_slot) {
      EXPECT_EQ(field(r.out, "WordCheck"), hex(word_now) + " " + kUnverifiable);
      EXPECT_NE(full_field(r.out, "WordCheck").find(hex(word_computed) + (in_word ? ", verschieden" : ", gleich")),
                std::string::npos)
          << r.out;
    } else if (in_word) {
      EXPECT_EQ(field(r.out, "WordCheck"), hex(word_now) + " falsch (berechnet " + hex(word_computed) + ")");
    } else {
      EXPECT_EQ(field(r.out, "WordCheck"), hex(word_stored) + " ok");
    }
    if (in_byte) {
      EXPECT_EQ(field(r.out, "ByteCheck"), hex(byte_now) + " falsch (berechnet " + hex(byte_computed) + ")");
    } else {
      EXPECT_EQ(field(r.out, "ByteCheck"), hex(byte_stored) + " ok");
    }
    // A WordCheck that cannot be confirmed never makes the file faulty. Flipping PID offset 12
    // alters only that check and leaves the exit status 0, while offset 13 also breaks the
    // ByteCheck and gives 1.
    const bool wrong = in_byte || (in_word && !g.word_old_slot);
    // Neither check covers the filler behind the later layout, so at offset 115400 both still say
    // ok. The exit status is 1 all the same, because the filler has to be zero. Without this term
    // the case would expect 0.
    const bool in_tail = c.offset >= 115372 && std::string(c.format) == "later";
    EXPECT_EQ(r.exit_code, wrong || in_tail ? 1 : 0) << r.out;
  }
}

// ---- Damaged files ---------------------------------------------------------------

Bytes random_bytes(std::size_t n, std::uint32_t seed) {
  // The output of mt19937 for a given seed is fixed by the C++ standard, so these files are the
  // same on every platform. The cases that use them need a byte at offset 1 other than 0x34, so a
  // new seed has to be checked for that.
  std::mt19937 gen(seed);
  Bytes b(n);
  for (auto& x : b) x = static_cast<std::uint8_t>(gen());
  return b;
}

// name is only the trace label, since every case is written as d.bin.
struct DamageCase {
  const char* name;
  Bytes (*make)();
  const char* line;    // label of the line that says what is wrong
  const char* starts;  // how that line starts
  // Compared whole and not as a prefix, so a second fault that the case does not expect fails the
  // test.
  const char* result;
};

// The differences in the size lines follow from the lengths: 115420 - 100000 = 15420, 115430 -
// 115420 = 10, 1200000 - 115420 = 1084580. Cutting the file also breaks both checks, whereas extra
// bytes at the end leave them intact because their ranges end with the layout. The random file of
// 6400 bytes is exactly 100 records of 64, so a fitting length alone must not make it a dbox list.
const DamageCase kDamaged[] = {
    {"truncated", [] { return padded(small_otv().bytes(), 100000); }, "Gr\xF6\xDF" "e",
     "100000 Bytes: 15420 Bytes zu wenig (das Format hat 115420)", "fehlerhaft (Gr\xF6\xDF" "e, WordCheck, ByteCheck)"},
    {"overlong", [] { return padded(small_otv().bytes(), 115430); }, "Gr\xF6\xDF" "e",
     "115430 Bytes: 10 Bytes zu viel (das Format hat 115420)", "fehlerhaft (Gr\xF6\xDF" "e)"},
    {"pid overlong", [] { return padded(small_pid(), 112044); }, "Gr\xF6\xDF" "e",
     "112044 Bytes: 2 Bytes zu viel", "fehlerhaft (Gr\xF6\xDF" "e)"},
    {"later tail not zero",
     [] {
       Bytes b = padded(imagekit::otv_later_layout(small_otv()), 115420);
       // The last byte of the filler. Both checks end at 115371 and still hold, so the size is the
       // only fault named.
       b[115419] = 1;
       return b;
     },
     "Gr\xF6\xDF" "e", "115420 Bytes: 48 Bytes zu viel (das Format hat 115372), und sie sind nicht alle Null",
     "fehlerhaft (Gr\xF6\xDF" "e)"},
    {"long source without its marker", [] { return imagekit::long_otv_source(1200000, 0x00, 20, 5); },
     "Gr\xF6\xDF" "e", "1200000 Bytes: 1084580 Bytes zu viel; als lange Quelle fehlt ihr das Markierungsbyte",
     "fehlerhaft (Gr\xF6\xDF" "e)"},
    {"empty", [] { return Bytes(); }, "Format", "unbekanntes Format: die Datei ist leer",
     "fehlerhaft (unbekanntes Format)"},
    {"random", [] { return random_bytes(115420, 7); }, "Format", "unbekanntes Format: Signaturbyte bei Offset 1 ist",
     "fehlerhaft (unbekanntes Format)"},
    {"random of 64-byte records", [] { return random_bytes(6400, 9); }, "Format",
     "unbekanntes Format: Signaturbyte bei Offset 1 ist", "fehlerhaft (unbekanntes Format)"},
    {"wrong length byte",
     [] {
       Bytes b = small_otv().bytes();
       // Offset 5 is the low byte of the length field and a signature byte as well. A wrong value
       // here means an unknown format and not a faulty header.
       b[5] = 0x00;
       return b;
     },
     "Format", "unbekanntes Format: Signaturbyte bei Offset 5 ist 0x00", "fehlerhaft (unbekanntes Format)"},
    {"wrong length field",
     [] {
       Bytes b = small_otv().bytes();
       // Offset 3 belongs to the length field but is no signature byte, so the format is still
       // recognised and the header is blamed. The expected 0x0001C2CC is 115404, which is 115420 -
       // 16. The byte lies before both check ranges, so the checks hold.
       b[3] = 0x02;
       return b;
     },
     "Kopf", "L\xE4ngenfeld (Offset 2-5) ist 0x0002C2CC, erwartet 0x0001C2CC", "fehlerhaft (Kopf)"},
    {"pid with the wrong model byte",
     [] {
       Bytes b = small_pid();
       // 0x37 is a model byte of OTV images. A PID image has to carry 0x01, and here a deviation
       // is a fault, unlike the unknown model in an OTV image, which only leaves it without a
       // target.
       b[7] = 0x37;
       return b;
     },
     "Kopf", "Modellbyte bei Offset 7 ist 0x37, erwartet 0x01", "fehlerhaft (Kopf)"},
    {"dbox record with a foreign type",
     [] {
       Bytes b = small_dbox_list();
       // The type byte of the third record: index 2 times 64, plus 27. The message counts from one
       // and so speaks of record 3 and field 28.
       b[64 * 2 + 27] = 9;
       return b;
     },
     "Format", "unbekanntes Format: Signaturbyte bei Offset 1 ist 0x00, erwartet 0x34; als dbox-Liste: Typbyte (Feld 28) "
     "von Datensatz 3 ist 0x09, erwartet 0 bis 4",
     "fehlerhaft (unbekanntes Format)"},
};

TEST(CheckDamagedFile, EachDamageIsNamedAndTheFileCountsAsFaulty) {
  for (const DamageCase& c : kDamaged) {
    SCOPED_TRACE(c.name);
    InspectFolder folder;
    folder.put("d.bin", c.make());
    const RunResult r = folder.check("d.bin");
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_EQ(full_field(r.out, c.line).rfind(c.starts, 0), 0u) << r.out;
    EXPECT_EQ(field(r.out, "Ergebnis"), c.result) << r.out;
  }
}

// The two checks fail in different ways. The stored WordCheck at 115418 is cut off with the end of
// the file and is therefore missing. The stored ByteCheck at 10 is still there, but its range runs
// to 115419 and cannot be summed.
TEST(CheckDamagedFile, ATruncatedFileLacksItsWordCheckAndCannotShowItsByteCheck) {
  InspectFolder folder;
  folder.put("t.bin", padded(small_otv().bytes(), 100000));
  const RunResult r = folder.check("t.bin");
  EXPECT_EQ(field(r.out, "WordCheck"), "fehlt: die Datei endet vor ihm");
  EXPECT_NE(full_field(r.out, "ByteCheck").find("nicht pr\xFC" "fbar: die Datei endet vor dem Ende seines Bereichs"),
            std::string::npos);
  EXPECT_NE(field(r.out, "Z\xE4hler").find("nicht in der Datei"), std::string::npos);
}

TEST(CheckDamagedFile, WhatTheConversionsWouldRefuseIsSaid) {
  InspectFolder folder;
  // The last byte of this layout's length field is 0x9C, from 115372 - 16 = 115356 = 0x1C29C,
  // where the conversions look for 0xCC.
  folder.put("later.bin", imagekit::otv_later_layout(small_otv()));
  const RunResult later = folder.check("later.bin");
  EXPECT_NE(full_field(later.out, "Umsetzungen")
                .find("Quelle 1, Ziel 1 (Easy.bin): lehnt ab, fehler=2 (Offset 5 ist 0x9C, nicht 0xCC)"),
            std::string::npos)
      << later.out;
  EXPECT_EQ(later.exit_code, 0) << "a later-layout file is whole although no reader of Brovik takes it";

  // Long enough to have a marker byte, but holding 0x00 there. The conversions differ on it:
  // source 1 still takes the file for targets 6, 11 and 12, while source 3 refuses it.
  folder.put("long0.bin", imagekit::long_otv_source(1200000, 0x00, 20, 5));
  const std::string readers = full_field(folder.check("long0.bin").out, "Umsetzungen");
  EXPECT_NE(readers.find("Quelle 1, Ziele 2-13: nimmt sie nur f\xFCr die Ziele 6, 11 und 12 an"), std::string::npos);
  EXPECT_NE(readers.find("Quelle 3 (FakeONID): lehnt ab, Fehler=3 (Markierungsbyte 0x00, nicht 0x45)"),
            std::string::npos);

  imagekit::OtvImage crowded = small_otv();
  // 401 transponders and 2001 services, each one above its limit, so both messages have to appear
  // in the same report.
  crowded.set_counts(2, 1, 401, 2001, 0, 27);
  crowded.store_checks();
  folder.put("crowded.bin", crowded.bytes());
  const std::string tables = full_field(folder.check("crowded.bin").out, "Tabellen");
  EXPECT_NE(tables.find("401 Transponder, mehr als 400"), std::string::npos) << tables;
  EXPECT_NE(tables.find("2001 Services, mehr als 2000"), std::string::npos) << tables;

  Bytes pid = small_pid();
  pid[18] = 0x01;  // 0x0191 = 401 transponders
  pid[19] = 0x91;
  // The checks are not stored anew after the count was changed. Only the line on the conversions
  // is looked at here, not the verdict.
  folder.put("pid.bin", pid);
  EXPECT_NE(full_field(folder.check("pid.bin").out, "Umsetzungen").find("fehler=4 (mehr als 400 Transponder)"),
            std::string::npos);
}

struct ReaderCase {
  const char* name;
  Bytes (*make)();
  // Each is searched for as a part of the text, so neither their order nor further lines matter.
  std::vector<std::string> lines;  // each stands among the conversions' lines
  // Tested both ways: a case with false fails when the note does appear.
  bool length_note;                // whether the missing bytes are said to be read as zero
};

// The cases stand on both sides of the shortest length accepted. An OTV source needs 115372 bytes:
// with 115371 it is too short, and with 115372 it is taken and the 48 bytes up to 115420 count as
// zero. A PID source needs all its 112042 bytes. For target 14 the length is tested before offset
// 5, so a PID image is first too short and, once extended to 115372, is refused for its 0x9A.
const ReaderCase kReaders[] = {
    {"a sound standard-layout image", [] { return small_otv().bytes(); },
     {"Quelle 1, Ziel 1 (Easy.bin): nimmt sie an", "Quelle 1, Ziele 2-13: nimmt sie an",
      "Quelle 3 (FakeONID): nimmt sie an", "Ziel 14 (MAX_71.bin): nimmt sie an"},
     false},
    {"a later-layout image", [] { return imagekit::otv_later_layout(small_otv()); },
     {"Ziel 14 (MAX_71.bin): lehnt ab, fehler=2 (Offset 5 ist 0x9C, nicht 0xCC)"}, false},
    {"an OTV image one byte shorter than the later layout",
     [] { return padded(small_otv().bytes(), 115371); },
     {"Quelle 1, Ziel 1 (Easy.bin): lehnt ab, fehler=6 (File zu kurz)",
      "Quelle 1, Ziele 2-13: lehnt ab, fehler=6 (File zu kurz)",
      "Quelle 3 (FakeONID): lehnt ab, fehler=6 (File zu kurz)",
      "Ziel 14 (MAX_71.bin): lehnt ab, fehler=6 (File zu kurz)"},
     false},
    {"an OTV image as long as the later layout", [] { return padded(small_otv().bytes(), 115372); },
     {"Quelle 1, Ziele 2-13: nimmt sie an", "Quelle 3 (FakeONID): nimmt sie an", "Ziel 14 (MAX_71.bin): nimmt sie an"},
     true},
    {"a sound PID image", small_pid,
     {"Quelle 2, Ziele 2-13: nimmt sie an", "Ziel 14 (MAX_71.bin): lehnt ab, fehler=6 (File zu kurz)"}, false},
    {"a PID image one byte short", [] { return padded(small_pid(), 112041); },
     {"Quelle 2, Ziele 2-13: lehnt ab, fehler=6 (File zu kurz)",
      "Ziel 14 (MAX_71.bin): lehnt ab, fehler=6 (File zu kurz)"},
     false},
    {"a PID image with a tail as long as the later OTV layout", [] { return padded(small_pid(), 115372); },
     {"Quelle 2, Ziele 2-13: nimmt sie an", "Ziel 14 (MAX_71.bin): lehnt ab, fehler=2 (Offset 5 ist 0x9A, nicht 0xCC)"},
     false},
};

TEST(CheckReaders, WhatEachConversionsFirstStageMakesOfTheFileIsSaidWithItsFehlerNumber) {
  for (const ReaderCase& c : kReaders) {
    SCOPED_TRACE(c.name);
    InspectFolder folder;
    folder.put("r.bin", c.make());
    const RunResult r = folder.check("r.bin");
    const std::string readers = full_field(r.out, "Umsetzungen");
    for (const std::string& line : c.lines) EXPECT_NE(readers.find(line), std::string::npos) << line << "\n" << r.out;
    // Compares two truth values, so the note has to be present exactly where the case asks for it.
    EXPECT_EQ(r.out.find("die Umsetzungen lesen die fehlenden") != std::string::npos, c.length_note) << r.out;
    EXPECT_EQ(r.out.find("ohne Pr\xFC" "fung"), std::string::npos) << r.out;
  }
}

// ---- Files that are not read -----------------------------------------------------------

TEST(CheckUnreadable, AMissingFileAFolderAFifoAndADeviceAreRefusedWithExitTwo) {
  InspectFolder folder;
  // ASSERT and not EXPECT: without the folder and the FIFO the cases below would meet missing
  // files and fail for another reason.
  ASSERT_EQ(mkdir(folder.file("Ordner").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(folder.file("fifo").c_str(), 0644), 0);
  const struct {
    std::string name;
    std::string why;
  } cases[] = {{"fehlt.bin", "gibt es nicht"},
               {"Ordner", "ist ein Ordner"},
               {"fifo", "ist ein FIFO (benannte Pipe), keine normale Datei"},
               {"/dev/null", "ist ein Ger\xE4t, keine normale Datei"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A FIFO without a writer would block a reader: the run must end at once.
    // Nothing on standard output: the error alone, on the error channel.
    for (const bool brief : {false, true}) {
      SCOPED_TRACE(brief ? "--kurz" : "block");
      // Both output forms have to refuse alike, so the brief one may not print a line for a file
      // it did not read.
      const RunResult r = brief ? folder.run({"check", "--kurz", c.name}) : folder.check(c.name);
      EXPECT_FALSE(r.timed_out);
      EXPECT_EQ(r.exit_code, 2);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, "brovik check: " + c.name + ": nicht gelesen: " + c.why + "\n");
    }
  }
}

// The reports of the files that are read stand on standard output as
// without the others (the blocks one blank line apart), the errors of the
// others on standard error.
TEST(CheckUnreadable, AFileThatCannotBeReadWinsOverAFaultyOneAndLeavesTheOtherReportsAsTheyAre) {
  InspectFolder folder;
  folder.put("ok.bin", small_otv().bytes());
  // Cut down to 100 bytes: readable but faulty, which alone gives exit status 1.
  folder.put("bad.bin", padded(small_otv().bytes(), 100));
  EXPECT_EQ(folder.run({"check", "ok.bin"}).exit_code, 0);
  // The reference for the mixed run below: the same two readable files in the same order.
  const RunResult readable = folder.run({"check", "bad.bin", "ok.bin"});
  EXPECT_EQ(readable.exit_code, 1);
  EXPECT_EQ(readable.err, "");
  // The missing file stands first, in the middle and last, so a stray blank line left in its place
  // would show in any of these positions. It is named three times and has to be reported three
  // times. Exit status 2 takes precedence over the 1 of the faulty file.
  const RunResult mixed = folder.run({"check", "fehlt.bin", "bad.bin", "fehlt.bin", "ok.bin", "fehlt.bin"});
  EXPECT_EQ(mixed.exit_code, 2);
  EXPECT_EQ(mixed.out, readable.out);
  const std::string missing = "brovik check: fehlt.bin: nicht gelesen: gibt es nicht\n";
  EXPECT_EQ(mixed.err, missing + missing + missing);
  const RunResult brief = folder.run({"check", "--kurz", "bad.bin", "fehlt.bin", "ok.bin"});
  EXPECT_EQ(brief.exit_code, 2);
  // The same comparison for the one-line form: the output equals that of a run without the missing
  // file.
  EXPECT_EQ(brief.out, folder.run({"check", "--kurz", "bad.bin", "ok.bin"}).out);
  EXPECT_EQ(brief.err, "brovik check: fehlt.bin: nicht gelesen: gibt es nicht\n");
}

TEST(CheckBrief, EachFileGetsOneLine) {
  InspectFolder folder;
  folder.put("ok.bin", small_otv().bytes());
  Bytes b = small_otv().bytes();
  // Offset 20 lies in the ranges of both checks, so one changed bit has to turn both false.
  b[20] ^= 1;
  folder.put("bad.bin", b);
  folder.put("p.bin", small_pid());
  const RunResult r = folder.run({"check", "--kurz", "ok.bin", "bad.bin", "p.bin"});
  // Summed over the damaged bytes, since the report computes from the file as it is now. The
  // stored values quoted beside these sums still belong to the sound image.
  const std::string expected_bad_word = hex(word_sum(b, 12, 115416));
  const std::string expected_bad_byte = hex(byte_sum(b, 15, 115419));
  EXPECT_EQ(r.out, "ok.bin: OTV-bin, Standard-Layout, 115420 Bytes, WordCheck ok, ByteCheck ok - in Ordnung\n"
                   "bad.bin: OTV-bin, Standard-Layout, 115420 Bytes, WordCheck falsch (" +
                       hex(imagekit::be16_at(b, 115418)) + ", berechnet " + expected_bad_word +
                       "), ByteCheck falsch (" + hex(imagekit::be16_at(b, 10)) + ", berechnet " +
                       expected_bad_byte + ") - fehlerhaft (WordCheck, ByteCheck)\n"
                       "p.bin: PID-bin, 112042 Bytes, WordCheck " + kUnverifiable +
                       ", ByteCheck ok - in Ordnung\n");
  // The bad file alone decides the status. The unverifiable WordCheck of the PID image does not
  // add to it.
  EXPECT_EQ(r.exit_code, 1);
}

TEST(CheckLongFile, ASixHundredMegabyteSourceIsCheckedByWhatItsHeadAndMarkerSay) {
  // A sparse file: an OTV source with its marker byte and a long zero tail.
  InspectFolder folder;
  // 1154012 bytes is the shortest length that still contains offset 1154011, the place of the
  // marker byte.
  folder.put("big.bin", imagekit::long_otv_source(1154012, 0x45, 20, 5));
  // Growing a file with truncate adds bytes that read as zero, in general without taking up disk
  // space. 600 * 1024 * 1024 gives the 629145600 bytes expected below.
  ASSERT_EQ(truncate(folder.file("big.bin").c_str(), 600L * 1024 * 1024), 0);
  const RunResult r = folder.check("big.bin");
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(field(r.out, kSize).rfind("629145600 Bytes: lange Quelle", 0), 0u) << r.out;
}

}  // namespace
}  // namespace brovik::test
