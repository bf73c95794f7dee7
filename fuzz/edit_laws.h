// SPDX-License-Identifier: GPL-3.0-or-later
// The laws of the edit model, checked from outside: random valid files of
// every format and form, random operations on them, and what the written
// bytes must be after each one. Shared by the fuzz target (fuzz/edit_fuzz.cpp)
// and the tests (tests/edit/laws_test.cpp).
//
// The laws:
// 1. while the services are as opened (also after undoing everything) the
//    bytes are the opened bytes;
// 2. an edit changes only the service table (in a dbox list: the records,
//    each still one of the opened records but for its name), the counts
//    and the check fields; the records keep their lists;
// 3. the checks are those the check stages compute on the image with zero
//    check slots (computed here with the test builders' own sums), so that
//    `brovik check` calls the file in order.
// The offsets are written out here, apart from the product's constants.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/service_table.h"

namespace brovik::laws {

using Bytes = std::vector<std::uint8_t>;

// Bytes taken one after the other from an input; zero once it is used up.
class ByteSource {
 public:
  explicit ByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint8_t next() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }
  std::uint16_t next16() {
    const std::uint8_t high = next();
    return static_cast<std::uint16_t>(high << 8 | next());
  }
  bool used_up() const { return at_ >= bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// Where a format's bytes lie.
struct Facts {
  ServiceFormat format;
  std::size_t first;    // the first record
  std::size_t record;   // record size
  std::size_t slots;    // 0: the records the file holds
  std::size_t name_at;  // the name field in a record
  std::size_t name_size;
  std::size_t type_at;
  long services_at, tv_at, radio_at;  // -1: none
  long checked;         // bytes the checks cover; -1: no checks
  bool numbered;        // running numbers at +0 of every slot
};
const Facts& facts(ServiceFormat format);

// The formats and forms that open editable.
inline constexpr ServiceFormat kEditable[] = {
    ServiceFormat::otv_standard, ServiceFormat::otv_later, ServiceFormat::otv_conax_sx,
    ServiceFormat::otv_conax_standard, ServiceFormat::pid, ServiceFormat::v71, ServiceFormat::dbox_list};

struct RandomFile {
  ServiceFormat format;
  Bytes bytes;
};
// A valid file (counts and checks right) drawn from the source: its form,
// up to `most` services of random types, names (blank or zero padded) and
// values, and for the OTV forms maybe bouquets.
RandomFile random_file(ByteSource& source, std::size_t most = 40);

// The first breach of laws 2 and 3 by `after`, written from `opened`; empty
// when there is none.
std::string breach(ServiceFormat format, const Bytes& opened, const Bytes& after);

// Up to `most` random operations on the opened file, the laws checked
// after each; then everything undone, which must give the opened bytes.
// Empty, or what broke.
std::string exercise(ServiceFormat format, const Bytes& opened, ByteSource& source, std::size_t most = 12);

}  // namespace brovik::laws
