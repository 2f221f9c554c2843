#include "app/button_project.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "app/button_write_notes.h"
#include "app/tool_state.h"
#include "bridge/form_decoder.h"
#include "common/factory_state.h"
#include "common/temporary_folder.h"
#include "datafiles/button_files.h"
#include "datafiles/phone_book_entry.h"
#include "datafiles/user_information.h"
#include "engine/system_initialise.h"
#include "platform/text.h"

namespace z7 {
namespace {

std::tm Noon() {
  std::tm now{};
  now.tm_year = 2026 - 1900;
  now.tm_mon = 11;
  now.tm_mday = 15;
  now.tm_hour = 12;
  return now;
}

class ButtonProjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = temporary_.path();
    Initialise(state);
  }

  // As a menu run starts: the model of the main unit, its factory settings, no layer buttons.
  static void Initialise(ToolState& tool) {
    z7test::ResetToFactory(tool);
    EntryRecord record{};
    std::memcpy(record.data() + kEntryNumberOffset, "0312345678", 10);
    std::memcpy(record.data() + kEntryUseOffset, "102", 3);  // extension 102's own entry
    ASSERT_EQ(StoreSpeedDialEntry(tool.data(), tool.phone_book(), 42, record),
              StoreResult::kStored);
  }

  std::string Text(ToolState& tool) {
    std::string error;
    std::optional<std::string> text = MakeButtonSettingsText(tool, Noon(), error);
    EXPECT_TRUE(text.has_value()) << error;
    return text.value_or("");
  }

  std::string Path(const std::string& name) { return (folder_ / name).string(); }

  void Write(const std::string& name, std::string_view bytes) {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }

  ToolState state;
  z7test::TemporaryFolder temporary_{"z7-button-project-"};
  std::filesystem::path folder_;
};

void Set(SystemData& data, int extension, int button, ButtonBytes bytes) {
  uint8_t* b = data.extension_table[PositionOfExtension(extension) - 1].buttons[button - 1];
  b[0] = bytes.type;
  b[1] = bytes.argument;
}

TEST_F(ButtonProjectTest, ContainerLinesHaveTheirWidths) {
  std::string text = Text(state);
  EXPECT_TRUE(text.starts_with(
      "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<root>\r\n<CHECK>\r\n20261215\r\n"
      "</CHECK>\r\n<USER>\r\n"));
  EXPECT_TRUE(text.ends_with("</i14>\r\n</root>"));
  const size_t start = text.find("<i92>\r\n") + 7;
  const size_t end = text.find("</i92>\r\n<i14>\r\n");
  ASSERT_NE(end, std::string::npos);
  std::istringstream section(text.substr(start, end - start));
  std::vector<std::string> lines;
  for (std::string line; std::getline(section, line, '\n');) lines.push_back(line + "\n");
  ASSERT_EQ(lines.size(), 216u);
  EXPECT_EQ(Cp932ToUtf8(lines[0]), "101_01@B@01@外線01         ,\r\n");
  for (size_t n = 0; n + 1 < lines.size(); ++n) EXPECT_EQ(lines[n].size(), 30u) << lines[n];
  EXPECT_EQ(lines[215].size(), 29u);
  EXPECT_TRUE(lines[215].starts_with("106_36@"));
  EXPECT_NE(text.find("\r\n101_01_1@A_00@"), std::string::npos);
  EXPECT_NE(text.find("\r\n106_16_8@A_00@"), std::string::npos);
  EXPECT_EQ(text.find("106_16_8@A_00@" + Utf8ToCp932("登録なし").value() + ","), std::string::npos);
}

