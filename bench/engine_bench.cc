// Engine throughput: keys through FeedKey and whole commands through RunCommandString.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/system_initialise.h"
#include "engine/tool_state.h"

namespace z7 {
namespace {

// A mix of shows, stores and refusals over the key-entry paths.
const std::vector<std::string> kCommands = {
    "*0002#",     "*00021#",     "*00011123#", "*0030101#05932#",
    "*9361#",     "*16901#2#1#", "*9480#",     "*0089011234567890123456#",
    "*000700#1#", "*9<",
};

void BM_FeedKey(benchmark::State& bench) {
  ToolState state;
  SystemInitialise(state.data());
  std::string keys;
  for (const std::string& c : kCommands) keys += c;
  int64_t count = 0;
  for (auto _ : bench) {
    for (char k : keys) benchmark::DoNotOptimize(state.engine().FeedKey(static_cast<uint8_t>(k)));
    count += static_cast<int64_t>(keys.size());
  }
  bench.SetItemsProcessed(count);
  bench.counters["keys/s"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FeedKey);

void BM_RunCommandString(benchmark::State& bench) {
  ToolState state;
  SystemInitialise(state.data());
  int64_t count = 0;
  for (auto _ : bench) {
    for (const std::string& c : kCommands) {
      benchmark::DoNotOptimize(state.engine().RunCommandString(1, c));
    }
    count += static_cast<int64_t>(kCommands.size());
  }
  bench.SetItemsProcessed(count);
  bench.counters["commands/s"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RunCommandString);

}  // namespace
}  // namespace z7
