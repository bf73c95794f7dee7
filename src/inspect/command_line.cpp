// SPDX-License-Identifier: GPL-3.0-or-later
#include "inspect/command_line.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "inspect/arguments.h"
#include "inspect/check_file.h"
#include "inspect/list_file.h"
#include "inspect/texts.h"

namespace brovik::inspect {

namespace {

// Error messages show user arguments through this. The text depends on the console's character set
// at the moment of the call, so a change made by set_utf8 must come before it.
std::string shown(std::string_view arg, const TerminalConsole& console) {
  return shown_file_name(arg, console.utf8());
}

// The reports on standard output; a file that cannot be read gets its line
// on the error channel and nothing on standard output.
int run_check(const Arguments& args, TerminalConsole& console) {
  const bool brief = args.has("--kurz");
  int status = kExitFine;
  // Puts an empty line between two blocks but none before the first. A file that could not be read
  // leaves it unchanged, so it adds no empty line on standard output.
  bool block_written = false;
  for (const std::string& name : args.files) {
    const FileCheck check = check_file(name);
    if (!check.readable()) {
      console.error_line("brovik check: " + shown(name, console) + ": nicht gelesen: " + unreadable_text(check));
      // A plain assignment is enough, because this is the highest exit status. The loop goes on,
      // so one unreadable file does not keep the later ones from being checked.
      status = kExitUnreadable;
      continue;
    }
    if (brief) {
      write_check_line(console, check, name);
    } else {
      if (block_written) console.line_end();
      write_check_block(console, check, name);
      block_written = true;
    }
    // The status only rises. A faulty, an unreadable and a fine file in that order give 1, then 2,
    // then max(2, 0) = 2.
    status = std::max(status, check.fine() ? kExitFine : kExitFaulty);
  }
  return status;
}

int run_list(const Arguments& args, TerminalConsole& console) {
  const bool csv = args.has("--csv");
  // CSV into a pipe or a file is UTF-8; on a terminal it is shown as the
  // terminal's character set wants it.
  if (csv && !console.is_terminal()) console.set_utf8(true);
  // front() relies on run_command_line, which has already turned away an empty file list and, for
  // this command, more than one file.
  const std::string& name = args.files.front();
  // The name is converted only here, after the possible switch to UTF-8, so that it matches the
  // rest of the output. The unconverted name is passed as well.
  return list_file(console, name, shown_file_name(name, console.utf8()), csv ? ListStyle::csv : ListStyle::table);
}

constexpr std::array<OptionSpec, 1> kCheckOptions = {{{"--kurz", "--short", false}}};
constexpr std::array<OptionSpec, 1> kListOptions = {{{"--csv", "", false}}};
// The literals are split after \xFC and \xDF because a hex escape takes in every hex digit that
// follows, and the next letters, f and e, are such digits.
constexpr std::array<std::string_view, 1> kCheckUsage = {
    "  brovik check [--kurz] DATEI...   pr\xFC" "ft Format, Gr\xF6\xDF" "e, WordCheck und ByteCheck"};
constexpr std::array<std::string_view, 1> kListUsage = {
    "  brovik list [--csv] DATEI        zeigt die Transponder und Services"};
// check and list share one paragraph.
constexpr std::array<std::string_view, 5> kInspectorNotes = {
    "check und list: --kurz eine Zeile je Datei; --csv CSV mit Kopfzeile (UTF-8,",
    "wenn die Ausgabe kein Terminal ist). Berichte gehen auf die Standardausgabe,",
    "Fehler auf die Standardfehlerausgabe. Exit-Status: 0 alles in Ordnung; 1 eine",
    "Datei ist fehlerhaft oder von unbekanntem Format; 2 falscher Aufruf oder eine",
    "Datei kann nicht gelesen werden.",
};

// The notes of list stay empty so that the shared paragraph is printed once, after the usage
// lines. The rows hold spans into the arrays above, which live as long as the program.
constexpr std::array<Command, 2> kCommands = {{
    {"check", kCheckUsage, kInspectorNotes, kCheckOptions, true, nullptr, run_check},
    {"list", kListUsage, {}, kListOptions, false, nullptr, run_list},
}};

// The commands of a layer above first, then the inspector's.
class CommandTable {
 public:
  // Keeps only a view of the added commands, so the caller's array must outlive the table.
  explicit CommandTable(std::span<const Command> more) : more_(more) {}
  template <typename Visit>
  void each(Visit visit) const {
    // This order sets both the order of the help text and which command wins when two have the
    // same name.
    for (const Command& c : more_) visit(c);
    for (const Command& c : kCommands) visit(c);
  }
  const Command* find(std::string_view name) const {
    const Command* found = nullptr;
    each([&](const Command& c) {
      // each() cannot stop early, so the null test keeps the first match: an added command named
      // "list" would hide the inspector's. The reference parameter matters too, since the address
      // must be that of the table row and not of a copy.
      if (found == nullptr && c.name == name) found = &c;
    });
    return found;
  }

