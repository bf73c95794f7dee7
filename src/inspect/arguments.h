// SPDX-License-Identifier: GPL-3.0-or-later
// The arguments of one command: its options (some with a value, as
// "--nach 6" or "--nach=6") and its file names. Options may stand among the
// files; "--" ends them, so that a file name may begin with "-".
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brovik::inspect {

struct OptionSpec {
  std::string_view name;      // "--kurz"
  std::string_view alias;     // "--short"; empty when none
  bool takes_value = false;   // "--nach 6", "--nach=6"
};

struct Arguments {
  struct Given {
    std::string_view name;  // the option's name (never its alias)
    std::string value;      // for an option that takes one
  };
  std::vector<Given> options;
  std::vector<std::string> files;
  bool help = false;  // --help or -h among them

  bool has(std::string_view name) const;
  // The value of the option's last occurrence.
  std::optional<std::string> value(std::string_view name) const;
};

enum class ArgumentError : std::uint8_t {
  none,
  unknown_option,  // an option the command does not have (or a value for one that takes none)
  missing_value,   // an option that takes a value stands last
};

struct ParsedArguments {
  Arguments arguments;
  ArgumentError error = ArgumentError::none;
  std::string bad;  // the argument the error names, as it was given
};

// Parses `args` (the words after the command's name) by `options`.
ParsedArguments parse_arguments(std::span<const OptionSpec> options, std::span<const std::string> args);

}  // namespace brovik::inspect
