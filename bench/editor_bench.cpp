// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's server without its sockets: one operation on a file of
// 2,000 services as a call of the page makes it, from its JSON to the text
// of the answer (the model's change under the lock, the new snapshot, its
// JSON). Target: <= 1 ms. bench/editor.sh runs it with the page benchmark.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "bench/bench_support.h"
#include "editor/session.h"

namespace brovik::bench {
namespace {

using nlohmann::json;

// A folder with the full-size sources, kept for the run of the program.
const std::string& sources() {
  static const std::string dir = [] {
    std::string d = (std::filesystem::temp_directory_path() / ("brovik-editor-bench-" + std::to_string(getpid())))
                        .string();
    std::filesystem::create_directories(d);
    write_sources(d);
    std::atexit([] { std::filesystem::remove_all(sources()); });
    return d;
  }();
  return dir;
}

// Moves the first TV service back and forth between two places, `far`
// places apart, answering each call as the server does.
void move_and_answer(benchmark::State& state, const char* file, const json& first_call) {
  sigset_t none;
  sigemptyset(&none);
  editor::Session session(none, "brovik");
  if (const std::string why = session.open(sources() + "/" + file); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  json now = session.state().body;
  const std::uint64_t id = now["lists"][0]["order"][0];
  const std::size_t services = now["services"].size();
  std::uint64_t place = 1;
  std::size_t bytes = 0;
  for (auto _ : state) {
    place = place == 1 ? now["lists"][0]["order"].size() : 1;
    json call = first_call;
    call["revision"] = now["revision"];
    call["ids"] = {id};
    call["place"] = place;
    const editor::Answer a = session.call("op", call);
    const std::string text = a.body.dump(-1, ' ', false, json::error_handler_t::replace);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
    now["revision"] = a.body["state"]["revision"];
  }
  state.counters["services"] = static_cast<double>(services);
  state.counters["answer_bytes"] = static_cast<double>(bytes);
}

void BM_MoveOnOtv(benchmark::State& state) { move_and_answer(state, "otv.bin", {{"op", "move"}}); }
void BM_MoveOnPid(benchmark::State& state) { move_and_answer(state, "pid.bin", {{"op", "move"}}); }
BENCHMARK(BM_MoveOnOtv)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveOnPid)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brovik::bench

BENCHMARK_MAIN();
