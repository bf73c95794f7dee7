// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/http_server.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/url_view.hpp>
#include <chrono>
#include <list>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>

#include "editor/http_connection.h"
#include "editor/page_files.h"
#include "editor/page_text.h"
#include "editor/request_rules.h"
#include "editor/session.h"

namespace brovik::editor {

namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
namespace urls = boost::urls;
using tcp = asio::ip::tcp;
using nlohmann::json;

// The threads that work on the calls. They take the model's lock one
// after another; more of them let a second tab's call wait there while
// the first one's conversion runs, not in the queue behind it.
constexpr std::size_t kWorkers = 4;
// After a failed accept (no descriptor free): the next try.
constexpr std::chrono::milliseconds kAcceptRetry{50};

constexpr std::string_view kApi = "/api/";

bool is_api(std::string_view path) { return path.substr(0, kApi.size()) == kApi; }

// The calls that change something: POST /api/<call>.
bool is_call(std::string_view path) {
  if (!is_api(path)) return false;
  const std::string_view call = path.substr(kApi.size());
  for (const std::string_view known : {"op", "save", "save-as", "reload", "convert", "quit"})
    if (call == known) return true;
  return false;
}

std::string_view view(boost::core::string_view s) { return {s.data(), s.size()}; }

// What the rules look at; the views point into `request` and `target`.
struct Head {
  RequestHead rules;
  std::string path;   // decoded
  std::string token;  // the "t" parameter, decoded
};

void take_header(const Request& request, std::string_view name, int& count, std::string_view& value) {
  count = static_cast<int>(request.count(boost::core::string_view(name.data(), name.size())));
  if (count > 0) value = view(request.find(boost::core::string_view(name.data(), name.size()))->value());
}

// nullopt: an address that is no path with a query.
std::optional<Head> head_of(const Request& request) {
  const auto target = urls::parse_origin_form(request.target());
  if (!target) return std::nullopt;
  Head head;
  head.path = target->path();
  RequestHead& r = head.rules;
  r.method = view(request.method_string());
  r.kind = is_api(head.path) ? RequestKind::api
           : head.path != "/" && page_file_at(head.path) != nullptr ? RequestKind::file
                                                                    : RequestKind::page;
  take_header(request, "Host", r.host_count, r.host);
  take_header(request, "Origin", r.origin_count, r.origin);
  take_header(request, kTokenHeader, r.token_header_count, r.token_header);
  take_header(request, "Content-Length", r.length_count, r.content_length);
  int type_count = 0;
  take_header(request, "Content-Type", type_count, r.content_type);
  r.transfer_encoding = request.count(http::field::transfer_encoding) > 0;
  const auto params = target->params();
  r.token_parameter_count = static_cast<int>(params.count(std::string(kTokenParameter)));
  if (r.token_parameter_count > 0) head.token = (*params.find(std::string(kTokenParameter))).value;
  return head;
}

// The views of a head moved with it: set again.
void point(Head& head) { head.rules.path = head.path; head.rules.token_parameter = head.token; }

// A refusal by the rules: JSON for a call of the page, text for the rest.
Reply refusal(const Verdict& verdict, RequestKind kind) {
  if (kind == RequestKind::api) return error_reply(verdict.status, verdict.message);
  return {verdict.status, std::string(kTextType), verdict.message + "\n"};
}

Reply file_reply(std::string_view type, std::string_view bytes) { return {200, std::string(type), std::string(bytes)}; }

}  // namespace

struct HttpServer::Parts final : Exchange {
  Parts(Session& s, std::string t, std::function<void()> q) : session(s), token(std::move(t)), quit(std::move(q)) {}

  Session& session;
  std::string token;
  std::function<void()> quit;

  // Declared before the I/O, so that connections that the end of the I/O
  // destroys still find their table.
  std::list<Connection*> connections;
  asio::io_context io{1};
  tcp::acceptor acceptor{io};
  asio::steady_timer retry{io};
  asio::thread_pool workers{kWorkers};
  bool stopping = false;

  void accept() {
    acceptor.async_accept([this](boost::system::error_code error, tcp::socket socket) {
      if (stopping || error == asio::error::operation_aborted) return;
      if (error) {
        retry.expires_after(kAcceptRetry);
        retry.async_wait([this](boost::system::error_code e) {
          if (!e && !stopping) accept();
        });
        return;
      }
      if (make_room()) {
        auto connection = std::make_shared<Connection>(std::move(socket), *this);
        connections.push_back(connection.get());
        connection->place = std::prev(connections.end());
        connection->start();
      }
      accept();
    });
  }

  // At most kMaxConnections open: the oldest that is still sending its
  // headers (or has its answer already) makes way. False when none does
  // (the new one is closed).
  bool make_room() {
    if (connections.size() < kMaxConnections) return true;
    for (Connection* c : connections) {
      if (c->may_make_way()) {
        c->close();
        return true;
      }
    }
    return false;
  }

