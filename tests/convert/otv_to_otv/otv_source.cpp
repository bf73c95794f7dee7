// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/otv_to_otv/otv_source.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace brovik::test {

namespace {

constexpr std::size_t kHeader = 16;
constexpr std::size_t kBodyEnd = 115408;  // first offset after the count block
constexpr std::size_t kFurtherFirst = 99664;
constexpr std::size_t kFurtherLast = 115393;

}  // namespace

imagekit::OtvImage sample_source(const OnidTsid& transponders) {
  imagekit::OtvImage image(0x34);
  const std::uint8_t types[] = {1, 1, 2, 2, 1};
  for (std::uint16_t k = 0; k < 5; ++k) {
    imagekit::OtvService s;
    s.type = types[k];
    s.name = "Sender " + std::to_string(k + 1);
    s.number = static_cast<std::uint16_t>(101 + k);
    s.value_a = static_cast<std::uint16_t>(0x1000 + k);
    s.value_b = static_cast<std::uint16_t>(0x2000 + k);
    s.flags = 0x05;
    image.add_service(s);
  }
  for (std::size_t k = 0; k < transponders.size(); ++k) {
    imagekit::OtvTransponder t;
    t.onid = transponders[k].first;
    t.tsid = transponders[k].second;
    t.satellite_code = k % 2 == 0 ? 2 : 1;
    t.frequency = 11494000 + 19500 * static_cast<std::uint32_t>(k);
    t.polarisation = k % 2 == 0 ? 0x08 : 0x0A;
    image.add_transponder(t);
  }
  Bytes& b = image.bytes();
  for (std::size_t i = kFurtherFirst; i <= kFurtherLast; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
  image.set_counts(3, 2, static_cast<std::uint16_t>(transponders.size()), 5, 4, 27);
  b[115398] = 0x7E;  // the word no reader takes
  b[115399] = 0x7F;
  for (std::size_t i = 12; i < kHeader; ++i) b[i] = static_cast<std::uint8_t>(0xA0 + i);
  b[8] = 0x55;
  b[115412] = 0x99;  // format bytes of no target
  b[115413] = 0x98;
  b[115415] = 0x97;
  image.store_checks();
  return image;
}

Bytes large_source(const Bytes& source, std::size_t size, std::uint8_t marker) {
  Bytes big = source;
  big.resize(size, 0);
  big.at(1154011) = marker;
  return big;
}

Bytes expected_unfinished(const Bytes& source, const TargetShape& shape) {
  Bytes body(source.begin() + kHeader, source.begin() + kBodyEnd);
  if (shape.renumber) {
    // Numbers for the sample's types 1, 1, 2, 2, 1 and the empty slots after them.
    const std::uint16_t numbers[] = {1, 2, 3, 1, 1, 2};
    for (std::size_t k = 0; k < 6; ++k) imagekit::put_be16_at(body, 32 * k, numbers[k]);
  }
  // Offsets in `body` are image offsets less 16; erase the later cut first.
  if (shape.later) body.erase(body.begin() + (115344 - kHeader), body.begin() + (115392 - kHeader));
  if (shape.drop_block) body.erase(body.begin() + (115299 - kHeader), body.begin() + (115331 - kHeader));

  // A zero-filled image of the target's size with header, body and trailer
  // put at their places: 16 header bytes (32 zero bytes inserted after them
  // for the Conax / SX layout), the body, 8 zero bytes of trailer padding
  // where the target has them, and the 12 trailer bytes.
  const std::uint8_t header[] = {0x12, 0x34, 0x00, 0x01, 0xC2, shape.length_low, 0x2C, shape.model};
  const std::uint8_t trailer[] = {0x08, 0x96, 0x06, 0x45, shape.f1, shape.f2, 0x20, shape.f3};
  const std::size_t body_at = kHeader + (shape.insert ? 32 : 0);
  const std::size_t trailer_at = body_at + body.size() + (shape.trailer_padding ? 8 : 0);
  Bytes out(trailer_at + 12, 0);
  std::copy(std::begin(header), std::end(header), out.begin());
  std::copy(body.begin(), body.end(), out.begin() + body_at);
  std::copy(std::begin(trailer), std::end(trailer), out.begin() + trailer_at);
  return out;
}

Bytes expected_finished(const Bytes& unfinished, std::size_t file_size) {
  Bytes out = unfinished;
  const std::size_t image_size = unfinished.size();
  out.resize(file_size, 0);
  imagekit::put_be16_at(out, image_size - 2, imagekit::word_sum(out, 12, image_size - 4));
  imagekit::put_be16_at(out, 10, imagekit::byte_sum(out, 15, file_size - 1));
  return out;
}

std::string hex_bytes(const Bytes& bytes, std::size_t offset, std::size_t count) {
  std::string s;
  for (std::size_t i = offset; i < offset + count && i < bytes.size(); ++i) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
    if (!s.empty()) s += ' ';
    s += buf;
  }
  return s;
}

}  // namespace brovik::test
