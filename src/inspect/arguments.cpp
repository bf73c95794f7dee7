// SPDX-License-Identifier: GPL-3.0-or-later
#include "inspect/arguments.h"

#include <algorithm>

namespace brovik::inspect {

// Splits a command's words into options and file names against a table of specs, and answers
// lookups on the result. An option typed by its alias is stored under its spec name, so lookups
// compare with that name alone. Parsing stops at the first error and hands back what it had
// collected.
bool Arguments::has(std::string_view name) const {
  return std::any_of(options.begin(), options.end(), [name](const Given& g) { return g.name == name; });
}

std::optional<std::string> Arguments::value(std::string_view name) const {
  for (auto it = options.rbegin(); it != options.rend(); ++it)
    if (it->name == name) return it->value;
  return std::nullopt;
}

ParsedArguments parse_arguments(std::span<const OptionSpec> options, std::span<const std::string> args) {
  ParsedArguments p;
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" is too short for an option and counts as a file name.
    if (options_end || a.size() < 2 || a.front() != '-') {
      p.arguments.files.push_back(a);
      continue;
    }
    if (a == "--") {
      options_end = true;
      continue;
    }
    if (a == "--help" || a == "-h") {
      p.arguments.help = true;
      continue;
    }
    const std::size_t eq = a.find('=');
    // Without '=' eq is npos and the whole word stays; "--nach=6" gives "--nach".
    const std::string_view word = std::string_view(a).substr(0, eq);
    const auto option = std::find_if(options.begin(), options.end(), [word](const OptionSpec& o) {
      return word == o.name || (!o.alias.empty() && word == o.alias);
    });
    if (option == options.end() || (eq != std::string::npos && !option->takes_value)) {
      p.error = ArgumentError::unknown_option;
      p.bad = a;
      return p;
    }
    // The name is a view into the spec's text, which must outlive the result.
    Arguments::Given given{option->name, {}};
    if (option->takes_value) {
      if (eq != std::string::npos) {
        given.value = a.substr(eq + 1);
      } else if (i + 1 < args.size()) {
        // The next word is taken unseen, even "--".
        given.value = args[++i];
      } else {
        p.error = ArgumentError::missing_value;
        p.bad = a;
        return p;
      }
    }
    p.arguments.options.push_back(given);
  }
  return p;
}

}  // namespace brovik::inspect
