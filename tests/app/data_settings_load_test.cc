// Loading .z7d1 files: the order in which sections reach the record reader, the user information
// taken only from a file that parsed, and the round trips users rely on: a saved file loads back
// to the same records, and the factory state saved, loaded and saved again gives the same bytes.
#include "app/data_settings_load.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../datafiles/every_family.h"
#include "app/button_project.h"
#include "app/data_settings_file.h"
#include "app/tool_state.h"
#include "common/factory_state.h"
#include "common/temporary_folder.h"
#include "datafiles/button_writer.h"
#include "datafiles/configuration_records.h"
#include "datafiles/record_reader.h"
#include "datafiles/user_information.h"
#include "engine/group_buttons.h"
#include "engine/numbering.h"
#include "engine/system_initialise.h"
#include "platform/text.h"
#include "texts.h"

namespace z7 {
namespace {

class DataSettingsLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = temporary_.path();
    z7test::ResetToFactory(state_);
  }

  std::string Path(const std::string& name) { return (folder_ / name).string(); }
  std::string Write(const std::string& name, std::string_view bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
    return Path(name);
  }
  // The file's text for the state, always stamped with the same time.
  std::string Saved() {
    std::tm now{};
    now.tm_year = 124;
    now.tm_mon = 3;
    now.tm_mday = 1;
    std::string error;
    std::optional<std::string> text = MakeDataSettingsText(state_, now, error);
    EXPECT_TRUE(text) << error;
    return text.value_or("");
  }
  bool Load(const std::string& path) {
    std::string error;
    bool loaded = LoadDataSettingsFile(state_, path, error);
    error_ = error;
    return loaded;
  }
  std::string Keys(std::string_view keys) {
    std::optional<std::string> line = state_.engine().RunCommandString(1, keys);
    ApplyButtonFollowUp(state_.data());  // as every caller of the engine does
    if (!line) return "failed";
    line->erase(line->find_last_not_of(' ') + 1);
    return *line;
  }
  // The button-settings file of the state, dated as Saved() dates its files.
  std::string SavedButtons() {
    std::tm now{};
    now.tm_year = 124;
    std::string error;
    std::optional<std::string> text = MakeButtonSettingsText(state_, now, error);
    EXPECT_TRUE(text) << error;
    return text.value_or("");
  }
  bool LoadButtons(const std::string& path) {
    std::string error;
    bool loaded = LoadButtonSettingsFile(state_, path, error);
    error_ = error;
    return loaded;
  }
  // The button's type and argument bytes as one number: 0x0C12 is function 12.
  int Button(int extension, int button) {
    const uint8_t* bytes =
        ExtensionRowOf(state_.data(), PositionOfExtension(extension)).buttons[button - 1];
    return bytes[0] << 8 | bytes[1];
  }
  static int EncodedCode(int code) {
    ButtonBytes bytes = EncodeFunctionCode(code);
    return bytes.type << 8 | bytes.argument;
  }
  std::string Notes() {
    std::string text;
    for (const ReadingNote& note : state_.reading().notes) {
      text += note.section + " \"" + note.item + "\" " + note.command + "\n";
    }
    return text;
  }
  std::vector<uint8_t> Configuration() {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&state_.data());
    return std::vector<uint8_t>(bytes, bytes + offsetof(SystemData, phone_book));
  }

  z7test::TemporaryFolder temporary_{"z7-z7d1-load-"};

  std::filesystem::path folder_;
  ToolState state_;
  std::string error_;
};

