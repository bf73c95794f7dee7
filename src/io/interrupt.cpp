// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/interrupt.h"

#include <csignal>
#include <cstring>

#include "io/file_ops.h"

namespace brovik {

namespace {

// Keeps two pieces of process-wide state: the last signal noted and a fixed table of the files
// this run owns. The signal functions only store, load or expose the flag. Files enter the table
// by name, device and inode, and leave it when forgotten or when remove_own_files() empties it.
volatile std::sig_atomic_t noted_signal = 0;

// Room for the files of one stage and the temporary files of a chain, with
// some to spare.
constexpr std::size_t kOwnFiles = 8;
constexpr std::size_t kNameRoom = 4096;
struct OwnFile {
  bool used = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  char name[kNameRoom] = {};
};
OwnFile own_files[kOwnFiles];

OwnFile* find(const std::string& path) noexcept {
  for (OwnFile& f : own_files) {
    if (f.used && path == f.name) return &f;
  }
  return nullptr;
}

}  // namespace

void note_interrupt(int sig) noexcept { noted_signal = sig; }
int caught_interrupt() noexcept { return noted_signal; }
void clear_interrupt() noexcept { noted_signal = 0; }
const volatile std::sig_atomic_t* interrupt_flag() noexcept { return &noted_signal; }

void note_own_file(const std::string& path, std::uint64_t device, std::uint64_t inode) noexcept {
  // A name of 4095 bytes is the longest that fits with its NUL.
  if (path.size() >= kNameRoom) return;
  OwnFile* slot = find(path);
  // A name already listed keeps its slot and gets the new device and inode; otherwise the first
  // free slot is taken.
  for (OwnFile& f : own_files) {
    if (slot == nullptr && !f.used) slot = &f;
  }
  if (slot == nullptr) return;
  std::memcpy(slot->name, path.c_str(), path.size() + 1);
  slot->device = device;
  slot->inode = inode;
  slot->used = true;
}

void forget_own_file(const std::string& path) noexcept {
  if (OwnFile* f = find(path)) f->used = false;
}

void remove_own_files() noexcept {
  for (OwnFile& f : own_files) {
    if (!f.used) continue;
    remove_if_same_file(f.name, f.device, f.inode);
    // The slot is freed even if the deletion failed.
    f.used = false;
  }
}

bool is_own_file(const std::string& path) noexcept { return find(path) != nullptr; }

}  // namespace brovik
