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

}  // namespace

std::span<const Command> inspector_commands() { return kCommands; }

}  // namespace brovik::inspect
