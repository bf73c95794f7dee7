// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_flow.h"

#include <new>
#include <optional>

#include "app/menus.h"
#include "convert/dbox_to_otv/dbox_chain.h"
#include "convert/pid_to_otv/pid_to_otv_chain.h"
#include "convert/otv_to_pid/otv_to_easy_chain.h"
#include "convert/otv_to_otv/fake_onid_chain.h"
#include "convert/otv_to_otv/retarget_chain.h"
#include "convert/otv_to_v71/v71_chain.h"
#include "io/interrupt.h"
#include "run/chain.h"
#include "run/interrupts.h"

namespace brovik {

namespace {

// Reads a menu answer; false when it is not a number (or input ended).
bool read_menu_answer(Console& console, std::uint8_t& answer) {
  const MenuNumber n = console.read_number();
  if (!n.ok) return false;
  answer = static_cast<std::uint8_t>(static_cast<std::uint32_t>(n.value) & 0xFF);
  return true;
}

int invalid_number(Console& console) {
  console.flush();
  console.error_line("Fehler 106: ung\xFCltige Zahl eingegeben - keine Konvertierung.");
  return kExitInvalidNumber;
}

// Runs the chain; nothing when it is the same-format answer, which only
// says so.
std::optional<ChainResult> run_chain(Chain chain, RunState& run, Console& console) {
  switch (chain) {
    case Chain::v71: return run_v71_chain(run, console);
    case Chain::otv_to_easy: return run_otv_to_easy_chain(run, console);
    case Chain::pid_to_otv: return run_pid_to_otv_chain(run, console);
    case Chain::same_format: console.line("   Quell- und Zielformat gleich!!"); break;
    case Chain::dbox: return run_dbox_chain(run, console);
    case Chain::retarget: return run_retarget_chain(run, console);
    case Chain::fake_onid: return run_fake_onid_chain(run, console);
  }
  return std::nullopt;
}

// The chain of the row that runs for the source: at most one does
// (formats/target_table.h). Nothing when none ran.
std::optional<ChainResult> run_selected_chain(const TargetRow& row, RunState& run, Console& console) {
  if (const std::optional<Chain> chain = chain_for(row, run.source_format)) return run_chain(*chain, run, console);
  return std::nullopt;
}

}  // namespace

int exit_status(std::optional<ChainResult> ran) {
  if (!ran) return kExitNothingRan;
  return *ran == ChainResult::succeeded ? kExitOk : kExitFailed;
}

int run_chosen_chains(RunState& run, Console& console) {
  const TargetRow* row = find_target_row(run.target_row);
  const std::optional<ChainResult> ran = row != nullptr ? run_selected_chain(*row, run, console) : std::nullopt;
  end_chain_interrupts(console);
  release_folder(run);
  if (row == nullptr && run.target_row != 0) console.line("   Eingabefehler!");
  write_why_nothing_ran(run, console);
  return exit_status(ran);
}

int run_brovik(RunState& run, Console& console) {
  write_opening_screen(console);
  if (!read_menu_answer(console, run.source_format)) return invalid_number(console);

  write_target_menu(run, console);
  if (!read_menu_answer(console, run.target_row)) return invalid_number(console);
  console.line_end();
  return run_selections(run, console);
}

int run_selections(RunState& run, Console& console) {
  int code = kExitNothingRan;
  try {
    code = run_chosen_chains(run, console);
  } catch (const std::bad_alloc&) {
    // The files this run made go while the folder is still held; the
    // program's top says why it ends (app/program.h).
    remove_own_files();
    throw;
  }
  console.text("        end");
  console.flush();
  return code;
}

}  // namespace brovik