// Saved, loaded into a fresh state, saved again: the same file (the user information travels).
TEST_F(ButtonProjectTest, SaveLoadSaveGivesTheSameFile) {
  SystemData& data = state.data();
  Set(data, 101, 2, {0x9C, 0x32});
  Set(data, 102, 3, {0xC0, 42});  // the entry 102 may have
  Set(data, 103, 4, {0x0F, 12});
  Set(data, 104, 5, {0x0A, 8});
  data.button_fixed_marks[PositionOfExtension(105) - 1][6] = 1;
  uint8_t* layer = data.layer_buttons[PositionOfExtension(106) - 1][2][3];
  layer[0] = 0x2E;
  layer[1] = 9;
  StoreUserField(data.defaults.user_information, UserField::kUserName, "A&B <shop>");
  const std::string first = Text(state);
  std::string error;
  ASSERT_TRUE(SaveButtonSettingsFile(state, Path("a.z7d2"), error)) << error;

  ToolState other;
  Initialise(other);
  ASSERT_TRUE(LoadButtonSettingsFile(other, Path("a.z7d2"), error)) << error;
  EXPECT_TRUE(other.reading().notes.empty());
  EXPECT_EQ(Text(other), first);
}

// Every function key (letter E, key codes 0-20), on a one-touch button and on a layer button,
// comes back from the file as it was set: the key characters include the file's own markers.
TEST_F(ButtonProjectTest, EveryFunctionKeyComesBackFromTheFile) {
  SystemData& data = state.data();
  for (int code = 0; code <= 20; ++code) {
    Set(data, 101, code + 1, {kTypeFunctionKey, static_cast<uint8_t>(code)});
    uint8_t* layer = data.layer_buttons[PositionOfExtension(102) - 1][code / 16][code % 16];
    layer[0] = kTypeFunctionKey;
    layer[1] = static_cast<uint8_t>(code);
  }
  const std::string first = Text(state);
  std::string error;
  ASSERT_TRUE(SaveButtonSettingsFile(state, Path("keys.z7d2"), error)) << error;

  ToolState other;
  Initialise(other);
  ASSERT_TRUE(LoadButtonSettingsFile(other, Path("keys.z7d2"), error)) << error;
  for (const ReadingNote& note : other.reading().notes) ADD_FAILURE() << Cp932ToUtf8(note.item);
  for (int code = 0; code <= 20; ++code) {
    const uint8_t* b = other.data().extension_table[PositionOfExtension(101) - 1].buttons[code];
    EXPECT_EQ(b[0], kTypeFunctionKey) << "key code " << code;
    EXPECT_EQ(b[1], code) << "key code " << code;
    const uint8_t* layer =
        other.data().layer_buttons[PositionOfExtension(102) - 1][code / 16][code % 16];
    EXPECT_EQ(layer[1], code) << "layer, key code " << code;
  }
  EXPECT_EQ(Text(other), first);
}

