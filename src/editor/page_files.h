// SPDX-License-Identifier: GPL-3.0-or-later
// The page of the editor, carried in the program: every file of
// src/editor/page/, turned into a C++ source when the program is built
// (cmake/embed_files.cmake). Nothing of it comes from elsewhere at run
// time. The page itself (index.html) is served as "/", and only with the
// run's token; every other file at its own path ("/app.css",
// "/js/main.js"), with its Content-Type by its extension and without the
// token: a module's import drops the query, and those files hold no data.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace brovik::editor {

struct EmbeddedFile {
  std::string_view name;  // relative to the page's folder: "js/main.js"
  const unsigned char* data;
  std::size_t size;
  std::string_view bytes() const { return {reinterpret_cast<const char*>(data), size}; }
};

// Every file of the page, by name (generated).
std::span<const EmbeddedFile> page_files();

inline constexpr std::string_view kPageName = "index.html";

// The page itself.
std::string_view page_html();
// The file served at `path` ("/app.css"); null for none, and for the page
// itself (it is "/").
const EmbeddedFile* page_file_at(std::string_view path);
// The Content-Type of a file by its extension; "" for one the table lacks.
std::string_view content_type_of(std::string_view name);

}  // namespace brovik::editor
