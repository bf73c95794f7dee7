// SPDX-License-Identifier: GPL-3.0-or-later
// brovik edit against clients that hold its connections: headers sent a
// byte every few seconds, a body that never comes, more connections than
// the server keeps, a client that waits for "100 Continue", and a save
// that waits for another run's folder lock. The page is answered all the
// while, and the server closes what keeps it waiting at its deadline.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "editor/editor_run.h"
#include "samples/sample_folder.h"
#include "samples/sample_images.h"
#include "support/other_process.h"

namespace brovik::test {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

// What the server promises (its own constants are not used here): headers
// and a body within 10 s each, 128 connections at most.
constexpr seconds kHeaderDeadline{10};
constexpr seconds kBodyDeadline{10};
constexpr int kCap = 128;

// One connection of the test's own, written to as the test likes.
class Client {
 public:
  explicit Client(int port) : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ >= 0 && connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~Client() {
    if (fd_ >= 0) close(fd_);
  }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool connected() const { return fd_ >= 0; }
  bool send(const std::string& bytes) const {
    return fd_ >= 0 && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // Whether an answer begins within `within` (the connection stays open).
  bool answered_within(Clock::duration within) const {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(std::chrono::duration_cast<milliseconds>(within).count())) <= 0) return false;
    char buffer[16];
    return recv(fd_, buffer, 9, MSG_PEEK) == 9 && std::string(buffer, 9) == "HTTP/1.1 ";
  }
  // Whether the server ends the connection within `within`; what it
  // answers before goes to `answer`.
  bool closed_within(Clock::duration within, std::string* answer = nullptr) const {
    const Clock::time_point deadline = Clock::now() + within;
    char buffer[4096];
    for (;;) {
      const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left < 0 ? 0 : left)) <= 0) return false;
      const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) return true;
      if (answer != nullptr) answer->append(buffer, static_cast<std::size_t>(n));
    }
  }

 private:
  int fd_;
};

class EditConnections : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(folder.error(), "");
    run = std::make_unique<EditorRun>(folder.path(), std::vector<std::string>{"edit", samples::kSampleOtvName});
    ASSERT_NE(run->port(), 0) << run->first_line();
  }
  void TearDown() override {
    if (run) {
      run->signal(SIGTERM);
      run->finish();
    }
  }

  // The page and the snapshot as the browser asks for them; how long each took.
  milliseconds page_answered() const {
    const Clock::time_point start = Clock::now();
    const HttpAnswer page =
        run->send("GET /?t=" + run->token() + " HTTP/1.1\r\nHost: " + run->host() + "\r\n\r\n", 10);
    const HttpAnswer state = run->get("/api/state");
    EXPECT_EQ(page.status, 200) << page.head;
    EXPECT_EQ(state.status, 200) << state.head;
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
  }

  std::string call_head(const std::string& path, std::size_t length) const {
    return "POST " + path + " HTTP/1.1\r\nHost: " + run->host() + "\r\nOrigin: http://" + run->host() +
           "\r\nX-Brovik-Token: " + run->token() + "\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(length) + "\r\n";
  }

  SampleFolder folder;
  std::unique_ptr<EditorRun> run;
};

TEST_F(EditConnections, SixtyFourClientsSendingAHeaderByteEveryThreeSecondsStarveNotThePageAndCloseAtTheirDeadline) {
  const std::string slow_request = "GET /api/state HTTP/1.1\r\nHost: " + run->host() + "\r\n\r\n";
  std::vector<std::unique_ptr<Client>> slow;
  for (int i = 0; i < 64; ++i) {
    slow.push_back(std::make_unique<Client>(run->port()));
    ASSERT_TRUE(slow.back()->connected());
  }
  // And one whose headers are whole but whose body never comes.
  Client no_body(run->port());
  ASSERT_TRUE(no_body.send(call_head("/api/op", 100) + "\r\n"));
  const Clock::time_point start = Clock::now();
  std::atomic<bool> dripping{true};
  std::thread drip([&] {
    for (std::size_t at = 0; at < 4 && dripping; ++at) {
      for (const auto& c : slow) c->send(slow_request.substr(at, 1));
      std::this_thread::sleep_until(start + seconds(3) * (at + 1));
    }
  });
  // The page is answered meanwhile, again and again.
  for (const int at : {1, 4, 7}) {
    std::this_thread::sleep_until(start + seconds(at));
    EXPECT_LT(page_answered(), milliseconds(5000)) << "at " << at << " s";
  }
  dripping = false;
  drip.join();
  // Headers not whole within their deadline: closed, without an answer to wait for.
  std::this_thread::sleep_until(start + kHeaderDeadline);
  int closed = 0;
  for (const auto& c : slow) closed += c->closed_within(milliseconds(1500)) ? 1 : 0;
  EXPECT_EQ(closed, 64);
  EXPECT_TRUE(no_body.closed_within(start + kBodyDeadline + milliseconds(1500) - Clock::now()));
  EXPECT_LT(page_answered(), milliseconds(5000));
}

