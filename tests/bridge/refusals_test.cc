#include "bridge/refusals.h"

#include <gtest/gtest.h>

#include <string>

#include "../engine/engine_fixture.h"
#include "bridge/form_decoder.h"
#include "platform/text.h"

namespace z7 {
namespace {

class RefusalTest : public EngineTest {
 protected:
  // The lines the decoder gives for a body, in UTF-8 for readable failures.
  std::vector<std::string> Refused(std::string_view body) {
    DecodeForm(state, body);
    std::vector<std::string> lines;
    for (const Refusal& refusal : state.bridge().refusals.list) {
      lines.push_back(refusal.name + " | " + Cp932ToUtf8(RefusalText(refusal)));
    }
    return lines;
  }
};

// Every refused field names its command, address, item, the value as typed and why, with the
// range the command takes where its checks give one; fields that were stored name nothing.
TEST_F(RefusalTest, EachRefusedFieldIsNamedWithItsValueAndReason) {
  struct Case {
    std::string_view body;
    std::vector<std::string> named;
  } cases[] = {
      {"h614_01_01n1=03&h614_01_01n2=77&h614_01_01n3=07",
       {"h614_01_01n2 | コマンド 614 アドレス 01-01 項目 2: 「77」 範囲外です (0-12)"}},
      // Too many digits for a field with a range: the range says more than the digits.
      {"h614_01_01n1=03&h614_01_01n2=100&h614_01_01n3=07",
       {"h614_01_01n2 | コマンド 614 アドレス 01-01 項目 2: 「100」 範囲外です (0-12)"}},
      {"h614_01_01n1=03&h614_01_01n2=1x&h614_01_01n3=07",
       {"h614_01_01n2 | コマンド 614 アドレス 01-01 項目 2: 「1x」 数字以外の文字があります"}},
      {"h614_01_01n1=3&h614_01_01n2=05&h614_01_01n3=07",
       {"h614_01_01n1 | コマンド 614 アドレス 01-01 項目 1: 「3」 桁数が足りません (2桁以上)"}},
      {"h0082_101=12345",
       {"h0082_101 | コマンド 0082 アドレス 101 項目 -: 「12345」 桁数が多すぎます (4桁まで)"}},
      // Stored values, and an entity left empty on the page, name nothing.
      {"h614_01_01n1=03&h614_01_01n2=05&h614_01_01n3=07&h0082_101=202", {}},
      {"h614_01_02n1=&h614_01_02n2=&h614_01_02n3=", {}},
      // The command page names each refused command by its text; the good one between them
      // is stored and not named.
      {"cmd=614*16-01-03-05-07.0082*101-202.999*1.614*01-01-03-77-07.0082*1",
       {"cmd | 「614*16-01-03-05-07.」: このアドレスはありません (1-15)",
        "cmd | 「999*1.」: このコマンド番号はありません",
        "cmd | 「614*01-01-03-77-07.」: 範囲外です (0-12)",
        "cmd | 「0082*1」: 「.」で終わっていません"}},
      {"cmd=0082*101-202-3.0082*101_202.0082*1234567-1.",
       {"cmd | 「0082*101-202-3.」: 項目が多すぎます",
        "cmd | 「0082*101_202.」: アドレスの後は「-」で区切ります",
        "cmd | 「0082*1234567-1.」: 桁数が多すぎます (3桁まで)"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Refused(c.body), c.named) << c.body;
  }
}

TEST_F(RefusalTest, ARefusedValueLeavesTheStoredOneAndTheNextSubmissionStartsAfresh) {
  Refused("h614_01_01n1=03&h614_01_01n2=05&h614_01_01n3=07");
  EXPECT_EQ(Run("*6140101#"), "614=01,01-03,05,07c");
  EXPECT_EQ(Refused("h614_01_01n1=03&h614_01_01n2=77&h614_01_01n3=07").size(), 1u);
  EXPECT_EQ(Run("*6140101#"), "614=01,01-03,05,07c");
  EXPECT_TRUE(Refused("h0082_101=202").empty());
}

TEST_F(RefusalTest, TheCommandPageKeepsTheTextTypedLineEndsIncluded) {
  DecodeForm(state, "cmd=0082*101-202.%0D%0A0082*1+2.");
  EXPECT_EQ(state.bridge().refusals.command_text, "0082*101-202.\r\n0082*1 2.");
}

// The list follows the script of the page it answered, once; the command page after its
// redirect keeps it for the scripts whose address carries the mask.
TEST(RefusalScriptTest, IsAddedOnceToTheScriptOfTheAnsweredPage) {
  auto kept_for = [](std::string page, bool redirected) {
    SubmissionRefusals kept;
    kept.list.push_back({"h614_01_01n2", "614", "01-01", 2, "7\"7", "R"});
    kept.command_text = "0082*1.";
    kept.page = std::move(page);
    kept.redirected = redirected;
    return kept;
  };
  SubmissionRefusals kept = kept_for("06hosyu_04m", false);
  EXPECT_EQ(TakeRefusalScript(kept, "01hosyu_01m.js", std::nullopt), "");
  EXPECT_EQ(TakeRefusalScript(kept, "06hosyu_04m.js", std::nullopt), "") << "another page ended it";

  kept = kept_for("06hosyu_04m", false);
  std::string script = TakeRefusalScript(kept, "06hosyu_04m.js", std::nullopt);
  EXPECT_EQ(script.substr(0, 35), "\r\nvar arRefused=[[\"h614_01_01n2\",\"7");
  EXPECT_NE(script.find("7\\\"7"), std::string::npos) << script;
  EXPECT_EQ(script.find("arCommandText"), std::string::npos);
  EXPECT_EQ(TakeRefusalScript(kept, "06hosyu_04m.js", std::nullopt), "");

  kept = kept_for("command", true);
  EXPECT_EQ(TakeRefusalScript(kept, "30command_01m.js", std::nullopt), "");
  std::string command = TakeRefusalScript(kept, "30command_01m.js", "e1");
  EXPECT_NE(command.find("var arCommandText=\"0082*1.\";"), std::string::npos) << command;
  EXPECT_EQ(TakeRefusalScript(kept, "30command_01m.js", "e1"), command);
  EXPECT_EQ(TakeRefusalScript(kept, "01hosyu_01m.js", std::nullopt), "");
  EXPECT_EQ(TakeRefusalScript(kept, "30command_01m.js", "e1"), "");
}

}  // namespace
}  // namespace z7