  Next headers(const Request& request, Reply& reply) override {
    std::optional<Head> head = head_of(request);
    if (!head) {
      reply = error_reply(400, refuse_malformed(Malformed::request).message);
      return Next::answer;
    }
    point(*head);
    const Verdict verdict = check_request(head->rules, token);
    if (!verdict.passes()) {
      reply = refusal(verdict, head->rules.kind);
      return Next::answer;
    }
    const std::string& path = head->path;
    if (request.method() == http::verb::post) {
      if (is_call(path)) return Next::read_body;
    } else if (path == "/") {
      reply = file_reply(content_type_of(kPageName), page_html());
      return Next::answer;
    } else if (const EmbeddedFile* file = page_file_at(path)) {
      reply = file_reply(content_type_of(file->name), file->bytes());
      return Next::answer;
    } else if (path == "/api/state") {
      return Next::work;
    }
    reply = error_reply(404, "nicht gefunden: " + path);
    return Next::answer;
  }

  Reply malformed(const Request* partial, Malformed fault) override {
    if (partial != nullptr) {
      if (std::optional<Head> head = head_of(*partial)) {
        point(*head);
        if (const Verdict sender = check_sender(head->rules, token); !sender.passes())
          return refusal(sender, head->rules.kind);
      }
    }
    return error_reply(refuse_malformed(fault).status, refuse_malformed(fault).message);
  }

  void work(std::shared_ptr<Connection> connection, Request request) override {
    const std::optional<Head> head = head_of(request);
    if (request.method() == http::verb::post && head && head->path == "/api/quit") {
      // "Beenden" needs nothing of the model: it waits for no call under way.
      Reply reply = call(request);
      reply.ends_run = reply.status == 200;
      connection->answer(std::move(reply));
      return;
    }
    asio::post(workers, [this, connection = std::move(connection), request = std::move(request),
                         busy = asio::make_work_guard(io)]() mutable {
      Reply reply = call(request);
      asio::post(io, [connection = std::move(connection), reply = std::move(reply)]() mutable {
        connection->answer(std::move(reply));
      });
    });
  }

  // A whole request that passed the rules: GET /api/state or a call.
  Reply call(const Request& request) noexcept {
    try {
      std::optional<Head> head = head_of(request);
      if (!head) return error_reply(400, refuse_malformed(Malformed::request).message);
      if (request.method() != http::verb::post) {
        const Answer a = session.state();
        return json_reply(a.status, a.body);
      }
      const json body = json::parse(request.body(), nullptr, false);
      if (body.is_discarded() || !body.is_object())
        return error_reply(400, utf8("Anfrage abgelehnt: der Inhalt ist kein JSON-Objekt"));
      const Answer a = session.call(std::string_view(head->path).substr(kApi.size()), body);
      return json_reply(a.status, a.body);
    } catch (...) {
      return error_reply(500, utf8("interner Fehler des Editors; nichts ge\xE4ndert"));
    }
  }

  void run_ended() override {
    if (quit) quit();
  }

  void closed(Connection& connection) override { connections.erase(connection.place); }

  void stop_now() {
    if (stopping) return;
    stopping = true;
    boost::system::error_code ignored;
    acceptor.close(ignored);
    retry.cancel();
    // stop() may close a connection, which leaves the table only later.
    for (Connection* c : connections) c->stop();
  }
};

HttpServer::HttpServer(Session& session, std::string token, std::function<void()> quit)
    : parts_(std::make_unique<Parts>(session, std::move(token), std::move(quit))) {}

HttpServer::~HttpServer() = default;

int HttpServer::bind(int port) {
  tcp::acceptor& acceptor = parts_->acceptor;
  const tcp::endpoint at(asio::ip::address_v4::loopback(), static_cast<std::uint16_t>(port));
  boost::system::error_code error;
  acceptor.open(at.protocol(), error);
  if (error) return -1;
#if !defined(BOOST_ASIO_WINDOWS)
  // A port of a run that just ended can be had again; where the option lets
  // a second program take a port in use (Windows), it is left off.
  acceptor.set_option(tcp::acceptor::reuse_address(true), error);
#endif
  acceptor.bind(at, error);
  if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
  const tcp::endpoint bound = error ? tcp::endpoint() : acceptor.local_endpoint(error);
  if (error) {
    acceptor.close(error);
    return -1;
  }
  return bound.port();
}

void HttpServer::serve() {
  Parts& p = *parts_;
  if (!p.stopping) p.accept();
  // A handler that throws (out of memory) ends only itself.
  for (;;) {
    try {
      p.io.run();
      break;
    } catch (...) {
    }
  }
  p.workers.join();
}

void HttpServer::stop() {
  asio::post(parts_->io, [p = parts_.get()] { p->stop_now(); });
}

}  // namespace brovik::editor
