// Engine throughput: keys through FeedKey and whole commands through RunCommandString.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/tool_state.h"
#include "datafiles/key_tables.h"
#include "engine/command_table.h"
#include "engine/system_initialise.h"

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

// What one key costs at the least: the step through the dispatch table and the copy of the line,
// for a key refused in its state (no action, nothing written) and for a digit and a backspace
// that each write one character of a data field.
void FeedRepeatedly(benchmark::State& bench, const std::string& before, const std::string& keys) {
  ToolState state;
  SystemInitialise(state.data());
  for (char k : before) state.engine().FeedKey(static_cast<uint8_t>(k));
  int64_t count = 0;
  for (auto _ : bench) {
    for (char k : keys) benchmark::DoNotOptimize(state.engine().FeedKey(static_cast<uint8_t>(k)));
    count += static_cast<int64_t>(keys.size());
  }
  bench.SetItemsProcessed(count);
  bench.counters["keys/s"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsRate);
}
void BM_FeedKeyRefused(benchmark::State& bench) {
  FeedRepeatedly(bench, "*008901", std::string(100, 'Z'));
}
BENCHMARK(BM_FeedKeyRefused);
void BM_FeedKeyDigitAndBackspace(benchmark::State& bench) {
  std::string keys;
  for (int i = 0; i < 50; ++i) keys += "1\b";
  FeedRepeatedly(bench, "*008901", keys);
}
BENCHMARK(BM_FeedKeyDigitAndBackspace);

// The keys of every data-set file's capture, in its order, one show after another: what a capture
// that types every key feeds.
void BM_FeedKeyCaptureReplay(benchmark::State& bench) {
  ToolState state;
  SystemInitialise(state.data());
  std::string keys;
  for (const CommandKeyTable& table : kCommandKeyTables) {
    for (int i = 0; i < table.count; ++i) keys += table.entries[i].keys;
  }
  int64_t count = 0;
  for (auto _ : bench) {
    for (char k : keys) benchmark::DoNotOptimize(state.engine().FeedKey(static_cast<uint8_t>(k)));
    count += static_cast<int64_t>(keys.size());
  }
  bench.SetItemsProcessed(count);
  bench.counters["keys/s"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsRate);
  bench.counters["keys"] = static_cast<double>(keys.size());
}
BENCHMARK(BM_FeedKeyCaptureReplay)->Unit(benchmark::kMicrosecond);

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

// The show strings of every command: the number, the first candidate address, "#". A data-set
// file or a page read is made of such shows.
std::vector<std::string> ShowOfEveryCommand() {
  std::vector<std::string> shows;
  char text[5];
  auto add = [&](const char* number) {
    uint16_t index = LookupCommandNumber(number);
    if (index == kSentinelIndex) return;
    const CommandAttributes& c = kCommandAttributeTable[index];
    if (c.group == kPlaceholderGroup || c.kind != kKindNormal) return;
    std::string keys = std::string("*") + number;
    for (int f = 1; f <= c.AddressFields(); ++f) {
      if (c.FewestDigits(f) == 0) {
        keys += "#";
      } else {
        int most = c.MostDigits(f);
        keys += most == 3 ? "101" : std::string(most - 1, '0') + "1";
      }
    }
    shows.push_back(keys + "#");
  };
  for (int n = 100; n <= 899; ++n) std::snprintf(text, sizeof text, "%d", n), add(text);
  for (int n = 0; n <= 999; ++n) std::snprintf(text, sizeof text, "%04d", n), add(text);
  for (int n = 9100; n <= 9699; ++n) std::snprintf(text, sizeof text, "%d", n), add(text);
  return shows;
}

void BM_ShowEveryCommand(benchmark::State& bench) {
  ToolState state;
  SystemInitialise(state.data());
  const std::vector<std::string> shows = ShowOfEveryCommand();
  for (auto _ : bench) {
    for (const std::string& show : shows) {
      benchmark::DoNotOptimize(state.engine().RunCommandString(kPageTerminal, show));
    }
  }
  bench.SetItemsProcessed(bench.iterations() * static_cast<int64_t>(shows.size()));
  bench.counters["commands"] = static_cast<double>(shows.size());
}
BENCHMARK(BM_ShowEveryCommand)->Unit(benchmark::kMicrosecond);

void BM_SystemInitialise(benchmark::State& bench) {
  ToolState state;
  for (auto _ : bench) {
    SystemInitialise(state.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SystemInitialise)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace z7
