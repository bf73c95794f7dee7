// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/convert_command.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "app/edit_command.h"
#include "app/main_flow.h"
#include "inspect/check_file.h"
#include "formats/target_table.h"
#include "inspect/texts.h"
#include "run/run_state.h"

namespace brovik {

namespace {

using inspect::Arguments;

// Both words serve twice, as the spelling listed in kConvertOptions and as the key handed to
// args.value(), so the two uses have to stay the same.
constexpr std::string_view kFrom = "--von";
constexpr std::string_view kTo = "--nach";

// Ignores ASCII case by folding the given word alone, so a table name with a capital in it would
// never match. "DBox" matches "dbox", since 'D' - 'A' + 'a' is 'd'. Bytes outside A to Z are
// compared as they stand, whatever the locale.
bool same_word(std::string_view given, std::string_view name) {
  if (given.size() != name.size()) return false;
  for (std::size_t i = 0; i < given.size(); ++i) {
    const char c = given[i] >= 'A' && given[i] <= 'Z' ? static_cast<char>(given[i] - 'A' + 'a') : given[i];
    if (c != name[i]) return false;
  }
  return true;
}

std::string shown(std::string_view arg, const TerminalConsole& console) {
  return inspect::shown_file_name(arg, console.utf8());
}

std::string check_convert(const Arguments& args, const TerminalConsole& console) {
  const std::optional<std::string> to = args.value(kTo);
  if (!to) return "--nach ZIEL fehlt";
  if (!target_named(*to)) return "unbekanntes Ziel \"" + shown(*to, console) + "\"";
  if (const std::optional<std::string> from = args.value(kFrom); from && !source_named(*from))
    return "unbekanntes Format \"" + shown(*from, console) + "\"";
  return {};
}

// The source number of a file whose format is not told: OTV-bin 1 and
// PID-bin 2, recognised as `brovik check` recognises them. Any other file,
// or one that cannot be read, gets a line on the error channel and no number.
std::optional<std::uint8_t> recognised_source(const std::string& name, TerminalConsole& console) {
  const inspect::FileCheck check = inspect::check_file(name);
  const std::string prefix = "brovik convert: " + shown(name, console) + ": ";
  if (!check.readable()) {
    console.error_line(prefix + "nicht gelesen: " + inspect::unreadable_text(check));
    return std::nullopt;
  }
  std::string what;
  switch (check.what.kind) {
    case inspect::Kind::otv: return kSourceOtv;
    case inspect::Kind::pid: return kSourcePid;
    case inspect::Kind::dbox_list: what = check.format + "; mit --von dbox --nach matrix65 umsetzen"; break;
    case inspect::Kind::unknown: what = "unbekanntes Format: " + check.what.reason; break;
    default: what = check.format; break;
  }
  console.error_line(prefix + "weder OTV-bin noch PID-bin (" + what + ") - nichts umgesetzt");
  return std::nullopt;
}

std::string_view source_name(std::uint8_t source) {
  const SourceRow* row = find_source_row(source);
  return row != nullptr ? row->name : std::string_view();
}

// "von dbox nach mczap gibt es nicht; von dbox: matrix65, action, ..." for a
// pair that no chain of the target table runs for: the targets the source
// is offered (formats/target_table.h) in menu order. Empty when a chain
// runs.
std::string pair_without_chain(std::uint8_t source, std::uint8_t target) {
  if (chain_for(*find_target_row(target), source)) return {};
  const std::string_view from = source_name(source);
  std::string line = "von ";
  line.append(from).append(" nach ").append(find_target_row(target)->name).append(" gibt es nicht; von ");
  line.append(from).append(":");
  const char* separator = " ";
  for (std::uint8_t row = 1; row <= kMenuRows; ++row) {
    const TargetRow& r = *find_target_row(row);
    if (!offered(r, source)) continue;
    line.append(separator).append(r.name);
    separator = ", ";
  }
  return line;
}

// Needs arguments that check_convert() accepts and at least one file name; neither is tested again
// here.
int run_convert(const Arguments& args, TerminalConsole& console) {
  const std::string& file = args.files.front();
  const std::uint8_t target = *target_named(*args.value(kTo));
  std::optional<std::uint8_t> source;
  if (const std::optional<std::string> from = args.value(kFrom)) {
    source = source_named(*from);
  } else {
    source = recognised_source(file, console);
    if (!source) return kExitNothingRan;  // neither OTV-bin nor PID-bin: nothing ran
  }
  // Nothing would run for such a pair: say so, and what the source has,
  // before anything is written.
  if (const std::string missing = pair_without_chain(*source, target); !missing.empty()) {
    console.error_line(std::string("brovik convert: ").append(missing));
    return kExitNothingRan;
  }
  // Sets the two fields that the menus fill from typed answers, and supplies the file name in
  // advance so that it need not be asked for.
  RunState run;
  run.source_format = *source;
  run.target_row = target;
  run.source_name = file;
  run.source_name_given = true;
  // The menu run's console, as a log: 80 columns, nothing cleared.
  console.set_wrap(true);
  console.set_clearing(false);
  const int status = run_selections(run, console);
  // run_selections() stops right behind "        end" without ending the line, so the line end is
  // added here.
  console.line_end();
  return status;
}

struct NamedNumber {
  std::string_view name;
  unsigned number;
};

// "easy 1, matrix65 2, ...", ending in a full stop, in lines of at most
// 78 characters after a two-blank indent.
std::vector<std::string> name_lines(const std::vector<NamedNumber>& names) {
  std::vector<std::string> lines;
  std::string line = "  ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string item(names[i].name);
    // The comma or full stop is part of the item, so it counts in the width test and cannot slip
    // onto the next line alone.
    item.append(1, ' ').append(std::to_string(names[i].number)).append(1, i + 1 == names.size() ? '.' : ',');
    // The 78 includes the indent: with 70 characters in the line, "easy 1," makes 70 + 1 + 7 = 78
    // and still fits; with 71 it opens a new line. A size of 2 means nothing but the indent, so an
    // overlong item is placed anyway and no blank line is pushed before it.
    if (line.size() > 2 && line.size() + 1 + item.size() > 78) {
      lines.push_back(line);
      line.assign("  ");
    }
    if (line.size() > 2) line.append(1, ' ');
    line.append(item);
  }
  lines.push_back(line);
  return lines;
}

std::vector<std::string> convert_notes() {
  std::vector<std::string> notes = {
      "convert (--von auch --from, --nach auch --to): setzt DATEI um wie die Men\xFCs,",
      "im aktuellen Ordner, unter dem festen Namen des Ziels. ZIEL ist die Nummer",
      "einer Zeile des Zielmen\xFCs oder ihr Name:"};
  std::vector<NamedNumber> targets;
  for (std::uint8_t row = 1; row <= kMenuRows; ++row) targets.push_back({find_target_row(row)->name, row});
  for (std::string& l : name_lines(targets)) notes.push_back(std::move(l));
  notes.emplace_back("FORMAT ist die Quelle:");
  std::vector<NamedNumber> sources;
  for (const SourceRow& s : kSourceRows) sources.push_back({s.name, s.number});
  for (std::string& l : name_lines(sources)) notes.push_back(std::move(l));
  notes.emplace_back("Ohne --von wird OTV-bin oder PID-bin an der Datei erkannt; eine andere Datei");
  notes.emplace_back("wird nicht umgesetzt. Die Ausgabe ist die des Men\xFC-Laufs ohne L\xF6schen des");
  notes.emplace_back("Fensters. Exit-Status wie nach den Men\xFCs: 0 umgesetzt; 1 nicht umgesetzt");
  notes.emplace_back("(Quelle abgelehnt oder ein Schritt fehlgeschlagen); 2 keine Umsetzung lief");
  notes.emplace_back("(so auch bei falschem Aufruf, bei FORMAT und ZIEL ohne Umsetzung - die Zeile");
  notes.emplace_back("nennt dann die Ziele von FORMAT - oder bei einer Datei, die ohne --von weder");
  notes.emplace_back("OTV-bin noch PID-bin ist).");
  return notes;
}

constexpr std::array<inspect::OptionSpec, 2> kConvertOptions = {{
    {kFrom, "--from", true},
    {kTo, "--to", true},
}};
constexpr std::array<std::string_view, 2> kConvertUsage = {
    "  brovik convert [--von FORMAT] --nach ZIEL DATEI",
    "                                   setzt DATEI ohne die Men\xFCs um",
};

}  // namespace

