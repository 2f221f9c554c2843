#include "bridge/form_decoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../engine/engine_fixture.h"
#include "bridge/button_fields.h"
#include "bridge/form_values.h"
#include "bridge/normalize.h"
#include "datafiles/phone_book_entry.h"
#include "engine/numbering.h"
#include "platform/text.h"

namespace z7 {
namespace {

class FormDecoderTest : public EngineTest {
 protected:
  uint32_t Decode(std::string_view body) { return DecodeForm(state, body); }
  std::string Show(std::string_view keys) { return Run(keys); }
  const uint8_t* EditEntry(int index) {
    return data().phone_book_edit_copy + static_cast<size_t>(index) * kPhoneBookEntrySize;
  }
};

TEST(FormValueTest, DecodesUpToTheStopSetOfItsKind) {
  struct Case {
    std::string_view raw;
    StopSet stop_set;
    std::string_view decoded;
  } cases[] = {
      {"12%33", StopSet::kCommandData, "123"},
      {"1+2", StopSet::kCommandData, "1 2"},
      {"1%2B2", StopSet::kCommandData, "1"},  // a decoded "+" ends command data
      {"1%252", StopSet::kCommandData, "1"},  // so does a decoded "%"
      // In names and other values they are characters: a page posted back as it was shown
      // keeps "=ABC", "AB=1" and "A&B%+ C".
      {"%3DABC", StopSet::kName, "=ABC"},
      {"AB%3D1", StopSet::kName, "AB=1"},
      {"A%26B%25%2B+C", StopSet::kName, "A&B%+ C"},
      {"1%2B2", StopSet::kGeneral, "1+2"},
      {"a=b", StopSet::kName, "a"},         // an "=" the browser did not escape is not a value's
      {"1%2", StopSet::kGeneral, "1"},      // a "%" without two hex digits
      {"a@b", StopSet::kCommandData, "a"},  // "@" ends command data only
      {"a@b", StopSet::kGeneral, "a@b"},
      {"a,b", StopSet::kName, "a"},
      {"a,b", StopSet::kGeneral, "a,b"},
      {"a%09b", StopSet::kGeneral, "a\tb"},
      {"a%09b", StopSet::kName, "a"},
      {"a%00b", StopSet::kGeneral, "a"},
      {"%83%5C", StopSet::kName, "\x83\x5C"},  // the trail byte 0x5C stays
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeFormValue(c.raw, c.stop_set), c.decoded) << c.raw;
  }
}

TEST(FormValueTest, NameStopsAtAnEscapeAfterTwentyPieces) {
  std::string raw;
  for (int i = 0; i < 10; ++i) raw += "a+";  // 20 pieces
  std::string decoded;
  for (int i = 0; i < 10; ++i) decoded += "a ";
  EXPECT_EQ(DecodeFormValue(raw + "b%41", StopSet::kName), decoded + "b");
  EXPECT_EQ(DecodeFormValue(raw + "b%41", StopSet::kGeneral), decoded + "bA");
}

TEST(FormValueTest, TrimToFieldNeverEndsInHalfACharacter) {
  std::string nineteen_and_lead = std::string(19, 'a') + "\x88\x9F";
  EXPECT_EQ(TrimToField(nineteen_and_lead, 20), std::string(19, 'a'));
  std::string two_wide = std::string(18, 'a') + "\x88\x9F";  // both bytes in the lead range
  EXPECT_EQ(TrimToField(two_wide, 20), two_wide);
  std::string ends_in_trail = std::string(18, 'a') + "\x83\x5C";
  EXPECT_EQ(TrimToField(ends_in_trail, 20), ends_in_trail);
}

TEST_F(FormDecoderTest, CommandPageRunsEachCommandAndRecordsFailures) {
  struct Case {
    const char* body;
    uint32_t mask;
    const char* shown;  // "*0082101#" afterwards
  } cases[] = {
      {"cmd=0082*101-202.", 0, "0082=101-202c"},
      // One command a line, as the text box posts it: the line breaks only set them apart.
      {"cmd=0082*101-203.%0D%0A0082*101-202.%0D%0A", 0, "0082=101-202c"},
      {"cmd=+%20%09%0a0082*101-202.", 0, "0082=101-202c"},
      {"cmd=0082*101-202.0082*101202.", 1, "0082=101-202c"},  // no "-" before the data field
      {"cmd=0082*101202.0082*101-202.", 2, "0082=101-202c"},
      {"cmd=0082*101-5", 0, "0082=101-101c"},       // unfinished: nothing run, nothing recorded
      {"cmd=0082*101_5.", 1, "0082=101-101c"},      // "_" may not end the last address field
      {"cmd=0082*1011-5.", 1, "0082=101-101c"},     // an address field of four digits
      {"cmd=0082*101-12345.", 1, "0082=101-101c"},  // a data field of five digits
      {"cmd=0082*101-202.&h0002=0", 0, "0082=101-202c"},
      {"cmd=9999*1.0082*101-202.", 2, "0082=101-202c"},          // a number without fields fails
      {"cmd=0082*101-202-6.0082*101-204.", 2, "0082=101-204c"},  // a field too many
      {"cmd=0082*101-202&cmd=0082*101-203.", 0, "0082=101-203c"},
  };
  for (const Case& c : cases) {
    SetUp();
    EXPECT_EQ(Decode(c.body), c.mask) << c.body;
    EXPECT_EQ(state.bridge().command_error_mask, c.mask) << c.body;
    EXPECT_EQ(Show("*0082101#"), c.shown) << c.body;
  }
}

TEST_F(FormDecoderTest, CommandPageFailsACommandPastItsLengthLimit) {
  std::string long_command = "cmd=0089*01-" + std::string(60, '1') + ".0082*101-202.";
  EXPECT_EQ(Decode(long_command), 2u);
  EXPECT_EQ(Show("*0082101#"), "0082=101-202c");
}

TEST_F(FormDecoderTest, ErrorMaskKeepsAnEarlyFailurePastThirtyTwoCommands) {
  std::string body = "cmd=0082*101202.";  // fails
  for (int i = 0; i < 40; ++i) body += "0002*0.";
  uint32_t mask = Decode(body);
  EXPECT_EQ(mask & 0x80000000u, 0x80000000u);
  EXPECT_EQ(mask & 0x7FFFFFFFu, 0u);
}

TEST_F(FormDecoderTest, CommandFieldsRunTheirCommand) {
  struct Case {
    const char* body;
    const char* keys;
    const char* shown;
  } cases[] = {
      {"h0002=0", "*0002#", "0002=0c"},
      {"h0002=", "*0002#", "0002=1c"},           // empty: nothing runs
      {"h0002=0&h0002=1", "*0002#", "0002=1c"},  // the later of two equal names
      {"h0001_1=123", "*00011#", "0001=1-123c"},
      {"h0001_1=1234", "*00011#", "0001=1-000c"},  // longer than the field: refused
      {"h0082_101=202", "*0082101#", "0082=101-202c"},
      {"h0082_101=20%32", "*0082101#", "0082=101-202c"},
      {"h0082_101=12345678901234567", "*0082101#", "0082=101-101c"},
      {"h0082_1=202&h0082_101=203", "*0082101#", "0082=101-203c"},  // not the same name
      {"hx=1&h0002=0", "*0002#", "0002=0c"},
      {"zz=1&h0002=0", "*0002#", "0002=0c"},
  };
  for (const Case& c : cases) {
    SetUp();
    EXPECT_EQ(Decode(c.body), 0u) << c.body;
    EXPECT_EQ(Show(c.keys), c.shown) << c.body;
  }
}

TEST_F(FormDecoderTest, EntryRunsOnlyWhenEveryFieldIsThere) {
  struct Case {
    const char* body;
    const char* shown;  // "*00702#"
  } cases[] = {
      {"h0070_2n1=11&h0070_2n2=02&h0070_2n3=03", "0070=2-11,02,03c"},
      {"h0070_2n3=03&h0070_2n1=11&h0070_2n2=02", "0070=2-11,02,03c"},
      {"h0070_2n1=11&h0070_2n2=02", "0070=2-00,00,00c"},                // a field missing
      {"h0070_2n1=11&h0070_2n2=2&h0070_2n3=03", "0070=2-00,00,00c"},    // a value too short
      {"h0070_2n1=11&h0070_2n2=02&h0070_2n3=003", "0070=2-00,00,00c"},  // too long
      {"h0070_2n1=11&xh0070_2n2=02&h0070_2n3=03", "0070=2-00,00,00c"},  // only at field starts
      // Two entries listed field by field.
      {"h0070_2n1=11&h0070_1n1=21&h0070_2n2=02&h0070_1n2=02&h0070_2n3=03&h0070_1n3=03",
       "0070=2-11,02,03c"},
  };
  for (const Case& c : cases) {
    SetUp();
    Decode(c.body);
    EXPECT_EQ(Show("*00702#"), c.shown) << c.body;
  }
  Decode("h0070_1n1=11&h0070_1n2=02&h0070_1n3=03&h0070_2n1=21&h0070_2n2=04&h0070_2n3=05&h0002=0");
  EXPECT_EQ(Show("*00702#"), "0070=2-21,04,05c");
  EXPECT_EQ(Show("*0002#"), "0002=0c");
  // No file carries entry 1: the pages never post it, and a post of it is ignored.
  EXPECT_EQ(Show("*00701#"), "0070=1-00,00,00c");
  // 0097: field 2 takes 0-2 digits. Empty, it ends the entry; one digit with a field after it
  // cannot be keyed apart from the next value, so nothing runs.
  std::string factory = Show("*00970111#");
  Decode("h0097_01_1_1n1=02&h0097_01_1_1n2=1&h0097_01_1_1n3=2");
  EXPECT_EQ(Show("*00970111#"), factory);
  Decode("h0097_01_1_1n1=02&h0097_01_1_1n2=&h0097_01_1_1n3=");
  EXPECT_EQ(Show("*00970111#"), "0097=01,1,1-02c");
  Decode("h0097_01_1_1n1=03&h0097_01_1_1n2=05&h0097_01_1_1n3=12");
  EXPECT_EQ(Show("*00970111#"), "0097=01,1,1-03,05,12c");
}

TEST_F(FormDecoderTest, PhoneBookEntryGoesToTheEditCopyThroughTheChecks) {
  Decode(
      "m070_0012n1=0312345678&m070_0012n2=%83%5C%83%5C&m070_0012n3=abc&m070_0012n4=1"
      "&m070_0012n5=02&m070_0012n6=3");
  SpeedDialText text = ReadSpeedDialEntry(EditEntry(12));
  EXPECT_EQ(text.number, "0312345678");
  EXPECT_EQ(text.name, "\x83\x5C\x83\x5C");
  EXPECT_EQ(text.reading, "abc");
  EXPECT_EQ(text.use, "1");
  EXPECT_EQ(text.group, "02");
  EXPECT_EQ(text.trunk, '3');
  // A number without a use raises the use check.
  Decode("m070_0013n1=0311&m070_0013n2=&m070_0013n3=&m070_0013n4=0&m070_0013n5=&m070_0013n6=0");
  EXPECT_TRUE(state.phone_book().checks.missing_use.raised);
  EXPECT_EQ(state.phone_book().checks.missing_use.entry, 13);
  // Two entries of one number are listed; the next submission starts with an empty list.
  Decode(
      "m070_0014n1=0312345678&m070_0014n2=&m070_0014n3=&m070_0014n4=2&m070_0014n5=01"
      "&m070_0014n6=0");
  ASSERT_EQ(state.phone_book().checks.duplicates.size(), 1u);
  EXPECT_EQ(state.phone_book().checks.duplicates[0], std::make_pair(12, 14));
  Decode("h0002=0");
  EXPECT_TRUE(state.phone_book().checks.duplicates.empty());
}

TEST_F(FormDecoderTest, PhoneBookValueThatDoesNotFitLeavesTheEntryAlone) {
  std::string whole =
      "m070_0012n1=0312&m070_0012n2=A&m070_0012n3=B&m070_0012n4=1&m070_0012n5=02"
      "&m070_0012n6=3";
  Decode(whole);
  std::vector<uint8_t> before(EditEntry(12), EditEntry(12) + kPhoneBookEntrySize);
  for (const char* body : {
           "m070_0012n1=0312345678901234567890123&m070_0012n2=X&m070_0012n3=B&m070_0012n4=1"
           "&m070_0012n5=02&m070_0012n6=3",  // 25 dial characters
           "m070_0012n1=0312&m070_0012n2=X&m070_0012n3=B&m070_0012n4=1001&m070_0012n5=02"
           "&m070_0012n6=3",  // a use of four digits
           "m070_0012n1=0312&m070_0012n2=X&m070_0012n3=B&m070_0012n4=1&m070_0012n5=02"
           "&m070_0012n6=256",  // a trunk group past one byte
           "m070_0012n1=0312&m070_0012n2=X&m070_0012n3=B&m070_0012n4=1&m070_0012n5=021"
           "&m070_0012n6=3",  // a speed-dial group of three characters
           "m070_0012n1=0312&m070_0012n2=X&m070_0012n3=B&m070_0012n4=1&m070_0012n5=02",
       }) {
    Decode(body);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), EditEntry(12))) << body;
  }
}

