// SPDX-License-Identifier: GPL-3.0-or-later
// What "tmp.dvb", the listing and the report should hold for a dbox service
// list, written out byte by byte from the list's services (independently of
// the product's layout constants).
#pragma once

#include <string>
#include <vector>

#include "imagekit/dbox_list.h"
#include "imagekit/image_file.h"

namespace brovik::test {

// A list built from services, in input order.
imagekit::Bytes dbox_list(const std::vector<imagekit::DboxService>& services);

// The 16-byte header of "tmp.dvb".
imagekit::Bytes dvb_header();
// The 32-byte record a service is exported to.
imagekit::Bytes dvb_record(const imagekit::DboxService& service);
// Header and the records of the exported services, in the given order.
imagekit::Bytes dvb_file(const std::vector<imagekit::DboxService>& exported);

// The console text of one exported service after its indent: the name as
// the console shows it (the name must hold no control bytes), the four
// numbers, the line end, and the indent of the next line.
std::string listing_line(const imagekit::DboxService& service);
// The console text of a whole export: the line end and indent at the start,
// the lines of walk 1, the indent of walk 2 and the lines of walk 2.
std::string listing(const std::vector<imagekit::DboxService>& walk1, const std::vector<imagekit::DboxService>& walk2);

// The dbox report with the four counts.
std::string dbox_report(int tv, int radio, int nvod, int service);

}  // namespace brovik::test
