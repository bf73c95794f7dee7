// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/edit_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "app/program_place.h"
#include "formats/recognition.h"
#include "inspect/check_file.h"
#include "inspect/texts.h"
#include "io/file_ops.h"

namespace brovik {

namespace {

using inspect::Arguments;

constexpr int kExitUsage = 2;

std::string check_edit(const Arguments& args, const TerminalConsole& console) {
  if (!edit_port(args))
    return "--port " + inspect::shown_file_name(*args.value(kEditPort), console.utf8()) +
           ": ein Port ist 0 bis 65535";
  return {};
}

// Flushes first, so that output still held back appears before the error line. Returning the
// status lets callers write "return fail(...)".
int fail(TerminalConsole& console, const std::string& line) {
  console.flush();
  console.error_line(line);
  return kExitUsage;
}

// Replaces this process with the editor's program; returns only when that
// fails.
[[maybe_unused]] int start_editor(const std::string& file, int port, TerminalConsole& console) {
  auto shown = [&console](const std::string& path) { return inspect::shown_file_name(path, console.utf8()); };
  // Two failures are told apart: an empty path means the place to look could not be worked out,
  // while found being false means that neither of the two places named in the message has the
  // program.
  const ProgramPlace editor = find_editor_program();
  if (editor.path.empty())
    return fail(console, "brovik edit: das Programm des Editors ist nicht zu finden (/proc/self/exe nicht lesbar)");
  if (!editor.found)
    return fail(console, "brovik edit: das Programm des Editors fehlt: weder " + shown(editor.path) + " noch " +
                             shown(editor.beside));
  // The page's conversions run this very program (the light one), even
  // when its file is replaced meanwhile (an update): its file, held open
  // across the exec (O_PATH, not close-on-exec), is named to the editor as
  // /proc/PID/fd/N. The process keeps its id through the exec, so this
  // name reaches the same file from the editor and from each child it
  // starts, where /proc/self/... would name the child itself.
  const int self = file_ops().open("/proc/self/exe", O_PATH, 0);
  // The literal is split after \xF6 because the next letter, f, is a hex digit and would otherwise
  // be read as part of the escape.
  if (self < 0) return fail(console, std::string("brovik edit: /proc/self/exe nicht ge\xF6" "ffnet: ") + std::strerror(errno));
  // Process 4711 with descriptor 5 passes "/proc/4711/fd/5". By the usual convention "--" ends the
  // options, so a file name that begins with a dash is still taken as a file.
  std::vector<std::string> words = {editor.path,
                                    "edit",
                                    std::string(kEditBrovik),
                                    "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(self),
                                    std::string(kEditPort),
                                    std::to_string(port),
                                    "--",
                                    file};
  // execv() wants writable char pointers and a null pointer at the end. They point into the
  // strings of words, which must not be changed or resized from here on.
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  // A successful exec discards this program's memory, and any output still buffered with it.
  console.flush();
  execv(editor.path.c_str(), argv.data());
  // Reached only when execv() failed. errno is saved at once, because closing the descriptor may
  // overwrite it.
  const int error = errno;
  file_ops().close(self);
  return fail(console, "brovik edit: " + shown(editor.path) + " startet nicht: " + std::strerror(error));
}

// The line that refuses a template (formats/recognition.h), which has no
// services to edit, as check names it; empty for any other file.
std::string template_refusal(const std::string& file, const TerminalConsole& console) {
  if (template_named(file) == nullptr) return {};
  const inspect::FileCheck check = inspect::check_file(file);
  if (!check.readable() || check.what.kind != inspect::Kind::template_file) return {};
  return "brovik edit: " + inspect::shown_file_name(file, console.utf8()) + ": " + check.format +
         " - keine Services, nichts zu bearbeiten";
}

int run_edit(const Arguments& args, TerminalConsole& console) {
  if (const std::string refusal = template_refusal(args.files.front(), console); !refusal.empty())
    return fail(console, refusal);
#if BROVIK_EDITOR
  return start_editor(args.files.front(), *edit_port(args), console);
#else
  // The demo's build (./demo.sh) has none; the tests' build has one.
  return fail(console,
              "brovik edit: dieser Build von Brovik hat keinen Editor (gebaut mit BROVIK_EDITOR=OFF, wie ./demo.sh "
              "baut) - einen mit Editor baut ./test.sh im Quellbaum: build/default/src/app/brovik edit " +
                  inspect::shown_file_name(args.files.front(), console.utf8()));
#endif
}

// --brovik is absent here, as it belongs to the row of the editor's own program.
constexpr std::array<inspect::OptionSpec, 1> kEditOptions = {{{kEditPort, "", true}}};
constexpr std::array<std::string_view, 2> kEditUsage = {
    "  brovik edit [--port N] DATEI     bearbeitet DATEI auf einer Seite im Browser",
    "                                   (ordnen, umbenennen, l\xF6schen, speichern)",
};
constexpr std::array<std::string_view, 7> kEditNotes = {
    "edit: zeigt die Services von DATEI auf einer Seite, die Brovik selbst nur auf",
    "diesem Rechner anbietet (127.0.0.1, Port N oder ein freier); die erste Zeile",
    "nennt ihre Adresse. Speichern schreibt DATEI neu und hebt beim ersten Mal die",
    "ge\xF6" "ffnete Fassung als DATEI.bak auf. Strg-C oder \"Beenden\" auf der Seite",
    "beendet. Exit-Status: 0 mit \"Beenden\" beendet; 2 falscher Aufruf, eine Datei,",
    "die nicht ge\xF6" "ffnet werden kann, ein belegter Port oder ein Build ohne Editor;",
    "nach Strg-C oder SIGTERM wie nach dem Signal (130, 143).",
};

}  // namespace

std::optional<int> edit_port(const Arguments& args) {
  const std::optional<std::string> given = args.value(kEditPort);
  if (!given) return 0;
  // Empty text would make std::stoi throw, and signs or blanks fail the digit test. Five digits
  // give at most 99999, which fits an int, so "65536" gets as far as the range test and is refused
  // there, while "00080" is port 80.
  if (given->empty() || given->size() > 5 || given->find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const int port = std::stoi(*given);
  if (port > 65535) return std::nullopt;
  return port;
}

inspect::Command edit_row(std::span<const std::string_view> usage, std::span<const std::string_view> notes,
                          std::span<const inspect::OptionSpec> options, inspect::Command::Run run) {
  return {"edit", usage, notes, options, false, check_edit, run};
}

const inspect::Command& edit_command() {
  static const inspect::Command row = edit_row(kEditUsage, kEditNotes, kEditOptions, run_edit);
  return row;
}

}  // namespace brovik