TEST_F(FormDecoderTest, ExtensionNamesComeOnlyFromTheirOwnFields) {
  EntryRecord record{};
  std::memcpy(record.data() + kEntryNameOffset, "OLD", 3);
  std::memcpy(record.data() + kEntryReadingOffset, "OLDR", 4);
  ASSERT_TRUE(SetExtensionEntry(data(), 0, 101, record));
  auto name_of = [&](int number) {
    EntryRecord read{};
    GetExtensionEntry(engine(), 0, number, read);
    return std::string(FieldText(read.data() + kEntryNameOffset, kEntryTextLimit)) + "/" +
           std::string(FieldText(read.data() + kEntryReadingOffset, kEntryTextLimit));
  };
  // A memory item and an incomplete group leave the name alone.
  Decode("m085_01=X&m072_101n2=NEW&m072_101n3=NR");
  EXPECT_EQ(name_of(101), "OLD/OLDR");
  Decode("m072_101n1=101&m072_101n2=NEW%2CX&m072_101n3=NR");
  EXPECT_EQ(name_of(101), "NEW/NR");
  // A name field alone changes the name and keeps the reading; it is cut at ten bytes without
  // splitting a character.
  Decode("t101n1=&t101n2=ABCDEFGHI%88%9F&t101n3=");
  EXPECT_EQ(name_of(101), "ABCDEFGHI/NR");
}

