// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the sample files into a folder:
//
//   brovik_samples <channel table> <folder> [<Default.bin>]
//
// "Beispiel_OTV.bin", "Beispiel_PID.bin" and "Beispiel_dbox.dvb" are written
// from the channel table; the satellite table of the OTV sample is taken
// from the given "Default.bin". A zero-filled stand-in "Default7.bin" is
// written only when the folder holds no "Default7.bin" yet, so that a real
// one put there by the user is kept.
#include <cstdio>
#include <filesystem>
#include <string>

#include "samples/sample_images.h"

namespace {

bool write(const std::filesystem::path& folder, const char* name, const brovik::imagekit::Bytes& bytes) {
  const std::string path = (folder / name).string();
  if (!brovik::imagekit::write_file(path, bytes)) {
    std::fprintf(stderr, "brovik_samples: cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("  %-18s %7zu bytes\n", name, bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace brovik;
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: brovik_samples <channel table> <folder> [<Default.bin>]\n");
    return 2;
  }
  const samples::ParseResult parsed = samples::load_channel_table(argv[1]);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "brovik_samples: %s: %s\n", argv[1], parsed.error.c_str());
    return 1;
  }
  imagekit::Bytes satellite_table;
  if (argc == 4) {
    satellite_table = imagekit::read_file(argv[3]);
    if (satellite_table.empty()) {
      std::fprintf(stderr, "brovik_samples: cannot read %s\n", argv[3]);
      return 1;
    }
  }
  const std::filesystem::path folder = argv[2];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const auto& table = parsed.table;
  std::printf("brovik_samples: %zu services on %zu transponders -> %s\n", table.services.size(),
              table.transponders.size(), folder.string().c_str());
  bool ok = write(folder, samples::kSampleOtvName, samples::otv_sample(table, satellite_table).bytes()) &&
            write(folder, samples::kSamplePidName, samples::pid_sample(table).bytes()) &&
            write(folder, samples::kSampleDboxName, samples::dbox_sample(table).bytes());
  if (ok && !std::filesystem::exists(folder / "Default7.bin"))
    ok = write(folder, "Default7.bin", samples::default7_stand_in());
  return ok ? 0 : 1;
}
