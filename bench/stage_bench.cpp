// SPDX-License-Identifier: GPL-3.0-or-later
// Each stage of each chain on full-size images, and each chain as a whole.
//
// Every stage gets, as its input, what the stage before it wrote in one
// run of the chain over the full-size sources; a stage benchmark reports
// the bytes of that input per second. Files live in a temporary folder that
// is the working directory while the benchmarks run.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_support.h"

namespace {

using namespace brovik;
using namespace brovik::bench;

std::int64_t file_size(const std::string& name) {
  struct stat st {};
  return stat(name.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}

std::string input_copy(const ChainPlan& plan, std::size_t step) { return plan.name + "." + std::to_string(step) + ".in"; }

// One run of the chain's stages, keeping a copy of every stage's input.
void prepare_inputs(const ChainPlan& plan) {
  RunState run = selections(plan);
  NullConsole console;
  for (std::size_t i = 0; i < plan.steps.size(); ++i) {
    const StageStep& s = plan.steps[i];
    const std::string in = s.input == "@" ? plan.source_file : s.input;
    std::filesystem::copy_file(in, input_copy(plan, i), std::filesystem::copy_options::overwrite_existing);
    call_stage(run, console, s.stage, in, s.output);
  }
  std::remove("tmp.bin");
  std::remove("bin.tmp");
}

void stage_benchmark(benchmark::State& state, const ChainPlan* plan, std::size_t step) {
  const StageStep& s = plan->steps[step];
  const std::string in = input_copy(*plan, step);
  const std::string out = plan->name + "." + std::to_string(step) + ".out";
  const RunState selected = selections(*plan);
  for (auto _ : state) {
    RunState run = selected;
    NullConsole console;
    const StageStatus status = call_stage(run, console, s.stage, in, out);
    if (status != StageStatus::ok) state.SkipWithError("stage did not run to its end");
    benchmark::DoNotOptimize(run.word_sum);
  }
  state.SetBytesProcessed(state.iterations() * file_size(in));
  state.counters["input_bytes"] = static_cast<double>(file_size(in));
}

void chain_benchmark(benchmark::State& state, const ChainPlan* plan) {
  std::int64_t walked = 0;
  for (const auto& s : plan->steps) walked += file_size(s.input == "@" ? plan->source_file : input_copy(*plan, &s - plan->steps.data()));
  for (auto _ : state) {
    RunState run = selections(*plan);
    NullConsole console(plan->source_file + "\n");
    if (plan->chain(run, console) != ChainResult::succeeded) state.SkipWithError("the chain did not succeed");
    benchmark::DoNotOptimize(run.byte_sum);
  }
  state.SetBytesProcessed(state.iterations() * walked);
  state.counters["stage_input_bytes"] = static_cast<double>(walked);
}

}  // namespace

int main(int argc, char** argv) {
  if (!enter_own_folder("brovik-bench")) return 1;
  write_sources(".");

  for (const ChainPlan& plan : chain_plans()) {
    prepare_inputs(plan);
    for (std::size_t i = 0; i < plan.steps.size(); ++i) {
      benchmark::RegisterBenchmark((plan.name + "/" + plan.steps[i].name).c_str(), stage_benchmark, &plan, i)
          ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark((plan.name + "/whole_chain").c_str(), chain_benchmark, &plan)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
