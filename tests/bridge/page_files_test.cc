// The page files against the PageTable, the engine and the decoder: every page lists exactly the
// names its data script fills, in the same order; no page reads an address its command refuses;
// every page of values shows some; and posting back what the scripts answered changes nothing,
// on a state where the fields hold something.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../engine/engine_fixture.h"
#include "bridge/form_decoder.h"
#include "bridge/page_data.h"
#include "bridge/page_table.h"
#include "common/form_encoded.h"
#include "datafiles/button_writer.h"
#include "datafiles/phone_book_entry.h"
#include "engine/limits.h"
#include "engine/memory_items.h"
#include "engine/numbering.h"

namespace z7 {
namespace {

constexpr char kWebRoot[] = Z7_WEB_ROOT;
constexpr char kSelectorStandIn[] = "999999";
constexpr int kSelectorExtension = 101;

struct PageField {
  std::string name;
  bool posted;  // an input; a span only shows its value
};

struct PageFile {
  std::string path;
  std::string script;  // the data script's name
  std::vector<PageField> fields;
  bool fixed = false;  // names hold the selector's stand-in
};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The fields of class "z7v" in page order (inputs, check boxes and selects post; spans show).
// The command page's text area is its own kind of field and is left out.
PageFile ParsePage(const std::filesystem::path& path) {
  PageFile page;
  page.path = path.filename().string();
  std::string text = ReadFile(path);
  std::smatch match;
  if (std::regex_search(text, match, std::regex("src=\"([^\"']+\\.js)'"))) page.script = match[1];
  std::regex element("<(input|span|select)([^>]*) class=\"z7v[^\"]*\"([^>]*)>");
  std::regex fixed(" data-fixed=\"(\\d+)\"");
  std::regex named(" (name|data-name)=\"([^\"]+)\"");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), element);
       it != std::sregex_iterator(); ++it) {
    std::string attributes = (*it)[2].str() + (*it)[3].str();
    std::smatch name_match;
    if (!std::regex_search(attributes, name_match, named)) continue;
    std::string name = name_match[2];
    std::smatch fixed_match;
    if (std::regex_search(attributes, fixed_match, fixed)) {
      page.fixed = true;
      char selector[8];
      std::snprintf(selector, sizeof selector, "%0*d", std::stoi(fixed_match[1]),
                    kSelectorExtension);
      name.replace(name.find(kSelectorStandIn), std::strlen(kSelectorStandIn), selector);
    }
    page.fields.push_back({name, (*it)[1] != "span"});
  }
  return page;
}

std::vector<PageFile> AllPages() {
  std::vector<PageFile> pages;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(kWebRoot) + "/hoshu")) {
    std::string name = entry.path().filename().string();
    if (name == "hoshu.html" || name == "check.html") continue;  // the menu and the check page
    pages.push_back(ParsePage(entry.path()));
  }
  return pages;
}

// The sliced phone book and the command page build their fields themselves.
bool BuildsItsOwnFields(const PageFile& page) {
  return page.script.empty() || page.path.rfind("16tansyuku_", 0) == 0;
}

// The key text that reads an "h" name: "_" left out, "#" for each "s", the "n" marker and its
// field number dropped, one "#" at the end.
std::string ShowKeys(std::string_view name) {
  std::string keys = "*";
  size_t end = name.size();
  if (end >= 2 && name[end - 2] == 'n') end -= 2;
  for (size_t i = 1; i < end; ++i) {
    if (name[i] == '_') continue;
    keys += name[i] == 's' ? '#' : name[i];
  }
  return keys + "#";
}

std::optional<std::string_view> QueryOf(const PageFile& page) {
  static const std::string selector = std::to_string(kSelectorExtension);
  if (page.fixed) return selector;
  return std::nullopt;
}

