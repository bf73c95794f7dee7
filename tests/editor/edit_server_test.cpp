// SPDX-License-Identifier: GPL-3.0-or-later
// brovik edit through the running binary and a socket of the test's own:
// the line it prints, what it refuses to start with, every security rule
// of its server (each refused request answered from its headers alone and
// changing nothing), the refusals of a save, and how it ends.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "editor/editor_run.h"
#include "imagekit/image_file.h"
#include "samples/sample_folder.h"
#include "samples/sample_images.h"
#include "support/other_process.h"
#include "support/run_brovik.h"
#include "support/temp_dir.h"

namespace brovik::test {
namespace {

using nlohmann::json;

const std::string kOtv = samples::kSampleOtvName;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// With exceptions switched off, a body that is not JSON gives a discarded value, for which
// is_object() is false, so a broken answer shows up as a failed expectation instead of a parse
// exception that ends the test.
json parsed(const HttpAnswer& a) { return json::parse(a.body, nullptr, false); }

// Each test gets its own sample folder and starts the editor as a separate process. The helpers
// speak to it over HTTP, and the tests then compare the answers, the files on disk and the exit
// status. Every change must name the revision it is based on, so a test reads the state first and
// sends that number along.
class EditServer : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running. The bytes are read before an editor is
  // started, so later comparisons with them show whether the file on disk was touched.
  void SetUp() override {
    ASSERT_EQ(folder.error(), "");
    original = imagekit::read_file(folder.file(kOtv));
  }

  // The run is held by pointer so that a test can have two editors at once, or a new one in each
  // round of a loop. Without arguments it opens the sample file.
  std::unique_ptr<EditorRun> start(const std::vector<std::string>& args = {"edit", kOtv}) {
    auto run = std::make_unique<EditorRun>(folder.path(), args);
    return run;
  }

  // A helper that returns a value cannot use ASSERT, so a wrong status is only recorded here and
  // the caller goes on with whatever was parsed.
  static json state(const EditorRun& run) {
    const HttpAnswer a = run.get("/api/state");
    EXPECT_EQ(a.status, 200) << a.head << a.body;
    return parsed(a);
  }
  // Asks the server anew on each call, because every accepted change makes the number kept from an
  // earlier snapshot stale. The 64-bit default sets the type that is read; it is the result when
  // the field is missing.
  static std::uint64_t revision(const EditorRun& run) { return state(run).value("revision", std::uint64_t{0}); }

  // The first service of a list: its id.
  static std::uint64_t first_id(const json& s, int list = 0) { return s["lists"][list]["order"][0]; }

  // Adds nothing to the call: the caller puts in the revision and checks the status of the answer.
  static HttpAnswer op(const EditorRun& run, const json& call) { return run.post("/api/op", call.dump()); }

  // Ends the editor the way the page does. The request needs the current revision, hence the extra
  // state call; only after its answer is the process's end collected, with its exit code and
  // remaining output.
  static EditorEnd quit(EditorRun& run) {
    EXPECT_EQ(run.post("/api/quit", json{{"revision", revision(run)}}.dump()).status, 200);
    return run.finish();
  }

  SampleFolder folder;
  // The opened file as it was before the editor started, the measure for every "nothing was
  // written" check.
  imagekit::Bytes original;
};

TEST_F(EditServer, PrintsOneLineWithTheAddressAndANewTokenAtOnceAndEndsWithZeroOnBeenden) {
  auto first = start();
  // Both editors have the same folder and file open at the same time; opening alone must not shut
  // the other one out.
  auto second = start();
  // regex_match needs the whole line to fit, so the three leading spaces and the closing hint are
  // part of the contract. The token is 32 lowercase hex digits, that is 128 bits.
  static const std::regex line(
      "   Brovik-Editor: http://127\\.0\\.0\\.1:([0-9]+)/\\?t=([0-9a-f]{32}) \\(Strg-C beendet\\)");
  EXPECT_TRUE(std::regex_match(first->first_line(), line)) << first->first_line();
  EXPECT_TRUE(std::regex_match(second->first_line(), line)) << second->first_line();
  EXPECT_NE(first->token(), second->token());
  EXPECT_NE(first->port(), second->port());
  for (EditorRun* run : {first.get(), second.get()}) {
    const EditorEnd end = quit(*run);
    EXPECT_EQ(end.exit_code, 0);
    // The address line was already taken as first_line(), so an empty rest proves that nothing was
    // printed after it.
    EXPECT_EQ(end.out, "");
    EXPECT_EQ(end.err, "");
  }
  EXPECT_EQ(imagekit::read_file(folder.file(kOtv)), original);
}

// A port free a moment ago.
int free_port() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  // The braces set every field to zero, sin_port included, and binding to port 0 lets the kernel
  // choose a free port.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  // The chosen port can only be read back from the socket. The length goes in as the size of the
  // buffer and comes out as the size of the address, so it must be set beforehand.
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  close(s);
  // The address was copied into the local struct, so it is still readable after the close; the
  // port in it is in network byte order.
  return ntohs(a.sin_port);
}

