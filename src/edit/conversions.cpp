// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit/conversions.h"

#include "console/cp1252_text.h"
#include "convert/dbox_to_otv/dvb_file.h"
#include "convert/otv_to_pid/targets.h"
#include "convert/otv_to_v71/targets.h"
#include "edit/disk.h"
#include "formats/otv_targets.h"
#include "inspect/texts.h"

namespace brovik::edit {

namespace {

constexpr std::uint8_t kEasyRow = 1;
constexpr std::uint8_t kMax71Row = 14;
constexpr std::uint8_t kDboxRow = 2;  // the dbox chain runs for the Matrix row (and 7, 9, 13, which write the same)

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
  const auto images = [&](otv::Producer producer, std::uint8_t first, std::uint8_t last) {
    for (std::uint8_t row = first; row <= last; ++row)
      if (const otv::TargetImage* t = otv::find_target_image(row, producer); t != nullptr && !t->file.empty())
        out.push_back(conversion(row, t->file, folder, name, false));
  };
  switch (format) {
    case ServiceFormat::otv_standard:
      out.push_back(conversion(kEasyRow, kEasyFile, folder, name, false));
      images(otv::Producer::otv_reader, 2, 13);
      out.push_back(conversion(kMax71Row, kMax71File, folder, name, false));
      break;
    case ServiceFormat::otv_conax_sx:
    case ServiceFormat::otv_conax_standard: images(otv::Producer::otv_reader, 2, 13); break;
    case ServiceFormat::pid: images(otv::Producer::pid_builder, 2, 13); break;
    case ServiceFormat::dbox_list: out.push_back(conversion(kDboxRow, dbox::kExportFile, folder, name, true)); break;
    case ServiceFormat::otv_later:
    case ServiceFormat::v71:
    case ServiceFormat::dbox_export: break;
  }
  return out;
}

}  // namespace brovik::edit