// One button of every letter the file carries, on an extension's own buttons and on layer
// buttons, and the marks that the lines carry: saved, loaded into a fresh state, each comes
// back as it was, with nothing named on either side.
TEST_F(ButtonProjectTest, EveryLetterComesBackFromTheFile) {
  struct Case {
    const char* letter;  // what the line carries, for the failure message
    int extension;
    int layer;  // 0: the extension's own button
    int button;
    ButtonBytes bytes;
  };
  const Case kCases[] = {
      {"B", 101, 0, 1, {0x0C, 0x1A}},
      {"C 1NN", 101, 0, 2, {0x1C, 0x23}},
      {"C 5NN", 101, 0, 3, {0x5C, 0x00}},
      {"C 7NN", 101, 0, 4, {0x7C, 0x01}},
      {"C 8NN", 101, 0, 5, {0x8C, 0x81}},
      {"C 9NN", 101, 0, 6, {0x9C, 0x32}},
      {"C BNN", 101, 0, 7, {0xBC, 0xFF}},
      {"E", 102, 0, 1, {0x0F, 12}},
      {"F", 102, 0, 2, {0x0A, static_cast<uint8_t>(PositionOfExtension(108))}},
      {"G", 102, 0, 3, {0x1C, 0x01}},
      {"G 929", 102, 0, 4, {0x1C, 0x0A}},
      {"H", 102, 0, 5, {0x0D, static_cast<uint8_t>(PositionOfExtension(101))}},
      {"I", 103, 0, 1, {0x1E, 99}},
      {"J", 103, 0, 2, {0x2E, 0}},
      {"K", 103, 0, 3, {0x3E, 36}},
      {"L", 103, 0, 4, {0x4E, 12}},
      {"1", 102, 0, 6, {0xC0, 42}},  // extension 102's own entry
      {"A", 104, 1, 1, {0x00, 0x00}},
      {"B", 104, 1, 2, {0x0C, 0x48}},
      {"C 1NN", 104, 8, 16, {0x1C, 0x00}},
      {"C 9NN", 104, 2, 3, {0x9C, 0x99}},
      {"E", 104, 2, 4, {0x0F, 20}},
      {"F", 105, 3, 5, {0x0A, static_cast<uint8_t>(PositionOfExtension(103))}},
      {"G", 105, 4, 6, {0x1C, 0x07}},
      {"H", 105, 5, 7, {0x0D, static_cast<uint8_t>(PositionOfExtension(106))}},
      {"I", 106, 6, 8, {0x1E, 5}},
      {"L", 106, 7, 9, {0x4E, 99}},
      {"1", 102, 1, 3, {0xC0, 42}},  // the project file gives a layer button's entry a letter
  };
  auto bytes_at = [](ToolState& tool, const Case& c) {
    const int position = PositionOfExtension(c.extension) - 1;
    return c.layer == 0 ? tool.data().extension_table[position].buttons[c.button - 1]
                        : tool.data().layer_buttons[position][c.layer - 1][c.button - 1];
  };
  for (const Case& c : kCases) {
    uint8_t* bytes = bytes_at(state, c);
    bytes[0] = c.bytes.type;
    bytes[1] = c.bytes.argument;
  }
  state.data().button_fixed_marks[PositionOfExtension(106) - 1][0] = 1;  // 変更不可
  std::string error;
  ASSERT_TRUE(SaveButtonSettingsFile(state, Path("letters.z7d2"), error)) << error;
  for (const std::string& note : state.save_notes()) ADD_FAILURE() << Cp932ToUtf8(note);

  ToolState other;
  Initialise(other);
  ASSERT_TRUE(LoadButtonSettingsFile(other, Path("letters.z7d2"), error)) << error;
  for (const ReadingNote& note : other.reading().notes) ADD_FAILURE() << Cp932ToUtf8(note.item);
  for (const Case& c : kCases) {
    const uint8_t* bytes = bytes_at(other, c);
    EXPECT_EQ(std::make_pair(bytes[0], bytes[1]), std::make_pair(c.bytes.type, c.bytes.argument))
        << c.letter << " on " << c.extension << " layer " << c.layer << " button " << c.button;
  }
  EXPECT_EQ(other.data().button_fixed_marks[PositionOfExtension(106) - 1][0], 1u);
}