TEST_F(FormDecoderTest, ButtonFieldsGoThroughTheButtonWriter) {
  int position = PositionOfExtension(101);
  auto extension_button = [&](int button) {
    const uint8_t* bytes = ExtensionRowOf(data(), position).buttons[button - 1];
    return std::pair<int, int>(bytes[0], bytes[1]);
  };
  auto layer_button = [&](int layer, int button) {
    const uint8_t* bytes = data().layer_buttons[position - 1][layer - 1][button - 1];
    return std::pair<int, int>(bytes[0], bytes[1]);
  };
  Decode("i92_101_05n1=label&i92_101_05n2=F&i92_101_05n3=102");
  EXPECT_EQ(extension_button(5), std::make_pair(0x0A, PositionOfExtension(102)));
  std::pair<int, int> before = extension_button(6);
  Decode("i92_101_06n2=&i92_101_06n3=103");  // no letter: unchanged
  EXPECT_EQ(extension_button(6), before);
  Decode("i92_101_06n2=F&i92_101_06n3=10");  // too few argument characters
  EXPECT_EQ(extension_button(6), before);
  Decode("i14_101_02_3n2=B_1A");
  EXPECT_EQ(layer_button(3, 2), std::make_pair(0x0C, 0x1A));
  Decode("i14_101_02_3n2=A_");  // A clears a layer button to 0, 0
  EXPECT_EQ(layer_button(3, 2), std::make_pair(0x00, 0x00));
  Decode("i14_101_02_3n2=B_1A0000");  // not a code: refused, not cut
  EXPECT_EQ(layer_button(3, 2), std::make_pair(0x00, 0x00));
  Decode("i14_101_02_3n1=B_1A&i77_101_02_3n2=B_1A&i14_101_2_3n2=B_1A");  // label, kind, form
  EXPECT_EQ(layer_button(3, 2), std::make_pair(0x00, 0x00));
}

