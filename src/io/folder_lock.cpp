// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/folder_lock.h"

#include <sys/file.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "io/file_ops.h"
#include "io/interrupt.h"

namespace brovik {

namespace {

// The folders whose lock this process holds, by device and inode. Process
// state, as the lock itself is.
struct HeldFolder {
  std::uint64_t device;
  std::uint64_t inode;
};
// take() and take_within() add an entry once flock has succeeded, and release() erases it. The
// list is built at first use.
std::vector<HeldFolder>& held_folders() {
  static std::vector<HeldFolder> held;
  return held;
}

// Both numbers are compared, since an inode number is unique only within its device.
bool is_held(std::uint64_t device, std::uint64_t inode) {
  const auto& held = held_folders();
  return std::any_of(held.begin(), held.end(),
                     [&](const HeldFolder& h) { return h.device == device && h.inode == inode; });
}

// How long to sleep between the tries of a wait with a time limit.
constexpr std::chrono::milliseconds kRetryStep{10};

void sleep_for(std::chrono::milliseconds ms) {
  // tv_nsec must stay below one second, hence the split: 1500 ms gives 1 s and 500000000 ns. A
  // signal may cut the sleep short; take_within() then simply tries again earlier.
  const timespec step{static_cast<time_t>(ms.count() / 1000), static_cast<long>(ms.count() % 1000) * 1000000L};
  nanosleep(&step, nullptr);
}

}  // namespace

// The source is left with fd_ -1 and state none, so its destructor neither unlocks the folder nor
// erases the entry in the held list.
FolderLock::FolderLock(FolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      device_(other.device_),
      inode_(other.inode_),
      state_(std::exchange(other.state_, State::none)),
      error_(other.error_) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    // A lock this handle already has must go first; overwriting fd_ would leak the descriptor and
    // leave the folder listed as held.
    release();
    fd_ = std::exchange(other.fd_, -1);
    device_ = other.device_;
    inode_ = other.inode_;
    state_ = std::exchange(other.state_, State::none);
    error_ = other.error_;
  }
  return *this;
}

FolderLock FolderLock::open_folder(const std::string& folder) {
  FileOps& ops = file_ops();
  FolderLock lock;
  // Preset for the two failure returns below. fd_ is set only when a lock remains to be tried, so
  // both callers read a negative fd_ as a settled answer.
  lock.state_ = State::unlockable;
  const int fd = ops.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) {
    lock.error_ = errno;
    return lock;
  }
  struct stat st {};
  if (ops.fstat(fd, &st) != 0) {
    lock.error_ = errno;
    ops.close(fd);
    return lock;
  }
  lock.device_ = static_cast<std::uint64_t>(st.st_dev);
  lock.inode_ = static_cast<std::uint64_t>(st.st_ino);
  if (is_held(lock.device_, lock.inode_)) {
    ops.close(fd);
    lock.state_ = State::already_held;
    return lock;
  }
  lock.fd_ = fd;
  lock.state_ = State::none;
  return lock;
}

FolderLock FolderLock::take(const std::string& folder, const std::function<void()>& on_wait) {
  FolderLock lock = open_folder(folder);
  if (lock.fd_ < 0) return lock;
  FileOps& ops = file_ops();
  // The first try does not block, so that on_wait is called only when there really is a wait.
  int r = ops.flock(lock.fd_, LOCK_EX | LOCK_NB);
  if (r != 0 && errno == EWOULDBLOCK) {
    if (on_wait) on_wait();
    // A signal the program catches (none is caught while a name is read)
    // ends the wait; the run then ends at its first check.
    do r = ops.flock(lock.fd_, LOCK_EX);
    while (r != 0 && errno == EINTR && caught_interrupt() == 0);
  }
  if (r != 0) {
    // Read before close, which may change errno.
    lock.error_ = errno;
    ops.close(std::exchange(lock.fd_, -1));
    lock.state_ = State::unlockable;
    return lock;
  }
  lock.state_ = State::taken;
  held_folders().push_back({lock.device_, lock.inode_});
  return lock;
}

FolderLock FolderLock::take_within(const std::string& folder, std::chrono::milliseconds limit) {
  FolderLock lock = open_folder(folder);
  if (lock.fd_ < 0) return lock;
  FileOps& ops = file_ops();
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (ops.flock(lock.fd_, LOCK_EX | LOCK_NB) == 0) {
      lock.state_ = State::taken;
      held_folders().push_back({lock.device_, lock.inode_});
      return lock;
    }
    // An interrupted try counts as busy and is repeated. The deadline is tested after the try, so
    // even a limit of 0 makes one attempt.
    const bool busy = errno == EWOULDBLOCK || errno == EINTR;
    const auto now = std::chrono::steady_clock::now();
    if (!busy) lock.error_ = errno;
    if (!busy || now >= deadline) {
      ops.close(std::exchange(lock.fd_, -1));
      lock.state_ = busy ? State::busy : State::unlockable;
      return lock;
    }
    // With 3 ms left it sleeps 3, not 10. Rounding up turns 0.4 ms into 1 rather than 0, which
    // would make the loop spin.
    sleep_for(std::min(std::chrono::ceil<std::chrono::milliseconds>(deadline - now), kRetryStep));
  }
}

void FolderLock::release() noexcept {
  // Handles that found the folder already held have fd_ -1 and skip this, as does a second
  // release().
  if (state_ == State::taken && fd_ >= 0) {
    auto& held = held_folders();
    held.erase(std::remove_if(held.begin(), held.end(),
                              [&](const HeldFolder& h) { return h.device == device_ && h.inode == inode_; }),
               held.end());
    FileOps& ops = file_ops();
    ops.flock(fd_, LOCK_UN);
    ops.close(fd_);
  }
  fd_ = -1;
  state_ = State::none;
  error_ = 0;
}

}  // namespace brovik
