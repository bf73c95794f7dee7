// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit/conversions.h"

#include <initializer_list>

#include "edit/disk.h"
#include "formats/target_table.h"
#include "inspect/texts.h"

namespace brovik::edit {

namespace {

Conversion conversion(std::uint8_t row, std::string_view file, const std::string& folder, const std::string& name,
                      bool dbox) {
  Conversion c;
  c.target = inspect::decimal(row);
  c.file = std::string(file);
  c.label = inspect::decimal(row) + " - " + c.file;
  c.exists = name_taken(path_in(folder, c.file));
  c.arguments = {"convert"};
  if (dbox) c.arguments.insert(c.arguments.end(), {"--von", "dbox"});
  c.arguments.insert(c.arguments.end(), {"--nach", c.target, "--", name});  // the name may begin with "-"
  return c;
}

}  // namespace

std::vector<Conversion> conversions_for(ServiceFormat format, const std::string& folder, const std::string& name) {
  std::vector<Conversion> out;
  // The menu's rows in number order, each with the file the first of the
  // chains that takes it writes; only the first such row when every row
  // of the chain writes the same file.
  const auto rows = [&](std::initializer_list<Chain> chains, bool first_only, bool dbox) {
    for (std::uint8_t row = 1; row <= kMenuRows; ++row) {
      for (const Chain chain : chains) {
        const ChainTarget target = target_of(row, chain);
        if (!target.taken || target.file.empty()) continue;
        out.push_back(conversion(row, target.file, folder, name, dbox));
        if (first_only) return;
        break;
      }
    }
  };
  switch (format) {
    case ServiceFormat::otv_standard: rows({Chain::otv_to_easy, Chain::retarget, Chain::v71}, false, false); break;
    case ServiceFormat::otv_conax_sx:
    case ServiceFormat::otv_conax_standard: rows({Chain::retarget}, false, false); break;
    case ServiceFormat::pid: rows({Chain::pid_to_otv}, false, false); break;
    // The dbox chain writes its export for the Matrix row and for 7, 9, 13.
    case ServiceFormat::dbox_list: rows({Chain::dbox}, true, true); break;
    case ServiceFormat::otv_later:
    case ServiceFormat::v71:
    case ServiceFormat::dbox_export: break;
  }
  return out;
}

}  // namespace brovik::edit