TEST_F(EditServer, ServesOnThePortGivenAndAPortInUseIsOneLineAndExitTwo) {
  const int port = free_port();
  auto run = start({"edit", "--port", std::to_string(port), kOtv});
  // This has to be fatal: with the first editor on some other port, the second one below would
  // find this port free and go on serving instead of exiting.
  ASSERT_EQ(run->port(), port) << run->first_line();
  const RunResult busy = run_brovik_args(folder.path(), {"edit", "--port", std::to_string(port), kOtv});
  EXPECT_EQ(busy.exit_code, 2);
  EXPECT_EQ(busy.out, "");
  EXPECT_EQ(busy.err, "brovik edit: Port " + std::to_string(port) + " auf 127.0.0.1 ist belegt oder nicht erlaubt\n");
  EXPECT_EQ(quit(*run).exit_code, 0);
}

TEST_F(EditServer, AFileItCannotOpenAndAUsageErrorAreRefusedWithExitTwo) {
  // A directory is a name that exists and still cannot be opened as a file, a different case from
  // the missing fehlt.bin.
  ASSERT_EQ(mkdir(folder.file("Ordner").c_str(), 0700), 0);
  for (const std::string name : {"fehlt.bin", "Ordner", "Default.bin"}) {
    SCOPED_TRACE(name);
    const RunResult r = run_brovik_args(folder.path(), {"edit", name});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "");
    // rfind with position 0 looks only at the start of the text, so this tests the prefix. The
    // reason after the name is left open; the next check only demands that it stays on one line.
    EXPECT_EQ(r.err.rfind("brovik edit: " + name + ": ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  const RunResult help = run_brovik_args(folder.path(), {"--help"});
  EXPECT_TRUE(contains(help.out, "\n  brovik edit [--port N] DATEI     ")) << help.out;
  // The port cases sit on the edges of the range: 65536 is one above the highest port, and -1 must
  // be read as the value of --port and not as another option. The last case ends the command line
  // where the value should be.
  const struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"edit"}, "brovik edit: der Dateiname fehlt"},
      {{"edit", kOtv, kOtv}, "brovik edit: nimmt genau eine Datei"},
      {{"edit", "--port", "http", kOtv}, "brovik edit: --port http: ein Port ist 0 bis 65535"},
      {{"edit", "--port", "65536", kOtv}, "brovik edit: --port 65536: ein Port ist 0 bis 65535"},
      {{"edit", "--port", "-1", kOtv}, "brovik edit: --port -1: ein Port ist 0 bis 65535"},
      {{"edit", "--port"}, "brovik edit: der Option --port fehlt ihr Wert"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const RunResult r = run_brovik_args(folder.path(), c.args);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "");
    // A usage error has a second line that points to the help, unlike a file that cannot be
    // opened, which gets exactly one line.
    EXPECT_EQ(r.err, c.line + "\nHilfe: brovik --help\n");
  }
}

