// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/otv_target_description.h"

#include "run/target_menu.h"

namespace brovik {

void describe_otv_target(RunState& run, otv::Producer producer) {
  OtvTarget t;
  t.menu_number = target_menu_row(run);
  const bool conax_typed = t.menu_number == 0 && run.target_code == kTargetConaxGsx;
  const otv::TargetImage* image = otv::find_target_image(conax_typed ? otv::kConaxMenuRow : t.menu_number, producer);
  if (image == nullptr) {
    run.otv_target = t;
    return;
  }
  if (!conax_typed) t.file = image->file;
  t.length_low = image->length_low;
  t.model = image->model;
  t.format_f1 = image->format.f1;
  t.format_f2 = image->format.f2;
  t.format_f3 = image->format.f3;
  t.image_words = otv::checked_words(image->layout);
  t.file_words = otv::written_words(image->layout);
  switch (image->layout) {
    case otv::Layout::standard:
      break;
    case otv::Layout::later:
      t.cut_offset = otv::kLaterDroppedOffset;
      t.cut_size = otv::kLaterDroppedSize;
      break;
    case otv::Layout::conax:
      t.trailer_padding = otv::kConaxTrailerPadding;
      // The re-targeting reader moves the body of a Conax / SX row back by
      // 32 bytes and numbers its services; the builder writes the standard
      // body in the Conax / SX size.
      if (producer == otv::Producer::otv_reader && !conax_typed) {
        t.insert_size = otv::kConaxInsertSize;
        t.numbered_services = true;
        t.cut_offset = otv::kConaxDroppedOffset;
        t.cut_size = otv::kConaxDroppedSize;
      }
      break;
  }
  run.otv_target = t;
}

}  // namespace brovik