// A value the installer submits on the button pages comes back from the file unchanged, with
// no note and no not-changeable mark: the function codes 1NN share their type byte with the
// voice-mail functions (G) and travel as C.
TEST_F(ButtonProjectTest, ButtonsSetOnThePagesComeBackFromTheFile) {
  struct Case {
    const char* body;  // as the page posts it
    int extension;
    int layer;  // 0: the extension's own button
    int button;
    ButtonBytes bytes;
  };
  const Case kCases[] = {
      {"i92_101_05n1=x&i92_101_05n2=C&i92_101_05n3=123", 101, 0, 5, {0x1C, 0x23}},
      {"i92_101_06n1=x&i92_101_06n2=C&i92_101_06n3=100", 101, 0, 6, {0x1C, 0x00}},
      {"i92_101_07n1=x&i92_101_07n2=C&i92_101_07n3=105", 101, 0, 7, {0x1C, 0x05}},  // as G924
      {"i92_101_08n1=x&i92_101_08n2=G&i92_101_08n3=925", 101, 0, 8, {0x1C, 0x06}},
      {"i92_102_09n1=x&i92_102_09n2=C&i92_102_09n3=5AB", 102, 0, 9, {0x5C, 0xAB}},
      {"i92_102_10n1=x&i92_102_10n2=C&i92_102_10n3=B00", 102, 0, 10, {0xBC, 0x00}},
      {"i92_102_11n1=x&i92_102_11n2=C&i92_102_11n3=932", 102, 0, 11, {0x9C, 0x32}},
      {"i14_103_02_1n2=C_123", 103, 1, 2, {0x1C, 0x23}},
      {"i14_103_03_8n2=C_1FF", 103, 8, 3, {0x1C, 0xFF}},
      {"i14_103_04_2n2=C_2A0", 103, 2, 4, {0x2C, 0xA0}},
      {"i14_103_05_2n2=G_920", 103, 2, 5, {0x1C, 0x01}},
  };
  auto bytes_of = [](ToolState& tool, const Case& c) {
    const int position = PositionOfExtension(c.extension) - 1;
    const uint8_t* b = c.layer == 0
                           ? tool.data().extension_table[position].buttons[c.button - 1]
                           : tool.data().layer_buttons[position][c.layer - 1][c.button - 1];
    const bool fixed = c.layer == 0
                           ? tool.data().button_fixed_marks[position][c.button - 1] != 0
                           : tool.data().layer_fixed_marks[position][(c.layer - 1) * kLayerButtons +
                                                                     c.button - 1] != 0;
    return std::tuple<int, int, bool>(b[0], b[1], fixed);
  };
  for (const Case& c : kCases) {
    DecodeForm(state, c.body);
    ASSERT_EQ(bytes_of(state, c), std::make_tuple(c.bytes.type, c.bytes.argument, false)) << c.body;
  }
  std::string error;
  ASSERT_TRUE(SaveButtonSettingsFile(state, Path("page.z7d2"), error)) << error;

  ToolState other;
  Initialise(other);
  ASSERT_TRUE(LoadButtonSettingsFile(other, Path("page.z7d2"), error)) << error;
  for (const ReadingNote& note : other.reading().notes) ADD_FAILURE() << Cp932ToUtf8(note.item);
  for (const Case& c : kCases) {
    EXPECT_EQ(bytes_of(other, c), std::make_tuple(c.bytes.type, c.bytes.argument, false)) << c.body;
  }
}

// What the lines cannot carry is named when the file is saved, each with its button, its value
// and what loading would make of it; loading the file names the lines it cannot restore.
TEST_F(ButtonProjectTest, ASaveNamesEverySettingTheFileCannotKeep) {
  SystemData& data = state.data();
  Set(data, 101, 5, {0x1B, 0x32});  // dial digits: no letter
  Set(data, 101, 6, {kTypeExtensionOneTouch, static_cast<uint8_t>(PositionOfExtension(205))});
  Set(data, 101, 7, {0x00, 0x00});  // A reads back as B 00
  Set(data, 102, 8, {0xC0, 43});    // an entry the phone book does not have
  Set(data, 102, 9, {0xC0, 42});    // extension 102's own entry: kept
  uint8_t* layer = data.layer_buttons[PositionOfExtension(103) - 1][0][1];
  layer[0] = 0x1B;  // dial digits on a layer button: no letter either
  layer[1] = 0x32;
  std::string error;
  ASSERT_TRUE(SaveButtonSettingsFile(state, Path("lost.z7d2"), error)) << error;
  std::vector<std::string> saved;
  for (const std::string& note : state.save_notes()) saved.push_back(Cp932ToUtf8(note));
  const std::string tail = "; no other project file keeps it";
  EXPECT_EQ(
      saved,
      (std::vector<std::string>{
          "i92 101_05 \"短縮 :123\" (1B 32): not kept in a .z7d2, it would load as 変更不可, "
          "the button keeping the setting it had" +
              tail,
          "i92 101_06 \"内線ﾜﾝﾀｯﾁ:205\" (0A 59): not kept in a .z7d2, loading would refuse it: F "
          "and H take extensions 101-108 only" +
              tail,
          "i92 101_07 \"登録なし\" (00 00): not kept in a .z7d2, it would load as "
          "\"機能なし\" (0C 00)" +
              tail,
          "i92 102_08 \"短縮 :0043\" (C0 2B): not kept in a .z7d2, loading would refuse it: "
          "the phone book has no such entry (or its use is 0)" +
              tail,
          "i14 103_02_1 \"短縮 :123\" (1B 32): not kept in a .z7d2, its line carries no "
          "function letter: the button would keep the setting it had" +
              tail,
      }));

  ToolState other;
  Initialise(other);
  ASSERT_TRUE(LoadButtonSettingsFile(other, Path("lost.z7d2"), error)) << error;
  std::vector<std::string> loaded;
  for (const ReadingNote& note : other.reading().notes) {
    loaded.push_back(note.section + " " + Cp932ToUtf8(note.detail));
  }
  EXPECT_EQ(loaded, (std::vector<std::string>{
                        "i92 the line carries no function letter the buttons take for \"短縮 "
                        ":123\": its setting is not restored, the button is marked not changeable",
                        "i92 F and H take extensions 101-108 only",
                        "i92 the phone book has no such entry (or its use is 0)",
                        "i14 the line carries no function letter the buttons take for \"短縮 "
                        ":123\": its setting is not restored, the button keeps what it had",
                    }));

  // A save with nothing left out leaves no note from the one before.
  ASSERT_TRUE(SaveButtonSettingsFile(other, Path("again.z7d2"), error)) << error;
  EXPECT_TRUE(other.save_notes().empty());
}

