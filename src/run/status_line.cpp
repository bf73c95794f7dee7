// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/status_line.h"

#include "run/problem_lines.h"

namespace brovik {

std::string_view status_text(StageStatus status, Wording wording) {
  switch (status) {
    case StageStatus::ok:
      // Leaves the switch for the text after it. A value outside the enumeration would land there
      // too, since there is no default.
      break;
    case StageStatus::input_missing:
      return "   *** diese File liegt nicht im Arbeitsverzeichnis ***";
    // Only this status looks at the wording; the others give the same text for both.
    case StageStatus::output_not_created:
      return wording == Wording::temp ? "   *** keine TEMP im Arbeitsverzeichnis ***"
                                      : "   *** keine *.bin im Arbeitsverzeichnis ***";
    case StageStatus::write_failed:
      // A hex escape takes in every hex digit after it, so an umlaut followed by a letter from a
      // to f would need a split literal.
      return "   *** Schreibfehler - File unvollst\xE4ndig, gel\xF6scht ***";
    case StageStatus::read_failed:
      return "   *** Lesefehler - File nicht vollst\xE4ndig gelesen ***";
  }
  return "   bin OK";
}

void write_status_line(RunResults& run, Console& console, StageStatus status, Wording wording) {
  if (status == StageStatus::ok) {
    console.line(status_text(status, wording));
  } else {
    write_problem_line(run, console, status_text(status, wording));
  }
}

}  // namespace brovik
