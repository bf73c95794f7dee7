// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/request_rules.h"

#include <algorithm>
#include <cstdint>

#include "editor/page_text.h"

namespace brovik::editor {

namespace {

bool digits(std::string_view s) {
  // An empty port fails, so "localhost:" is refused. Five digits are as many as 65535 has; the
  // value itself is not compared.
  if (s.empty() || s.size() > 5) return false;
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Folds ASCII letters only, so the result does not depend on the locale as std::tolower does.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// Compares in a time that does not depend on where the two differ.
bool same_token(std::string_view given, std::string_view token) {
  // This early return gives away the length at most, and it keeps given[i] below within bounds.
  if (given.size() != token.size()) return false;
  // Each XOR leaves the bits that differ and the OR keeps them, so the result is 0 only if all
  // characters agree. An early exit from the loop would bring back the dependence on position.
  std::uint8_t difference = 0;
  for (std::size_t i = 0; i < token.size(); ++i)
    difference |= static_cast<std::uint8_t>(given[i] ^ token[i]);
  return difference == 0;
}

// "application/json", alone or with parameters ("; charset=utf-8").
bool json_type(std::string_view type) {
  const std::string_view json = "application/json";
  if (type.size() < json.size() || !same_letters(type.substr(0, json.size()), json)) return false;
  const std::string_view rest = type.substr(json.size());
  // The character after the name must end it: "application/json;charset=utf-8" passes,
  // "application/jsonx" does not.
  return rest.empty() || rest.front() == ';' || rest.front() == ' ';
}

Verdict refuse(int status, std::string_view cp1252) { return {status, utf8(cp1252)}; }

constexpr std::string_view kNoTransferEncoding =
    "Anfrage abgelehnt: kein Transfer-Encoding; der Inhalt braucht eine Content-Length";

}  // namespace

bool loopback_host(std::string_view host) {
  std::string_view name = host;
  // Splits at the last colon: "localhost:8080" gives the name "localhost" and the port "8080". An
  // IPv6 "[::1]" fails here, since "1]" is not all digits.
  if (const std::size_t colon = host.rfind(':'); colon != std::string_view::npos) {
    if (!digits(host.substr(colon + 1))) return false;
    name = host.substr(0, colon);
  }
  return name == "127.0.0.1" || same_letters(name, "localhost");
}

Verdict refuse_malformed(Malformed what) {
  switch (what) {
    // Leaves the switch for the general 400 at the end, which also serves a value outside the
    // enumeration.
    case Malformed::request: break;
    case Malformed::target_too_long: return refuse(414, "Anfrage abgelehnt: die Adresse ist l\xE4nger als 8 KiB");
    case Malformed::headers_too_large:
      return refuse(400, "Anfrage abgelehnt: die Kopfzeilen sind zusammen l\xE4nger als 8 KiB");
    case Malformed::content_length: return refuse(400, "Anfrage abgelehnt: die Content-Length ist keine lesbare Zahl");
    case Malformed::several_lengths: return refuse(400, "Anfrage abgelehnt: verschiedene Content-Length-Angaben");
    case Malformed::transfer_encoding:
      return refuse(411, kNoTransferEncoding);
  }
  return refuse(400, "Anfrage abgelehnt: keine lesbare HTTP-Anfrage");
}

Verdict check_sender(const RequestHead& head, std::string_view token) {
  if (head.host_count != 1 || !loopback_host(head.host))
    return refuse(403, "Anfrage abgelehnt: nur \xFC" "ber 127.0.0.1 oder localhost (Host)");
  // Starts as true so that a file of the page passes without a token; the other two kinds
  // overwrite it. The count must be exactly one, so a right token beside a second one is refused.
  bool token_given = true;
  switch (head.kind) {
    case RequestKind::page:
      token_given = head.token_parameter_count == 1 && same_token(head.token_parameter, token);
      break;
    case RequestKind::api: token_given = head.token_header_count == 1 && same_token(head.token_header, token); break;
    case RequestKind::file: break;
  }
  if (!token_given)
    return refuse(403, "Anfrage abgelehnt: das Token des Editors fehlt oder ist falsch; die Adresse steht im "
                       "Terminal, in dem brovik edit l\xE4uft");
  const bool post = head.method == "POST";
  if (head.origin_count > 1 || (head.origin_count == 1 && head.origin != "http://" + std::string(head.host)) ||
      (post && head.origin_count == 0))
    return refuse(403, "Anfrage abgelehnt: \xC4nderungen nur von der Seite des Editors (Origin)");
  return {};
}

Verdict check_request(const RequestHead& head, std::string_view token) {
  // Runs first, so a sender without the token gets the 403 whatever else is wrong with its
  // request.
  if (Verdict sender = check_sender(head, token); !sender.passes()) return sender;
  const bool post = head.method == "POST";
  if (head.transfer_encoding)
    return refuse(411, kNoTransferEncoding);
  if (head.method == "GET" || head.method == "HEAD") {
    // A single Content-Length of exactly "0" is accepted, as it announces no body; "00" is
    // refused.
    if (head.length_count > 1 || (head.length_count == 1 && head.content_length != "0"))
      return refuse(400, "Anfrage abgelehnt: GET ohne Inhalt");
    return {};
  }
  if (!post) return refuse(405, "Anfrage abgelehnt: nur GET und POST");
  if (head.kind != RequestKind::api) return refuse(405, "Anfrage abgelehnt: POST nur an /api/");
  if (head.length_count != 1) return refuse(411, "Anfrage abgelehnt: die Content-Length fehlt oder steht mehrmals da");
  std::string_view length = head.content_length;
  // Needed before std::stoul, which would accept leading blanks or a sign and throw on text
  // without digits.
  if (length.empty() || length.find_first_not_of("0123456789") != std::string_view::npos)
    return refuse(400, "Anfrage abgelehnt: die Content-Length ist keine Zahl");
  // Leading zeros must not count as digits: "0001048576" becomes "1048576", seven digits and just
  // the limit, and passes; 1048577 gets the 413. For "000" the search returns npos, which std::min
  // cuts to the size, leaving an empty view that counts as length 0. Seven digits at most also
  // keep std::stoul from overflowing.
  length.remove_prefix(std::min(length.find_first_not_of('0'), length.size()));
  // More digits than 1 MiB has are too many, whatever they say.
  if (length.size() > 7 || (!length.empty() && std::stoul(std::string(length)) > kMaxBody))
    return refuse(413, "Anfrage abgelehnt: der Inhalt ist gr\xF6\xDF" "er als 1 MiB");
  if (!json_type(head.content_type))
    return refuse(415, "Anfrage abgelehnt: der Inhalt muss JSON sein (Content-Type: application/json)");
  return {};
}

}  // namespace brovik::editor
