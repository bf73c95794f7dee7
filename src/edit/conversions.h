// SPDX-License-Identifier: GPL-3.0-or-later
// The conversions `brovik convert` has for a file of a format: the rows of
// the target menu whose chain takes the file as its source and reads it as
// the format it is.
#pragma once

#include <string>
#include <vector>

#include "edit/model.h"
#include "formats/service_table.h"

namespace brovik::edit {

// For the file `name` in `folder`. An OTV-bin image in the standard layout
// goes to every row (Easy, the Matrix-family boxes, v7.1); one of the
// Conax / SX size only through the re-targeting reader, which alone takes
// its length byte; a PID-bin image to the Matrix-family boxes; a dbox list
// to its export, tmp.dvb. The later layout, the v7.1 image and the export
// go nowhere: no reader takes them.
std::vector<Conversion> conversions_for(ServiceFormat format, const std::string& folder, const std::string& name);

}  // namespace brovik::edit
