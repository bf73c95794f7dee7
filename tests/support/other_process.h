// SPDX-License-Identifier: GPL-3.0-or-later
// Another process that holds a folder's lock (io/folder_lock.h) for a test.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace brovik::test {

// Another process that holds the folder's lock until told to let it go
// (the write end of its pipe closes) or `hold` has passed.
class OtherProcess {
 public:
  OtherProcess(const std::string& folder, std::chrono::milliseconds hold = std::chrono::milliseconds(5000)) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(go_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(go_[1]);
      const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) _exit(1);
      char c = 'x';
      if (write(ready[1], &c, 1) != 1) _exit(1);
      pollfd wait{go_[0], POLLIN, 0};
      poll(&wait, 1, static_cast<int>(hold.count()));
      _exit(0);
    }
    close(ready[1]);
    close(go_[0]);
    char c = 0;
    held_ = read(ready[0], &c, 1) == 1;
    close(ready[0]);
  }
  ~OtherProcess() { let_go(); }
  bool held() const { return held_; }
  void let_go() {
    if (pid_ <= 0) return;
    close(go_[1]);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  int go_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool held_ = false;
};

}  // namespace brovik::test
