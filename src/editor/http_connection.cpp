// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/http_connection.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <string_view>
#include <utility>

namespace brovik::editor {

namespace {

namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = boost::asio::ip::tcp;

// What the parser may hold of a request before its body: the request line
// (its address at most kMaxTarget, the method and version around it) and
// the header fields.
constexpr std::size_t kHeaderLimit = kMaxTarget + kMaxHeaderFields + 64;
// What a lingering close reads and drops at most.
constexpr std::size_t kLingerBytes = kMaxBody + 65536;

// The headers of every answer: nothing but the page's own script and
// style, no inline script, no eval, no framing, never cached.
void add_policy(http::fields& fields) {
  fields.set("Content-Security-Policy",
             "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; img-src 'self' data:; "
             "form-action 'none'; base-uri 'none'; frame-ancestors 'none'");
  fields.set("X-Content-Type-Options", "nosniff");
  fields.set("Referrer-Policy", "no-referrer");
  fields.set(http::field::cache_control, "no-store");
  fields.set("X-Frame-Options", "DENY");
  fields.set("Cross-Origin-Opener-Policy", "same-origin");
  fields.set("Cross-Origin-Resource-Policy", "same-origin");
}

// A client that went away or was too slow: nobody to answer.
bool gone(const beast::error_code& error) {
  return error == beast::error::timeout || error == http::error::end_of_stream ||
         error == boost::asio::error::eof || error == boost::asio::error::operation_aborted ||
         error == boost::asio::error::connection_reset || error == http::error::partial_message;
}

// The fault of a header the parser refused, for its refusal; nullopt when
// it refused the request as a whole.
std::optional<Malformed> field_fault(const beast::error_code& error) {
  if (error == http::error::bad_content_length) return Malformed::content_length;
  if (error == http::error::multiple_content_length) return Malformed::several_lengths;
  if (error == http::error::bad_transfer_encoding) return Malformed::transfer_encoding;
  return std::nullopt;
}

}  // namespace

Connection::Connection(tcp::socket socket, Exchange& exchange)
    : stream_(std::move(socket)), exchange_(exchange), buffer_(kHeaderLimit + 65536) {}

Connection::~Connection() { exchange_.closed(*this); }

void Connection::start() {
  // An answer goes out at once, not held back for the next segment.
  beast::error_code ignored;
  stream_.socket().set_option(tcp::no_delay(true), ignored);
  read_headers();
}

void Connection::read_headers() {
  parser_.emplace();
  parser_->header_limit(kHeaderLimit);
  // The rules judge the Content-Length before the body; the parser must not
  // refuse it first.
  parser_->body_limit(boost::none);
  stream_.expires_after(kHeaderTime);
  http::async_read_header(stream_, buffer_, *parser_,
                          [self = shared_from_this()](beast::error_code error, std::size_t bytes) {
                            self->on_headers(error, bytes);
                          });
}

void Connection::on_headers(beast::error_code error, std::size_t bytes) {
  if (phase_ != Phase::headers) return;
  if (error) {
    if (gone(error)) return close();
    if (error == http::error::header_limit) {
      // Too long before its end: the fields, when the request line was
      // whole by then, else the address.
      const bool line_read = !parser_->get().target().empty();
      return write(exchange_.malformed(nullptr, line_read ? Malformed::headers_too_large : Malformed::target_too_long));
    }
    const std::optional<Malformed> fault = field_fault(error);
    return write(exchange_.malformed(fault ? &parser_->get() : nullptr, fault.value_or(Malformed::request)));
  }
  const Request& request = parser_->get();
  head_only_ = request.method() == http::verb::head;
  if (request.target().size() > kMaxTarget) return write(exchange_.malformed(nullptr, Malformed::target_too_long));
  const std::size_t request_line =
      request.method_string().size() + 1 + request.target().size() + 1 + std::string_view("HTTP/1.1\r\n").size();
  if (bytes > request_line + kMaxHeaderFields) return write(exchange_.malformed(nullptr, Malformed::headers_too_large));

  Reply reply;
  switch (exchange_.headers(request, reply)) {
    case Exchange::Next::answer: return write(std::move(reply));
    case Exchange::Next::work: return hand_over();
    case Exchange::Next::read_body: break;
  }
  phase_ = Phase::body;
  if (beast::iequals(request[http::field::expect], "100-continue")) {
    // The client waits for leave to send its body.
    auto going_on = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
    stream_.expires_after(kBodyTime);
    http::async_write(stream_, *going_on,
                      [self = shared_from_this(), going_on](beast::error_code e, std::size_t) {
                        if (e) return self->close();
                        self->read_body();
                      });
    return;
  }
  read_body();
}

void Connection::read_body() {
  if (phase_ != Phase::body) return;
  parser_->body_limit(kMaxBody);
  stream_.expires_after(kBodyTime);
  http::async_read(stream_, buffer_, *parser_,
                   [self = shared_from_this()](beast::error_code error, std::size_t) { self->on_body(error); });
}

void Connection::on_body(beast::error_code error) {
  if (phase_ != Phase::body) return;
  // The rules let no body through that is longer than the parser takes.
  if (error) return close();
  hand_over();
}

void Connection::hand_over() {
  phase_ = Phase::work;
  // Nothing times out while the server works: the deadline of the answer
  // starts with it.
  stream_.expires_never();
  exchange_.work(shared_from_this(), parser_->release());
  parser_.reset();
}

void Connection::answer(Reply reply) {
  if (phase_ != Phase::work) return;
  write(std::move(reply));
}

void Connection::write(Reply reply) {
  if (phase_ == Phase::closed) return;
  phase_ = Phase::answer;
  ends_run_ = reply.ends_run;
  response_.emplace(static_cast<http::status>(reply.status), 11);
  add_policy(response_->base());
  response_->set(http::field::content_type, reply.type);
  response_->keep_alive(false);
  response_->body() = std::move(reply.body);
  response_->prepare_payload();
  // HEAD: the headers of the answer a GET would get, Content-Length too.
  if (head_only_) response_->body().clear();
  stream_.expires_after(stopping_ ? kLastAnswerTime : kAnswerTime);
  http::async_write(stream_, *response_,
                    [self = shared_from_this()](beast::error_code error, std::size_t) { self->on_written(error); });
}

void Connection::on_written(beast::error_code error) {
  if (phase_ != Phase::answer) return;
  response_.reset();
  if (!error && ends_run_) exchange_.run_ended();
  if (error || stopping_) return close();
  linger();
}

void Connection::linger() {
  phase_ = Phase::linger;
  beast::error_code ignored;
  stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
  stream_.expires_after(kLingerTime);
  drop();
}

void Connection::drop() {
  stream_.async_read_some(boost::asio::buffer(dropped_), [self = shared_from_this()](beast::error_code error,
                                                                                     std::size_t n) {
    self->dropped_bytes_ += n;
    if (error || self->dropped_bytes_ > kLingerBytes || self->phase_ != Phase::linger) return self->close();
    self->drop();
  });
}

void Connection::close() {
  if (phase_ == Phase::closed) return;
  phase_ = Phase::closed;
  stream_.close();
}

void Connection::stop() {
  stopping_ = true;
  if (phase_ == Phase::answer) {
    stream_.expires_after(kLastAnswerTime);
  } else if (phase_ != Phase::work) {
    close();
  }
}

}  // namespace brovik::editor
