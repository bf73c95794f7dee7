// SPDX-License-Identifier: GPL-3.0-or-later
// The first stage of each chain and `brovik check` judge the same sources
// alike: run each reader on a fixture and read what check says of the same
// file for that reader. A source check accepts is accepted by the stage
// without a fault line; one it refuses with a fault is refused by the stage
// with that fault line first; one it accepts for the Conax / SX targets
// only is accepted for those and refused with the fault for the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "convert/otv_to_otv/retarget_stages.h"
#include "convert/otv_to_pid/easy_extraction.h"
#include "convert/otv_to_v71/max71_structure.h"
#include "convert/pid_to_otv/build_otv_from_pid.h"
#include "doubles/recording_console.h"
#include "imagekit/image_file.h"
#include "imagekit/stress_images.h"
#include "inspect/check_file.h"
#include "run/chain.h"
#include "support/temp_dir.h"

namespace brovik {
namespace {

using imagekit::Bytes;

struct Fixture {
  const char* name;
  std::function<Bytes()> bytes;
};

Bytes otv() { return imagekit::stress_otv_image(120, 30); }
Bytes otv_with(std::size_t offset, std::uint8_t value) {
  Bytes b = otv();
  b[offset] = value;
  return b;
}
Bytes long_otv(std::uint8_t marker, std::uint8_t offset5 = 0xCC) {
  Bytes b = imagekit::long_otv_source(1200000, marker, 120, 30);
  b[5] = offset5;
  return b;
}
// 401 transponder records, none with satellite code 0.
Bytes otv_401_transponders() {
  Bytes b = imagekit::stress_otv_image(120, 400);
  b[64016 + 40 * 400] = 2;
  return b;
}
Bytes pid() { return imagekit::stress_pid_image(100, 20); }
Bytes pid_with(std::size_t offset, std::uint8_t high, std::uint8_t low) {
  Bytes b = pid();
  b[offset] = high;
  b[offset + 1] = low;
  return b;
}
Bytes cut(Bytes b, std::size_t size) {
  b.resize(size);
  return b;
}

const Fixture kOtvFixtures[] = {
    {"Sound", otv},
    {"LaterLengthByte", [] { return otv_with(5, 0x9C); }},
    {"ConaxLengthByte", [] { return otv_with(5, 0xD4); }},
    {"TrailerSignature", [] { return otv_with(115411, 0x00); }},
    {"TooManyTransponders", otv_401_transponders},
    {"TooShort", [] { return cut(otv(), 115371); }},
    {"LongAndShortOfItsTrailer", [] { return cut(otv(), 115410); }},
    {"LongWithItsMarker", [] { return long_otv(0x45); }},
    {"LongWithAWrongMarker", [] { return long_otv(0x17); }},
    {"LongWithAZeroMarker", [] { return long_otv(0x00); }},
    {"ConaxAndLongWithAZeroMarker", [] { return long_otv(0x00, 0xD4); }},
    {"LaterAndLongWithAZeroMarker", [] { return long_otv(0x00, 0x9C); }},
};

const Fixture kPidFixtures[] = {
    {"Sound", pid},
    {"ModelByte", [] { return pid_with(6, 0x2C, 0x37); }},
    {"TooManyTransponders", [] { return pid_with(18, 0x01, 0x91); }},
    {"TooManyServices", [] { return pid_with(8026, 0x07, 0xD1); }},
    {"TooShort", [] { return cut(pid(), 112041); }},
    {"LongerThanAnOtvImage", [] { return cut(pid(), 115420); }},
};

bool starts_with(const std::string& s, const std::string& start) { return s.rfind(start, 0) == 0; }

// What a first stage made of a source.
struct StageVerdict {
  bool accepted;
  std::string fault;  // its first fault line without the indent; empty: none
};

StageVerdict run_stage_on(Stage stage, Chain chain, std::uint8_t typed, const Bytes& source) {
  test::TempDir dir;
  imagekit::write_file(dir.file("Default.bin"), imagekit::stress_default_bin());
  imagekit::write_file(dir.file("Default7.bin"), imagekit::stress_default7_bin());
  imagekit::write_file(dir.file("quelle.bin"), source);
  test::ScopedCwd cwd(dir.path());
  RunState run;
  run.target_row = typed;
  take_target(run, chain);
  RecordingConsole console;
  EXPECT_EQ(call_stage(run, console, stage, "quelle.bin", "tmp.bin"), StageStatus::ok);
  StageVerdict v{!run.source_invalid, {}};
  // A fault line stands where the cursor stood (the FakeONID reader's
  // after an open transponder line): its first "  fehler=" or "  Fehler=".
  const std::string& out = console.output();
  const std::size_t at = std::min(out.find("  fehler="), out.find("  Fehler="));
  if (at != std::string::npos) v.fault = out.substr(at + 2, out.find('\n', at) - at - 2);
  return v;
}

// What check says of the file for one reader: the text after its label.
std::string check_says(const Bytes& source, const std::string& label) {
  test::TempDir dir;
  imagekit::write_file(dir.file("quelle.bin"), source);
  const inspect::FileCheck check = inspect::check_file(dir.file("quelle.bin"));
  for (const std::string& r : check.readers) {
    if (r.rfind(label + ": ", 0) == 0) return r.substr(label.size() + 2);
  }
  ADD_FAILURE() << "check names no reader " << label;
  return {};
}

// The stage's verdict against check's, for a target row of the reader.
void expect_alike(const std::string& check, Stage stage, Chain chain, std::uint8_t typed, const Bytes& source,
                  bool conax_row) {
  const StageVerdict v = run_stage_on(stage, chain, typed, source);
  if (starts_with(check, "lehnt ab, ")) {
    EXPECT_FALSE(v.accepted) << check;
    EXPECT_FALSE(v.fault.empty()) << check;
    EXPECT_TRUE(starts_with(check.substr(10), v.fault)) << check << " / the stage: " << v.fault;
  } else if (starts_with(check, "nimmt sie nur ")) {
    // The zero marker: taken for the Conax / SX targets, the fault named
    // after "sonst" for the others.
    EXPECT_EQ(v.accepted, conax_row) << check;
    if (!conax_row) {
      EXPECT_EQ(check.substr(check.rfind("sonst ") + 6), v.fault) << check;
    }
  } else {
    ASSERT_TRUE(starts_with(check, "nimmt sie an")) << check;
    EXPECT_TRUE(v.accepted) << check;
    EXPECT_EQ(v.fault, "") << check;
  }
}

TEST(SourceVerdicts, TheOtvReadersAndCheckJudgeEachSourceAlike) {
  struct Reader {
    const char* label;
    Stage stage;
    Chain chain;
  } readers[] = {
      {"Quelle 1, Ziel 1 (Easy.bin)", extract_otv_for_easy, Chain::otv_to_easy},
      {"Quelle 1, Ziele 2-13", retarget_otv_image, Chain::retarget},
      {"Quelle 3 (FakeONID)", retarget_with_fake_onids, Chain::fake_onid},
      {"Ziel 14 (MAX_71.bin)", build_max71_structure, Chain::v71},
  };
  for (const Fixture& f : kOtvFixtures) {
    const Bytes source = f.bytes();
    for (const Reader& r : readers) {
      SCOPED_TRACE(std::string(f.name) + ", " + r.label);
      const std::string check = check_says(source, r.label);
      // A row of a plain target and, where the reader has them, of a
      // Conax / SX target.
      for (const std::uint8_t typed : {1, 2, 6, 14}) {
        if (!target_of(typed, r.chain).taken) continue;
        expect_alike(check, r.stage, r.chain, typed, source, typed == 6);
      }
    }
  }
}

TEST(SourceVerdicts, ThePidBuilderAndCheckJudgeEachSourceAlike) {
  for (const Fixture& f : kPidFixtures) {
    SCOPED_TRACE(f.name);
    const Bytes source = f.bytes();
    expect_alike(check_says(source, "Quelle 2, Ziele 2-13"), build_otv_from_pid, Chain::pid_to_otv, 3, source, false);
    expect_alike(check_says(source, "Ziel 14 (MAX_71.bin)"), build_max71_structure, Chain::v71, 14, source, false);
  }
}

}  // namespace
}  // namespace brovik
