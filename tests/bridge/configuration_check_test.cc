/*
 * Tests the configuration check against an engine set up through the shared EngineTest fixture.
 * Each case resets the system data, then plants one fault either by key sequences through Run or
 * by writing the raw bytes a loaded file could leave. CheckConfiguration's findings are then
 * matched against the expected command-line text, and CheckRules is used to confirm that every
 * rule was tripped by some case. Further tests check that the check does not change the
 * configuration, that findings come in rule order with counts per level, and that the dialog, JSON
 * and page-script forms of a report are formatted and escaped correctly.
 */
#include "bridge/configuration_check.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../engine/engine_fixture.h"
#include "datafiles/phone_book_entry.h"
#include "engine/command_names.h"
#include "engine/group_buttons.h"
#include "engine/group_network.h"
#include "engine/numbering.h"
#include "platform/text.h"

namespace z7 {
namespace {

// The fixture's helpers bypass the check of the key sequences wherever they write bytes directly,
// so faults that the keys would refuse can still reach the checker.
class ConfigurationCheckTest : public EngineTest {
 public:  // the case table's set-ups call these on the fixture
  using EngineTest::data;

  // A speed-dial entry written as the loaders leave it, with no check of its own.
  void Book(int entry, std::string_view number, std::string_view use, std::string_view group,
            int trunk = 0) {
    // The entry index is cast to size_t before the multiply, so the offset is computed in size_t
    // arithmetic.
    uint8_t* record = data().phone_book + static_cast<size_t>(entry) * kPhoneBookEntrySize;
    std::memset(record, 0, kPhoneBookEntrySize);
    ASSERT_TRUE(PackNumber(number, record + kEntryNumberOffset));
    std::memcpy(record + kEntryNameOffset, "NAME", 4);
    std::memcpy(record + kEntryUseOffset, use.data(), use.size());
    std::memcpy(record + kEntryGroupOffset, group.data(), group.size());
    record[kEntryTrunkOffset] = static_cast<uint8_t>(trunk);
  }
  // Keeps the high byte of 0xC000 + entry. For entry 42 that is 0xC02A >> 8 = 0xC0, and for 995 it
  // is 0xC3E3 >> 8 = 0xC3; the low byte, entry & 0xFF (0xE3 for 995), goes in the button's second
  // byte.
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
    // The top two bits (mask 0xC0) are kept and the class goes into the low six bits. For example,
    // a byte of 0xC3 given class 5 becomes 0xC5.
    layout = static_cast<uint8_t>((layout & 0xC0) | group_class);
    char keys[32];
    // For class 5 and group 1 the keys are "*12005#1#". The assertion then confirms that the
    // extension's group was read back through its class.
    std::snprintf(keys, sizeof keys, "*120%02d#%d#", group_class, group);
    ASSERT_NE(Run(keys), kRefused);
    ASSERT_EQ(ExtensionGroupOf(data(), position), group);
  }
  void GroupOf101(int group) { Group(101, 5, group); }
  // Takes the extension's class away, so that it is in no extension group.
  void NoClass(int extension) {
    // Clearing the low six bits leaves class 0, and the assertion shows that ExtensionGroupOf then
    // reports 255.
    PortRow(data(), PositionOfExtension(extension))[2] &= 0xC0;
    ASSERT_EQ(ExtensionGroupOf(data(), PositionOfExtension(extension)), 255);
  }
  void Keys(std::string_view keys) { ASSERT_NE(Run(keys), kRefused) << keys; }
  // An address as a loaded file may leave it; the keys refuse the octets 0 and 255 at the ends.
  void Address(int slot, std::array<uint8_t, 4> octets) {
    // Writes the four octets straight into the address slot, so end values that Run would refuse
    // can still be stored.
    std::memcpy(data().network.addresses[slot], octets.data(), octets.size());
  }
};

// One row of the rule table: a set-up that plants a fault, the rule it must trip (if any) and the
// exact finding line expected.
struct RuleCase {
  const char* name;
  std::function<void(ConfigurationCheckTest&)> setup;
  const char* rule;  // nullptr: the configuration is clean
  // The finding's line as the command line prints it (UTF-8 here, CP932 from FindingLine),
  // without the setting's name, which the case loop puts after the address.
  const char* line;
  // Findings of this rule are filtered out before the line is compared, and the case then expects
  // exactly two findings in the report.
  const char* also = nullptr;  // a rule that the fixture trips as well, with its own case
};

// The bytes a UTF-8 literal of this file stands for in the tool: CP932.
std::string Cp932(std::string_view utf8) {
  // When conversion fails, the expectation records the failure and an empty string is returned, so
  // the test carries on and its comparison fails instead of the test crashing.
  std::optional<std::string> bytes = Utf8ToCp932(utf8);
  EXPECT_TRUE(bytes) << utf8;
  return bytes.value_or("");
}

TEST_F(ConfigurationCheckTest, AFreshMainUnitIsClean) {
  CheckReport report = CheckConfiguration(engine());
  // gtest only evaluates the streamed message when the expectation fails, so front() is called
  // only when there is at least one finding.
  EXPECT_TRUE(report.findings.empty()) << FindingLine(report.findings.front());
  EXPECT_EQ(SummaryLine(report), "0 errors, 0 warnings");
  EXPECT_EQ(DialogSummaryLine(report), Cp932("エラー 0 件、警告 0 件"));
}

TEST_F(ConfigurationCheckTest, EachRuleTripsOnItsFixtureAndNotOnTheSoundOne) {
  using T = ConfigurationCheckTest;
  const RuleCase cases[] = {
      {"button to an empty entry", [](T& t) { t.BookButton(101, 3, 42); }, "book-button-empty",
       "error 0030 101/03: 短縮番号 0042 は登録されていません。電話帳に登録するか、ボタンの割付を"
       "変えてください。 [book-button-empty]"},
      {"layer button to an empty entry", [](T& t) { t.BookLayerButton(205, 2, 5, 7); },
       "book-button-empty",
       "error layer 205/2/05: 短縮番号 0007 は登録されていません。電話帳に登録するか、ボタンの割付"
       "を変えてください。 [book-button-empty]"},
      {"button to an entry with a name and no number",
       [](T& t) {
         t.Book(42, "", "8", "16");
         t.BookButton(101, 3, 42);
       },
       "book-button-empty",
       "error 0030 101/03: 短縮番号 0042 に電話番号がありません。電話番号を登録するか、ボタンの割付"
       "を変えてください。 [book-button-empty]"},
      {"button to an entry beyond the compact book",
       [](T& t) {
         // With system_size 2 the book runs from 0000 to 0989, as the expected message says, so
         // entry 995 lies beyond it.
         t.data().system_size = 2;
         t.BookButton(101, 3, 995);
       },
       "book-button-empty",
       "error 0030 101/03: 短縮番号 0995 はありません (電話帳は 0000～0989)。登録のある短縮番号を"
       "割り付けてください。 [book-button-empty]"},
      {"button to an entry for any extension",
       [](T& t) {
         t.Book(42, "0312345678", "8", "16");
         t.BookButton(101, 3, 42);
       },
       nullptr, nullptr},
      {"button to an entry without a use",
       [](T& t) {
         t.Book(42, "0312345678", "0", "16");
         t.BookButton(101, 3, 42);
       },
       "book-button-use",
       "error 0030 101/03: 短縮番号 0042 の用途が「0」です。用途を設定してください。 "
       "[book-button-use]",
       "book-use-missing"},
      {"button to another extension's own entry",
       [](T& t) {
         // A use of "102" makes the entry belong to extension 102 alone, so a button on extension
         // 101 cannot dial it.
         t.Book(42, "0312345678", "102", "01");
         t.BookButton(101, 3, 42);
       },
       "book-button-use",
       "error 0030 101/03: 短縮番号 0042 は内線 102 専用です (用途「102」)。内線 101 のボタンからは"
       "発信できません。ボタンの割付を変えてください。 [book-button-use]"},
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
       "error 0030 101/03: 短縮番号 0042 の用途は内線グループ 3 ですが、内線 101 は内線グループ 1 "
       "です (120)。用途かボタンの割付を変えてください。 [book-button-use]"},
      {"button to a group's entry on an extension without a class",
       [](T& t) {
         t.NoClass(101);
         t.Group(103, 6, 3);
         t.Book(42, "0312345678", "3", "01");
         t.BookButton(101, 3, 42);
       },
       "book-button-use",
       "error 0030 101/03: 短縮番号 0042 の用途は内線グループ 3 ですが、内線 101 はどの内線グループ"
       "にも入っていません (120)。用途かボタンの割付を変えてください。 [book-button-use]"},
      {"button to an entry of its own extension group",
       [](T& t) {
         t.GroupOf101(3);
         t.Book(42, "0312345678", "3", "01");
         t.BookButton(101, 3, 42);
       },
       nullptr, nullptr},
      {"a one-touch button to an extension whose number was freed",
       [](T& t) {
         // The case name says these keys free extension 104's number, which leaves the one-touch
         // button's target with no number.
         t.Keys("*0082999104#");
         t.OneTouchButton(101, 7, 104);
       },
       "button-extension-unnumbered",
       "warning 0030 101/07: ボタンの相手の内線 104 に内線番号がありません (0082)。内線番号を設定"
       "するか、ボタンの割付を変えてください。 [button-extension-unnumbered]"},
      {"a one-touch button to a numbered extension", [](T& t) { t.OneTouchButton(101, 7, 104); },
       nullptr, nullptr},
      {"two entries with one number",
       [](T& t) {
         t.Book(3, "0312345678", "8", "16");
         t.Book(10, "0312345678", "8", "16");
       },
       "book-duplicate-number",
       "warning speed-dial 0010: 短縮番号 0003 と 0010 に同じ電話番号 0312345678 が登録されて"
       "います。確認してください。 [book-duplicate-number]"},
      {"use 2 with group 20",
       [](T& t) {
         t.GroupOf101(2);
         t.Book(5, "0312345678", "2", "20");
       },
       "book-group-range",
       "error speed-dial 0005: 短縮番号 0005 は用途「2」で短縮G「20」です。用途「1～7」の短縮Gは"
       "「01～15」を設定してください。 [book-group-range]"},
      {"use 8 with group 03", [](T& t) { t.Book(5, "0312345678", "8", "03"); }, "book-group-range",
       "error speed-dial 0005: 短縮番号 0005 は用途「8」で短縮G「03」です。用途「8」の短縮Gは"
       "「16～30」を設定してください。 [book-group-range]"},
      {"a number without a use", [](T& t) { t.Book(9, "0312345678", "0", "01"); },
       "book-use-missing",
       "warning speed-dial 0009: 短縮番号 0009 は電話番号がありますが用途が「0」のため、どの内線"
       "からも発信できません。用途を設定してください。 [book-use-missing]"},
      {"a use without a number", [](T& t) { t.Book(9, "", "3", "01"); }, nullptr, nullptr},
      {"an extension group nobody is in", [](T& t) { t.Book(9, "0312345678", "4", "05"); },
       "book-use-empty-group",
       "warning speed-dial 0009: 短縮番号 0009 の用途は内線グループ 4 ですが、この内線グループに"
       "入っている内線がありません (120)。用途を変えるか、内線をこの内線グループに入れてください。 "
       "[book-use-empty-group]"},
      {"a trunk group without a line", [](T& t) { t.Book(9, "0312345678", "8", "16", 2); },
       "book-trunk-no-line",
       "warning speed-dial 0009: 短縮番号 0009 の外線G 2 には外線が入っていません (110, 117)。外線"
       "を入れるか、外線Gを変えてください。 [book-trunk-no-line]"},
      {"a trunk group with a line",
       [](T& t) {
         t.Book(9, "0312345678", "8", "16", 2);
         // Per the case name, these keys put a line into trunk group 2, which clears the "no line"
         // warning of the case before.
         t.Keys("*11048#21#");
       },
       nullptr, nullptr},
      {"a group number nobody joins", [](T& t) { t.Keys("*954203#605#"); }, "group-no-members",
       "warning 9542 03: クラス 03 のグループ 605 に入っている内線がありません (707, "
       "9158)。このグループに"
       "内線を入れるか、クラスのグループを変えてください。 "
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
       "error 0082 101: 内線 101 (番号 7001) と 特番 700 (番号 700) は先頭が同じため、長いほうの"
       "番号はダイヤルできません。どちらかの番号を変えてください。 [number-collision]"},
      {"a group number the same as an entry of a dial list",
       [](T& t) {
         for (auto* number : {t.data().numbering.group_numbers[0],        // group 601
                              t.data().numbering.second_dial_list[2]}) {  // list 2, entry 3
           number[0] = 0x59;                                              // "5999"
           number[1] = 0x99;
         }
       },
       "number-collision",
       "error 0082 601: グループ 601 (番号 5999) と 番号リスト2 の 3 番 (番号 5999) は同じ番号"
       "です。どちらかの番号を変えてください。 [number-collision]"},
      {"a renumbered extension", [](T& t) { t.Keys("*0082101199#"); }, nullptr, nullptr},
      {"a mask with a hole", [](T& t) { t.Keys("*94001255000255000#"); }, "lan-mask",
       "error 9400 1: サブネットマスク 255.0.255.0 が正しくありません。先頭から 1 のビットが続き、"
       "その後は 0 だけのマスクを設定してください。 [lan-mask]"},
      {"the broadcast address as the unit's",
       [](T& t) {
         t.Keys("*94001255255255128#");
         t.Keys("*94000192168001127#");
       },
       "lan-address-host",
       "error 9400 0: 主装置の IPアドレス 192.168.1.127 は、ネットワーク "
       "192.168.1.0/255.255.255.128 のブロードキャストアドレスです。ほかのアドレスを設定して"
       "ください。 [lan-address-host]"},
      {"a gateway in another network", [](T& t) { t.Keys("*94002192168002001#"); }, "lan-gateway",
       "error 9400 2: デフォルトゲートウェイ 192.168.2.1 は、主装置の IPアドレス 192.168.1.10 の"
       "ネットワーク 192.168.1.0/255.255.255.0 の外にあります。ネットワーク内のアドレスを設定して"
       "ください。 [lan-gateway]"},
      {"the network's own address as the gateway",
       [](T& t) {
         // This slot is the one reported as 9400 2, the default gateway; the raw write stores the
         // network's own address, which the keys do not allow.
         t.Address(kUnitAddressSlot + 2, {192, 168, 1, 0});
       },
       "lan-gateway",
       "error 9400 2: デフォルトゲートウェイ 192.168.1.0 は、ネットワーク "
       "192.168.1.0/255.255.255.0 のネットワークアドレスです。ほかのアドレスを設定してください。 "
       "[lan-gateway]"},
      {"a terminal in another network", [](T& t) { t.Keys("*9600102010000000005#"); },
       "lan-terminal-outside",
       "warning 9600 102: 内線 102 の IPアドレス 10.0.0.5 は、主装置のネットワーク "
       "192.168.1.0/255.255.255.0 の外にあります。ネットワーク内のアドレスを設定してください。 "
       "[lan-terminal-outside]"},
      {"a terminal on the network's broadcast address",
       [](T& t) {
         // Terminal addresses are indexed by extension position, counting from 0, after
         // kTerminalAddressSlot.
         t.Address(kTerminalAddressSlot + PositionOfExtension(102) - 1, {192, 168, 1, 255});
       },
       "lan-terminal-outside",
       "warning 9600 102: 内線 102 の IPアドレス 192.168.1.255 は、主装置のネットワーク "
       "192.168.1.0/255.255.255.0 のブロードキャストアドレスです。ほかのアドレスを設定して"
       "ください。 [lan-terminal-outside]"},
      {"a terminal in the unit's network", [](T& t) { t.Keys("*9600102192168001050#"); }, nullptr,
       nullptr},
  };
  std::set<std::string> tripped;
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from freshly initialised data, so the faults of earlier cases do not carry
    // over.
    SystemInitialise(data());
    c.setup(*this);
    CheckReport report = CheckConfiguration(engine());
    std::vector<std::string> lines;
    for (const CheckFinding& finding : report.findings) {
      // Only the case's own finding should remain once the `also` rule is removed; any other
      // finding makes the count check below fail.
      if (c.also == nullptr || finding.rule != c.also) lines.push_back(FindingLine(finding));
    }
    if (c.rule == nullptr) {
      EXPECT_TRUE(lines.empty()) << Cp932ToUtf8(lines.front());
      continue;
    }
    // Anything other than exactly one finding fails the case; the last line found is shown to help
    // diagnose it.
    if (lines.size() != 1) {
      ADD_FAILURE() << lines.size()
                    << " findings: " << (lines.empty() ? "" : Cp932ToUtf8(lines.back()));
      continue;
    }
    std::string named = Cp932(c.line);
    // The command is the second word of the line. In "error 0030 101/03: ..." it is "0030", and
    // its name is put in brackets before the first ": ", as the command line prints it. A command
    // with no name, such as speed-dial, is left as it is.
    size_t command = named.find(' ') + 1;
    std::string_view name = CommandName(named.substr(command, named.find(' ', command) - command));
    if (!name.empty()) named.insert(named.find(": "), " (" + std::string(name) + ")");
    EXPECT_EQ(lines[0], named) << Cp932ToUtf8(lines[0]);
    // This reads the unfiltered findings, so in a case with `also` the case's own rule must come
    // before the `also` rule in report order.
    EXPECT_EQ(report.findings[0].rule, c.rule);
    if (c.also != nullptr) {
      EXPECT_EQ(report.findings.size(), 2u) << c.also << " not found";
    }
    tripped.insert(c.rule);
  }
  // Every rule of the table has a case that trips it.
  for (const CheckRule& rule : CheckRules()) {
    // A rule with no tripping case in the table fails this test, so a new rule needs a new row in
    // the table.
    EXPECT_TRUE(tripped.count(std::string(rule.id))) << rule.id << " has no tripping case";
  }
}