// The values of a script's arVals, unescaped.
std::vector<std::string> ScriptValues(const std::string& script) {
  std::vector<std::string> values;
  size_t at = script.find("arVals=[");
  if (at == std::string::npos) return values;
  at += 8;
  while (at < script.size() && script[at] != ']') {
    if (script[at] != '"') {
      ++at;
      continue;
    }
    std::string value;
    for (++at; at < script.size() && script[at] != '"'; ++at) {
      uint8_t byte = static_cast<uint8_t>(script[at]);
      if ((byte >= 0x81 && byte <= 0x9F) || byte >= 0xE0) {
        value += script.substr(at, 2);
        ++at;
      } else if (script[at] == '\\' && script[at + 1] == 'x') {
        value += static_cast<char>(std::stoi(script.substr(at + 2, 2), nullptr, 16));
        at += 3;
      } else if (script[at] == '\\') {
        value += script[++at];
      } else {
        value += script[at];
      }
    }
    values.push_back(value);
    ++at;
  }
  return values;
}

TEST(PageFilesTest, EveryPageListsTheNamesItsScriptFillsInOrder) {
  std::vector<PageFile> pages = AllPages();
  ASSERT_EQ(pages.size(), static_cast<size_t>(kPages));
  for (const PageFile& page : pages) {
    if (BuildsItsOwnFields(page)) continue;
    std::optional<std::vector<std::string>> names = EnumeratePageNames(page.script, QueryOf(page));
    ASSERT_TRUE(names) << page.path;
    std::vector<std::string> filled;
    for (const std::string& name : *names) {
      if (NameYieldsValue(name)) filled.push_back(name);
    }
    std::vector<std::string> listed;
    for (const PageField& field : page.fields) listed.push_back(field.name);
    EXPECT_EQ(listed, filled) << page.path;
  }
}

TEST(PageFilesTest, SlicedAndCommandPagesCarryWhatTheirScriptsBuildFrom) {
  std::string book = ReadFile(std::string(kWebRoot) + "/hoshu/16tansyuku_01m.html");
  EXPECT_NE(book.find("data-format=\"m070_%04dn%d\""), std::string::npos);
  EXPECT_NE(book.find("data-params=\"0,499,1,6\""), std::string::npos);
  EXPECT_NE(book.find("16tansyuku_01m.js"), std::string::npos);
  std::string command = ReadFile(std::string(kWebRoot) + "/hoshu/command.html");
  EXPECT_NE(command.find("name=\"cmd\""), std::string::npos);
  EXPECT_NE(command.find("action=\"command.html\""), std::string::npos);
}

// The one command whose show never succeeds: it raises a request flag and is only ever set.
constexpr char kSetOnly[] = "h0008";

TEST_F(EngineTest, NoPageReadsAnAddressItsCommandRefuses) {
  int names = 0;
  for (const PageFile& page : AllPages()) {
    if (BuildsItsOwnFields(page)) continue;
    for (const PageField& field : page.fields) {
      if (field.name[0] != 'h' || field.name == kSetOnly) continue;
      std::string line = Run(ShowKeys(field.name), kPageTerminal);
      ++names;
      EXPECT_TRUE(line != kRefused && line.find("--") == std::string::npos && line.back() == 'c')
          << page.path << ": " << field.name << " reads \"" << line << "\"";
    }
  }
  EXPECT_GT(names, 0);
}

