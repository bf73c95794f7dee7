#include "run/status_line.h"

namespace brovik {

void write_status_line(Console& console, StageStatus status, Wording wording) {
  switch (status) {
    case StageStatus::ok:
      console.line("   bin OK");
      break;
    case StageStatus::input_missing:
      console.line("   *** diese File liegt nicht im Arbeitsverzeichnis ***");
      break;
    case StageStatus::output_not_created:
      console.line(wording == Wording::temp ? "   *** keine TEMP im Arbeitsverzeichnis ***"
                                            : "   *** keine *.bin im Arbeitsverzeichnis ***");
      break;
    case StageStatus::write_failed:
      console.line("   *** Schreibfehler - File unvollst\xE4ndig, gel\xF6scht ***");
      break;
    case StageStatus::read_failed:
      console.line("   *** Lesefehler - File nicht vollst\xE4ndig gelesen ***");
      break;
  }
}

}  // namespace brovik
