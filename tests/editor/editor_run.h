// SPDX-License-Identifier: GPL-3.0-or-later
// `brovik edit` running in the background for a test, and requests to it
// over a plain socket, written byte for byte by the test (so that a test
// can send what no well-behaved client sends: a foreign Host, chunks, a
// body that never comes).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace brovik::test {

struct HttpAnswer {
  int status = 0;         // 0: no answer (connection failed, closed early or timed out)
  std::string head;       // status line and headers
  std::string body;
  bool timed_out = false;
  // A header's value ("" when it is missing); the name in any case.
  std::string header(const std::string& name) const;
};

// What the run left: its exit status as a shell shows it (128 + the
// signal when one ended it) and its output.
struct EditorEnd {
  int exit_code = -1;
  std::string out;
  std::string err;
  bool timed_out = false;
};

class EditorRun {
 public:
  // Starts brovik (or `program`: an installed or copied brovik, the
  // editor's program itself) with `args` (e.g. {"edit", "a.bin"}) in `dir`,
  // and reads its first line of output (at most 10 s).
  EditorRun(const std::string& dir, const std::vector<std::string>& args, const std::string& program = "");
  ~EditorRun();
  EditorRun(const EditorRun&) = delete;
  EditorRun& operator=(const EditorRun&) = delete;

  // The first line of standard output, without its line end.
  const std::string& first_line() const { return first_line_; }
  // From the line: "" when it named none.
  int port() const { return port_; }
  const std::string& token() const { return token_; }
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

  // Sends the bytes as they are, and reads the answer until the server
  // closes the connection (at most `seconds`).
  HttpAnswer send(const std::string& request, int seconds = 5) const;
  // A well-formed call of the page: GET with the token header, or POST
  // with token, Origin and the JSON body.
  HttpAnswer get(const std::string& target) const;
  HttpAnswer post(const std::string& path, const std::string& json) const;

  void signal(int sig) const;
  // The process started (brovik replaces itself with the editor's program
  // in it).
  pid_t pid() const { return pid_; }
  // Waits for the end (at most 20 s; then kills it).
  EditorEnd finish();

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  std::string first_line_;
  std::string out_rest_;
  int port_ = 0;
  std::string token_;
  bool finished_ = false;
};

}  // namespace brovik::test
