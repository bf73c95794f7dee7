// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/http_server.h"

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>

#include "editor/page_files.h"
#include "editor/page_text.h"
#include "editor/request_rules.h"
#include "editor/session.h"

namespace brovik::editor {

namespace {

using nlohmann::json;

constexpr std::string_view kLoopback = "127.0.0.1";
// A handful of threads: the page makes one call at a time; a second tab or
// the page's script and style may come at the same time.
constexpr std::size_t kThreads = 4;

constexpr const char* kJson = "application/json; charset=utf-8";

std::string json_text(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

void answer_json(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(json_text(body), kJson);
}

void answer_error(httplib::Response& res, int status, const std::string& message_utf8) {
  answer_json(res, status, json{{"error", message_utf8}});
}

RequestHead head_of(const httplib::Request& req) {
  RequestHead head;
  head.method = req.method;
  head.path = req.path;
  head.api = req.path.rfind("/api/", 0) == 0;
  auto header = [&req](const char* name, int& count, std::string_view& value) {
    count = static_cast<int>(req.get_header_value_count(name));
    if (count > 0) {
      // The value lives in the request's own header map.
      const auto found = req.headers.find(name);
      value = found->second;
    }
  };
  header("Host", head.host_count, head.host);
  header("Origin", head.origin_count, head.origin);
  header(kTokenHeader.data(), head.token_header_count, head.token_header);
  header("Content-Length", head.length_count, head.content_length);
  int type_count = 0;
  header("Content-Type", type_count, head.content_type);
  head.transfer_encoding = req.has_header("Transfer-Encoding");
  head.token_parameter_count = static_cast<int>(req.get_param_value_count(std::string(kTokenParameter)));
  if (head.token_parameter_count > 0) head.token_parameter = req.params.find(std::string(kTokenParameter))->second;
  return head;
}

}  // namespace

struct HttpServer::Parts {
  Parts(Session& s, std::string t, std::function<void()> q) : session(s), token(std::move(t)), quit(std::move(q)) {}
  Session& session;
  std::string token;
  std::function<void()> quit;
  httplib::Server http;
  std::string html;  // the page with the token in its links

  // The rules on the headers; true when the request is refused (and
  // `res` holds the refusal).
  bool refused(const httplib::Request& req, httplib::Response& res) const {
    const Verdict verdict = check_request(head_of(req), token);
    if (verdict.passes()) return false;
    if (req.path.rfind("/api/", 0) == 0) {
      answer_error(res, verdict.status, verdict.message);
    } else {
      res.status = verdict.status;
      res.set_content(verdict.message + "\n", "text/plain; charset=utf-8");
    }
    return true;
  }

  void routes() {
    http.set_default_headers({
        {"Content-Security-Policy",
         "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; img-src 'self' data:; "
         "form-action 'none'; base-uri 'none'; frame-ancestors 'none'"},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
        {"Cache-Control", "no-store"},
        {"X-Frame-Options", "DENY"},
        {"Cross-Origin-Opener-Policy", "same-origin"},
        {"Cross-Origin-Resource-Policy", "same-origin"},
    });
    http.set_payload_max_length(kMaxBody);
    // One request a connection: a refused body that was never read cannot
    // be taken for the next request, and no idle connection holds a thread.
    http.set_keep_alive_max_count(1);
    // An answer goes out at once, not held back for the next segment.
    http.set_tcp_nodelay(true);
    http.set_read_timeout(5);
    http.set_write_timeout(5);
    http.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
    // SO_REUSEADDR only (a port of a run that just ended can be had again);
    // not the library's SO_REUSEPORT, with which a second run would share a
    // port that is in use.
    http.set_socket_options([](int sock) {
      const int yes = 1;
      setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });

    // Before the body: a client that waits for "100 Continue" gets the
    // refusal instead.
    http.set_expect_100_continue_handler([this](const httplib::Request& req, httplib::Response& res) {
      return refused(req, res) ? res.status : 100;
    });
    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      return refused(req, res) ? httplib::Server::HandlerResponse::Handled
                               : httplib::Server::HandlerResponse::Unhandled;
    });

    http.Get("/", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(html, "text/html; charset=utf-8");
    });
    http.Get("/app.js", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(page_js()), "text/javascript; charset=utf-8");
    });
    http.Get("/app.css", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(page_css()), "text/css; charset=utf-8");
    });
    http.Get("/api/state", [this](const httplib::Request&, httplib::Response& res) {
      const Answer a = session.state();
      answer_json(res, a.status, a.body);
    });
    http.Post("/api/(op|save|save-as|reload|convert|quit)", [this](const httplib::Request& req, httplib::Response& res) {
      const json request = json::parse(req.body, nullptr, false);
      if (request.is_discarded() || !request.is_object()) {
        answer_error(res, 400, utf8("Anfrage abgelehnt: der Inhalt ist kein JSON-Objekt"));
        return;
      }
      const Answer a = session.call(req.matches[1].str(), request);
      answer_json(res, a.status, a.body);
    });

    http.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
      if (!res.body.empty()) return;
      const std::string text = res.status == 404 ? "nicht gefunden: " + req.path : "Fehler " + std::to_string(res.status);
      answer_error(res, res.status, text);
    });
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
      answer_error(res, 500, utf8("interner Fehler des Editors; nichts ge\xE4ndert"));
    });
    // Called once an answer is written: after the answer to "Beenden" the
    // server may stop.
    http.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
      if (req.path == "/api/quit" && res.status == 200 && quit) quit();
    });
  }
};

HttpServer::HttpServer(Session& session, std::string token, std::function<void()> quit)
    : parts_(std::make_unique<Parts>(session, std::move(token), std::move(quit))) {
  std::string html(page_html());
  const std::string_view mark = "@TOKEN@";
  for (std::size_t at = html.find(mark); at != std::string::npos; at = html.find(mark, at))
    html.replace(at, mark.size(), parts_->token);
  parts_->html = std::move(html);
  parts_->routes();
}

HttpServer::~HttpServer() = default;

int HttpServer::bind(int port) {
  const std::string host(kLoopback);
  if (port == 0) return parts_->http.bind_to_any_port(host);
  return parts_->http.bind_to_port(host, port) ? port : -1;
}

bool HttpServer::serve() { return parts_->http.listen_after_bind(); }

bool HttpServer::running() const { return parts_->http.is_running(); }

void HttpServer::stop() { parts_->http.stop(); }

}  // namespace brovik::editor
