// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds every committed corpus input of one fuzz target to its entry point.
// The target's own checks abort on a fault, which fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::string> corpus_files() {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(BROVIK_CORPUS_DIR, ec)) {
    if (e.is_regular_file()) files.push_back(e.path().filename().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// One test walks the whole folder, so that an input added to the corpus is
// replayed without a new build. A check that fails aborts; the name printed
// before each input tells which one it was.
TEST(BROVIK_REPLAY_SUITE, EveryCommittedInputPassesEveryCheck) {
  const std::vector<std::string> files = corpus_files();
  ASSERT_FALSE(files.empty()) << "no corpus in " << BROVIK_CORPUS_DIR;
  for (const std::string& name : files) {
    SCOPED_TRACE(name);
    std::fprintf(stderr, "corpus input %s\n", name.c_str());
    std::ifstream in(std::string(BROVIK_CORPUS_DIR) + "/" + name, std::ios::binary);
    ASSERT_TRUE(in);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
  }
}

}  // namespace
