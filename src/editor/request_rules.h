// SPDX-License-Identifier: GPL-3.0-or-later
// The rules every request to the editor's server passes before anything
// is done with it. They look at the request line and the headers only:
// the server applies them before it reads a byte of a body, so that a
// refused request is answered at once and changes nothing.
//
//   - The Host header names 127.0.0.1 or localhost (any port): a page of
//     another site that a DNS name of its own leads here (DNS rebinding)
//     is refused.
//   - The request carries the run's token: the page itself as "?t=TOKEN",
//     every call of the page in the X-Brovik-Token header. Cookies would be
//     no protection, as every port of a host shares them. The page's own
//     files (its scripts and style) hold no data and come without it: a
//     module's import drops the query.
//   - An Origin header, where there is one, is "http://" + Host; a POST
//     must carry one. So only the editor's own page can change anything:
//     a page of another origin gets nothing, not even a refusal it could
//     read.
//   - GET and HEAD carry no body; a POST carries a JSON body of at most
//     1 MiB with its Content-Length (no Transfer-Encoding, no chunks).
//
// Before the rules, the request must be one the HTTP library reads: its
// address at most 8 KiB, its header fields together at most 8 KiB, each
// field well-formed; what it refuses is answered in the words of
// refuse_malformed().
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace brovik::editor {

inline constexpr std::size_t kMaxBody = std::size_t{1} << 20;
inline constexpr std::size_t kMaxTarget = 8192;        // the address: path and query
inline constexpr std::size_t kMaxHeaderFields = 8192;  // the header fields together
inline constexpr std::string_view kTokenHeader = "X-Brovik-Token";
inline constexpr std::string_view kTokenParameter = "t";

// What a request asks for, as far as the rules are concerned.
enum class RequestKind : std::uint8_t {
  page,  // the page itself, or what is not found: the token as "?t=TOKEN"
  file,  // a file of the page (its scripts, its style): no token
  api,   // a call of the page (/api/...): the token in the header
};

// What the rules look at. A header sent more than once counts as wrong.
struct RequestHead {
  std::string_view method;
  std::string_view path;
  RequestKind kind = RequestKind::page;
  int host_count = 0;
  std::string_view host;
  int origin_count = 0;
  std::string_view origin;
  int token_header_count = 0;
  std::string_view token_header;
  int token_parameter_count = 0;
  std::string_view token_parameter;
  int length_count = 0;
  std::string_view content_length;
  bool transfer_encoding = false;  // any Transfer-Encoding header
  std::string_view content_type;
};

struct Verdict {
  int status = 0;  // 0: passes; else the HTTP status of the refusal
  std::string message;  // German, UTF-8
  bool passes() const { return status == 0; }
};

// Whether the request may go on, and if not, why. `token` is the run's.
Verdict check_request(const RequestHead& head, std::string_view token);
// Of them, the rules on who asks: Host, token and Origin (the first that
// check_request applies). For a request whose header fields the HTTP
// library read only in part, before it refuses it.
Verdict check_sender(const RequestHead& head, std::string_view token);

// What makes a request one that the rules cannot judge.
enum class Malformed {
  request,             // not a request the HTTP library reads
  target_too_long,     // an address longer than kMaxTarget
  headers_too_large,   // header fields longer than kMaxHeaderFields
  content_length,      // a Content-Length that is no number of 64 bits
  several_lengths,     // Content-Length fields that differ
  transfer_encoding,   // a Transfer-Encoding beside a Content-Length, or twice
};

// The refusal of such a request: 400, or 414 for a long address, 411 for a
// Transfer-Encoding.
Verdict refuse_malformed(Malformed what);

// Whether a Host header names this machine's loopback address as the
// editor serves it: "127.0.0.1" or "localhost", with or without a port.
bool loopback_host(std::string_view host);

}  // namespace brovik::editor
