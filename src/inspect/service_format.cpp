// SPDX-License-Identifier: GPL-3.0-or-later
#include "inspect/service_format.h"

namespace brovik::inspect {

std::optional<ServiceFormat> service_format(const Recognition& what) {
  switch (what.kind) {
    case Kind::otv:
      switch (what.form) {
        case OtvForm::standard: return ServiceFormat::otv_standard;
        case OtvForm::later: return ServiceFormat::otv_later;
        case OtvForm::conax_sx: return ServiceFormat::otv_conax_sx;
        case OtvForm::conax_standard: return ServiceFormat::otv_conax_standard;
      }
      break;
    case Kind::pid: return ServiceFormat::pid;
    case Kind::v71: return ServiceFormat::v71;
    case Kind::dbox_list: return ServiceFormat::dbox_list;
    case Kind::dbox_export: return ServiceFormat::dbox_export;
    case Kind::template_file:
    case Kind::unknown: break;
  }
  return std::nullopt;
}

}  // namespace brovik::inspect
