// SPDX-License-Identifier: GPL-3.0-or-later
// Small settings files of every format and form for the edit model's
// tests, all holding the same five services: in slot order ZDF (TV),
// Bayern 3 (radio), arte (TV), Antenne (radio), "Ärger TV" (teletext, so
// TV); the PID-bin image holds its TV list first. Counts and checks are
// right in each.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imagekit/image_file.h"

namespace brovik::test {

using imagekit::Bytes;

struct FixtureService {
  std::uint8_t type;
  std::string name;  // Windows-1252
  std::uint16_t value_a;
  std::uint16_t value_b;
};

// The five services in the slot order of the images whose lists interleave.
const std::vector<FixtureService>& fixture_services();

// `bouquets`: the bouquet count of the count block.
Bytes otv_standard_fixture(std::uint16_t bouquets = 0);
Bytes otv_later_fixture();
Bytes otv_conax_sx_fixture();
Bytes otv_conax_standard_fixture();
Bytes pid_fixture();
Bytes v71_fixture();
// 64-byte records; `types` in place of the services' own (fields 28).
Bytes dbox_fixture(const std::vector<std::uint8_t>& types = {});

}  // namespace brovik::test
