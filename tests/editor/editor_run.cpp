// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/editor_run.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>

#include "support/run_brovik.h"

namespace brovik::test {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative time as waiting without end: a deadline 5 ms ago
// gives 0, not -5.
int left_ms(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

// Reads what is there within the time left; false at the end of the stream
// or when the time is up.
bool read_some(int fd, std::string& into, Clock::time_point deadline) {
  pollfd p{fd, POLLIN, 0};
  // Time up (0) and an error (-1) both end the reading.
  if (poll(&p, 1, left_ms(deadline)) <= 0) return false;
  char buffer[65536];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n <= 0) return false;
  into.append(buffer, static_cast<std::size_t>(n));
  return true;
}

// Folds A to Z alone, whatever the locale; header names are compared without regard to case.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// Starts at the first line end, which skips the status line. The last header has no line end,
// since send cuts it off, so its line runs to the end of the text. A missing header gives an empty
// string.
std::string HttpAnswer::header(const std::string& name) const {
  std::size_t at = head.find("\r\n");
  while (at != std::string::npos && at + 2 < head.size()) {
    const std::size_t end = head.find("\r\n", at + 2);
    const std::string line = head.substr(at + 2, end == std::string::npos ? std::string::npos : end - at - 2);
    const std::size_t colon = line.find(':');
    if (colon == name.size()) {
      bool same = true;
      for (std::size_t i = 0; i < colon; ++i) same = same && lower(line[i]) == lower(name[i]);
      if (same) return line.substr(line.find_first_not_of(' ', colon + 1));
    }
    at = end;
  }
  return "";
}

// Starts the program with its output in two pipes and returns once a first line has come, the
// output has ended or 10 seconds are over.
EditorRun::EditorRun(const std::string& dir, const std::vector<std::string>& args, const std::string& program) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    // Ignored signals and the signal mask survive execve, so both are reset; otherwise the editor
    // might not react to the signals the tests send.
    for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (const int fd : {in, out[0], out[1], err[0], err[1]}) close(fd);
    if (chdir(dir.c_str()) != 0) _exit(127);
    std::string binary = program.empty() ? brovik_binary() : program;
    std::vector<std::string> words = args;
    std::vector<char*> argv = {binary.data()};
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::string locale = "LC_ALL=C", path = "PATH=/usr/bin:/bin";
    // The whole environment of the program, so the locale of whoever runs the tests does not
    // change its messages.
    char* envp[] = {locale.data(), path.data(), nullptr};
    execve(binary.c_str(), argv.data(), envp);
    // _exit, so that a failed start does not run the test program's own exit handlers in the
    // child.
    _exit(127);
  }
  // With a write end still open here, the pipes would not report their end after the program is
  // gone.
  close(out[1]);
  close(err[1]);
  out_ = out[0];
  err_ = err[0];
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
  std::string got;
  while (got.find('\n') == std::string::npos && read_some(out_, got, deadline)) {
  }
  const std::size_t end = got.find('\n');
  first_line_ = got.substr(0, end);
  // One read can bring more than the line; the rest is kept for finish.
  if (end != std::string::npos) out_rest_ = got.substr(end + 1);
  std::smatch m;
  static const std::regex address("http://127\\.0\\.0\\.1:([0-9]+)/\\?t=([0-9a-f]+) ");
  if (std::regex_search(first_line_, m, address)) {
    port_ = std::stoi(m[1].str());
    token_ = m[2].str();
  }
}

EditorRun::~EditorRun() {
  // After finish the process is already collected, and its number may belong to another one.
  if (!finished_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (out_ >= 0) close(out_);
  if (err_ >= 0) close(err_);
}

HttpAnswer EditorRun::send(const std::string& request, int seconds) const {
  HttpAnswer answer;
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port_));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (s < 0 || connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
    if (s >= 0) close(s);
    return answer;
  }
  std::size_t sent = 0;
  while (sent < request.size()) {
    // The server may answer from the headers and close before the body is sent. MSG_NOSIGNAL turns
    // the SIGPIPE this could raise into an error, and the answer is still read.
    const ssize_t n = ::send(s, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
  std::string got;
  // Reads until the server closes the connection; one left open counts as timed out.
  while (read_some(s, got, deadline)) {
  }
  answer.timed_out = left_ms(deadline) == 0;
  close(s);
  const std::size_t split = got.find("\r\n\r\n");
  if (got.rfind("HTTP/1.1 ", 0) != 0 || split == std::string::npos) return answer;
  // In "HTTP/1.1 403 ..." the status is the three characters from position 9.
  answer.status = std::stoi(got.substr(9, 3));
  answer.head = got.substr(0, split);
  answer.body = got.substr(split + 4);
  return answer;
}

HttpAnswer EditorRun::get(const std::string& target) const {
  return send("GET " + target + " HTTP/1.1\r\nHost: " + host() + "\r\nX-Brovik-Token: " + token_ + "\r\n\r\n");
}

HttpAnswer EditorRun::post(const std::string& path, const std::string& json) const {
  return send("POST " + path + " HTTP/1.1\r\nHost: " + host() + "\r\nOrigin: http://" + host() +
              "\r\nX-Brovik-Token: " + token_ + "\r\nContent-Type: application/json\r\nContent-Length: " +
              std::to_string(json.size()) + "\r\n\r\n" + json);
}

void EditorRun::signal(int sig) const {
  if (pid_ > 0) kill(pid_, sig);
}

// Reads both pipes together, so the program cannot block on a full one while the other is being
// read.
EditorEnd EditorRun::finish() {
  EditorEnd end;
  end.out = out_rest_;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
  bool out_open = true, err_open = true;
  char buffer[65536];
  while ((out_open || err_open) && left_ms(deadline) > 0) {
    // poll skips an entry with a negative descriptor, so a finished stream is left out.
    pollfd p[2] = {{out_open ? out_ : -1, POLLIN, 0}, {err_open ? err_ : -1, POLLIN, 0}};
    if (poll(p, 2, left_ms(deadline)) <= 0) break;
    for (int i = 0; i < 2; ++i) {
      if (p[i].revents == 0) continue;
      const ssize_t n = read(p[i].fd, buffer, sizeof buffer);
      std::string& into = i == 0 ? end.out : end.err;
      if (n > 0) into.append(buffer, static_cast<std::size_t>(n));
      else (i == 0 ? out_open : err_open) = false;
    }
  }
  if (out_open || err_open) {
    end.timed_out = true;
    kill(pid_, SIGKILL);
  }
  int status = 0;
  waitpid(pid_, &status, 0);
  finished_ = true;
  // A death by signal becomes 128 plus its number, as in a shell: SIGTERM, 15, gives 143.
  end.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return end;
}

}  // namespace brovik::test