// Sections whose one item holds "#" are noted, not run: the notes show the order they came in.
TEST_F(DataSettingsLoadTest, SectionsReachTheReaderInTheOrderTheDataSettingsNeed) {
  std::string path = Write("order.z7d1",
                           "<root><USER/>"
                           "<h9101>n1#</h9101><h0084>n2#</h0084><h710>n3#</h710><h430>n4#</h430>"
                           "<h0082>n5#</h0082><h0081>n6#</h0081><h0082>n7#</h0082>"
                           "<h0002>n8#</h0002><h0000></h0000><h0084>n9#</h0084>"
                           "<h9101>n10#</h9101><h1000>n11#</h1000><h100>n12#</h100></root>");
  ASSERT_TRUE(Load(path)) << error_;
  std::vector<std::string> order;
  for (const ReadingNote& note : state_.reading().notes) {
    EXPECT_EQ(note.file, "order.z7d1");
    order.push_back(note.section + " " + note.item);
  }
  EXPECT_EQ(order, (std::vector<std::string>{
                       "0002 n8#",      // the first pass, by number
                       "0082 n5#",      // at 81: the first h0082, then h0081
                       "0081 n6#",      // ...
                       "0082 n7#",      // at 82: the second h0082
                       "430 n4#",       // at 84: h430 and h710 before h0084 (the first only)
                       "710 n3#",       // ...
                       "0084 n2#",      // ...
                       "100 n12#",      // the second pass: three-digit numbers...
                       "9101 n1#",      // ... then 9100-9699, every occurrence in file order;
                       "9101 n10#"}));  // h1000 is no command and h430, h710 are not read twice
}

TEST_F(DataSettingsLoadTest, NumberedBlockH0082_1AssignsAndTheFirstH0082Follows) {
  std::string path = Write("numbered.z7d1",
                           "<root><h0082>a#</h0082><h0081>b#</h0081>"
                           "<h0082_1>c#</h0082_1></root>");
  ASSERT_TRUE(Load(path)) << error_;
  std::vector<std::string> order;
  for (const ReadingNote& note : state_.reading().notes) order.push_back(note.item);
  EXPECT_EQ(order, (std::vector<std::string>{"c#", "b#", "a#"}));
}

TEST_F(DataSettingsLoadTest, LoneH0082IsReadAt81And82) {
  std::string path = Write("lone.z7d1", "<root><h0082>101@199,</h0082></root>");
  ASSERT_TRUE(Load(path)) << error_;
  EXPECT_EQ(Keys("*0082101#"), "0082=101-199c");
}

TEST_F(DataSettingsLoadTest, EmptySectionsOfTheSecondPassStillRunTheirDefault) {
  ASSERT_NE(Keys("*16312345#"), "failed");
  ASSERT_NE(Keys("*00831234#"), "failed");
  std::string path = Write("empty.z7d1", "<root><h163></h163><h0083></h0083></root>");
  ASSERT_TRUE(Load(path)) << error_;
  EXPECT_EQ(Keys("*163#"), "163=0c");
  EXPECT_EQ(Keys("*0083#"), "0083=1234c");  // the first pass reads sections with content only
}

TEST_F(DataSettingsLoadTest, EveryChildNodeOf9321To9324IsAPart) {
  std::string path = Write("parts.z7d1",
                           "<root><h9321>001_1@001@002,<!-- between -->"
                           "<![CDATA[002_1@003@004,]]></h9321></root>");
  ASSERT_TRUE(Load(path)) << error_;
  EXPECT_EQ(Keys("*93210011#"), "9321=001,1-001,002c");
  EXPECT_EQ(Keys("*93210021#"), "9321=002,1-003,004c");
}

