// SPDX-License-Identifier: GPL-3.0-or-later
// The edit model on full-size files (2,000 services): one operation with
// the snapshot the page gets back (the model's share of an answer), the
// snapshot alone, the bytes of a save; and a save beside the target stage
// of a conversion that writes a file of the same size (the ByteCheck stage
// that writes the OTV target, or the PID image's for "Easy.bin").
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "edit/model.h"

namespace {

using namespace brovik;
using namespace brovik::bench;

std::unique_ptr<edit::Model> open_model(const std::string& name) {
  std::string why;
  std::unique_ptr<edit::Model> m = edit::Model::open(name, why);
  if (m == nullptr) std::abort();
  return m;
}

// One operation with the snapshot the page gets back; undone outside the
// timing, so that every round starts alike.
using Operation = edit::Result (*)(edit::Model&, std::uint32_t id);

void operation(benchmark::State& state, const char* file, Operation op) {
  const std::unique_ptr<edit::Model> m = open_model(file);
  const std::uint32_t id = m->snapshot().tv.at(1000).id;  // a service in the middle of the TV list
  for (auto _ : state) {
    const edit::Result r = op(*m, id);
    const edit::Snapshot s = m->snapshot();
    benchmark::DoNotOptimize(s.tv.data());
    state.PauseTiming();
    if (r.status != edit::Status::ok) state.SkipWithError("the operation was refused");
    m->undo(m->revision());
    state.ResumeTiming();
  }
}

edit::Result move_near_the_top(edit::Model& m, std::uint32_t id) {
  const std::uint32_t ids[] = {id};
  return m.move(m.revision(), ids, 10);
}
edit::Result rename_one(edit::Model& m, std::uint32_t id) { return m.rename(m.revision(), id, "Umbenannt \xC3\xA4"); }
edit::Result sort_tv(edit::Model& m, std::uint32_t) { return m.sort_by_name(m.revision(), edit::List::tv); }

void snapshot(benchmark::State& state, const char* file) {
  const std::unique_ptr<edit::Model> m = open_model(file);
  for (auto _ : state) {
    const edit::Snapshot s = m->snapshot();
    benchmark::DoNotOptimize(s.tv.data());
  }
}

void bytes_after_a_move(benchmark::State& state, const char* file) {
  const std::unique_ptr<edit::Model> m = open_model(file);
  const std::uint32_t id[] = {m->snapshot().tv.at(1000).id};
  m->move(m->revision(), id, 10);
  for (auto _ : state) benchmark::DoNotOptimize(m->bytes().data());
}

// A save of an edited file: the bytes, the check of the changed-on-disk
// state, the write aside with fsync and rename, the folder's fsync, and the
// check verdict of the written file.
void save(benchmark::State& state, const char* file) {
  const std::string name = std::string("saved_") + file;
  std::filesystem::copy_file(file, name, std::filesystem::copy_options::overwrite_existing);
  const std::unique_ptr<edit::Model> m = open_model(name);
  const std::uint32_t id[] = {m->snapshot().tv.at(1000).id};
  m->move(m->revision(), id, 10);
  m->save(m->revision());  // the .bak of the first save, outside the timing
  for (auto _ : state) {
    const edit::Result r = m->save(m->revision());
    if (r.status != edit::Status::ok) state.SkipWithError("the save failed");
  }
}

// The last stage of a conversion: it writes the target file, as the chain
// writes it (aside, fsync, rename).
void target_stage(benchmark::State& state, const ChainPlan* plan) {
  const StageStep& last = plan->steps.back();
  // The stage's input as one run of the chain leaves it.
  RunState run = selections(*plan);
  NullConsole console;
  for (std::size_t i = 0; i + 1 < plan->steps.size(); ++i) {
    const StageStep& s = plan->steps[i];
    call_stage(run, console, s.stage, s.input == "@" ? plan->source_file : s.input, s.output);
  }
  const std::string input = plan->name + ".last.in";
  std::filesystem::copy_file(last.input, input, std::filesystem::copy_options::overwrite_existing);
  for (auto _ : state) {
    RunState r = run;
    if (call_stage(r, console, last.stage, input, last.output) != StageStatus::ok)
      state.SkipWithError("the stage failed");
  }
}

const ChainPlan* plan_named(const std::string& name) {
  for (const ChainPlan& p : chain_plans())
    if (p.name == name) return &p;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (!enter_own_folder("brovik-edit-bench")) return 1;
  write_sources(".");

  for (const char* file : {"otv.bin", "pid.bin"}) {
    const std::string f = file;
    for (const auto& [name, op] :
         {std::pair{"move_one_and_snapshot", &move_near_the_top}, std::pair{"rename_one_and_snapshot", &rename_one},
          std::pair{"sort_tv_and_snapshot", &sort_tv}})
      benchmark::RegisterBenchmark(("edit/" + f + "/" + name).c_str(), operation, file, op)
          ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("edit/" + f + "/snapshot").c_str(), snapshot, file)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("edit/" + f + "/bytes_after_a_move").c_str(), bytes_after_a_move, file)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("edit/" + f + "/save").c_str(), save, file)->Unit(benchmark::kMicrosecond);
  }
  // The target stages that write a file of the same size: 115,420 bytes
  // (PID to McZap) and 112,042 bytes (OTV to Easy).
  for (const char* chain : {"pid_to_otv", "otv_to_easy"}) {
    if (const ChainPlan* plan = plan_named(chain))
      benchmark::RegisterBenchmark((std::string(chain) + "/target_stage").c_str(), target_stage, plan)
          ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
