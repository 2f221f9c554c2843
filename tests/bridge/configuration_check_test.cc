#include "bridge/configuration_check.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../engine/engine_fixture.h"
#include "datafiles/phone_book_entry.h"
#include "engine/group_buttons.h"
#include "engine/numbering.h"

namespace z7 {
namespace {

class ConfigurationCheckTest : public EngineTest {
 public:  // the case table's set-ups call these on the fixture
  using EngineTest::data;

  // A speed-dial entry written as the loaders leave it, with no check of its own.
  void Book(int entry, std::string_view number, std::string_view use, std::string_view group,
            int trunk = 0) {
    uint8_t* record = data().phone_book + static_cast<size_t>(entry) * kPhoneBookEntrySize;
    std::memset(record, 0, kPhoneBookEntrySize);
    ASSERT_TRUE(PackNumber(number, record + kEntryNumberOffset));
    std::memcpy(record + kEntryNameOffset, "NAME", 4);
    std::memcpy(record + kEntryUseOffset, use.data(), use.size());
    std::memcpy(record + kEntryGroupOffset, group.data(), group.size());
    record[kEntryTrunkOffset] = static_cast<uint8_t>(trunk);
  }
  static uint8_t BookType(int entry) { return static_cast<uint8_t>((0xC000 + entry) >> 8); }
  void BookButton(int extension, int button, int entry) {
    uint8_t* bytes = ExtensionRowOf(data(), PositionOfExtension(extension)).buttons[button - 1];
    bytes[0] = BookType(entry);
    bytes[1] = static_cast<uint8_t>(entry & 0xFF);
  }
  // An extension one-touch button (page letter F) to the extension.
  void OneTouchButton(int extension, int button, int target) {
    uint8_t* bytes = ExtensionRowOf(data(), PositionOfExtension(extension)).buttons[button - 1];
    bytes[0] = 0x0A;
    bytes[1] = static_cast<uint8_t>(PositionOfExtension(target));
  }
  void BookLayerButton(int extension, int layer, int button, int entry) {
    uint8_t* bytes =
        data().layer_buttons[PositionOfExtension(extension) - 1][layer - 1][button - 1];
    bytes[0] = BookType(entry);
    bytes[1] = static_cast<uint8_t>(entry & 0xFF);
  }
  // Gives the extension the class (its key layout) and the class the extension group of "120".
  void Group(int extension, int group_class, int group) {
    int position = PositionOfExtension(extension);
    uint8_t& layout = PortRow(data(), position)[2];
    layout = static_cast<uint8_t>((layout & 0xC0) | group_class);
    char keys[32];
    std::snprintf(keys, sizeof keys, "*120%02d#%d#", group_class, group);
    ASSERT_NE(Run(keys), kRefused);
    ASSERT_EQ(ExtensionGroupOf(data(), position), group);
  }
  void GroupOf101(int group) { Group(101, 5, group); }
  void Keys(std::string_view keys) { ASSERT_NE(Run(keys), kRefused) << keys; }
};

struct RuleCase {
  const char* name;
  std::function<void(ConfigurationCheckTest&)> setup;
  const char* rule;  // nullptr: the configuration is clean
  const char* line;  // the finding's line, as the command line prints it
};

TEST_F(ConfigurationCheckTest, AFreshMainUnitIsClean) {
  CheckReport report = CheckConfiguration(engine());
  EXPECT_TRUE(report.findings.empty()) << FindingLine(report.findings.front());
  EXPECT_EQ(SummaryLine(report), "0 errors, 0 warnings");
}

TEST_F(ConfigurationCheckTest, EachRuleTripsOnItsFixtureAndNotOnTheSoundOne) {
  using T = ConfigurationCheckTest;
  const RuleCase cases[] = {
      {"button to an empty entry", [](T& t) { t.BookButton(101, 3, 42); }, "book-button-empty",
       "error 0030 101/03: phone-book entry 0042 is empty [book-button-empty]"},
      {"layer button to an empty entry", [](T& t) { t.BookLayerButton(205, 2, 5, 7); },
       "book-button-empty",
       "error layer 205/2/05: phone-book entry 0007 is empty [book-button-empty]"},
      {"button to an entry beyond the compact book",
       [](T& t) {
         t.data().system_size = 2;
         t.BookButton(101, 3, 995);
       },
       "book-button-empty",
       "error 0030 101/03: phone-book entry 0995 does not exist (the phone book holds entries "
       "0000-0989) [book-button-empty]"},
      {"button to an entry for any extension",
       [](T& t) {
         t.Book(42, "0312345678", "8", "16");
         t.BookButton(101, 3, 42);
       },
       nullptr, nullptr},
      {"button to another extension's own entry",
       [](T& t) {
         t.Book(42, "0312345678", "102", "01");
         t.BookButton(101, 3, 42);
       },
       "book-button-use",
       "error 0030 101/03: phone-book entry 0042 is extension 102's own entry "
       "[book-button-use]"},
      {"button to its own extension's entry",
       [](T& t) {
         t.Book(42, "0312345678", "101", "01");
         t.BookButton(101, 3, 42);
       },
       nullptr, nullptr},
      {"button to an entry of another extension group",
       [](T& t) {
         t.GroupOf101(1);
         t.Group(103, 6, 3);
         t.Book(42, "0312345678", "3", "01");
         t.BookButton(101, 3, 42);
       },
       "book-button-use",
       "error 0030 101/03: phone-book entry 0042 is for extension group 3, and extension 101 is "
       "in extension group 1 [book-button-use]"},
      {"button to an entry of its own extension group",
       [](T& t) {
         t.GroupOf101(3);
         t.Book(42, "0312345678", "3", "01");
         t.BookButton(101, 3, 42);
       },
       nullptr, nullptr},
      {"a one-touch button to an extension whose number was freed",
       [](T& t) {
         t.Keys("*0082999104#");
         t.OneTouchButton(101, 7, 104);
       },
       "button-extension-unnumbered",
       "warning 0030 101/07: the button reaches extension 104, whose dial number was freed "
       "(0082) [button-extension-unnumbered]"},
      {"a one-touch button to a numbered extension", [](T& t) { t.OneTouchButton(101, 7, 104); },
       nullptr, nullptr},
      {"two entries with one number",
       [](T& t) {
         t.Book(3, "0312345678", "8", "16");
         t.Book(10, "0312345678", "8", "16");
       },
       "book-duplicate-number",
       "warning speed-dial 0010: phone-book entries 0003 and 0010 hold the same telephone number "
       "0312345678 [book-duplicate-number]"},
      {"use 2 with group 20",
       [](T& t) {
         t.GroupOf101(2);
         t.Book(5, "0312345678", "2", "20");
       },
       "book-group-range",
       "error speed-dial 0005: phone-book entry 0005 has use 2 and speed-dial group 20 (use 1-7 "
       "take groups 01-15) [book-group-range]"},
      {"use 8 with group 03", [](T& t) { t.Book(5, "0312345678", "8", "03"); }, "book-group-range",
       "error speed-dial 0005: phone-book entry 0005 has use 8 and speed-dial group 03 (use 8 "
       "takes groups 16-30) [book-group-range]"},
      {"a number without a use", [](T& t) { t.Book(9, "0312345678", "0", "01"); },
       "book-use-missing",
       "warning speed-dial 0009: phone-book entry 0009 holds a telephone number but no use "
       "[book-use-missing]"},
      {"a use without a number", [](T& t) { t.Book(9, "", "3", "01"); }, nullptr, nullptr},
      {"an extension group nobody is in", [](T& t) { t.Book(9, "0312345678", "4", "05"); },
       "book-use-empty-group",
       "warning speed-dial 0009: phone-book entry 0009 is for extension group 4, which no "
       "extension belongs to (120) [book-use-empty-group]"},
      {"a trunk group without a line", [](T& t) { t.Book(9, "0312345678", "8", "16", 2); },
       "book-trunk-no-line",
       "warning speed-dial 0009: phone-book entry 0009 dials out on trunk group 2, which holds "
       "no outside line (110, 117) [book-trunk-no-line]"},
      {"a trunk group with a line",
       [](T& t) {
         t.Book(9, "0312345678", "8", "16", 2);
         t.Keys("*11048#21#");
       },
       nullptr, nullptr},
      {"a group number nobody joins", [](T& t) { t.Keys("*954203#605#"); }, "group-no-members",
       "warning 9542 03: class 03 names group 605, which no extension belongs to (707, 9158) "
       "[group-no-members]"},
      {"a group number one extension joins",
       [](T& t) {
         t.Keys("*954203#605#");
         t.Keys("*9158456#605#");
       },
       nullptr, nullptr},
      {"an extension number that a special number begins with",
       [](T& t) {
         uint8_t* number = t.data().numbering.extension_numbers[PositionOfExtension(101) - 1];
         number[0] = 0x7A;  // "7001"
         number[1] = 0xA1;
       },
       "number-collision",
       "error 0082 101: number 7001 of 101 and number 700 of 700 begin with the same digits "
       "[number-collision]"},
      {"a renumbered extension", [](T& t) { t.Keys("*0082101199#"); }, nullptr, nullptr},
      {"a mask with a hole", [](T& t) { t.Keys("*94001255000255000#"); }, "lan-mask",
       "error 9400 1: subnet mask 255.0.255.0 is not a run of ones followed by zeros "
       "[lan-mask]"},
      {"the broadcast address as the unit's",
       [](T& t) {
         t.Keys("*94001255255255128#");
         t.Keys("*94000192168001127#");
       },
       "lan-address-host",
       "error 9400 0: LAN address 192.168.1.127 is the broadcast address of "
       "192.168.1.0/255.255.255.128 [lan-address-host]"},
      {"a gateway in another network", [](T& t) { t.Keys("*94002192168002001#"); }, "lan-gateway",
       "error 9400 2: default gateway 192.168.2.1 lies outside the network "
       "192.168.1.0/255.255.255.0 of LAN address 192.168.1.10 [lan-gateway]"},
      {"a terminal in another network", [](T& t) { t.Keys("*9600102010000000005#"); },
       "lan-terminal-outside",
       "warning 9600 102: extension 102's address 10.0.0.5 lies outside "
       "192.168.1.0/255.255.255.0 [lan-terminal-outside]"},
      {"a terminal in the unit's network", [](T& t) { t.Keys("*9600102192168001050#"); }, nullptr,
       nullptr},
  };
  std::set<std::string> tripped;
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    SystemInitialise(data());
    c.setup(*this);
    CheckReport report = CheckConfiguration(engine());
    std::vector<std::string> lines;
    for (const CheckFinding& finding : report.findings) lines.push_back(FindingLine(finding));
    if (c.rule == nullptr) {
      EXPECT_TRUE(lines.empty()) << lines.front();
      continue;
    }
    if (lines.size() != 1) {
      ADD_FAILURE() << lines.size() << " findings: " << (lines.empty() ? "" : lines.back());
      continue;
    }
    EXPECT_EQ(lines[0], c.line);
    EXPECT_EQ(report.findings[0].rule, c.rule);
    tripped.insert(c.rule);
  }
  // Every rule of the table has a case that trips it.
  for (const CheckRule& rule : CheckRules()) {
    EXPECT_TRUE(tripped.count(std::string(rule.id))) << rule.id << " has no tripping case";
  }
}

TEST_F(ConfigurationCheckTest, CheckingChangesNothing) {
  Book(42, "0312345678", "102", "01", 3);
  BookButton(101, 3, 42);
  Keys("*954203#605#");
  auto before = std::make_unique<SystemData>(data());
  CheckConfiguration(engine());
  // The terminals' display lines are the engine's scratch; the configuration must not move.
  EXPECT_EQ(std::memcmp(&before->port_table, &data().port_table,
                        offsetof(SystemData, terminals) - offsetof(SystemData, port_table)),
            0);
}

TEST_F(ConfigurationCheckTest, ReportIsInRuleOrderAndCountsBothLevels) {
  Book(9, "0312345678", "0", "01");  // warning
  BookButton(101, 3, 42);            // error
  Keys("*94002192168002001#");       // error
  CheckReport report = CheckConfiguration(engine());
  ASSERT_EQ(report.findings.size(), 3u);
  EXPECT_EQ(report.findings[0].rule, "book-button-empty");
  EXPECT_EQ(report.findings[1].rule, "book-use-missing");
  EXPECT_EQ(report.findings[2].rule, "lan-gateway");
  EXPECT_EQ(report.errors(), 2);
  EXPECT_EQ(report.warnings(), 1);
  EXPECT_EQ(SummaryLine(report), "2 errors, 1 warning");
}

TEST(ConfigurationReport, JsonAndPageScriptEscapeWhatTheirReadersWouldMisread) {
  CheckReport report;
  report.findings.push_back(
      {CheckLevel::kWarning, "r", "0030", "101/03", "a \"quoted\" \\ </script>\nline"});
  EXPECT_EQ(ReportJson(report),
            "[\n  {\"level\": \"warning\", \"rule\": \"r\", \"command\": \"0030\", \"address\": "
            "\"101/03\", \"message\": \"a \\\"quoted\\\" \\\\ </script>\\u000aline\"}\n]\n");
  EXPECT_EQ(CheckReportScript(report),
            "var z7Findings = [\r\n[\"warning\",\"r\",\"0030\",\"101/03\",\"a \\\"quoted\\\" "
            "\\\\ \\x3C/script\\x3E\\x0Aline\"]];\r\nvar z7CheckSummary = \"0 errors, 1 "
            "warning\";\r\n");
  EXPECT_EQ(ReportJson(CheckReport{}), "[]\n");
}

}  // namespace
}  // namespace z7
