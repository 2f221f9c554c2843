// What a checked write adds before it goes out: the three-way plan over the data settings (three
// captures of the twelve key tables), over the 10,000 speed-dial entries, and the carrying of one
// kept record back into the edit; beside one capture alone, the floor the plan stands on.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/menu_session.h"
#include "app/safe_write.h"
#include "datafiles/configuration_records.h"
#include "datafiles/record_reader.h"

namespace z7 {
namespace {

std::unique_ptr<ToolState> MenuState() {
  auto state = std::make_unique<ToolState>();
  StartMenuRun(*state);
  state->pacing() = Pacing::NoWait();
  return state;
}

void BM_CaptureConfiguration(benchmark::State& loop) {
  auto state = MenuState();
  for (auto _ : loop) benchmark::DoNotOptimize(CaptureConfiguration(*state));
}
BENCHMARK(BM_CaptureConfiguration)->Unit(benchmark::kMillisecond);

void BM_PlanSafeWrite(benchmark::State& loop) {
  auto base = MenuState(), unit = MenuState(), edit = MenuState();
  RunFileCommand(*unit, "*0082101199#");
  RunFileCommand(*edit, "*0082102198#");
  const bool speed_dial = loop.range(0) != 0;
  SafeWriteParts parts{.settings = !speed_dial, .speed_dial = speed_dial};
  for (auto _ : loop) {
    benchmark::DoNotOptimize(PlanSafeWrite(*base, *unit, *edit, parts, ConflictChoice::kRefuse));
  }
}
BENCHMARK(BM_PlanSafeWrite)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"speed_dial"})
    ->Unit(benchmark::kMillisecond);

void BM_CarryOneRecord(benchmark::State& loop) {
  auto base = MenuState(), unit = MenuState();
  RunFileCommand(*unit, "*0082101199#");
  SafeWriteParts parts{.settings = true};
  for (auto _ : loop) {
    loop.PauseTiming();
    auto edit = MenuState();
    SafeWritePlan plan = PlanSafeWrite(*base, *unit, *edit, parts, ConflictChoice::kRefuse);
    std::string error;
    loop.ResumeTiming();
    benchmark::DoNotOptimize(
        CarryUnitChanges(*unit, *edit, parts, plan, ConflictChoice::kRefuse, error));
  }
}
BENCHMARK(BM_CarryOneRecord)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace z7
