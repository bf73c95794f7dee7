// SPDX-License-Identifier: GPL-3.0-or-later
// Which format a file is, from its size and its signature bytes, and why
// it is none in words.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "formats/dbox_records.h"
#include "inspect/image_shapes.h"

namespace brovik::inspect {

struct Recognition {
  Kind kind = Kind::unknown;
  OtvForm form = OtvForm::standard;  // for Kind::otv
  const TemplateKind* template_kind = nullptr;  // for Kind::template_file
  // Why it is no image (Windows-1252): for Kind::unknown, and for a dbox
  // list candidate in case a record's type byte does not fit.
  std::string reason;
};

// What formats/recognition.h finds in the file's first bytes (its first
// chunk) and its size, with the reason in words.
Recognition recognise(std::span<const std::uint8_t> head, std::uint64_t size);

// What a whole file held in memory is: recognise() of its bytes, and a
// dbox list candidate judged by the record test of formats/dbox_records.h
// (records that fail it make it Kind::unknown, with the reason).
Recognition recognise_whole(std::span<const std::uint8_t> bytes);

// The reason a dbox candidate whose records failed the record test is not
// a dbox list.
std::string dbox_misfit_reason(const dbox::RecordVerdict& verdict);
// Makes a dbox candidate whose records failed the record test
// Kind::unknown, with the reason added to the recognition's.
void take_record_verdict(Recognition& what, const dbox::RecordVerdict& verdict);

// Makes a file of no format whose name is a template's
// (formats/recognition.h) that template: Kind::template_file, no reason.
// True when it did.
bool take_template_name(Recognition& what, std::string_view name);

// What a template is for, "Vorlage f\xFCr ..." (Windows-1252).
std::string_view template_text(const TemplateKind& kind);

}  // namespace brovik::inspect