// A write to the main unit names, before it sends anything, every button its two files cannot
// carry: the buttons a .z7d2 cannot keep, and a layer button dialing a phone-book entry, which the
// project file keeps but the unit's files give no letter. Each note says what the unit will hold.
TEST_F(ButtonProjectTest, AWriteNamesEveryButtonTheUnitsFilesCannotCarry) {
  SystemData& data = state.data();
  struct Case {
    int extension, layer, button;
    ButtonBytes bytes;
    const char* note;  // "" for a button the files carry
  };
  const std::string own = "keep the value it holds there";
  const Case kCases[] = {
      {101, 0, 5, {0x1B, 0x32}, "i92 101_05 (extension 101, button 5) \"短縮 :123\" (1B 32)"},
      {101,
       0,
       6,
       {kTypeExtensionOneTouch, static_cast<uint8_t>(PositionOfExtension(205))},
       "i92 101_06 (extension 101, button 6) \"内線ﾜﾝﾀｯﾁ:205\" (0A 59)"},
      {101, 0, 7, {0x00, 0x00}, "i92 101_07 (extension 101, button 7) \"登録なし\" (00 00)"},
      {102, 0, 8, {0xC0, 43}, "i92 102_08 (extension 102, button 8) \"短縮 :0043\" (C0 2B)"},
      {102, 0, 9, {0xC0, 42}, ""},     // extension 102's own entry, on its own button: carried
      {102, 0, 10, {0x0C, 0x05}, ""},  // B05
      {102,
       1,
       3,
       {0xC0, 42},
       "i14 102_03_1 (extension 102, layer 1, button 3) \"短縮 :0042\" (C0 2A)"},
      {103,
       1,
       2,
       {0x1B, 0x32},
       "i14 103_02_1 (extension 103, layer 1, button 2) \"短縮 :123\" (1B 32)"},
  };
  const std::string what[] = {
      ": not written, one-touch101.txt cannot carry it; its line carries no function letter: the "
      "unit will mark the button 変更不可 and " +
          own,
      ": not written, one-touch101.txt cannot carry it; the unit will refuse its line (F and H "
      "take extensions 101-108 only) and " +
          own,
      ": not written, one-touch101.txt cannot carry it; the unit will hold \"機能なし\" (0C 00) "
      "instead",
      ": not written, one-touch101.txt cannot carry it; the unit will refuse its line (the phone "
      "book has no such entry (or its use is 0)) and " +
          own,
      "",
      "",
      ": not written, nandemo101.txt cannot carry it; its line carries no function letter: the "
      "unit will " +
          own,
      ": not written, nandemo101.txt cannot carry it; its line carries no function letter: the "
      "unit will " +
          own,
  };
  std::vector<std::string> expected;
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    uint8_t* b =
        c.layer == 0
            ? data.extension_table[PositionOfExtension(c.extension) - 1].buttons[c.button - 1]
            : data.layer_buttons[PositionOfExtension(c.extension) - 1][c.layer - 1][c.button - 1];
    b[0] = c.bytes.type;
    b[1] = c.bytes.argument;
    if (*c.note != '\0') expected.push_back(c.note + what[i]);
  }
  std::vector<std::string> notes;
  for (const std::string& note : ButtonsNotWritten(state)) notes.push_back(Cp932ToUtf8(note));
  EXPECT_EQ(notes, expected);

  // The project file keeps the layer button the unit's files cannot carry.
  std::vector<std::string> ids;
  for (const ButtonNotKept& lost : ButtonsNotKept(data, ButtonExportFor::kProjectFile)) {
    ids.push_back(lost.id);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"101_05", "101_06", "101_07", "102_08", "103_02_1"}));

  // The factory state goes whole.
  ToolState other;
  Initialise(other);
  EXPECT_EQ(ButtonsNotWritten(other), std::vector<std::string>());
}

