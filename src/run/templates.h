// SPDX-License-Identifier: GPL-3.0-or-later
// The template files "Default.bin" and "Default7.bin": the one in the
// working folder, else the one installed with the program.
#pragma once

#include <string>

namespace brovik {

struct TemplateFile {
  std::string path;        // the file to read; empty when there is none
  bool installed = false;  // found beside the program, not in the working folder
};

// The template of this name: a regular file in the working folder wins;
// else the regular file in ../share/brovik/ from the folder of the running
// program (so that a relocated installation finds its own); else none. A
// name that is a folder, a FIFO or a device counts as missing.
TemplateFile find_template(const std::string& name);

// The folder that holds the installed templates, derived from the running
// program's location; empty when that cannot be found.
std::string installed_template_folder();

}  // namespace brovik
