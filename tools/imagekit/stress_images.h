// SPDX-License-Identifier: GPL-3.0-or-later
// Full-size settings images for benchmarks, fuzz seeds and end-to-end tests
// of hostile situations: every slot used, names with blanks, umlauts and
// control bytes, and the long OTV source with its marker byte.
#pragma once

#include <cstdint>

#include "imagekit/image_file.h"

namespace brovik::imagekit {

// An OTV image (standard layout) with `services` services (every eighth a
// radio service) and `transponders` transponders, counts and checks stored.
Bytes stress_otv_image(int services = 2000, int transponders = 400);
// A PID image with `services` services (the first three quarters the TV
// list) and `transponders` transponders (at most 400), counts and checks stored.
Bytes stress_pid_image(int services = 2000, int transponders = 400);
// A dbox service list of `services` 64-byte records: TV, radio and NVOD.
Bytes stress_dbox_list(int services = 2000);
// An OTV image padded with zeros to `size` bytes (more than 1,154,011) with
// `marker` at offset 1,154,011, as the re-targeting readers check it.
Bytes long_otv_source(std::size_t size = 1200000, std::uint8_t marker = 0x45, int services = 2000,
                      int transponders = 400);
// A "Default.bin" of 1,312 bytes: 27 satellite records of 48 bytes and 16
// bytes of a 28th, a name in bytes 1-21 of each.
Bytes stress_default_bin();
// A "Default7.bin" of 11,114 bytes.
Bytes stress_default7_bin();

inline constexpr std::size_t kLongSourceMarkerOffset = 1154011;

}  // namespace brovik::imagekit