TEST_F(ButtonProjectTest, ALoadNamesEveryButtonItCouldNotApply) {
  Write("b.z7d2",
        "<root><i92>101_01@1@0042@x,101_02@F@201@x,101_03@1@0043@x,101_04@B@0G@x,"
        "102_05@1@0042@x,"
        // No letter: under "変更不可" a button marked not changeable, under any other label
        // a setting that the line could not carry (a function code 1NN in an older file).
        "103_06@Z@Z@" +
            Utf8ToCp932("変更不可").value() + ",103_07@Z@Z@" + Utf8ToCp932("夜間切替23").value() +
            "</i92><i14>101_01_1@Q_1@x,101_02_1@Z@" + Utf8ToCp932("変更不可").value() +
            ",101_03_1@Z@" + Utf8ToCp932("短縮 :0042").value() + "</i14></root>");
  std::string error;
  ASSERT_TRUE(LoadButtonSettingsFile(state, Path("b.z7d2"), error)) << error;
  std::vector<std::string> notes;
  for (const ReadingNote& note : state.reading().notes) {
    EXPECT_EQ(note.file, "b.z7d2");
    EXPECT_EQ(note.reason, NoteReason::kButtonNotApplied);
    notes.push_back(note.section + " " + note.command + ": " + Cp932ToUtf8(note.detail));
  }
  EXPECT_EQ(notes, (std::vector<std::string>{
                       "i92 i92_101_01-1,0042: the phone-book entry's use does not allow this "
                       "extension",
                       "i92 i92_101_02-F,201: F and H take extensions 101-108 only",
                       "i92 i92_101_03-1,0043: the phone book has no such entry (or its use is 0)",
                       "i92 i92_101_04-B,0G: the argument is missing or not of the letter's form",
                       "i92 i92_103_07: the line carries no function letter the buttons take "
                       "for \"夜間切替23\": its setting is not restored, the button is marked not "
                       "changeable",
                       "i14 i14_101_01_1nQ_1: the function letter is not one the buttons take",
                       "i14 i14_101_03_1n_Z: the line carries no function letter the buttons take "
                       "for \"短縮 :0042\": its setting is not restored, the button keeps what "
                       "it had",
                   }));
  const uint8_t* b = state.data().extension_table[PositionOfExtension(102) - 1].buttons[4];
  EXPECT_EQ(b[0], 0xC0);
  EXPECT_EQ(b[1], 42);
}

TEST_F(ButtonProjectTest, AFileThatIsNotOneChangesNothing) {
  StoreUserField(state.data().defaults.user_information, UserField::kUserName, "kept");
  const std::string before = Text(state);
  struct Case {
    const char* name;
    const char* bytes;
  };
  const Case kCases[] = {
      {"truncated.z7d2", "<root><USER>x</USER><i92>101_01@B@05@x,"},
      {"other.z7d2", "<root><USER>x</USER><h0002>0</h0002></root>"},
  };
  for (const Case& c : kCases) {
    Write(c.name, c.bytes);
    std::string error;
    EXPECT_FALSE(LoadButtonSettingsFile(state, Path(c.name), error)) << c.name;
    EXPECT_NE(error.find(c.name), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(LoadButtonSettingsFile(state, Path("missing.z7d2"), error));
  EXPECT_EQ(Text(state), before);
}

}  // namespace
}  // namespace z7