TEST_F(ConfigurationCheckTest, CheckingChangesNothing) {
  Book(42, "0312345678", "102", "01", 3);
  BookButton(101, 3, 42);
  Keys("*954203#605#");
  // A full copy of the system data taken before the check runs.
  auto before = std::make_unique<SystemData>(data());
  CheckConfiguration(engine());
  // The terminals' display lines are the engine's scratch; the configuration must not move.
  EXPECT_EQ(std::memcmp(&before->port_table, &data().port_table,
                        offsetof(SystemData, terminals) - offsetof(SystemData, port_table)),
            0);
}

// The set-ups run in a different order from the findings: findings come in rule order, not in the
// order the faults were planted.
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

// The dialog form puts the Japanese level word first and the command's name in brackets where it
// has one, and it drops the "[rule]" tag.
TEST_F(ConfigurationCheckTest, TheDialogLinesGiveTheLevelAndTheCountInJapanese) {
  BookButton(101, 3, 42);            // error
  Book(9, "0312345678", "0", "01");  // warning
  CheckReport report = CheckConfiguration(engine());
  ASSERT_EQ(report.findings.size(), 2u);
  EXPECT_EQ(DialogFindingLine(report.findings[0]),
            Cp932("エラー 0030 101/03 (ボタン機能の割付): 短縮番号 0042 は登録されていません。"
                  "電話帳に登録するか、ボタンの割付を変えてください。"));
  EXPECT_EQ(DialogFindingLine(report.findings[1]),
            Cp932("警告 speed-dial 0009: 短縮番号 0009 は電話番号がありますが用途が「0」のため、"
                  "どの内線からも発信できません。用途を設定してください。"));
  EXPECT_EQ(DialogSummaryLine(report), Cp932("エラー 1 件、警告 1 件"));
}

