// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/interrupt.h"

#include <csignal>
#include <cstring>

#include "io/file_ops.h"

namespace brovik {

namespace {

// Holds the last signal noted and a fixed table of file names, both in static storage without heap
// allocation. A name enters a free slot through note_own_file() and leaves it through
// forget_own_file() or remove_own_files(), which unlinks through file_ops().
volatile std::sig_atomic_t noted_signal = 0;

// Room for the files of one stage and the temporary files of a chain, with
// some to spare.
constexpr std::size_t kOwnFiles = 8;
constexpr std::size_t kNameRoom = 4096;
struct OwnFile {
  bool used = false;
  char name[kNameRoom] = {};
};
OwnFile own_files[kOwnFiles];

OwnFile* find(const std::string& path) noexcept {
  for (OwnFile& f : own_files) {
    // Names are compared as spelled: "a" and "./a" are two entries, so a file must be forgotten
    // under the spelling it was noted with.
    if (f.used && path == f.name) return &f;
  }
  return nullptr;
}

}  // namespace

void note_interrupt(int sig) noexcept { noted_signal = sig; }
int caught_interrupt() noexcept { return noted_signal; }
void clear_interrupt() noexcept { noted_signal = 0; }
const volatile std::sig_atomic_t* interrupt_flag() noexcept { return &noted_signal; }

void note_own_file(const std::string& path) noexcept {
  // The ending NUL needs a place, so 4095 bytes is the longest name taken.
  if (path.size() >= kNameRoom || find(path) != nullptr) return;
  for (OwnFile& f : own_files) {
    if (!f.used) {
      std::memcpy(f.name, path.c_str(), path.size() + 1);
      f.used = true;
      return;
    }
  }
}

void forget_own_file(const std::string& path) noexcept {
  if (OwnFile* f = find(path)) f->used = false;
}

void remove_own_files() noexcept {
  for (OwnFile& f : own_files) {
    if (!f.used) continue;
    file_ops().unlink(f.name);
    f.used = false;
  }
}

bool is_own_file(const std::string& path) noexcept { return find(path) != nullptr; }

}  // namespace brovik
