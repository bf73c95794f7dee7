// SPDX-License-Identifier: GPL-3.0-or-later
// One chain at a time per folder: the lock on the working folder.
//
// Two runs in one folder would share the fixed work files tmp.bin and
// bin.tmp: one would delete and write what the other reads. So a chain,
// right after it has its source's name and before it looks at any file,
// takes an exclusive flock() on the folder itself and keeps it to its end.
// The folder is opened read-only (O_RDONLY | O_DIRECTORY): the lock needs
// no right to write there and leaves no file behind. The kernel drops it
// with the process, whatever ends that (SIGKILL included), so a lock can
// never be left over to block a later run.
//
// A run that finds the folder locked waits for it without a time limit,
// after saying so once (through the callback it gives), and then goes on
// as if it had been alone. A signal while it waits ends it as at a prompt:
// the signals keep their default action there and nothing is to be cleaned
// up. Where the folder cannot be opened (a folder the user may write but
// not read) or locked (ENOLCK, EOPNOTSUPP, a network share without locks)
// the run goes on without the lock, as runs did before there was one, and
// the handle tells why (error()), so that the run can say so. `brovik
// check` and `brovik list` write no file and take no lock.
//
// Within one process the lock is taken once. A flock() on a second open of
// the same folder would wait for the process's own lock, so the process
// keeps a list of the folders it holds (by device and inode): a take of a
// folder on that list answers at once that it is held, and the handle it
// gives does nothing on release. A caller that must not wait for ever (a
// save of the editor) takes the lock with a time limit and gets "busy"
// when another process held it all that time. A handle that took the lock
// lets it go when it is released or destroyed; one that found it held by
// this process must not outlive the one that took it.
//
// The descriptor is opened with O_CLOEXEC: a program this process starts
// (the editor's `brovik convert`) does not inherit the lock and takes its
// own.
//
// The open, fstat, flock and close go through the file-operations seam
// (io/file_ops.h), so that a test can fail them.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace brovik {

class FolderLock {
 public:
  enum class State : std::uint8_t {
    none,          // no take was made, or the lock was released
    taken,         // this handle took the lock; it lets it go
    already_held,  // this process held it already; the handle lets nothing go
    busy,          // another process held it for the whole time limit
    unlockable,    // the folder cannot be opened or locked: go on without
  };

  FolderLock() = default;
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock() { release(); }

  // Takes the lock on `folder`, waiting as long as another process holds
  // it. `on_wait` is called once, before the wait, when there is one.
  // Answers taken, already_held or unlockable.
  static FolderLock take(const std::string& folder, const std::function<void()>& on_wait = {});
  // Takes the lock on `folder`, waiting at most `limit` for another process
  // to let it go. Answers taken, already_held, busy or unlockable.
  static FolderLock take_within(const std::string& folder, std::chrono::milliseconds limit);

  // Lets the lock go if this handle took it; the state is none afterwards.
  void release() noexcept;

  State state() const { return state_; }
  // Unlockable: the errno of the open or the lock that failed.
  int error() const { return error_; }
  // No other process holds the folder's lock now: taken or already_held.
  bool holds() const { return state_ == State::taken || state_ == State::already_held; }

 private:
  // The folder opened and looked up; unlockable or already_held when that
  // settles it.
  static FolderLock open_folder(const std::string& folder);

  int fd_ = -1;  // the open folder, while this handle holds the lock it took
  std::uint64_t device_ = 0;
  std::uint64_t inode_ = 0;
  State state_ = State::none;
  int error_ = 0;
};

}  // namespace brovik
