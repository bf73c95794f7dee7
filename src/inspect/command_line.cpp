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

using Run = int (*)(const Arguments&, TerminalConsole&);

struct Command {
  std::string_view name;
  std::string_view usage;        // the command's line of the usage text
  std::span<const OptionSpec> options;
  bool several_files;            // false: exactly one file
  Run run;
};

int run_check(const Arguments& args, TerminalConsole& console) {
  const bool brief = args.has("--kurz");
  int status = kExitFine;
  bool first = true;
  for (const std::string& name : args.files) {
    const FileCheck check = check_file(name);
    if (brief) {
      write_check_line(console, check, name);
    } else {
      if (!first) console.line_end();
      write_check_block(console, check, name);
    }
    first = false;
    const int file_status = !check.readable() ? kExitUnreadable : check.fine() ? kExitFine : kExitFaulty;
    status = std::max(status, file_status);
  }
  return status;
}

int run_list(const Arguments& args, TerminalConsole& console) {
  const bool csv = args.has("--csv");
  // CSV into a pipe or a file is UTF-8; on a terminal it is shown as the
  // terminal's character set wants it.
  if (csv && !console.is_terminal()) console.set_utf8(true);
  const std::string& name = args.files.front();
  return list_file(console, name, shown_file_name(name, console.utf8()), csv ? ListStyle::csv : ListStyle::table);
}

constexpr std::array<OptionSpec, 1> kCheckOptions = {{{"--kurz", "--short", false}}};
constexpr std::array<OptionSpec, 1> kListOptions = {{{"--csv", "", false}}};

constexpr std::array<Command, 2> kCommands = {{
    {"check", "  brovik check [--kurz] DATEI...   pr\xFC" "ft Format, Gr\xF6\xDF" "e, WordCheck und ByteCheck",
     kCheckOptions, true, run_check},
    {"list", "  brovik list [--csv] DATEI        zeigt die Transponder und Services", kListOptions, false,
     run_list},
}};

void write_usage(TerminalConsole& console, bool to_errors) {
  std::vector<std::string> lines = {"Aufruf:", "  brovik                           startet die Men\xFCs zum Umsetzen"};
  for (const Command& c : kCommands) lines.emplace_back(c.usage);
  lines.emplace_back("  brovik --help                    zeigt diese Hilfe");
  lines.emplace_back("  brovik --version                 zeigt die Version");
  lines.emplace_back("");
  lines.emplace_back("Ohne Argument startet Brovik die Men\xFCs wie immer. --kurz: eine Zeile je Datei;");
  lines.emplace_back("--csv: CSV mit Kopfzeile (UTF-8, wenn die Ausgabe kein Terminal ist).");
  lines.emplace_back("Exit-Status: 0 alles in Ordnung; 1 eine Datei ist fehlerhaft oder von unbekanntem");
  lines.emplace_back("Format; 2 falscher Aufruf oder eine Datei kann nicht gelesen werden.");
  for (const std::string& l : lines) {
    if (to_errors) console.error_line(l); else console.line(l);
  }
}

int usage_error(TerminalConsole& console, const std::string& message) {
  console.flush();
  console.error_line("brovik: " + message);
  write_usage(console, true);
  return kExitUnreadable;
}

std::string shown(std::string_view arg, const TerminalConsole& console) {
  return shown_file_name(arg, console.utf8());
}

}  // namespace

int run_command_line(const std::vector<std::string>& args, TerminalConsole& console) {
  // The command line writes tables and CSV rows of any width.
  console.set_wrap(false);
  const std::string& word = args.front();
  if (word == "--help" || word == "-h") {
    write_usage(console, false);
    return kExitFine;
  }
  if (word == "--version") {
    console.line("Brovik " BROVIK_VERSION);
    return kExitFine;
  }
  const auto command = std::find_if(kCommands.begin(), kCommands.end(), [&word](const Command& c) { return c.name == word; });
  if (command == kCommands.end()) {
    if (!word.empty() && word.front() == '-') return usage_error(console, "unbekannte Option " + shown(word, console));
    return usage_error(console, "unbekannter Befehl \"" + shown(word, console) + "\"");
  }

  const ParsedArguments parsed =
      parse_arguments(command->options, std::span<const std::string>(args).subspan(1));
  switch (parsed.error) {
    case ArgumentError::none: break;
    case ArgumentError::unknown_option:
      return usage_error(console, "unbekannte Option " + shown(parsed.bad, console) + " f\xFCr " +
                                      std::string(command->name));
    case ArgumentError::missing_value:
      return usage_error(console, "der Option " + shown(parsed.bad, console) + " fehlt ihr Wert");
  }
  const Arguments& given = parsed.arguments;
  if (given.help) {
    write_usage(console, false);
    return kExitFine;
  }
  if (given.files.empty()) return usage_error(console, std::string(command->name) + ": der Dateiname fehlt");
  if (!command->several_files && given.files.size() > 1)
    return usage_error(console, std::string(command->name) + " nimmt genau eine Datei");
  return command->run(given, console);
}

}  // namespace brovik::inspect
