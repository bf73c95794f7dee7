#include "convert/otv_to_pid/easy_full_size.h"

#include "formats/pid_layout.h"

namespace brovik {

namespace {

constexpr std::int32_t kTransponderCountHighPos = pid::kTransponderCountOffset + 1;
constexpr std::int32_t kTransponderCountLowPos = pid::kTransponderCountOffset + 2;

}  // namespace

StageStatus copy_with_transponder_count(RunState& run, Console& /*console*/, const std::string& input,
                                        const std::string& output) {
  StageFiles files;
  if (auto s = files.open(input, output); s != StageStatus::ok) return s;
  ByteStream& in = files.in();
  ByteStream& out = files.out();
  for (std::int32_t p = 1; p <= pid::kImageSize; ++p) {
    run.file_pos = p;
    std::uint8_t b = in.get();
    if (p == kTransponderCountHighPos) b = run.tally.transponder_count.high;
    if (p == kTransponderCountLowPos) b = run.tally.transponder_count.low;
    out.put(b);
  }
  return files.close();
}

}  // namespace brovik
