// SPDX-License-Identifier: GPL-3.0-or-later
// The opened file as the server's calls see it: the edit model under one
// lock, and what each call of the page does with it, in JSON.
//
// Every call that changes something carries the revision the page saw; a
// stale one (a second tab changed the file meanwhile) is refused with 409
// and changes nothing. A refused call answers with {"error": "..."} (German,
// UTF-8) and the status the page acts on: 400 a malformed call, 409 a stale
// revision, 412 the file changed on disk, 422 a refused change or name,
// 423 the folder lock is busy, 500 writing failed. A successful change
// answers with {"state": the new snapshot, ...}.
#pragma once

#include <signal.h>

#include <cstdint>
#include <atomic>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace brovik::editor {

struct Answer {
  int status = 200;
  nlohmann::json body;
};

class Session {
 public:
  // `child_defaults`: the signals a child `brovik convert` gets back at
  // their default action; `brovik`: the program that child runs.
  Session(const sigset_t& child_defaults, std::string brovik);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Opens the file; "" when it is open (editable or read-only), else why
  // not (Windows-1252, for the terminal).
  std::string open(const std::string& file);

  // GET /api/state.
  Answer state();
  // POST /api/<call> with its JSON object: op, save, save-as, reload,
  // convert, quit.
  Answer call(std::string_view name, const nlohmann::json& request);

  // Whether there are changes not saved.
  bool dirty();

  // Sends the signal to the child `brovik convert` if one runs (a
  // conversion that waits for the folder's lock must not keep the editor
  // from ending). Takes no lock: called while a call may be under way.
  void signal_child(int sig);

 private:
  struct Model;
  // A conversion from the page: a child `brovik convert` in the file's
  // folder. Called under the lock.
  Answer convert(std::uint64_t revision, const nlohmann::json& request);

  std::mutex lock_;
  std::atomic<pid_t> child_{0};
  std::unique_ptr<Model> model_;
  sigset_t child_defaults_;
  std::string brovik_;
};

}  // namespace brovik::editor