// A state in which every field of the seed pages holds something other than its factory value.
class RichStateTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Settings of their own, the change marks that some stores raise (raised once, a store of
    // the same value raises them again), and the second fields of entries whose pages would
    // otherwise show empty entries (an entry with one value shows none).
    for (const char* keys :
         {"*00020#", "*00011123#", "*00012045#", "*0082101199#", "*00701991231#", "*00702010203#",
          "*91081#", "*91691#", "*332010111#", "*3330101001002#", "*3340101001002#",
          "*6140101010203#", "*6160101010203#"}) {
      ASSERT_NE(Run(keys), kRefused) << keys;
    }
    // Every extension and the special numbers of the pages typed once (the engine links a number
    // into its name order when it is first stored).
    for (int number : {700, 701, 702, 703, 704, 705, 706, 707, 708, 709, 710, 711, 712, 713, 714,
                       715, 720, 721}) {
      ASSERT_NE(Run("*0082" + std::to_string(number) + std::to_string(number) + "#"), kRefused);
    }
    for (int position = 1; position <= kPositions; ++position) {
      int number = ExtensionOfPosition(position);
      if (number == 0) continue;
      if (number != 101) {
        ASSERT_NE(Run("*0082" + std::to_string(number) + std::to_string(number) + "#"), kRefused);
      }
      EntryRecord record{};
      std::string name = "N" + std::to_string(number) + "\x83\x5C";
      std::string reading = "R" + std::to_string(number);
      std::memcpy(record.data() + kEntryNameOffset, name.data(), name.size());
      std::memcpy(record.data() + kEntryReadingOffset, reading.data(), reading.size());
      ASSERT_TRUE(SetExtensionEntry(data(), 0, number, record)) << number;
    }
    for (int index = 0; index < kSpeedDialEntries; ++index) {
      EntryRecord record{};
      std::string number = "03" + std::to_string(10000000 + index);
      std::string name = "\x95\x5CName\"" + std::to_string(index);
      std::string reading = "ﾖﾐ" + std::to_string(index % 100);
      std::string use = std::to_string(1 + index % 8);
      std::string group = index % 8 == 7 ? "16" : "03";
      std::memcpy(record.data() + kEntryNumberOffset, number.data(), number.size());
      std::memcpy(record.data() + kEntryNameOffset, name.data(), name.size());
      std::memcpy(record.data() + kEntryReadingOffset, reading.data(), reading.size());
      std::memcpy(record.data() + kEntryUseOffset, use.data(), use.size());
      std::memcpy(record.data() + kEntryGroupOffset, group.data(), group.size());
      record[kEntryTrunkOffset] = static_cast<uint8_t>(index % 7);
      ASSERT_EQ(StoreSpeedDialEntry(data(), state.phone_book(), index, record),
                StoreResult::kStored);
    }
    SnapshotPhoneBook(data(), 0);
    // Every button letter on the buttons of extension 101 and on its first layer (a layer takes
    // no phone-book letter); entry 0007 has use 8, so every extension may call it.
    const char* extension_buttons[] = {"B,0A", "C,1A2", "E,5",  "F,102", "G,921", "H,103",
                                       "I,05", "J,06",  "K,07", "L,08",  "1,0007"};
    int button = 1;
    for (const char* code : extension_buttons) {
      char text[32];
      std::snprintf(text, sizeof text, "i92_101_%02dn%s", button++, code);
      ASSERT_EQ(WriteButtonString(data(), text, ButtonWriteMode::kPage), ButtonWriteResult::kStored)
          << text;
    }
    const char* layer_codes[] = {"A_",    "B_0A", "C_1A2", "E_5",  "F_102", "G_921",
                                 "H_103", "I_05", "J_06",  "K_07", "L_08"};
    button = 1;
    for (const char* code : layer_codes) {
      char text[32];
      std::snprintf(text, sizeof text, "i14_101_%02d_1n%s", button++, code);
      ASSERT_EQ(WriteButtonString(data(), text, ButtonWriteMode::kPage), ButtonWriteResult::kStored)
          << text;
    }
  }

  // Everything that commands and the direct writers change, the phone book included.
  std::vector<uint8_t> Configuration() {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&data());
    return std::vector<uint8_t>(bytes, bytes + offsetof(SystemData, phone_book_edit_copy));
  }

  // Posts back exactly what the script answered for the fields the page posts.
  void PostBack(const std::string& script_name, const std::vector<PageField>& fields,
                std::optional<std::string_view> query) {
    std::string script = MakePageScript(state, script_name, query);
    ASSERT_FALSE(script.empty()) << script_name;
    std::vector<std::string> values = ScriptValues(script);
    ASSERT_EQ(values.size(), fields.size()) << script_name;
    std::string body;
    for (size_t i = 0; i < fields.size(); ++i) {
      // Spans show a value; they are not posted.
      if (!fields[i].posted) continue;
      body += (body.empty() ? "" : "&") + fields[i].name + "=" + z7test::FormEncoded(values[i]);
    }
    state.phone_book().checks.ClearFlags();
    DecodeForm(state, body);
    EXPECT_FALSE(state.phone_book().checks.missing_use.raised) << script_name;
    SnapshotPhoneBook(data(), 1);
  }
};