TEST_F(DataSettingsLoadTest, AFileThatDoesNotParseChangesNothingNotEvenTheUser) {
  StoreUserField(state_.data().defaults.user_information, UserField::kUserName, "KEPT");
  ChangeEveryFamily(state_);
  std::string full = Saved();
  SystemInitialise(state_.data());
  StoreUserField(state_.data().defaults.user_information, UserField::kUserName, "KEPT");
  const std::vector<uint8_t> before = Configuration();

  std::string truncated = Write("cut.z7d1", full.substr(0, full.size() / 2));
  EXPECT_FALSE(Load(truncated));
  EXPECT_TRUE(error_.starts_with(texts::kReadFailed)) << error_;
  EXPECT_NE(error_.find("cut.z7d1"), std::string::npos) << error_;
  EXPECT_TRUE(Configuration() == before);

  // Well formed, but no data settings in it: nothing is taken from it either.
  std::string other = Write("other.z7d1",
                            "<root><CHECK>20240401</CHECK><USER>202404010000,OTHER</USER>"
                            "<i92>1</i92></root>");
  EXPECT_FALSE(Load(other));
  EXPECT_NE(error_.find("no data-setting section"), std::string::npos) << error_;
  EXPECT_TRUE(Configuration() == before);

  EXPECT_FALSE(Load(Path("missing.z7d1")));
  EXPECT_TRUE(Configuration() == before);
}

TEST_F(DataSettingsLoadTest, EveryFamilyAndAMemoOfTwoLinesSurviveSaveAndLoad) {
  ChangeEveryFamily(state_);
  UserInformation& user = state_.data().defaults.user_information;
  StoreUserField(user, UserField::kUserName, "ABC & Co");
  StoreUserField(user, UserField::kMemo, "first line\r\nsecond line");
  const std::vector<ConfigurationRecord> changed = CaptureConfiguration(state_);
  const UserInformation changed_user = user;
  std::string path = Write("every.z7d1", Saved());

  SystemInitialise(state_.data());
  ASSERT_TRUE(Load(path)) << error_;
  EXPECT_EQ(DifferingRecords(changed, CaptureConfiguration(state_)), std::vector<std::string>{});
  EXPECT_EQ(std::memcmp(&user, &changed_user, sizeof user), 0);
  EXPECT_EQ(ShownUserField(user, UserField::kMemo), "first line\r\nsecond line");
  for (const ReadingNote& note : state_.reading().notes) {
    ADD_FAILURE() << note.section << " " << note.item << " " << note.command;
  }
}

TEST_F(DataSettingsLoadTest, FactoryStateSavedLoadedAndSavedAgainGivesTheSameBytes) {
  std::string first = Saved();
  std::string path = Write("factory.z7d1", first);
  ASSERT_TRUE(Load(path)) << error_;
  EXPECT_TRUE(state_.reading().notes.empty());
  EXPECT_EQ(Saved(), first);
}

// A button of the pages holds either a function code, which the data settings carry as a 0030
// record, or another assignment (a key, a line, an extension, a speed dial, a code the command
// does not take), which only the button settings carry: its 0030 record would read back as
// another function or be refused. Loaded alone, the data settings leave such a button as it was;
// after the button settings, in either order, every button is as saved; no load leaves a note.
TEST_F(DataSettingsLoadTest, ButtonsSurviveSaveAndLoadOfDataAndButtonSettings) {
  struct Case {
    const char* button;  // as the page submits it
    int number;
    int stored;  // type and argument bytes
    bool in_data_settings;
  };
  const Case cases[] = {
      {"i92_101_04nB,12 ", 4, 0x0C12, true},   // function 12
      {"i92_101_04nC,701", 4, 0x7C01, true},   // function 701
      {"i92_101_30nC,932", 30, 0x9C32, true},  // 932 below button 31
      {"i92_101_04nB,0F ", 4, 0x0C0F, false},  // shown "0F", written "0"
      {"i92_101_04nB,1A ", 4, 0x0C1A, false},  // shown "1A", written "1"
      {"i92_101_04nB,55 ", 4, 0x0C55, false},  // a code 0030 refuses
      {"i92_101_04nE,5  ", 4, 0x0F05, false},  // key "5", shown "05": function 5
      {"i92_101_04nI,05 ", 4, 0x1E05, false},  // line key 05: function 5
      {"i92_101_04nF,102", 4, 0x0A02, false},  // extension key: function 2
      {"i92_101_04nG,925", 4, 0x1C06, false},  // shown "106": refused
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    z7test::ResetToFactory(state_);
    const int factory = Button(101, 5);
    ASSERT_EQ(WriteButtonString(state_.data(), c.button, ButtonWriteMode::kPage),
              ButtonWriteResult::kStored);
    ASSERT_EQ(Button(101, c.number), c.stored);
    std::string data_path = Write("buttons.z7d1", Saved());
    std::string buttons_path = Write("buttons.z7d2", SavedButtons());

    z7test::ResetToFactory(state_);
    ASSERT_TRUE(Load(data_path)) << error_;
    EXPECT_EQ(Button(101, c.number), c.in_data_settings ? c.stored : factory);
    EXPECT_EQ(Notes(), "");

    for (bool buttons_first : {true, false}) {
      z7test::ResetToFactory(state_);
      if (buttons_first) {
        ASSERT_TRUE(LoadButtons(buttons_path)) << error_;
      }
      ASSERT_TRUE(Load(data_path)) << error_;
      EXPECT_EQ(Notes(), "");
      if (!buttons_first) {
        ASSERT_TRUE(LoadButtons(buttons_path)) << error_;
      }
      EXPECT_EQ(Button(101, c.number), c.stored) << "buttons first: " << buttons_first;
    }
  }
}