TEST_F(EditServer, ThePageNeedsTheTokenItsFilesComeWithoutItAndEveryAnswerWithAStrictContentSecurityPolicy) {
  auto run = start();
  const std::string host = run->host();
  const std::string t = "?t=" + run->token();
  // Builds the request by hand, so that no token header is sent and the token counts only where
  // the target carries it. Each field in more must end with its own CRLF; the last CRLF closes the
  // header block.
  auto get = [&](const std::string& target, const std::string& more = "") {
    return run->send("GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n" + more + "\r\n");
  };
  const HttpAnswer page = get("/" + t);
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.header("Content-Type"), "text/html; charset=utf-8");
  EXPECT_TRUE(contains(page.body, "<script type=\"module\" src=\"js/main.js\"></script>")) << page.body;
  EXPECT_TRUE(contains(page.body, "href=\"app.css\"")) << page.body;
  EXPECT_FALSE(contains(page.body, run->token())) << "the page's files need no token";
  EXPECT_FALSE(contains(page.body, "<script>")) << "no inline script";
  // Kept to be compared with later answers: refusals and the page's files must carry the very same
  // policy as the page.
  const std::string csp = page.header("Content-Security-Policy");
  EXPECT_TRUE(contains(csp, "default-src 'none'")) << csp;
  EXPECT_TRUE(contains(csp, "script-src 'self'")) << csp;
  // Rules out unsafe-inline and unsafe-eval in every directive, which would undo what script-src
  // 'self' restricts.
  EXPECT_FALSE(contains(csp, "unsafe")) << csp;
  EXPECT_EQ(page.header("X-Content-Type-Options"), "nosniff");
  // The page's address contains the token, so the answer must not be left in a cache.
  EXPECT_EQ(page.header("Cache-Control"), "no-store");
  // The page itself only with the token.
  for (const std::string& target :
       std::vector<std::string>{"/", "/?t=", "/?t=0123456789abcdef0123456789abcdef", "/" + t + "&t=" + run->token()}) {
    SCOPED_TRACE(target);
    // The last target names the right token twice and is refused as well: a repeated t does not
    // count, even when both values are correct.
    const HttpAnswer refused = get(target);
    EXPECT_EQ(refused.status, 403);
    EXPECT_TRUE(contains(refused.body, "Token")) << refused.body;
    EXPECT_EQ(refused.header("Content-Security-Policy"), csp);
  }
  // Its files hold no data: served with or without a token (a module's
  // import drops the query), by their type, under the same policy.
  const struct {
    std::string target;
    std::string type;
  } files[] = {{"/app.css", "text/css; charset=utf-8"},
               {"/js/main.js", "text/javascript; charset=utf-8"},
               {"/js/connection.js", "text/javascript; charset=utf-8"},
               {"/js/main.js?t=falsch", "text/javascript; charset=utf-8"}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.target);
    const HttpAnswer a = get(f.target);
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.header("Content-Type"), f.type);
    EXPECT_EQ(a.header("Content-Security-Policy"), csp);
    EXPECT_FALSE(a.body.empty());
  }
  // ... but Host and Origin are judged for them as for everything.
  EXPECT_EQ(run->send("GET /js/main.js HTTP/1.1\r\nHost: example.org\r\n\r\n").status, 403);
  EXPECT_EQ(get("/js/main.js", "Origin: http://example.org\r\n").status, 403);
  // The editor's own origin passes, and the requests above show that a GET without any Origin
  // passes too; only a foreign one is refused.
  EXPECT_EQ(get("/js/main.js", "Origin: http://" + host + "\r\n").status, 200);
  // Host and Origin are right and these files need no token, so the 405 is about the method alone.
  EXPECT_EQ(run->send("POST /app.css HTTP/1.1\r\nHost: " + host + "\r\nOrigin: http://" + host +
                      "\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}").status, 405);
  // Nothing else is handed out, not even the opened file.
  for (const std::string& target :
       std::vector<std::string>{"/" + kOtv + t, "/../" + kOtv + t, "/index.html" + t, "/js" + t,
                                "/js/" + t, "/js/../app.css" + t, "/" + t + "&f=" + kOtv})
    EXPECT_EQ(get(target).status, target.find("&f=") == std::string::npos ? 404 : 200) << target;
  // A path under /api/ that names no call is 404, also when the rest of it is the name of the
  // opened file.
  for (const std::string& call : {std::string("/api/"), std::string("/api/file"), "/api/" + kOtv}) EXPECT_EQ(run->get(call).status, 404) << call;
  EXPECT_EQ(quit(*run).exit_code, 0);
}

