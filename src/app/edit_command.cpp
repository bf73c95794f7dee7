// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/edit_command.h"

#include <array>
#include <string>

#include "inspect/texts.h"

#if BROVIK_EDITOR
#include "editor/run_editor.h"
#endif

namespace brovik {

namespace {

using inspect::Arguments;

constexpr std::string_view kPort = "--port";
[[maybe_unused]] constexpr int kExitUsage = 2;

// The --port value: 0 (the system chooses) to 65535.
std::optional<int> port_of(const Arguments& args) {
  const std::optional<std::string> given = args.value(kPort);
  if (!given) return 0;
  if (given->empty() || given->size() > 5 || given->find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const int port = std::stoi(*given);
  if (port > 65535) return std::nullopt;
  return port;
}

std::string check_edit(const Arguments& args, const TerminalConsole& console) {
  if (!port_of(args))
    return "edit: --port " + inspect::shown_file_name(*args.value(kPort), console.utf8()) +
           ": ein Port ist 0 bis 65535";
  return {};
}

int run_edit([[maybe_unused]] const Arguments& args, TerminalConsole& console) {
#if BROVIK_EDITOR
  return editor::run_editor(args.files.front(), *port_of(args), console);
#else
  console.error_line("brovik edit: dieser Build von Brovik hat keinen Editor (gebaut mit BROVIK_EDITOR=OFF)");
  return kExitUsage;
#endif
}

constexpr std::array<inspect::OptionSpec, 1> kEditOptions = {{{kPort, "", true}}};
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

const inspect::Command kEdit = {"edit", kEditUsage, kEditNotes, kEditOptions, false, check_edit, run_edit};

}  // namespace

const inspect::Command& edit_command() { return kEdit; }

}  // namespace brovik
