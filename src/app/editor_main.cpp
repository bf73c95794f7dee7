// SPDX-License-Identifier: GPL-3.0-or-later
// brovik-editor, the editor's program: the server of `brovik edit`, which
// brovik replaces itself with (app/edit_command.h), so that only this
// program carries the server. It links no conversion and no check: the
// page's conversions run `brovik convert` as a child, and its command line
// is its own, brovik's `edit` row with one more option, --brovik PFAD: the
// brovik whose `brovik convert` the page runs, as brovik names itself;
// started on its own (the tests), it takes the brovik of its installation,
// or the one beside it in the build tree.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "app/edit_command.h"
#include "app/program_place.h"
#include "editor/run_editor.h"

namespace brovik {
namespace {

int run_edit_here(const inspect::Arguments& args, TerminalConsole& console) {
  std::string brovik = args.value(kEditBrovik).value_or("");
  if (brovik.empty()) brovik = find_brovik_program().path;
  return editor::run_editor(args.files.front(), *edit_port(args), brovik, console);
}

constexpr std::array<inspect::OptionSpec, 2> kOptions = {{{kEditPort, "", true}, {kEditBrovik, "", true}}};
constexpr std::array<std::string_view, 3> kUsage = {
    "  brovik-editor edit [--port N] [--brovik PFAD] DATEI",
    "                                   der Server von brovik edit; PFAD: das brovik,",
    "                                   dessen brovik convert die Seite aufruft",
};
constexpr std::array<std::string_view, 2> kNotes = {
    "brovik edit startet dieses Programm; was die Seite kann und wann es endet,",
    "sagt brovik --help.",
};

}  // namespace
}  // namespace brovik

int main(int argc, char** argv) {
  static const std::array<brovik::inspect::Command, 1> rows = {
      brovik::edit_row(brovik::kUsage, brovik::kNotes, brovik::kOptions, brovik::run_edit_here)};
  static const std::array<std::span<const brovik::inspect::Command>, 1> commands = {rows};
  static const brovik::CommandLineProgram program = {"brovik-editor", {}, {}, commands};
  return brovik::run_command_program(argc, argv, program);
}