TEST_F(EditServer, EveryRefusedRequestIsAnsweredFromItsHeadersAloneAndChangesNothing) {
  auto run = start();
  const std::string before_files = list_dir(folder.path());
  // This snapshot serves twice: it supplies the revision and the id for the requests, and it is
  // compared with the state after all refusals.
  const json before = state(*run);
  const std::uint64_t rev = before["revision"];
  const std::string host = run->host();
  const std::string token = "X-Brovik-Token: " + run->token() + "\r\n";
  const std::string origin = "Origin: http://" + host + "\r\n";
  // A change that is valid in every respect. The cases send it with one thing wrong in its
  // headers, and at the end it is sent unaltered to show that the headers, not the change, were
  // the reason for the refusals.
  const std::string move = json{{"revision", rev}, {"op", "move"}, {"ids", {first_id(before)}}, {"place", 3}}.dump();
  // Puts the blank line between headers and body. An empty body together with a Content-Length
  // above zero makes a request whose body never arrives.
  auto post = [&](const std::string& headers, const std::string& body) {
    return "POST /api/op HTTP/1.1\r\n" + headers + "\r\n" + body;
  };
  // Counts the bytes of the body really sent: "{nicht json" gives Content-Length: 11. Cases about
  // a wrong length write their own field instead.
  auto with_length = [&](const std::string& body) {
    return "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  };
  // The three fields a change must have. Origin has to stay last, because the cross-origin read
  // cuts it off by its length to put a foreign one in its place.
  const std::string fine = "Host: " + host + "\r\n" + token + origin;
  // Together 1000000 bytes, below the limit of 1048576, so the text passes the size check and it
  // is the nesting that must be refused, with 400 and not 413.
  const std::string deep = std::string(500000, '[') + std::string(500000, ']');
  const struct {
    std::string what;
    std::string request;
    // The number also pins the order of the checks. A length of nineteen nines still fits in 64
    // bits (up to 18446744073709551615) and is 413, twenty nines do not fit and are 400, but with
    // a foreign host the same twenty nines are 403, since the host is judged first.
    int status;
  } cases[] = {
      {"no token", "GET /api/state HTTP/1.1\r\nHost: " + host + "\r\n\r\n", 403},
      {"a wrong token", "GET /api/state HTTP/1.1\r\nHost: " + host + "\r\nX-Brovik-Token: " +
                            std::string(32, 'a') + "\r\n\r\n", 403},
      {"the token twice", "GET /api/state HTTP/1.1\r\nHost: " + host + "\r\n" + token + token + "\r\n", 403},
      {"the token in the address of a call", "GET /api/state?t=" + run->token() + " HTTP/1.1\r\nHost: " + host +
                                                 "\r\n\r\n", 403},
      {"a foreign host", "GET /api/state HTTP/1.1\r\nHost: example.org\r\n" + token + "\r\n", 403},
      {"a name that begins like loopback", "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1.example.org:" +
                                               std::to_string(run->port()) + "\r\n" + token + "\r\n", 403},
      {"no host", "GET /api/state HTTP/1.0\r\n" + token + "\r\n", 403},
      {"two hosts", "GET /api/state HTTP/1.1\r\nHost: " + host + "\r\nHost: example.org\r\n" + token + "\r\n", 403},
      {"a cross-origin read", "GET /api/state HTTP/1.1\r\n" + fine.substr(0, fine.size() - origin.size()) +
                                  "Origin: http://example.org\r\n\r\n", 403},
      {"a change without origin", post("Host: " + host + "\r\n" + token + with_length(move), move), 403},
      {"a cross-origin change", post("Host: " + host + "\r\n" + token + "Origin: http://example.org\r\n" +
                                         with_length(move), move), 403},
      {"an origin of another port", post("Host: " + host + "\r\n" + token + "Origin: http://127.0.0.1:1\r\n" +
                                             with_length(move), move), 403},
      {"a null origin", post("Host: " + host + "\r\n" + token + "Origin: null\r\n" + with_length(move), move), 403},
      {"a cross-origin change that waits for 100 Continue",
       post("Host: " + host + "\r\n" + token + "Origin: http://example.org\r\nExpect: 100-continue\r\n" +
                with_length(move), ""), 403},
      // The body of these never comes: an answer shows that none was waited for.
      {"a chunked body", post(fine + "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n", ""), 411},
      {"no content length", post(fine + "Content-Type: application/json\r\n", ""), 411},
      {"a body over 1 MiB", post(fine + "Content-Type: application/json\r\nContent-Length: 1048577\r\n", ""), 413},
      {"a huge content length", post(fine + "Content-Type: application/json\r\nContent-Length: 9999999999999999999\r\n",
                                     ""), 413},
      // Past 64 bits the HTTP library reads no number; the fields before it are judged first.
      {"a content length beyond 64 bits",
       post(fine + "Content-Type: application/json\r\nContent-Length: 99999999999999999999\r\n", ""), 400},
      {"a foreign host with a content length beyond 64 bits",
       post("Host: example.org\r\n" + token + origin + "Content-Length: 99999999999999999999\r\n", ""), 403},
      {"a content length and a transfer encoding",
       post(fine + "Content-Type: application/json\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n", ""), 411},
      {"two different content lengths",
       post(fine + "Content-Type: application/json\r\nContent-Length: 5\r\nContent-Length: 6\r\n", ""), 400},
      {"an address over 8 KiB", "GET /?t=" + run->token() + "&x=" + std::string(8200, 'x') + " HTTP/1.1\r\n" + fine +
                                    "\r\n", 414},
      {"an address over 16 KiB", "GET /?t=" + run->token() + "&x=" + std::string(17000, 'x') + " HTTP/1.1\r\n" + fine +
                                     "\r\n", 414},
      {"header fields over 8 KiB", "GET /api/state HTTP/1.1\r\n" + fine + "X-Fill: " + std::string(8200, 'x') +
                                       "\r\n\r\n", 400},
      {"header fields over 16 KiB", "GET /api/state HTTP/1.1\r\n" + fine + "X-Fill: " + std::string(17000, 'x') +
                                        "\r\n\r\n", 400},
      {"no HTTP at all", "HALLO\r\n\r\n", 400},
      {"a body that is not JSON by its type", post(fine + "Content-Type: text/plain\r\nContent-Length: " +
                                                       std::to_string(move.size()) + "\r\n", move), 415},
      {"a GET with a body", "GET /api/state HTTP/1.1\r\n" + fine + "Content-Length: 5\r\n\r\n", 400},
      {"PUT", "PUT /api/op HTTP/1.1\r\n" + fine + with_length(move) + "\r\n" + move, 405},
      {"DELETE", "DELETE /api/state HTTP/1.1\r\n" + fine + "\r\n", 405},
      {"OPTIONS (a preflight)", "OPTIONS /api/op HTTP/1.1\r\nHost: " + host + "\r\nOrigin: http://example.org\r\n"
                                "Access-Control-Request-Method: POST\r\n\r\n", 403},
      {"malformed JSON", post(fine + with_length("{nicht json"), "{nicht json"), 400},
      {"JSON that is no object", post(fine + with_length("[1,2]"), "[1,2]"), 400},
      {"deeply nested JSON", post(fine + with_length(deep), deep), 400},
      {"no revision", post(fine + with_length(R"({"op":"undo"})"), R"({"op":"undo"})"), 400},
      {"a negative revision", post(fine + with_length(R"({"revision":-1,"op":"undo"})"), R"({"revision":-1,"op":"undo"})"),
       400},
      {"an unknown operation", post(fine + with_length(R"({"revision":)" + std::to_string(rev) + R"(,"op":"fly"})"),
                                    R"({"revision":)" + std::to_string(rev) + R"(,"op":"fly"})"), 400},
      {"ids that are no list",
       post(fine + with_length(R"({"revision":)" + std::to_string(rev) + R"(,"op":"remove","ids":"1"})"),
            R"({"revision":)" + std::to_string(rev) + R"(,"op":"remove","ids":"1"})"), 400},
      {"a reference that is not base64",
       post(fine + with_length(R"({"revision":)" + std::to_string(rev) + R"(,"op":"reference","name":"a.bin","data":"@@@="})"),
            R"({"revision":)" + std::to_string(rev) + R"(,"op":"reference","name":"a.bin","data":"@@@="})"), 400},
      {"a stale revision", post(fine + with_length(json{{"revision", rev + 7}, {"op", "move"},
                                                        {"ids", {first_id(before)}}, {"place", 3}}.dump()),
                                json{{"revision", rev + 7}, {"op", "move"}, {"ids", {first_id(before)}}, {"place", 3}}
                                    .dump()), 409},
  };
  // All cases go to the same editor one after the other. If one of them were carried out, the
  // revision would move on and later cases would meet 409 instead of their own status.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The second argument limits the wait. A server that reads the body before it judges the
    // headers would run into it in the cases whose body is never sent, and timed_out would tell.
    const HttpAnswer a = run->send(c.request, 3);
    EXPECT_EQ(a.status, c.status) << a.head << "\n" << a.body;
    EXPECT_FALSE(a.timed_out) << "the server waited for the body";
    const json body = parsed(a);
    // The order matters: body is const, and looking up a missing key in a const object is
    // undefined in this library, so is_object and contains must come first.
    EXPECT_TRUE(body.is_object() && body.contains("error") && !body["error"].get<std::string>().empty()) << a.body;
    EXPECT_FALSE(a.header("Content-Security-Policy").empty());
  }
  // Nothing changed: the same snapshot, the same bytes, the same files.
  EXPECT_EQ(state(*run), before);
  EXPECT_EQ(imagekit::read_file(folder.file(kOtv)), original);
  EXPECT_EQ(list_dir(folder.path()), before_files);
  // And the well-formed change goes through, with a revision of its own.
  const HttpAnswer moved = run->post("/api/op", move);
  EXPECT_EQ(moved.status, 200) << moved.body;
  EXPECT_GT(parsed(moved)["state"]["revision"].get<std::uint64_t>(), rev);
  // Places count from 1 and the order from 0, so place 3 is index 2.
  EXPECT_EQ(parsed(moved)["state"]["lists"][0]["order"][2], first_id(before));
  // Its answer holds the new order, and of the services only what changed: nothing.
  EXPECT_EQ(parsed(moved)["state"]["services"], json::array());
  // The revision the second tab still shows is stale now.
  const HttpAnswer second_tab = run->post("/api/op", move);
  EXPECT_EQ(second_tab.status, 409);
  // The refusal brings the current state along, so a page that has fallen behind can catch up
  // without a further call.
  EXPECT_EQ(parsed(second_tab)["state"], state(*run));
  run->signal(SIGTERM);
  run->finish();
}

