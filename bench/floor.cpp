// SPDX-License-Identifier: GPL-3.0-or-later
// The zero-logic floor of a chain: a program with the same start-up as
// brovik that performs exactly the file operations and console writes of
// one run of a chain, recorded beforehand (bench/floor_plan.py makes the
// plan from an strace log of the run), and nothing else. bench/run.sh runs
// it side by side with brovik: the difference in wall time is what the
// conversion's own logic costs.
//
//   brovik_floor PLAN       PLAN: the operations, one a line (see below)
//
// Operations (descriptors as brovik had them; the floor maps them to its own):
//   o FD FLAGS MODE PATH   open          r FD N   read N bytes
//   w FD N                 write N bytes l FD OFFSET WHENCE   lseek
//   f FD                   fstat         s PATH   stat
//   c FD                   close         u PATH   unlink
//   k PATH                 lstat         a PATH   access (write, effective ids)
//   m FD MODE              fchmod        y FD     fsync
//   n FROM<TAB>TO          rename        L FD OP  flock
// Descriptors 0, 1 and 2 are standard input, output and error.
#include <fcntl.h>
#include <langinfo.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int kMaxFd = 1024;
constexpr std::size_t kMaxTransfer = 1 << 20;

const char* next_field(const char*& at) {
  while (*at == ' ') ++at;
  const char* start = at;
  while (*at != ' ' && *at != '\n' && *at != '\0') ++at;
  return start;
}

long number(const char*& at) {
  const char* start = next_field(at);
  return std::strtol(start, nullptr, 10);
}

std::string rest_of_line(const char*& at) {
  while (*at == ' ') ++at;
  const char* start = at;
  while (*at != '\n' && *at != '\0') ++at;
  return std::string(start, static_cast<std::size_t>(at - start));
}

}  // namespace

int main(int argc, char** argv) {
  // The start-up of brovik's terminal console.
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  volatile bool utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  volatile bool terminal = isatty(1) == 1;
  (void)utf8;
  (void)terminal;
  std::string console;
  console.reserve(64 * 1024);

  if (argc != 2) return 2;
  // Like brovik's buffers, not filled: only the pages a transfer touches are used.
  auto buffer = std::make_unique_for_overwrite<char[]>(kMaxTransfer);
  int fds[kMaxFd];
  for (int i = 0; i < kMaxFd; ++i) fds[i] = i < 3 ? i : -1;
  const auto fd_of = [&fds](long recorded) { return recorded >= 0 && recorded < kMaxFd ? fds[recorded] : -1; };

  for (const char* at = argv[1]; *at != '\0';) {
    const char op = *next_field(at);
    switch (op) {
      case 'o': {
        const long fd = number(at);
        const long flags = number(at);
        const long mode = number(at);
        const std::string path = rest_of_line(at);
        const int real = ::open(path.c_str(), static_cast<int>(flags), static_cast<mode_t>(mode));
        if (fd >= 0 && fd < kMaxFd) fds[fd] = real;
        break;
      }
      case 'r': {
        const int fd = fd_of(number(at));
        const auto n = static_cast<std::size_t>(number(at));
        if (::read(fd, buffer.get(), n < kMaxTransfer ? n : kMaxTransfer) < 0) {
        }
        break;
      }
      case 'w': {
        const int fd = fd_of(number(at));
        const auto n = static_cast<std::size_t>(number(at));
        if (::write(fd, buffer.get(), n < kMaxTransfer ? n : kMaxTransfer) < 0) {
        }
        break;
      }
      case 'l': {
        const int fd = fd_of(number(at));
        const long offset = number(at);
        const long whence = number(at);
        ::lseek(fd, offset, static_cast<int>(whence));
        break;
      }
      case 'f': {
        struct stat st {};
        ::fstat(fd_of(number(at)), &st);
        break;
      }
      case 's': {
        struct stat st {};
        ::stat(rest_of_line(at).c_str(), &st);
        break;
      }
      case 'c': {
        const long fd = number(at);
        ::close(fd_of(fd));
        if (fd >= 3 && fd < kMaxFd) fds[fd] = -1;
        break;
      }
      case 'u':
        ::unlink(rest_of_line(at).c_str());
        break;
      case 'k': {
        struct stat st {};
        ::lstat(rest_of_line(at).c_str(), &st);
        break;
      }
      case 'a': {
        // Replayed for its cost; the answer does not matter here.
        [[maybe_unused]] const int answer = ::faccessat(AT_FDCWD, rest_of_line(at).c_str(), W_OK, AT_EACCESS);
        break;
      }
      case 'm': {
        const int fd = fd_of(number(at));
        ::fchmod(fd, static_cast<mode_t>(number(at)));
        break;
      }
      case 'y':
        ::fsync(fd_of(number(at)));
        break;
      case 'L': {
        const int fd = fd_of(number(at));
        ::flock(fd, static_cast<int>(number(at)));
        break;
      }
      case 'n': {
        const std::string both = rest_of_line(at);
        const std::size_t tab = both.find('\t');
        if (tab != std::string::npos) ::rename(both.substr(0, tab).c_str(), both.substr(tab + 1).c_str());
        break;
      }
      default:
        break;
    }
    while (*at != '\n' && *at != '\0') ++at;
    if (*at == '\n') ++at;
  }
  return 0;
}
