// SPDX-License-Identifier: GPL-3.0-or-later
// brovik-editor, the editor's program: the server of `brovik edit`, which
// brovik replaces itself with (app/edit_command.h), so that only this
// program links the server's libraries. Its command line is brovik's
// `edit` row with one more option, --brovik PFAD: the brovik whose
// `brovik convert` the page runs, as brovik names itself; started on its
// own (the tests), it takes the brovik of its installation, or the one
// beside it in the build tree.
#include <array>
#include <optional>
#include <string>

#include "app/edit_command.h"
#include "app/program.h"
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

}  // namespace
}  // namespace brovik

int main(int argc, char** argv) {
  static const std::array<brovik::inspect::Command, 1> commands = {
      brovik::edit_row(brovik::kOptions, brovik::run_edit_here)};
  return brovik::run_program(argc, argv, commands);
}
