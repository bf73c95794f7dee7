// SPDX-License-Identifier: GPL-3.0-or-later
// Which format a file is, from its first bytes and its size: a plain
// function over bytes. The texts that say why a file is no image are the
// caller's (the inspector's); here is only what was found.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "formats/otv_layout.h"
#include "formats/v71_layout.h"

namespace brovik {

enum class FileKind : std::uint8_t {
  otv,          // OTV-bin settings image
  pid,          // PID-bin settings image
  v71,          // v7.1 settings image
  dbox_list,    // dbox service list (64-byte records): a candidate, see below
  dbox_export,  // the export of a dbox list ("tmp.dvb")
  template_file,  // "Default.bin" or "Default7.bin", known by its name (see kTemplateKinds)
  unknown,
};

// Why a file is no image.
enum class Misfit : std::uint8_t {
  none,
  empty,            // it has no bytes
  no_header,        // it ends before offset 5
  signature,        // offset 1 is not 0x34 (`found`)
  v71_length_byte,  // offset 5 is the v7.1 image's 0x6A, offset 4 not its 0x54 (`found`: offset 4)
  length_byte,      // offset 5 (`found`) names no format
};

struct FileFormat {
  FileKind kind = FileKind::unknown;
  otv::Form form = otv::Form::standard;  // for FileKind::otv
  // For FileKind::unknown, and for a dbox list candidate in case a
  // record's type byte does not fit: why it is no image.
  Misfit misfit = Misfit::none;
  std::uint8_t found = 0;
  // For a file that is no image: whether it holds a whole 64-byte record
  // (bytes after the last whole record are not looked at).
  bool has_dbox_records = false;
};

// From the file's first bytes (as many as it has of its first chunk) and
// its size:
// - an image has the signature byte 0x34 at offset 1 and at offset 5 the
//   low byte of its length field: 0xCC, 0x9C or 0xD4 an OTV-bin image in
//   the standard, later or Conax / SX size, 0x9A a PID-bin image, 0x6A
//   (with 0x54 at offset 4) a v7.1 image; of the Conax / SX size, an image
//   with 32 zero bytes after the header and a first service numbered 1 is
//   the Conax / SX layout, any other the standard body in that size;
// - the export of a dbox list begins with the export's own 16-byte header
//   and holds only whole 32-byte records, at most 2,000;
// - a file that holds a whole 64-byte record is a dbox list candidate: it
//   is one when its records pass the record test of formats/dbox_records.h,
//   which the caller makes over the whole file;
// - anything else is unknown, with its misfit.
FileFormat recognise_format(std::span<const std::uint8_t> head, std::uint64_t size);

// The layout of an image whose length byte is the Conax / SX one, from its
// first bytes (kConaxFormHead of them decide): the Conax / SX layout when
// 32 zero bytes follow the header and the first service after them is
// numbered 1, else the standard body in the Conax / SX size.
inline constexpr std::size_t kConaxFormHead = otv::kHeaderSize + otv::kConaxInsertSize + 2;  // 50
otv::Form conax_form(std::span<const std::uint8_t> head);

// ---- Templates ----------------------------------------------------------------
// The template files whose bytes the conversions copy into the images they
// build. Their bytes name no format (no signature, no checks, no
// services), so they are known by their name, the last part of a path:
// FileKind::template_file for a file of that name that recognise_format
// and the record test of a dbox list call no format. One that they call an
// image or a list (an image saved under the name) is that.
enum class TemplateUse : std::uint8_t {
  otv_satellite_table,  // the satellite table of every OTV image built from a PID-bin
  v71_settings_block,   // the settings block of every v7.1 image
};

struct TemplateKind {
  std::string_view name;
  std::uint64_t size;  // the bytes a conversion copies from it: a shorter one is too short
  TemplateUse use;
};

inline constexpr std::array<TemplateKind, 2> kTemplateKinds = {{
    {"Default.bin", static_cast<std::uint64_t>(otv::kSatelliteTableSize), TemplateUse::otv_satellite_table},
    {"Default7.bin", static_cast<std::uint64_t>(v71::kTemplateSize), TemplateUse::v71_settings_block},
}};

// The template a file of this name (a path: its last part counts, after a
// '/' or, as Windows writes paths, a '\\') would be; nullptr for any other
// name.
constexpr const TemplateKind* template_named(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  for (const TemplateKind& t : kTemplateKinds) {
    if (t.name == name) return &t;
  }
  return nullptr;
}

}  // namespace brovik
