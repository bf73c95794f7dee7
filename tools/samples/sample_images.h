// SPDX-License-Identifier: GPL-3.0-or-later
// The sample files written from the channel table: an OTV-bin image of a
// Matrix box, a PID-bin image of an Easy box and a dbox service list, plus
// the zero-filled stand-in for "Default7.bin".
#pragma once

#include <cstdint>

#include "imagekit/dbox_list.h"
#include "imagekit/image_file.h"
#include "imagekit/otv_image.h"
#include "imagekit/pid_image.h"
#include "samples/channel_table.h"

namespace brovik::samples {

// Names that no conversion writes over.
inline constexpr const char* kSampleOtvName = "Beispiel_OTV.bin";
inline constexpr const char* kSamplePidName = "Beispiel_PID.bin";
inline constexpr const char* kSampleDboxName = "Beispiel_dbox.dvb";

inline constexpr std::size_t kDefault7StandInSize = 11114;  // bytes the v7.1 image takes from "Default7.bin"
inline constexpr std::uint8_t kSampleModel = 0x37;          // model byte of a Matrix box

// The OTV service type of a table service.
std::uint8_t otv_type(ServiceKind kind);

// A finished standard-layout OTV image of a Matrix box: the services in image
// order, the transponders in table order, the satellite table from the first
// 1,312 bytes of `satellite_table` (zero-filled when shorter; the shipped
// "Default.bin"), the count block (27 satellites, no bouquets), both checks.
imagekit::OtvImage otv_sample(const ChannelTable& table, const imagekit::Bytes& satellite_table,
                              std::uint8_t model = kSampleModel);

// A finished PID image with the same transponders and services.
imagekit::PidImage pid_sample(const ChannelTable& table);

// A dbox service list: one 64-byte record per TV, radio and NVOD service, in
// table order (teletext services are left out). Fields 5-6 hold the service's
// transponder number; the shown numbers are the service id (9-10), the
// transport stream id (11-12), the original network id (31-32) and the
// orbital position in tenths of a degree (63-64).
imagekit::DboxList dbox_sample(const ChannelTable& table);
// Whether a service goes into the dbox list.
bool in_dbox_list(const Service& service);

// 11,114 zero bytes.
imagekit::Bytes default7_stand_in();

}  // namespace brovik::samples