 private:
  std::span<const Command> more_;
};

// Goes through the commands twice, so that all usage lines stand together and the longer
// paragraphs follow them.
void write_usage(TerminalConsole& console, const CommandTable& commands) {
  std::vector<std::string> lines = {"Aufruf:", "  brovik                           startet die Men\xFCs zum Umsetzen"};
  commands.each([&lines](const Command& c) { lines.insert(lines.end(), c.usage.begin(), c.usage.end()); });
  lines.emplace_back("  brovik --help                    zeigt diese Hilfe");
  lines.emplace_back("  brovik --version                 zeigt die Version");
  lines.emplace_back("");
  lines.emplace_back("Ohne Argument startet Brovik die Men\xFCs wie immer.");
  commands.each([&lines](const Command& c) {
    // Returns before the empty line is added, otherwise a command without notes would leave a gap
    // in the help.
    if (c.notes.empty()) return;
    lines.emplace_back("");
    lines.insert(lines.end(), c.notes.begin(), c.notes.end());
  });
  for (const std::string& l : lines) console.line(l);
}

// What is wrong and where the help is, on the error channel; the help
// itself only on asking.
int usage_error(TerminalConsole& console, const std::string& message) {
  // Flushed first so that output already written comes before the error lines.
  console.flush();
  console.error_line("brovik: " + message);
  console.error_line("Hilfe: brovik --help");
  return kExitUnreadable;
}

}  // namespace

// Decides in steps: the program's own options, the command's name, its options, its check of the
// values, the number of files, and then the run. The first step that fails ends the call with a
// usage error. `args` must not be empty, as front() is called without a test.
int run_command_line(const std::vector<std::string>& args, TerminalConsole& console, std::span<const Command> more) {
  const CommandTable commands(more);
  // The command line writes tables and CSV rows of any width.
  console.set_wrap(false);
  const std::string& word = args.front();
  const bool help = word == "--help" || word == "-h";
  if (help || word == "--version") {
    if (args.size() > 1)
      return usage_error(console, word + " nimmt kein Argument: \"" + shown(args[1], console) + "\"");
    if (help) write_usage(console, commands);
    else console.line("Brovik " BROVIK_VERSION);
    return kExitFine;
  }
  const Command* command = commands.find(word);
  if (command == nullptr) {
    // The test for an empty word guards front(). An empty argument is therefore reported as an
    // unknown command, and a leading '-' only changes the wording.
    if (!word.empty() && word.front() == '-') return usage_error(console, "unbekannte Option " + shown(word, console));
    return usage_error(console, "unbekannter Befehl \"" + shown(word, console) + "\"");
  }

  const ParsedArguments parsed =
      parse_arguments(command->options, std::span<const std::string>(args).subspan(1));
  // Parse errors come before the help flag, so a bad option is reported even when help was asked
  // for too.
  switch (parsed.error) {
    case ArgumentError::none: break;
    case ArgumentError::unknown_option:
      return usage_error(console,
                         "unbekannte Option " + shown(parsed.bad, console) + " f\xFCr " + std::string(command->name));
    case ArgumentError::missing_value:
      return usage_error(console, "der Option " + shown(parsed.bad, console) + " fehlt ihr Wert");
  }
  const Arguments& given = parsed.arguments;
  // Stands before the file tests, so that help for a command needs no file name.
  if (given.help) {
    write_usage(console, commands);
    return kExitFine;
  }
  if (command->check != nullptr) {
    // Runs before the files are counted: with a bad value and no file, the value is what gets
    // reported.
    if (const std::string error = command->check(given, console); !error.empty())
      return usage_error(console, error);
  }
  if (given.files.empty())
    return usage_error(console, std::string(command->name) + ": der Dateiname fehlt");
  if (!command->several_files && given.files.size() > 1)
    return usage_error(console, std::string(command->name) + " nimmt genau eine Datei");
  // From here on a command can rely on at least one file, and on exactly one if several_files is
  // false.
  return command->run(given, console);
}

}  // namespace brovik::inspect
