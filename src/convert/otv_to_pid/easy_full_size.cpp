// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/otv_to_pid/easy_full_size.h"

#include <algorithm>
#include <array>
#include <span>

#include "formats/pid_layout.h"

namespace brovik {

namespace {

// The walk takes its input a buffer at a time.
constexpr std::int64_t kChunkBytes = 8 * 1024;
static_assert(pid::kTransponderCountOffset + 2 <= kChunkBytes, "the count lies in the first buffer");

}  // namespace

// Takes the count from the results that the extraction stage filled, so it has to run after that
// stage.
void copy_with_transponder_count(StageContext& stage) {
  const RunResults& run = stage.results;
  ByteStream& in = stage.files.in();
  ByteStream& out = stage.files.out();
  std::array<std::uint8_t, kChunkBytes> chunk;
  std::int64_t done = 0;
  while (done < pid::kImageSize && !in.read_failed()) {
    // The last piece is cut to what remains: 112,042 bytes make 13 full buffers and one of 5,546.
    const auto bytes = std::span(chunk).first(static_cast<std::size_t>(std::min(pid::kImageSize - done, kChunkBytes)));
    in.read_range(bytes);
    // Image offsets match buffer indices only in the first piece; patching later ones would
    // overwrite table data.
    if (done == 0) {
      bytes[pid::kTransponderCountOffset] = run.tally.transponder_count.high;
      bytes[pid::kTransponderCountOffset + 1] = run.tally.transponder_count.low;
    }
    out.write_range(bytes);
    done += std::ssize(bytes);
  }
}

}  // namespace brovik