// An entry started by a field past its command's own fields (posted by hand, not by a page) is
// refused naming a field the entry has, with that field's value, and reads nothing past them.
TEST_F(FormDecoderTest, AnEntryStartedPastItsFieldsIsRefusedNamingOneOfThem) {
  Decode("h617n2=h7&h617n1=2=");
  const std::vector<Refusal>& refused = state.bridge().refusals.list;
  ASSERT_FALSE(refused.empty());
  for (const Refusal& refusal : refused) {
    SCOPED_TRACE(RefusalText(refusal));
    EXPECT_EQ(refusal.name, "h617n1");
    EXPECT_EQ(refusal.item, 1);
  }
}

TEST_F(FormDecoderTest, EveryLetterAButtonPageShowsIsTakenBackOrNamedAsRefused) {
  // The page shows B, E and I-L with fewer than three argument characters; posted back, or typed
  // in, they are stored. What the writer does not take keeps the button and is named.
  int position = PositionOfExtension(102);
  auto button = [&](int number) {
    const uint8_t* bytes = ExtensionRowOf(data(), position).buttons[number - 1];
    return std::pair<int, int>(bytes[0], bytes[1]);
  };
  struct Case {
    const char* letter;
    const char* argument;
    std::pair<int, int> stored;  // {-1, -1}: the button keeps its value
    const char* reason;          // in the refusal (UTF-8), or nullptr when stored
  } cases[] = {
      {"B", "03", {0x0C, 0x03}, nullptr},
      {"B", "0A", {0x0C, 0x0A}, nullptr},
      {"E", "5", {0x0F, 5}, nullptr},
      {"I", "07", {0x1E, 7}, nullptr},
      {"L", "12", {0x4E, 12}, nullptr},
      {"C", "1FF", {0x1C, 0xFF}, nullptr},
      {"F", "103", {0x0A, PositionOfExtension(103)}, nullptr},
      {"F", "10", {-1, -1}, "引数"},
      {"B", "", {-1, -1}, "引数"},
      {"F", "109", {-1, -1}, "101-108"},
      {"Q", "123", {-1, -1}, "機能記号"},
      {"0", "0042", {-1, -1}, "電話帳"},
  };
  for (const Case& c : cases) {
    Decode("i92_102_03n2=F&i92_102_03n3=101");  // a known value to start from
    ASSERT_EQ(button(3), std::make_pair(0x0A, PositionOfExtension(101)));
    Decode(std::string("i92_102_03n1=x&i92_102_03n2=") + c.letter + "&i92_102_03n3=" + c.argument);
    const std::vector<Refusal>& refused = state.bridge().refusals.list;
    std::string label = std::string(c.letter) + "," + c.argument;
    if (c.reason == nullptr) {
      EXPECT_EQ(button(3), c.stored) << label;
      EXPECT_TRUE(refused.empty()) << label << ": " << RefusalText(refused.front());
      continue;
    }
    EXPECT_EQ(button(3), std::make_pair(0x0A, PositionOfExtension(101))) << label;
    ASSERT_EQ(refused.size(), 1u) << label;
    EXPECT_EQ(refused[0].name, "i92_102_03n2") << label;
    EXPECT_EQ(refused[0].address, "102-03") << label;
    EXPECT_NE(Cp932ToUtf8(refused[0].reason).find(c.reason), std::string::npos)
        << label << ": " << Cp932ToUtf8(refused[0].reason);
  }
  // Posted back as the page shows it, a button the writer no longer takes is not the installer's
  // edit: nothing is named.
  uint8_t* stored = ExtensionRowOf(data(), position).buttons[2];
  stored[0] = 0xC0;  // phone-book entry 0042, which is empty
  stored[1] = 42;
  std::vector<std::string> shown = ReadButtonValues(data(), "i92_102_03n1");
  ASSERT_EQ(shown[2], "0042");
  Decode("i92_102_03n2=" + shown[1] + "&i92_102_03n3=" + shown[2]);
  EXPECT_TRUE(state.bridge().refusals.list.empty());
  EXPECT_EQ(button(3), std::make_pair(0xC0, 42));
  Decode("i14_102_02_3n2=B_1A0000");  // over five characters: refused whole, and named
  ASSERT_EQ(state.bridge().refusals.list.size(), 1u);
  EXPECT_EQ(state.bridge().refusals.list[0].name, "i14_102_02_3n2");
}

}  // namespace
}  // namespace z7
