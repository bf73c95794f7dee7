// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's HTTP server (cpp-httplib): it listens on 127.0.0.1 only and
// serves the embedded page and the calls of the page, nothing else.
//
//   GET  /?t=TOKEN, /app.js?t=TOKEN, /app.css?t=TOKEN   the page
//   GET  /api/state                                      the snapshot
//   POST /api/op, /api/save, /api/save-as, /api/reload,
//        /api/convert, /api/quit                         the changes
//
// Every request passes the rules of request_rules.h on its headers before
// a byte of its body is read; the answers carry a strict
// Content-Security-Policy (nothing but the page's own script and style,
// no inline script, no eval) and are never cached.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace brovik::editor {

class Session;

class HttpServer {
 public:
  // `quit` is called (from a thread of the server) once the page's
  // "Beenden" has been answered.
  HttpServer(Session& session, std::string token, std::function<void()> quit);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds 127.0.0.1:port (0: a port the system chooses). The port bound,
  // or -1 when it cannot be had.
  int bind(int port);
  // Serves until stop(); false when it could not start.
  bool serve();
  bool running() const;
  // Stops serving: the requests under way are answered first.
  void stop();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace brovik::editor