TEST_F(EditConnections, ConnectionsBeyondTheCapCloseTheOldestThatHasNotSentItsHeadersOrHadItsAnswer) {
  // The oldest has had its answer and holds the connection open: it makes way first.
  Client answered(run->port());
  ASSERT_TRUE(answered.send("GET /api/state HTTP/1.1\r\nHost: " + run->host() + "\r\n\r\n"));
  ASSERT_TRUE(answered.answered_within(milliseconds(2000)));
  // The next has sent its headers and waits to send its body: it stays.
  const json s = json::parse(run->get("/api/state").body, nullptr, false);
  const std::string sort = json{{"revision", s["revision"]}, {"op", "sort"}, {"list", "TV"}}.dump();
  Client waiting_body(run->port());
  ASSERT_TRUE(waiting_body.send(call_head("/api/op", sort.size()) + "\r\n"));
  std::vector<std::unique_ptr<Client>> idle;
  for (int i = 0; i < kCap - 2 + 10; ++i) {
    idle.push_back(std::make_unique<Client>(run->port()));
    ASSERT_TRUE(idle.back()->connected());
  }
  // The ten beyond the cap made the answered one and the nine oldest idle ones go.
  EXPECT_TRUE(answered.closed_within(milliseconds(2000)));
  for (std::size_t i = 0; i < 9; ++i) EXPECT_TRUE(idle[i]->closed_within(milliseconds(2000))) << i;
  for (std::size_t i = 9; i < idle.size(); ++i) EXPECT_FALSE(idle[i]->closed_within(milliseconds(1))) << i;
  // The page makes its way too, past the next oldest.
  EXPECT_LT(page_answered(), milliseconds(5000));
  EXPECT_TRUE(idle[9]->closed_within(milliseconds(2000)));
  // And the call whose headers came early is answered once its body comes.
  ASSERT_TRUE(waiting_body.send(sort));
  std::string answer;
  EXPECT_TRUE(waiting_body.closed_within(milliseconds(5000), &answer));
  EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
}

TEST_F(EditConnections, AClientThatWaitsFor100ContinueGetsItAndThenTheAnswer) {
  const json s = json::parse(run->get("/api/state").body, nullptr, false);
  const std::string body = json{{"revision", s["revision"]}, {"op", "sort"}, {"list", "TV"}}.dump();
  const HttpAnswer a = run->send(call_head("/api/op", body.size()) + "Expect: 100-continue\r\n\r\n" + body);
  EXPECT_EQ(a.status, 100) << a.head;
  EXPECT_EQ(a.body.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << a.body;
  EXPECT_GT(json::parse(run->get("/api/state").body, nullptr, false)["revision"].get<std::uint64_t>(),
            s["revision"].get<std::uint64_t>());
}

TEST_F(EditConnections, WhileASaveWaitsForAnotherRunsFolderLockThePageIsAnswered) {
  const json s = json::parse(run->get("/api/state").body, nullptr, false);
  const std::string sort = json{{"revision", s["revision"]}, {"op", "sort"}, {"list", "TV"}}.dump();
  ASSERT_EQ(run->post("/api/op", sort).status, 200);
  OtherProcess other(folder.path());
  ASSERT_TRUE(other.held());
  std::atomic<bool> saved{false};
  int save_status = 0;
  std::thread save([&] {
    const json now = json::parse(run->get("/api/state").body, nullptr, false);
    save_status = run->post("/api/save", json{{"revision", now["revision"]}}.dump()).status;
    saved = true;
  });
  std::this_thread::sleep_for(milliseconds(500));
  const HttpAnswer page = run->send("GET /?t=" + run->token() + " HTTP/1.1\r\nHost: " + run->host() + "\r\n\r\n");
  EXPECT_EQ(page.status, 200);
  EXPECT_FALSE(saved) << "the page was answered only after the save";
  save.join();
  EXPECT_EQ(save_status, 423);
}

}  // namespace
}  // namespace brovik::test
