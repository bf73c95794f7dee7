// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/source_kind.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "formats/dbox_layout.h"

namespace brovik {

namespace {

// As much of the file's start as the recognition looks at.
constexpr std::int64_t kHeadSize = 4096;

// The record test over the whole records of a stream of `size` bytes,
// from where it stands; nullopt when a read fails.
std::optional<dbox::RecordVerdict> test_records(ByteStream& in, std::int64_t size) {
  dbox::RecordTest test;
  std::array<std::uint8_t, 64 * dbox::kRecordSize> chunk;
  // Division drops an incomplete record at the end, so those bytes are not tested. A stream of 130
  // records is read in rounds of 64, 64 and 2; one shorter than a record gets the verdict of a
  // test that took nothing.
  for (std::int64_t left = size / dbox::kRecordSize; left > 0;) {
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(left, 64));
    const std::span<std::uint8_t> records = std::span(chunk).first(n * dbox::kRecordSize);
    // The size promised these records, so a short read counts as a failed one and gives no
    // verdict.
    if (in.read_range(records) != records.size()) return std::nullopt;
    for (std::size_t k = 0; k < n; ++k) {
      // Once the test takes no more, the rest stays unread and the stream stands somewhere in the
      // middle; the callers rewind it.
      if (!test.take(records[k * dbox::kRecordSize + dbox::kTypeOffset])) return test.verdict();
    }
    left -= static_cast<std::int64_t>(n);
  }
  return test.verdict();
}

}  // namespace

FileKind recognise_stream(ByteStream& in) {
  const std::int64_t size = in.size();
  if (size < 0) return FileKind::unknown;
  std::array<std::uint8_t, kHeadSize> head;
  const auto n = static_cast<std::size_t>(std::min(size, kHeadSize));
  const std::size_t got = in.read_range(std::span(head).first(n));
  // The recogniser gets only the bytes that arrived, but the size of the whole stream.
  FileFormat format = recognise_format(std::span(head).first(got), static_cast<std::uint64_t>(size));
  if (format.kind == FileKind::dbox_list) {
    // Reading the head moved the stream, so without this rewind the records would be tested from
    // the wrong offset.
    const std::optional<dbox::RecordVerdict> verdict = in.rewind() ? test_records(in, size) : std::nullopt;
    if (!verdict || !verdict->fits()) format.kind = FileKind::unknown;
  }
  // A recognised format is given up too when the stream cannot go back, since callers go on
  // reading from the first byte.
  if (!in.rewind()) return FileKind::unknown;
  return format.kind;
}

std::optional<dbox::RecordVerdict> dbox_record_verdict(ByteStream& in) {
  const std::int64_t size = in.size();
  if (size < 0 || !in.rewind()) return std::nullopt;
  const std::optional<dbox::RecordVerdict> verdict = test_records(in, size);
  if (!in.rewind()) return std::nullopt;
  return verdict;
}

FileKind recognise_file(const std::string& name) {
  ByteStream in = ByteStream::open_read(name);
  if (in.status() != kStreamOk) return FileKind::unknown;
  return recognise_stream(in);
}

}  // namespace brovik
