// SPDX-License-Identifier: GPL-3.0-or-later
// One answer of the editor's server as its parts make it: the status, the
// Content-Type and the body. The connection (http_connection.h) adds the
// headers that every answer carries.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace brovik::editor {

inline constexpr std::string_view kJsonType = "application/json; charset=utf-8";
inline constexpr std::string_view kTextType = "text/plain; charset=utf-8";

struct Reply {
  int status = 200;
  std::string type;
  std::string body;
  // The answer to the page's "Beenden": once it is sent, the server stops.
  bool ends_run = false;
};

// JSON as the page reads it (UTF-8; a byte that is none becomes U+FFFD).
std::string json_text(const nlohmann::json& value);
Reply json_reply(int status, const nlohmann::json& body);
// {"error": message} (UTF-8).
Reply error_reply(int status, const std::string& message_utf8);

}  // namespace brovik::editor