TEST_F(EditServer, ASaveOverAFileChangedOnDiskIsRefusedAndSaveAsRefusesForeignNames) {
  auto run = start();
  const json s = state(*run);
  // Without a change of its own the editor would have nothing to save; the removal makes the save
  // a real conflict with the file on disk.
  ASSERT_EQ(op(*run, {{"revision", s["revision"]}, {"op", "remove"}, {"ids", {first_id(s)}}}).status, 200);
  // Someone else writes the file meanwhile.
  imagekit::Bytes theirs = original;
  // One flipped bit leaves the length as it was, so the size alone cannot give the change away.
  theirs[100000] ^= 0x01;
  ASSERT_TRUE(imagekit::write_file(folder.file(kOtv), theirs));
  // Taken after the foreign write and before the first refused save, so that a leftover temporary
  // or .bak file would show as a difference.
  const std::string files = list_dir(folder.path());
  const HttpAnswer save = run->post("/api/save", json{{"revision", revision(*run)}}.dump());
  // 412 stands for a file that changed on disk; a name that is not accepted is 422 below.
  EXPECT_EQ(save.status, 412) << save.body;
  EXPECT_FALSE(parsed(save)["error"].get<std::string>().empty());
  EXPECT_EQ(imagekit::read_file(folder.file(kOtv)), theirs);
  // The names cover paths out of and below the folder, names refused although they are plain file
  // names, the empty name and the two directory entries.
  for (const std::string name : {"../x.bin", "Unter/x.bin", "Beispiel_PID.bin", "tmp.bin", "bin.tmp", "", ".", ".."}) {
    SCOPED_TRACE(name);
    const HttpAnswer a = run->post("/api/save-as", json{{"revision", revision(*run)}, {"name", name}}.dump());
    EXPECT_EQ(a.status, 422) << a.body;
    EXPECT_FALSE(parsed(a)["error"].get<std::string>().empty());
  }
  EXPECT_EQ(list_dir(folder.path()), files);
  // The listing covers the folder itself and would not show a file written one level above it.
  EXPECT_FALSE(file_exists(folder.path() + "/../x.bin"));
  EXPECT_EQ(imagekit::read_file(folder.file(samples::kSamplePidName)).size(), 112042u);
  // Under a new name it is written, and that file is in order.
  const HttpAnswer saved = run->post("/api/save-as", json{{"revision", revision(*run)}, {"name", "Neu.bin"}}.dump());
  EXPECT_EQ(saved.status, 200) << saved.body;
  // A separate brovik process judges the written file, so the result does not rest on the editor's
  // own answer.
  EXPECT_EQ(run_brovik_args(folder.path(), {"check", "--kurz", "Neu.bin"}).exit_code, 0);
  EXPECT_EQ(imagekit::read_file(folder.file(kOtv)), theirs);
  EXPECT_EQ(quit(*run).exit_code, 0);
}

