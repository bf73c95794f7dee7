// SPDX-License-Identifier: GPL-3.0-or-later
// The page's files as the program carries them: every one has its
// Content-Type, the page itself is not among the files served at their
// own path, and every file the page or a module names (a script, a style,
// a module's import) is one of them, so that no module of the page can be
// missing at run time.
#include "editor/page_files.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace brovik::editor {
namespace {

std::set<std::string> names() {
  std::set<std::string> all;
  for (const EmbeddedFile& f : page_files()) all.insert(std::string(f.name));
  return all;
}

TEST(PageFiles, EachHasItsContentTypeAndThePageItselfIsServedOnlyAsTheRoot) {
  ASSERT_FALSE(page_files().empty());
  for (const EmbeddedFile& f : page_files()) {
    SCOPED_TRACE(std::string(f.name));
    EXPECT_FALSE(content_type_of(f.name).empty());
    EXPECT_GT(f.bytes().size(), 0u);
    if (f.name != kPageName) {
      std::string path = "/";
      path.append(f.name);
      EXPECT_EQ(page_file_at(path), &f);
    }
  }
  EXPECT_EQ(content_type_of("index.html"), "text/html; charset=utf-8");
  EXPECT_EQ(content_type_of("js/main.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(content_type_of("app.css"), "text/css; charset=utf-8");
  EXPECT_EQ(content_type_of("page.exe"), "");
  EXPECT_EQ(content_type_of("js.d/readme"), "");
  EXPECT_EQ(page_file_at("/index.html"), nullptr);
  EXPECT_EQ(page_file_at("/"), nullptr);
  EXPECT_EQ(page_file_at("app.css"), nullptr);
  EXPECT_EQ(page_file_at("/js/../app.css"), nullptr);
  EXPECT_FALSE(page_html().empty());
}

TEST(PageFiles, EveryFileThePageAndItsModulesNameIsCarried) {
  const std::set<std::string> carried = names();
  const std::string page(page_html());
  static const std::regex named_in_page(R"re((?:src|href)="([^":]+)")re");
  int found = 0;
  for (auto m = std::sregex_iterator(page.begin(), page.end(), named_in_page); m != std::sregex_iterator(); ++m) {
    EXPECT_TRUE(carried.count((*m)[1].str())) << (*m)[1].str();
    ++found;
  }
  EXPECT_GE(found, 2) << "the page names its script and its style";
  static const std::regex imported(R"re(import\s[^;]*?from\s+'\./([^']+)')re");
  for (const EmbeddedFile& f : page_files()) {
    if (!f.name.ends_with(".js")) continue;
    const std::string text(f.bytes());
    const std::string folder(f.name.substr(0, f.name.rfind('/') + 1));
    for (auto m = std::sregex_iterator(text.begin(), text.end(), imported); m != std::sregex_iterator(); ++m)
      EXPECT_TRUE(carried.count(folder + (*m)[1].str())) << f.name << " imports " << (*m)[1].str();
  }
}

}  // namespace
}  // namespace brovik::editor