// A memory item that the item table does not have: its page says so instead of showing values.
bool IsUndefinedMemoryItem(const std::string& name) {
  if (name.size() < 4 || name[0] != 'm' || name[3] == '0' || name[3] == '1' || name[3] == '2') {
    return false;
  }
  int item = std::stoi(name.substr(1, 3));
  return item >= kMemoryItemSlots || !MemoryItemTable[item].defined;
}

TEST_F(RichStateTest, EveryPageOfValuesShowsAtLeastOne) {
  for (const PageFile& page : AllPages()) {
    if (page.script.empty()) continue;
    std::optional<std::vector<std::string>> names = EnumeratePageNames(page.script, QueryOf(page));
    ASSERT_TRUE(names) << page.path;
    if (std::none_of(names->begin(), names->end(), NameYieldsValue)) continue;  // notes, names
    if (std::all_of(names->begin(), names->end(), IsUndefinedMemoryItem)) continue;
    std::vector<std::string> values =
        ScriptValues(MakePageScript(state, page.script, QueryOf(page)));
    EXPECT_TRUE(std::any_of(values.begin(), values.end(),
                            [](const std::string& value) { return !value.empty(); }))
        << page.path << ": " << values.size() << " values, all empty";
  }
}

// What the editor marks changes against is read as the page's own script reads it.
TEST_F(RichStateTest, PageValuesAreTheValuesOfThePageScript) {
  for (const PageFile& page : AllPages()) {
    if (page.script.empty()) continue;
    std::optional<std::vector<std::string>> values =
        ReadPageValues(state, page.script, QueryOf(page));
    ASSERT_TRUE(values) << page.path;
    EXPECT_EQ(*values, ScriptValues(MakePageScript(state, page.script, QueryOf(page))))
        << page.path;
  }
  EXPECT_FALSE(ReadPageValues(state, "01hosyu_00m.js"));
  EXPECT_FALSE(ReadPageValues(state, "nosuchpage.js"));
}

TEST_F(RichStateTest, PostingBackWhatTheScriptsAnsweredChangesNothing) {
  std::vector<uint8_t> before = Configuration();
  for (const PageFile& page : AllPages()) {
    if (page.fields.empty()) continue;
    PostBack(page.script, page.fields, QueryOf(page));
    std::vector<uint8_t> after = Configuration();
    auto differs = std::mismatch(before.begin(), before.end(), after.begin());
    EXPECT_TRUE(differs.first == before.end())
        << page.path << ": byte " << (differs.first - before.begin()) << " of SystemData";
    before = after;
  }
  // The phone book, one slice after another, as its page builds its fields.
  for (int slice = 1; slice <= 20; ++slice) {
    std::string query = std::to_string(slice);
    std::vector<PageField> fields;
    std::vector<std::string> names = *EnumeratePageNames("16tansyuku_01m.js", query);
    for (const std::string& name : names) {
      fields.push_back({name, true});
    }
    PostBack("16tansyuku_01m.js", fields, query);
    std::vector<uint8_t> after = Configuration();
    auto differs = std::mismatch(before.begin(), before.end(), after.begin());
    EXPECT_TRUE(differs.first == before.end())
        << "slice " << slice << ": byte " << (differs.first - before.begin()) << " of SystemData";
  }
}

}  // namespace
}  // namespace z7