std::optional<std::uint8_t> source_named(std::string_view name) {
  for (const SourceRow& s : kSourceRows)
    if (same_word(name, s.name)) return s.number;
  return std::nullopt;
}

std::optional<std::uint8_t> target_named(std::string_view name) {
  // Two digits at most keep std::stoul from overflowing, and the digit test keeps it from
  // throwing. "07" gives row 7.
  if (!name.empty() && name.size() <= 2 && name.find_first_not_of("0123456789") == std::string_view::npos) {
    const unsigned number = static_cast<unsigned>(std::stoul(std::string(name)));
    if (number >= 1 && number <= kMenuRows) return static_cast<std::uint8_t>(number);
    // A short number out of range, such as "0", ends the search here and is not tried as a name.
    return std::nullopt;
  }
  for (std::uint8_t row = 1; row <= kMenuRows; ++row)
    if (same_word(name, find_target_row(row)->name)) return row;
  return std::nullopt;
}

std::span<const inspect::Command> program_commands() {
  // The three statics are built on the first call, in this order because the views in notes point
  // into note_texts and commands refers to notes. They last until the program ends, which keeps
  // the returned span valid.
  static const std::vector<std::string> note_texts = convert_notes();
  static const std::vector<std::string_view> notes(note_texts.begin(), note_texts.end());
  static const std::array<inspect::Command, 2> commands = {{
      {"convert", kConvertUsage, notes, kConvertOptions, false, check_convert, run_convert},
      edit_command(),
  }};
  return commands;
}

}  // namespace brovik
