// Page data scripts: the page with the most fields and one phone-book slice (500 entries of six
// fields, from a full book), beside memcpy of the same number of bytes in the same run as the
// anchor for a ratio; the search's values script (every field of every page that stands alone),
// beside the sum of the page scripts of the same pages. Form decoding: a body at the server's
// limit full of phone-book entries.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/tool_state.h"
#include "bridge/configuration_check.h"
#include "bridge/form_decoder.h"
#include "bridge/page_data.h"
#include "bridge/page_table.h"
#include "bridge/search_values.h"
#include "datafiles/phone_book_entry.h"
#include "engine/numbering.h"
#include "engine/system_initialise.h"
#include "webserver/http_server.h"

namespace z7 {
namespace {

struct PageState {
  PageState() {
    SystemInitialise(state.data());
    for (int index = 0; index < kSpeedDialEntries; ++index) {
      EntryRecord record{};
      char text[32];
      std::snprintf(text, sizeof text, "03%08d", index);
      std::memcpy(record.data() + kEntryNumberOffset, text, std::strlen(text));
      std::snprintf(text, sizeof text, "\x8E\x52\x93\x63%d", index);  // 山田 and a number
      std::memcpy(record.data() + kEntryNameOffset, text, std::strlen(text));
      record[kEntryUseOffset] = static_cast<uint8_t>('1' + index % 7);
      std::memcpy(record.data() + kEntryGroupOffset, "01", 2);
      StoreSpeedDialEntry(state.data(), state.phone_book(), index, record);
    }
    SnapshotPhoneBook(state.data(), 0);
    // The page with the most names.
    size_t most = 0;
    for (int group = 1; group <= kPageGroups; ++group) {
      for (int page = 1; page <= kGroupPageCounts[group - 1]; ++page) {
        char name[32];
        std::snprintf(name, sizeof name, "%02dpage_%02dm.js", group, page);
        auto names = EnumeratePageNames(name);
        if (names && names->size() > most && !MakePageScript(state, name).empty()) {
          most = names->size();
          largest = name;
        }
      }
    }
  }
  ToolState state;
  std::string largest;
};

PageState& Shared() {
  static PageState* shared = new PageState();
  return *shared;
}

void Run(benchmark::State& bench, const std::string& name, const char* query) {
  PageState& page = Shared();
  std::vector<char> buffer(kPageDataLimit);
  int left = 0;
  for (auto _ : bench) {
    left = MakePageData(page.state, name, buffer.data(), kPageDataLimit,
                        query ? std::optional<std::string_view>(query) : std::nullopt);
    benchmark::DoNotOptimize(buffer.data());
  }
  bench.SetBytesProcessed(bench.iterations() * (kPageDataLimit - left));
  bench.SetLabel(name + (query ? std::string("?") + query : "") + ", " +
                 std::to_string(kPageDataLimit - left) + " bytes");
}

void BM_MakePageDataLargestPage(benchmark::State& bench) { Run(bench, Shared().largest, nullptr); }
BENCHMARK(BM_MakePageDataLargestPage)->Unit(benchmark::kMillisecond);

void BM_MakePageDataPhoneBookSlice(benchmark::State& bench) {
  Run(bench, "16tansyuku_01m.js", "7");
}
BENCHMARK(BM_MakePageDataPhoneBookSlice)->Unit(benchmark::kMillisecond);

// The anchor: copying a script's worth of bytes (the size of a phone-book slice script).
void BM_MemcpyOfAScript(benchmark::State& bench) {
  std::string script = MakePageScript(Shared().state, "16tansyuku_01m.js", "7");
  std::vector<char> target(script.size());
  for (auto _ : bench) {
    std::memcpy(target.data(), script.data(), script.size());
    benchmark::DoNotOptimize(target.data());
  }
  bench.SetBytesProcessed(bench.iterations() * static_cast<int64_t>(script.size()));
}
BENCHMARK(BM_MemcpyOfAScript);

// The values of the search: one script for all the pages that need no extension or slice.
void BM_MakeSearchValuesScript(benchmark::State& bench) {
  size_t bytes = 0;
  for (auto _ : bench) {
    std::string script = MakeSearchValuesScript(Shared().state);
    bytes = script.size();
    benchmark::DoNotOptimize(script.data());
  }
  bench.SetBytesProcessed(bench.iterations() * static_cast<int64_t>(bytes));
  bench.SetLabel(std::to_string(bytes) + " bytes");
}
BENCHMARK(BM_MakeSearchValuesScript)->Unit(benchmark::kMillisecond);

// The anchor: the page data scripts of the same pages, one after another, as a browser opening
// each page would ask for them.
void BM_PageScriptsOfTheSearchedPages(benchmark::State& bench) {
  std::vector<std::string> names;
  for (int group = 0; group < kPageGroups; ++group) {
    for (int page = 0; page < kGroupPageCounts[group]; ++page) {
      bool alone = true;
      for (const PageItem* item = kPageTable[FirstPageOfGroup(group) + page];
           item->format != nullptr; ++item) {
        alone = alone && item->slice == 1;
      }
      if (alone) names.push_back(std::to_string(group + 1) + "_" + std::to_string(page + 1));
    }
  }
  size_t bytes = 0;
  for (auto _ : bench) {
    bytes = 0;
    for (const std::string& name : names) bytes += MakePageScript(Shared().state, name).size();
    benchmark::DoNotOptimize(bytes);
  }
  bench.SetBytesProcessed(bench.iterations() * static_cast<int64_t>(bytes));
  bench.SetLabel(std::to_string(names.size()) + " pages, " + std::to_string(bytes) + " bytes");
}
BENCHMARK(BM_PageScriptsOfTheSearchedPages)->Unit(benchmark::kMillisecond);

// A form body as large as the server takes, of speed-dial entries; with `whole` false every entry
// lacks its last field, so that gathering each entry looks for a field that is not there.
std::string EntriesUpToTheBodyLimit(bool whole) {
  const size_t limit = ServerConfig{}.body_limit;
  const int fields = whole ? 6 : 5;  // number, name, reading, use, group, trunk
  std::string body;
  for (int index = 0;; index = (index + 1) % kSpeedDialEntries) {
    std::string entry;
    for (int field = 1; field <= fields; ++field) {
      char text[48];
      std::snprintf(text, sizeof text, "%sm070_%04dn%d=%d",
                    body.empty() && entry.empty() ? "" : "&", index, field,
                    field == 1 ? 300000 + index : 1);
      entry += text;
    }
    if (body.size() + entry.size() > limit) break;
    body += entry;
  }
  return body;
}

void DecodeAtTheBodyLimit(benchmark::State& bench, bool whole) {
  static ToolState* state = [] {
    auto* made = new ToolState();
    SystemInitialise(made->data());
    return made;
  }();
  std::string body = EntriesUpToTheBodyLimit(whole);
  for (auto _ : bench) {
    benchmark::DoNotOptimize(DecodeForm(*state, body));
  }
  bench.SetBytesProcessed(bench.iterations() * static_cast<int64_t>(body.size()));
  bench.SetLabel(std::to_string(body.size()) + " bytes");
}

void BM_DecodeFormWholeEntriesAtTheBodyLimit(benchmark::State& bench) {
  DecodeAtTheBodyLimit(bench, true);
}
BENCHMARK(BM_DecodeFormWholeEntriesAtTheBodyLimit)->Unit(benchmark::kMillisecond);

void BM_DecodeFormEntriesEachLackingAFieldAtTheBodyLimit(benchmark::State& bench) {
  DecodeAtTheBodyLimit(bench, false);
}
BENCHMARK(BM_DecodeFormEntriesEachLackingAFieldAtTheBodyLimit)->Unit(benchmark::kMillisecond);

// A body at the limit that is one long run of "&" with a single field at its end: every
// position is a field start whose "=" lies at the far end.
void BM_DecodeFormAmpersandRunAtTheBodyLimit(benchmark::State& bench) {
  static ToolState* state = [] {
    auto* made = new ToolState();
    SystemInitialise(made->data());
    return made;
  }();
  std::string body(ServerConfig{}.body_limit - 8, '&');
  body += "h0002=0";
  for (auto _ : bench) benchmark::DoNotOptimize(DecodeForm(*state, body));
  bench.SetBytesProcessed(bench.iterations() * static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_DecodeFormAmpersandRunAtTheBodyLimit)->Unit(benchmark::kMillisecond);

// The configuration check of the full book (every entry, of uses 1-7 for extension groups no
// extension is in, is one warning) with every button of every extension dialling an entry: the
// check page's script at its largest, beside the phone-book slice script of the same state.
void BM_CheckConfigurationFullBookEveryButtonAnEntry(benchmark::State& bench) {
  static ToolState* state = [] {
    auto* made = new ToolState();
    made->data() = Shared().state.data();
    for (int index = 1; index <= kExtensionIndexes; ++index) {
      ExtensionRow& row = ExtensionRowOf(made->data(), PositionOfExtensionIndex(index));
      for (int button = 0; button < kButtons; ++button) {
        int entry = (index * kButtons + button) % kSpeedDialEntries;
        row.buttons[button][0] = static_cast<uint8_t>((0xC000 + entry) >> 8);
        row.buttons[button][1] = static_cast<uint8_t>(entry & 0xFF);
      }
    }
    return made;
  }();
  size_t findings = 0, bytes = 0;
  for (auto _ : bench) {
    CheckReport report = CheckConfiguration(state->engine());
    findings = report.findings.size();
    bytes = CheckReportScript(report).size();
  }
  bench.SetLabel(std::to_string(findings) + " findings, a script of " + std::to_string(bytes) +
                 " bytes");
}
BENCHMARK(BM_CheckConfigurationFullBookEveryButtonAnEntry)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace z7