// The message is CP932 (a 0x5C trail byte in "表" among it): JSON gives it in UTF-8, the page's
// script as it stands, each escaped for its reader.
TEST(ConfigurationReport, JsonAndPageScriptEscapeWhatTheirReadersWouldMisread) {
  // A report built by hand, with no engine: its message holds a quote, a backslash, "</script>"
  // and a newline.
  CheckReport report;
  report.findings.push_back(
      {CheckLevel::kWarning, "r", "0030", "101/03", Cp932("表 a \"quoted\" \\ </script>\nline")});
  EXPECT_EQ(ReportJson(report),
            "[\n  {\"level\": \"warning\", \"rule\": \"r\", \"command\": \"0030\", \"address\": "
            "\"101/03\", \"name\": \"ボタン機能の割付\", \"message\": \"表 a \\\"quoted\\\" \\\\ "
            "</script>\\u000aline\"}\n]\n");
  // The script form stays in CP932: "<", ">" and the newline become \x3C, \x3E and \x0A, so the
  // text cannot close the page's script tag. Lines end in CRLF.
  EXPECT_EQ(
      CheckReportScript(report),
      Cp932("var z7Findings = [\r\n[\"warning\",\"r\",\"0030\",\"101/03\",\"表 a "
            "\\\"quoted\\\" \\\\ \\x3C/script\\x3E\\x0Aline\",\"ボタン機能の割付\",\"警告\"]];"
            "\r\nvar z7CheckSummary = \"エラー 0 件、警告 1 件\";\r\n"));
  // A report with no findings gives an empty JSON array.
  EXPECT_EQ(ReportJson(CheckReport{}), "[]\n");
}

}  // namespace
}  // namespace z7