TEST_F(EditServer, ASaveKeepsTheOpenedFileAsBakAndWritesAFileThatCheckCallsInOrder) {
  auto run = start();
  const json s = state(*run);
  ASSERT_EQ(op(*run, {{"revision", s["revision"]}, {"op", "move"}, {"ids", {first_id(s)}}, {"place", 5}}).status, 200);
  const HttpAnswer save = run->post("/api/save", json{{"revision", revision(*run)}}.dump());
  ASSERT_EQ(save.status, 200) << save.body;
  EXPECT_FALSE(parsed(save)["check"].empty()) << save.body;
  EXPECT_FALSE(parsed(save)["state"]["dirty"].get<bool>());
  // The backup must hold the opened bytes exactly; the next line makes sure that the save did
  // change the file, as otherwise both could be equal for the wrong reason.
  EXPECT_EQ(imagekit::read_file(folder.file(kOtv + ".bak")), original);
  EXPECT_NE(imagekit::read_file(folder.file(kOtv)), original);
  EXPECT_EQ(run_brovik_args(folder.path(), {"check", kOtv}).exit_code, 0);
  EXPECT_EQ(quit(*run).exit_code, 0);
}

TEST_F(EditServer, ASignalWithChangesNotSavedSaysSoAndEndsAsTheSignalDoes) {
  const struct {
    int sig;
    bool change;
    // The shell's convention of 128 plus the signal number: SIGHUP 1 gives 129, SIGINT 2 gives
    // 130, SIGTERM 15 gives 143. Unsaved changes alter the message but not this number.
    int exit_code;
  } cases[] = {{SIGINT, true, 130}, {SIGTERM, true, 143}, {SIGINT, false, 130}, {SIGHUP, true, 129}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.sig) + (c.change ? " with a change" : " without one"));
    // The signal ends the process, so each round needs a new editor. The folder is shared by all
    // rounds, which works because no round saves anything.
    auto run = start();
    if (c.change) {
      const json s = state(*run);
      ASSERT_EQ(op(*run, {{"revision", s["revision"]}, {"op", "sort"}, {"list", "TV"}}).status, 200);
    }
    run->signal(c.sig);
    const EditorEnd end = run->finish();
    EXPECT_EQ(end.exit_code, c.exit_code);
    EXPECT_EQ(end.out, "");
    // LC_ALL=C: the console writes Windows-1252.
    EXPECT_EQ(end.err, c.change ? "   \xC4nderungen nicht gespeichert\n" : "");
    EXPECT_EQ(imagekit::read_file(folder.file(kOtv)), original);
  }
}

