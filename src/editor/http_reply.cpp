// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/http_reply.h"

namespace brovik::editor {

std::string json_text(const nlohmann::json& value) {
  // The default error handler would throw on invalid UTF-8; an indent of -1 keeps the text on one
  // line.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Leaves ends_run false; HttpServer's work() sets it for a quit answered with 200.
Reply json_reply(int status, const nlohmann::json& body) { return {status, std::string(kJsonType), json_text(body)}; }

Reply error_reply(int status, const std::string& message_utf8) {
  return json_reply(status, nlohmann::json{{"error", message_utf8}});
}

}  // namespace brovik::editor
