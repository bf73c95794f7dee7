// SPDX-License-Identifier: GPL-3.0-or-later
// The template files "Default.bin" and "Default7.bin": the one in the
// working folder, else the one installed with the program.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "run/run_state.h"

namespace brovik {

struct TemplateFile {
  std::string path;         // the file to read; empty when there is none
  bool installed = false;   // found beside the program, not in the working folder
  bool unreadable = false;  // it exists but is no regular file, or cannot be looked up
};

// The template of this name: whatever has the name in the working folder
// (a folder, a FIFO or a device there is unreadable, not missing, and is
// not passed over); else the regular file in ../share/brovik/ from the
// folder of the running program (so that a relocated installation finds
// its own); else none. Looked up through the file-operations seam.
TemplateFile find_template(const std::string& name);

// The folder that holds the installed templates, derived from the running
// program's location; empty when that cannot be found.
std::string installed_template_folder();

// How the read of a template went.
enum class TemplateRead : std::uint8_t {
  complete,          // all bytes asked for
  missing_or_short,  // none, or fewer: the rest reads as zero (a warning)
  unreadable,        // it exists but cannot be read: the stage fails
};

struct TemplateBytes {
  TemplateFile file;
  TemplateRead read = TemplateRead::missing_or_short;
};

// Finds the template and reads its first dst.size() bytes into dst; what
// it lacks is zero, and so is all of dst when it cannot be read.
TemplateBytes read_template(const std::string& name, std::span<std::uint8_t> dst);

// "   *** Default.bin nicht lesbar ***", with the template's name.
std::string unreadable_template_line(const std::string& name);

// "   Default.bin aus <path>": the line naming the installed template that
// a stage took, a problem line (run/problem_lines.h), so that the report
// shows it again after a clear.
ProblemLine installed_template_line(const std::string& name, const std::string& path);

}  // namespace brovik
