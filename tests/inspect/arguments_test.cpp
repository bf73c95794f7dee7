// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's argument parser, with a table of options such as a
// command with a value option would have.
#include "inspect/arguments.h"

#include <gtest/gtest.h>

#include <array>

namespace brovik::inspect {
namespace {

// The first name of a row is the one lookups use, the second an alias for it, and the flag says
// whether the option takes a value. Three rows cover an option without a value and two with one.
constexpr std::array<OptionSpec, 3> kSpec = {{
    {"--kurz", "--short", false},
    {"--nach", "--to", true},
    {"--von", "--from", true},
}};

ParsedArguments parse(std::vector<std::string> args) { return parse_arguments(kSpec, args); }

TEST(Arguments, OptionsStandAmongTheFilesAndAliasesGiveTheOptionsName) {
  const ParsedArguments p = parse({"a.bin", "--short", "b.bin", "--to", "6", "--von=otv"});
  ASSERT_EQ(p.error, ArgumentError::none);
  EXPECT_EQ(p.arguments.files, (std::vector<std::string>{"a.bin", "b.bin"}));
  EXPECT_TRUE(p.arguments.has("--kurz"));
  EXPECT_EQ(p.arguments.value("--nach"), "6");
  EXPECT_EQ(p.arguments.value("--von"), "otv");
  // An option given without a value yields an empty string, while an option that was never given
  // yields no value at all, so callers can tell the two apart.
  EXPECT_EQ(p.arguments.value("--kurz"), "");
  EXPECT_FALSE(p.arguments.value("--csv").has_value());
}

TEST(Arguments, TheLastValueOfAnOptionCounts) {
  EXPECT_EQ(parse({"--nach", "6", "--nach=easy"}).arguments.value("--nach"), "easy");
}

TEST(Arguments, DoubleDashEndsTheOptionsAndALoneDashIsAFileName) {
  // Everything after the first "--" is a file name, so "--kurz" lands in the files and its option
  // stays unset. The "--" itself is dropped.
  const ParsedArguments p = parse({"--", "--kurz", "-"});
  ASSERT_EQ(p.error, ArgumentError::none);
  EXPECT_EQ(p.arguments.files, (std::vector<std::string>{"--kurz", "-"}));
  EXPECT_FALSE(p.arguments.has("--kurz"));
}

TEST(Arguments, HelpIsTakenWherever) {
  EXPECT_TRUE(parse({"a.bin", "-h"}).arguments.help);
  EXPECT_TRUE(parse({"--help"}).arguments.help);
}

TEST(Arguments, UnknownOptionsAndMissingValuesAreNamed) {
  // The whole argument is reported, so "--kurz=1" comes back with its "=1": an option without a
  // value does not accept one. "--nach" fails because nothing follows it.
  const struct {
    std::vector<std::string> args;
    ArgumentError error;
    std::string bad;
  } cases[] = {
      {{"--bunt"}, ArgumentError::unknown_option, "--bunt"},
      {{"-k"}, ArgumentError::unknown_option, "-k"},
      {{"--kurz=1"}, ArgumentError::unknown_option, "--kurz=1"},
      {{"a.bin", "--nach"}, ArgumentError::missing_value, "--nach"},
  };
  for (const auto& c : cases) {
    const ParsedArguments p = parse(c.args);
    EXPECT_EQ(p.error, c.error) << c.bad;
    EXPECT_EQ(p.bad, c.bad);
  }
}

}  // namespace
}  // namespace brovik::inspect
