// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's own texts are written, as all of Brovik's, in Windows-1252;
// the page takes UTF-8. One conversion, through the console's table.
#pragma once

#include <string>
#include <string_view>

namespace brovik::editor {

// Windows-1252 text as UTF-8 (the five bytes it leaves undefined show as "?").
std::string utf8(std::string_view cp1252);

}  // namespace brovik::editor
