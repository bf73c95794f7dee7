// SPDX-License-Identifier: GPL-3.0-or-later
// The page of the editor, carried in the program: the files of
// src/editor/page/, turned into a C++ source when the program is built
// (cmake/embed_files.cmake). Nothing of it comes from elsewhere at run time.
#pragma once

#include <string_view>

namespace brovik::editor {

std::string_view page_html();  // index.html; "@TOKEN@" stands where the run's token goes
std::string_view page_css();   // app.css
std::string_view page_js();    // app.js

}  // namespace brovik::editor