TEST_F(EditServer, AConversionRunsOnlyWhenNothingIsUnsavedOrChangedOnDiskAndOnlyToATargetOfTheFormat) {
  auto run = start();
  json s = state(*run);
  ASSERT_FALSE(s["conversions"].empty()) << s;
  // Target and file name are remembered now, because the list is empty as soon as there is an
  // unsaved change, and the refused calls below still need them.
  const std::string target = s["conversions"][0]["target"];
  const std::string file = s["conversions"][0]["file"];
  const HttpAnswer unknown = run->post("/api/convert", json{{"revision", s["revision"]}, {"target", "../x"}}.dump());
  EXPECT_EQ(unknown.status, 422) << unknown.body;
  ASSERT_EQ(op(*run, {{"revision", s["revision"]}, {"op", "sort"}, {"list", "TV"}}).status, 200);
  s = state(*run);
  EXPECT_TRUE(s["conversions"].empty());
  // The target is valid and the revision current, so the 422 comes from the unsaved change: the
  // call checks for itself and does not rely on the page offering no conversion.
  const HttpAnswer unsaved = run->post("/api/convert", json{{"revision", s["revision"]}, {"target", target}}.dump());
  EXPECT_EQ(unsaved.status, 422) << unsaved.body;
  EXPECT_FALSE(file_exists(folder.file(file)));
  // Undo leads back to the content of the file, so conversions are allowed again without a save.
  // It is a change of its own, which is why the next call asks for the revision anew.
  ASSERT_EQ(op(*run, {{"revision", s["revision"]}, {"op", "undo"}}).status, 200);
  const HttpAnswer ran = run->post("/api/convert", json{{"revision", revision(*run)}, {"target", target}}.dump());
  ASSERT_EQ(ran.status, 200) << ran.body;
  EXPECT_EQ(parsed(ran)["exit"], 0) << ran.body;
  EXPECT_TRUE(contains(parsed(ran)["log"], "        end")) << ran.body;
  EXPECT_TRUE(file_exists(folder.file(file)));
  EXPECT_TRUE(parsed(ran)["state"]["conversions"][0]["exists"].get<bool>());
  // A file changed on disk is not what the page shows: no conversion.
  const imagekit::Bytes converted = imagekit::read_file(folder.file(file));
  ASSERT_TRUE(imagekit::write_file(folder.file("anders.bin"), original));
  // Nothing was saved in this test, so the file moved into place has the same bytes as the opened
  // one. It still has to count as changed: being another file is enough.
  ASSERT_EQ(rename(folder.file("anders.bin").c_str(), folder.file(kOtv).c_str()), 0);
  s = state(*run);
  EXPECT_TRUE(s["changedOnDisk"].get<bool>());
  EXPECT_TRUE(s["conversions"].empty());
  const HttpAnswer changed = run->post("/api/convert", json{{"revision", s["revision"]}, {"target", target}}.dump());
  EXPECT_EQ(changed.status, 412) << changed.body;
  EXPECT_EQ(imagekit::read_file(folder.file(file)), converted);
  EXPECT_EQ(quit(*run).exit_code, 0);
}