// One function on two buttons of an extension, as the programming keys and the button pages
// allow it: reading the data settings keeps both. A section that puts a function on a button
// still takes it from any button the section did not set.
TEST_F(DataSettingsLoadTest, OneFunctionOnTwoButtonsSurvivesSaveAndLoad) {
  EXPECT_EQ(Keys("*0030101#0401#"), "0030=101,,04-01P");  // button 01 holds 01 from the factory
  EXPECT_EQ(Keys("*0030102#0712#"), "0030=102,,07-12P");
  EXPECT_EQ(Keys("*0030102#0912#"), "0030=102,,09-12P");
  std::string path = Write("twice.z7d1", Saved());

  z7test::ResetToFactory(state_);
  ASSERT_TRUE(Load(path)) << error_;
  EXPECT_EQ(Notes(), "");
  EXPECT_EQ(Button(101, 1), 0x0C01);
  EXPECT_EQ(Button(101, 4), 0x0C01);
  EXPECT_EQ(Button(102, 7), 0x0C12);
  EXPECT_EQ(Button(102, 9), 0x0C12);

  // A section of its own moves the function: button 01 was not set by it.
  z7test::ResetToFactory(state_);
  ReadRecordSection(state_, "0030", "101s04@01,");
  EXPECT_EQ(Button(101, 1), 0x0C00);
  EXPECT_EQ(Button(101, 4), 0x0C01);
}

// Every function code the programming keys put on a button comes back from the data settings
// alone, with every other button of extensions 101-106 as it was.
TEST_F(DataSettingsLoadTest, EveryFunctionCodeTheKeysTakeSurvivesSaveAndLoad) {
  std::vector<int> codes;
  for (int code = 0; code <= 999; ++code) {
    if (FunctionCodeAllowed(code)) codes.push_back(code);
  }
  const int extensions[] = {101, 102, 103, 104, 105, 106};
  size_t next = 0;
  while (next < codes.size()) {
    z7test::ResetToFactory(state_);
    // Each extension takes distinct codes on buttons 03-30 (01 and 02 keep the factory codes).
    for (int extension : extensions) {
      for (int button = 3; button <= 30 && next < codes.size(); ++button) {
        int code = codes[next++];
        char keys[32];
        std::snprintf(keys, sizeof keys, code < 100 ? "*0030%d#%02d%02d#" : "*0030%d#%02d%03d#",
                      extension, button, code);
        ASSERT_TRUE(Keys(keys).ends_with("P")) << keys;
        ASSERT_EQ(Button(extension, button), EncodedCode(code)) << keys;
      }
    }
    std::vector<int> saved;
    for (int extension : extensions) {
      for (int button = 1; button <= kButtons; ++button) saved.push_back(Button(extension, button));
    }
    std::string path = Write("codes.z7d1", Saved());

    z7test::ResetToFactory(state_);
    ASSERT_TRUE(Load(path)) << error_;
    EXPECT_EQ(Notes(), "");
    size_t index = 0;
    for (int extension : extensions) {
      for (int button = 1; button <= kButtons; ++button) {
        EXPECT_EQ(Button(extension, button), saved[index++])
            << "extension " << extension << " button " << button;
      }
    }
  }
}

