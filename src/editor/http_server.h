// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's HTTP server (Boost.Beast on Boost.Asio): it listens on
// 127.0.0.1 only and serves the embedded page and the calls of the page,
// nothing else.
//
//   GET  /?t=TOKEN                                       the page
//   GET  /app.css, /js/main.js, ...                      the page's files
//   GET  /api/state                                      the snapshot
//   POST /api/op, /api/save, /api/save-as, /api/reload,
//        /api/convert, /api/quit                         the changes
//
// One thread does all the reading and writing of every connection
// (http_connection.h: deadlines for headers and body, one request a
// connection), so that a slow client holds no thread; the work of a call
// (the model under its lock, a save that waits for the folder's lock, a
// conversion's child) runs on a few threads of its own, so that the page's
// files and refusals are answered meanwhile. At most kMaxConnections are
// open: one more closes the oldest that has not sent its headers yet (or
// has had its answer and waits only for the client's end).
// Every request passes the rules of request_rules.h on its headers before
// a byte of its body is waited for.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace brovik::editor {

class Session;

inline constexpr std::size_t kMaxConnections = 128;

class HttpServer {
 public:
  // `quit` is called (from the server's thread) once the page's "Beenden"
  // has been answered.
  HttpServer(Session& session, std::string token, std::function<void()> quit);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds 127.0.0.1:port (0: a port the system chooses). The port bound,
  // or -1 when it cannot be had.
  int bind(int port);
  // Serves on the calling thread until stop().
  void serve();
  // Stops serving (from any thread, also before serve()): no new
  // connection is taken, the requests under way are answered first.
  void stop();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace brovik::editor
