// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/source_kind.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "formats/dbox_layout.h"

namespace brovik {

namespace {

// As much of the file's start as the recognition looks at.
constexpr std::int64_t kHeadSize = 4096;

// Whether every record of a file of whole records has a type byte that
// fits a dbox list.
bool dbox_types_fit(ByteStream& in, std::int64_t size) {
  std::array<std::uint8_t, dbox::kRecordSize> record;
  for (std::int64_t at = 0; at < size; at += dbox::kRecordSize) {
    if (in.read_range(record) != record.size()) return false;
    if (!dbox_type_fits(record[dbox::kTypeOffset])) return false;
  }
  return true;
}

}  // namespace

FileKind recognise_stream(ByteStream& in) {
  const std::int64_t size = in.size();
  if (size < 0) return FileKind::unknown;
  std::array<std::uint8_t, kHeadSize> head;
  const auto n = static_cast<std::size_t>(std::min(size, kHeadSize));
  const std::size_t got = in.read_range(std::span(head).first(n));
  FileFormat format = recognise_format(std::span(head).first(got), static_cast<std::uint64_t>(size));
  if (format.kind == FileKind::dbox_list) {
    if (!in.rewind() || !dbox_types_fit(in, size)) format.kind = FileKind::unknown;
  }
  if (!in.rewind()) return FileKind::unknown;
  return format.kind;
}

FileKind recognise_file(const std::string& name) {
  ByteStream in = ByteStream::open_read(name);
  if (in.status() != kStreamOk) return FileKind::unknown;
  return recognise_stream(in);
}

}  // namespace brovik