TEST_F(EditServer, AnotherRunHoldingTheFolderMakesASaveBusyAndASignalEndsAConversionThatWaitsForIt) {
  auto run = start();
  const json s = state(*run);
  ASSERT_EQ(op(*run, {{"revision", s["revision"]}, {"op", "sort"}, {"list", "TV"}}).status, 200);
  {
    // Holds the folder only within this block; leaving it ends the hold, and the same save then
    // succeeds.
    OtherProcess other(folder.path());
    ASSERT_TRUE(other.held());
    const HttpAnswer busy = run->post("/api/save", json{{"revision", revision(*run)}}.dump());
    EXPECT_EQ(busy.status, 423) << busy.body;
    EXPECT_FALSE(parsed(busy)["error"].get<std::string>().empty());
    EXPECT_EQ(imagekit::read_file(folder.file(kOtv)), original);
    // The refusal must come before the first step of a save, so not even the backup may exist.
    EXPECT_FALSE(file_exists(folder.file(kOtv + ".bak")));
  }
  // Saved once the folder is free; then a conversion while another run holds it.
  ASSERT_EQ(run->post("/api/save", json{{"revision", revision(*run)}}.dump()).status, 200);
  // Read after the save, since conversions are offered only when nothing is unsaved.
  const json saved = state(*run);
  ASSERT_FALSE(saved["conversions"].empty());
  const std::string target = saved["conversions"][0]["target"];
  const std::string file = saved["conversions"][0]["file"];
  // 20000 ms is far more than the 10 seconds allowed below. After the pause of half a second some
  // 19.5 seconds remain, so an end in time cannot be due to the folder becoming free.
  OtherProcess other(folder.path(), std::chrono::milliseconds(20000));
  ASSERT_TRUE(other.held());
  // The request blocks while the conversion waits, so it needs a thread of its own. It uses the
  // locals by reference, and they must outlive it. No ASSERT may stand between here and the join:
  // leaving the function with the thread still joinable would terminate the test program.
  std::thread converting([&] {
    run->send("POST /api/convert HTTP/1.1\r\nHost: " + run->host() + "\r\nOrigin: http://" + run->host() +
                  "\r\nX-Brovik-Token: " + run->token() + "\r\nContent-Type: application/json\r\nContent-Length: " +
                  std::to_string(json{{"revision", saved["revision"]}, {"target", target}}.dump().size()) + "\r\n\r\n" +
                  json{{"revision", saved["revision"]}, {"target", target}}.dump(),
              25);
  });
  // Gives the request time to arrive and the conversion time to start waiting; nothing visible
  // from outside tells when that point is reached.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto signalled = std::chrono::steady_clock::now();
  run->signal(SIGTERM);
  const EditorEnd end = run->finish();
  // Measured before the join, so that only the editor's end counts and not the time the client
  // thread needs to notice it.
  const auto took = std::chrono::steady_clock::now() - signalled;
  converting.join();
  EXPECT_EQ(end.exit_code, 143);
  EXPECT_LT(took, std::chrono::seconds(10)) << "the editor waited for the conversion that waited for the lock";
  // The conversion must end together with the editor; one that lived on could still write its file
  // later.
  EXPECT_FALSE(file_exists(folder.file(file)));
}

}  // namespace
}  // namespace brovik::test