// The file replays the programming keys: a button holding what the keys of 0030 cannot enter
// has no record, and the save names it at once, saying whether the button-setting file keeps
// it; a value the keys enter comes back with no note. A 0030 line the keys refuse (one written
// by hand or by an older tool) is named when the file is loaded.
TEST_F(DataSettingsLoadTest, ASaveNamesEveryButtonItsKeysCannotEnter) {
  struct Case {
    const char* button;  // as the page submits it; none: the bytes are set as a .z7d2 sets them
    int stored;          // type and argument bytes of button 05 of extension 101
    const char* note;    // the save's note (UTF-8), empty for none
  };
  const Case cases[] = {
      {"i92_101_05nC,123", 0x1C23, "\"一時停止-VM\" (1C 23)"},
      {"i92_101_05nG,925", 0x1C06, "\"夜間切替06\" (1C 06)"},
      {"i92_101_05nF,102", 0x0A02, "\"内線ﾜﾝﾀｯﾁ:102\" (0A 02)"},
      {nullptr, 0x0A00 | PositionOfExtension(205), "\"内線ﾜﾝﾀｯﾁ:205\" (0A 59)"},
      {"i92_101_05nC,701", 0x7C01, ""},
      {"i92_101_05nB,12 ", 0x0C12, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    z7test::ResetToFactory(state_);
    if (c.button != nullptr) {
      ASSERT_EQ(WriteButtonString(state_.data(), c.button, ButtonWriteMode::kPage),
                ButtonWriteResult::kStored);
    } else {
      uint8_t* bytes = state_.data().extension_table[PositionOfExtension(101) - 1].buttons[4];
      bytes[0] = static_cast<uint8_t>(c.stored >> 8);
      bytes[1] = static_cast<uint8_t>(c.stored);
    }
    ASSERT_EQ(Button(101, 5), c.stored);
    std::string error;
    ASSERT_TRUE(SaveDataSettingsFile(state_, Path("b.z7d1"), error)) << error;
    std::string notes;
    for (const std::string& note : state_.save_notes()) notes += Cp932ToUtf8(note) + "\n";

    z7test::ResetToFactory(state_);
    const int factory = Button(101, 5);
    ASSERT_TRUE(Load(Path("b.z7d1"))) << error_;
    EXPECT_EQ(Notes(), "");
    if (*c.note == 0) {
      EXPECT_EQ(notes, "");
      EXPECT_EQ(Button(101, 5), c.stored);
    } else {
      const bool in_buttons_file = c.button != nullptr;
      EXPECT_EQ(notes, "0030 101,,05 " + std::string(c.note) +
                           ": not kept in a .z7d1, whose 0030 lines carry only what its keys "
                           "enter; the .z7d2 (button-setting file) " +
                           (in_buttons_file ? "keeps it" : "does not keep it either") + "\n");
      EXPECT_EQ(Button(101, 5), factory);
    }
  }

  z7test::ResetToFactory(state_);
  std::string path = Write("hand.z7d1",
                           "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<root>\r\n"
                           "<h0030>\r\n101s05@123,\r\n101s06@07\r\n</h0030>\r\n</root>");
  ASSERT_TRUE(Load(path)) << error_;
  EXPECT_EQ(Notes(), "0030 \"101s05@123\" *0030101#05123#\n");
  EXPECT_EQ(state_.reading().notes.at(0).reason, NoteReason::kNotAccepted);
  EXPECT_EQ(Button(101, 6), 0x0C07);
}

}  // namespace
}  // namespace z7
