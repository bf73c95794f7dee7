// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/page_files.h"

#include <array>
#include <utility>

namespace brovik::editor {

namespace {

// One row per kind of file the page may hold.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kTypes = {{
    {".html", "text/html; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
}};

// Walks the whole table and compares exact, case-sensitive names. The pointer returned goes into
// the storage behind page_files(), so the caller owns nothing.
const EmbeddedFile* named(std::string_view name) {
  for (const EmbeddedFile& f : page_files())
    if (f.name == name) return &f;
  return nullptr;
}

}  // namespace

std::string_view page_html() {
  const EmbeddedFile* page = named(kPageName);
  return page != nullptr ? page->bytes() : std::string_view();
}

const EmbeddedFile* page_file_at(std::string_view path) {
  // The size test comes first because front() on an empty view is undefined; it also turns away
  // "/" alone, which would leave an empty name.
  if (path.size() < 2 || path.front() != '/') return nullptr;
  const std::string_view name = path.substr(1);
  // "/index.html" gives null, or the page could be had as a plain file without the token.
  return name == kPageName ? nullptr : named(name);
}

std::string_view content_type_of(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  // A dot inside a folder name is no extension: in "a.b/c" a slash follows the last dot.
  if (dot == std::string_view::npos || name.find('/', dot) != std::string_view::npos) return {};
  for (const auto& [extension, type] : kTypes)
    if (name.substr(dot) == extension) return type;
  return {};
}

}  // namespace brovik::editor
