// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include "inspect/arguments.h"
#include "inspect/texts.h"

namespace brovik {

namespace {

using inspect::Command;

constexpr int kExitFine = 0;
// Where the usage's descriptions start.
constexpr std::size_t kDescriptionColumn = 35;

std::string shown(std::string_view arg, const TerminalConsole& console) {
  return inspect::shown_file_name(arg, console.utf8());
}

class CommandTable {
 public:
  explicit CommandTable(std::span<const std::span<const Command>> rows) : rows_(rows) {}
  template <typename Visit>
  void each(Visit visit) const {
    for (const std::span<const Command> part : rows_)
      for (const Command& c : part) visit(c);
  }
  const Command* find(std::string_view name) const {
    const Command* found = nullptr;
    each([&](const Command& c) {
      if (found == nullptr && c.name == name) found = &c;
    });
    return found;
  }

 private:
  std::span<const std::span<const Command>> rows_;
};

// "  NAME --help" and its description, in the usage's columns.
std::string usage_line(std::string_view name, std::string_view option, std::string_view description) {
  std::string line = "  ";
  line.append(name).append(" ").append(option);
  line.append(line.size() < kDescriptionColumn ? kDescriptionColumn - line.size() : 1, ' ');
  return line.append(description);
}

void write_usage(TerminalConsole& console, const CommandLineProgram& program, const CommandTable& commands) {
  std::vector<std::string> lines = {"Aufruf:"};
  lines.insert(lines.end(), program.usage_lines.begin(), program.usage_lines.end());
  commands.each([&lines](const Command& c) { lines.insert(lines.end(), c.usage.begin(), c.usage.end()); });
  lines.push_back(usage_line(program.name, "--help", "zeigt diese Hilfe"));
  lines.push_back(usage_line(program.name, "--version", "zeigt die Version"));
  if (!program.usage_paragraph.empty()) {
    lines.emplace_back("");
    lines.insert(lines.end(), program.usage_paragraph.begin(), program.usage_paragraph.end());
  }
  commands.each([&lines](const Command& c) {
    if (c.notes.empty()) return;
    lines.emplace_back("");
    lines.insert(lines.end(), c.notes.begin(), c.notes.end());
  });
  for (const std::string& l : lines) console.line(l);
}

// What is wrong and where the help is, on the error channel; the help
// itself only on asking. The line starts with the program's name and, for
// a fault of a command's arguments, the command's: "brovik convert: ...".
int usage_error(TerminalConsole& console, const CommandLineProgram& program, const std::string& message,
                std::string_view command = {}) {
  console.flush();
  std::string line(program.name);
  if (!command.empty()) line.append(" ").append(command);
  console.error_line(line + ": " + message);
  console.error_line("Hilfe: " + std::string(program.name) + " --help");
  return kCommandLineUsageError;
}

}  // namespace

int run_command_line(const CommandLineProgram& program, const std::vector<std::string>& args,
                     TerminalConsole& console) {
  const CommandTable commands(program.commands);
  auto fail = [&](const std::string& message) { return usage_error(console, program, message); };
  // The command line writes tables and CSV rows of any width.
  console.set_wrap(false);
  const std::string& word = args.front();
  const bool help = word == "--help" || word == "-h";
  if (help || word == "--version") {
    if (args.size() > 1) return fail(word + " nimmt kein Argument: \"" + shown(args[1], console) + "\"");
    if (help) write_usage(console, program, commands);
    else console.line("Brovik " BROVIK_VERSION);
    return kExitFine;
  }
  const Command* command = commands.find(word);
  if (command == nullptr) {
    if (!word.empty() && word.front() == '-') return fail("unbekannte Option " + shown(word, console));
    return fail("unbekannter Befehl \"" + shown(word, console) + "\"");
  }

  auto fail_in_command = [&](const std::string& message) {
    return usage_error(console, program, message, command->name);
  };
  const inspect::ParsedArguments parsed =
      inspect::parse_arguments(command->options, std::span<const std::string>(args).subspan(1));
  switch (parsed.error) {
    case inspect::ArgumentError::none: break;
    case inspect::ArgumentError::unknown_option:
      return fail_in_command("unbekannte Option " + shown(parsed.bad, console));
    case inspect::ArgumentError::missing_value:
      return fail_in_command("der Option " + shown(parsed.bad, console) + " fehlt ihr Wert");
  }
  const inspect::Arguments& given = parsed.arguments;
  if (given.help) {
    write_usage(console, program, commands);
    return kExitFine;
  }
  if (command->check != nullptr) {
    if (const std::string error = command->check(given, console); !error.empty()) return fail_in_command(error);
  }
  if (given.files.empty()) return fail_in_command("der Dateiname fehlt");
  if (!command->several_files && given.files.size() > 1) return fail_in_command("nimmt genau eine Datei");
  return command->run(given, console);
}

}  // namespace brovik
