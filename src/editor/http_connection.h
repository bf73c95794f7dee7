// SPDX-License-Identifier: GPL-3.0-or-later
// One connection to the editor's server (Boost.Beast), driven on the
// server's one I/O thread: one request a connection, in this order.
//
//   1. Its headers, within kHeaderTime of the connection's start: at most
//      kMaxTarget of address and kMaxHeaderFields of header fields. What
//      the HTTP library refuses is answered at once (refuse_malformed);
//      a connection that sends too slowly is closed.
//   2. The server judges the headers (Exchange::headers) before a byte of
//      the body is waited for: it answers at once (a refusal, a file of
//      the page) or asks for the body. A client that sent
//      "Expect: 100-continue" gets "100 Continue" only then.
//   3. The body, within kBodyTime: as long as its Content-Length says (the
//      rules allow at most kMaxBody); no chunks.
//   4. The server works on the whole request off the I/O thread
//      (Exchange::work) and hands the answer back (answer()).
//   5. The answer, within kAnswerTime, with "Connection: close" and the
//      headers every answer carries (a strict Content-Security-Policy,
//      nosniff, no caching, no framing); for HEAD without its body.
//   6. The close: the sending side first, then what the client still
//      sends is read and dropped for a moment (at most kLingerTime), so
//      that the client reads the whole answer before the connection goes.
//
// A refused request that was never read cannot be taken for the next one:
// there is none.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <array>
#include <chrono>
#include <list>
#include <memory>
#include <optional>

#include "editor/http_reply.h"
#include "editor/request_rules.h"

namespace brovik::editor {

using Request = boost::beast::http::request<boost::beast::http::string_body>;

inline constexpr std::chrono::seconds kHeaderTime{10};
inline constexpr std::chrono::seconds kBodyTime{10};
inline constexpr std::chrono::seconds kAnswerTime{30};
inline constexpr std::chrono::seconds kLingerTime{2};
// While the server stops: the answers under way get this long.
inline constexpr std::chrono::seconds kLastAnswerTime{2};

class Connection;

// What a connection asks of the server.
class Exchange {
 public:
  enum class Next : std::uint8_t { answer, read_body, work };

  // The headers are in (`request` has no body yet). Answered at once:
  // `reply` holds the answer. Else the body is read (read_body) or the
  // request is whole (work).
  virtual Next headers(const Request& request, Reply& reply) = 0;
  // A request the HTTP library refused, and why: the answer. `partial`:
  // what it read of the request before the field it refused, when the
  // fault is one field's.
  virtual Reply malformed(const Request* partial, Malformed fault) = 0;
  // The whole request: the server answers it later with answer().
  virtual void work(std::shared_ptr<Connection> connection, Request request) = 0;
  // An answer with ends_run has been sent.
  virtual void run_ended() = 0;
  // The connection is gone.
  virtual void closed(Connection& connection) = 0;

 protected:
  ~Exchange() = default;
};

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(boost::asio::ip::tcp::socket socket, Exchange& exchange);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void start();
  // The answer to the request handed to Exchange::work().
  void answer(Reply reply);
  // Whether it may be closed when there are too many: its headers are
  // still coming, or its answer has gone and it only waits for the
  // client's end.
  bool may_make_way() const { return phase_ == Phase::headers || phase_ == Phase::linger; }
  // Closes it now: whatever it waits for ends.
  void close();
  // The server stops: a connection that waits for its request closes, an
  // answer under way gets kLastAnswerTime.
  void stop();

  // Its place in the server's table.
  std::list<Connection*>::iterator place;

 private:
  enum class Phase : std::uint8_t { headers, body, work, answer, linger, closed };

  void read_headers();
  void on_headers(boost::beast::error_code error, std::size_t bytes);
  void read_body();
  void on_body(boost::beast::error_code error);
  void hand_over();
  void write(Reply reply);
  void on_written(boost::beast::error_code error);
  void linger();
  void drop();

  boost::beast::tcp_stream stream_;
  Exchange& exchange_;
  boost::beast::flat_buffer buffer_;
  std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
  std::optional<boost::beast::http::response<boost::beast::http::string_body>> response_;
  std::array<char, 4096> dropped_{};
  std::size_t dropped_bytes_ = 0;
  Phase phase_ = Phase::headers;
  bool head_only_ = false;
  bool ends_run_ = false;
  bool stopping_ = false;
};

}  // namespace brovik::editor
