#include "datafiles/button_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/button_project.h"
#include "app/link_button_files.h"
#include "app/tool_state.h"
#include "common/factory_state.h"
#include "common/temporary_folder.h"
#include "datafiles/phone_book_entry.h"
#include "engine/group_buttons.h"
#include "engine/system_initialise.h"
#include "platform/text.h"

namespace z7 {
namespace {

std::string Sjis(std::string_view utf8) { return Utf8ToCp932(utf8).value(); }

void SetButton(SystemData& data, int extension, int button, ButtonBytes bytes) {
  uint8_t* b = data.extension_table[PositionOfExtension(extension) - 1].buttons[button - 1];
  b[0] = bytes.type;
  b[1] = bytes.argument;
}
void SetLayerButton(SystemData& data, int extension, int layer, int button, ButtonBytes bytes) {
  uint8_t* b = data.layer_buttons[PositionOfExtension(extension) - 1][layer - 1][button - 1];
  b[0] = bytes.type;
  b[1] = bytes.argument;
}
ButtonBytes Button(const SystemData& data, int extension, int button) {
  const uint8_t* b = data.extension_table[PositionOfExtension(extension) - 1].buttons[button - 1];
  return {b[0], b[1]};
}
ButtonBytes LayerButton(const SystemData& data, int extension, int layer, int button) {
  const uint8_t* b = data.layer_buttons[PositionOfExtension(extension) - 1][layer - 1][button - 1];
  return {b[0], b[1]};
}
uint32_t& Mark(SystemData& data, int extension, int button) {
  return data.button_fixed_marks[PositionOfExtension(extension) - 1][button - 1];
}
uint8_t& LayerMark(SystemData& data, int extension, int layer, int button) {
  return data.layer_fixed_marks[PositionOfExtension(extension) - 1]
                               [(layer - 1) * kLayerButtons + button - 1];
}

// The lines of the export of a section, in order.
std::vector<std::string> ExportedLines(SystemData& data, int section,
                                       ButtonExportFor reader = ButtonExportFor::kMainUnit) {
  EXPECT_EQ(ExportButtons(data, section, reader), kExportDone);
  std::vector<std::string> lines;
  for (int i = 0; i < kButtonExportRows && !IsExportEnd(data.button_export_table[i]); ++i) {
    lines.push_back(ButtonSettingLine(data.button_export_table[i]));
  }
  return lines;
}

class ButtonFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { Initialise(state); }

  // As a menu run starts: the model of the main unit, its factory settings, no layer buttons.
  static void Initialise(ToolState& tool) {
    z7test::ResetToFactory(tool);
    // Phone-book entries that any extension may put on a button.
    for (int entry : {7, 1234}) {
      EntryRecord record{};
      std::memcpy(record.data() + kEntryNumberOffset, "0312345678", 10);
      std::memcpy(record.data() + kEntryUseOffset, "8", 1);
      std::memcpy(record.data() + kEntryGroupOffset, "16", 2);
      ASSERT_EQ(StoreSpeedDialEntry(tool.data(), tool.phone_book(), entry, record),
                StoreResult::kStored);
    }
  }

  // One button of every letter the files carry, on extension and layer buttons of 101-106, and
  // fixed buttons of both kinds.
  static void SetEveryKind(SystemData& data) {
    SetButton(data, 101, 2, {0x0C, 0x02});
    SetButton(data, 101, 3, {0x9C, 0x32});       // C932
    SetButton(data, 101, 4, {0x7C, 0x01});       // C701
    SetButton(data, 101, 5, {0x0F, 1});          // E1, label <ﾀﾞｲﾔﾙ:1>
    SetButton(data, 101, 6, {0x0F, 0});          // E with the blank key
    SetButton(data, 102, 7, {0x0A, 6});          // F106
    SetButton(data, 102, 8, {0x0D, 3});          // H103
    SetButton(data, 103, 9, {0x1C, 4});          // G923
    SetButton(data, 103, 10, {0x1E, 2});         // I02
    SetButton(data, 104, 11, {0x2E, 13});        // J13
    SetButton(data, 105, 12, {0x3E, 20});        // K20
    SetButton(data, 106, 13, {0x4E, 35});        // L35
    SetButton(data, 106, 14, {0xC4, 0xD2});      // speed-dial entry 1234
    SetButton(data, 106, 30, {0xC0, 7});         // entry 7 (buttons 31-36 are fixed keys)
    Mark(data, 104, 1) = 1;                      // fixed
    SetButton(data, 105, 1, {0x5C, 0x00});       // C500: a code the label table has no row for
    SetButton(data, 105, 2, {0x1C, 0x23});       // C123: the type of G, another argument
    SetLayerButton(data, 101, 1, 1, {0x00, 0});  // A on a layer is 0, 0
    SetLayerButton(data, 101, 2, 16, {0x0C, 0x01});
    SetLayerButton(data, 102, 3, 5, {0x1E, 2});   // refers to button 2 of 102
    SetLayerButton(data, 103, 4, 9, {0x0F, 17});  // E H
    SetLayerButton(data, 104, 5, 10, {0x8C, 0x81});
    SetLayerButton(data, 105, 6, 11, {0x1C, 1});
    SetLayerButton(data, 106, 8, 16, {0x0D, 1});
    SetLayerButton(data, 106, 7, 3, {0x0F, 14});  // E "-" survives on a layer button
  }

  ToolState state;
};

TEST_F(ButtonFilesTest, ExportTablesCoverExtensions101To106InOrder) {
  std::vector<std::string> one_touch = ExportedLines(state.data(), kOneTouchSection);
  ASSERT_EQ(one_touch.size(), 216u);
  EXPECT_TRUE(one_touch[0].starts_with("101_01@"));
  EXPECT_TRUE(one_touch[36].starts_with("102_01@"));
  EXPECT_TRUE(one_touch[215].starts_with("106_36@"));
  std::vector<std::string> nandemo = ExportedLines(state.data(), kNandemoSection);
  ASSERT_EQ(nandemo.size(), 768u);
  EXPECT_TRUE(nandemo[0].starts_with("101_01_1@"));
  EXPECT_TRUE(nandemo[15].starts_with("101_16_1@"));
  EXPECT_TRUE(nandemo[16].starts_with("101_01_2@"));
  EXPECT_TRUE(nandemo[767].starts_with("106_16_8@"));
  // The row layout: key text, display text with the label at 11 (12 for two-digit layer
  // buttons) and its "c" 18 places on.
  const uint8_t* row = state.data().button_export_table[15];  // i14=101#116-
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(row), 16), "i14=101#116-    ");
  EXPECT_EQ(row[kExportDisplayAt + 12 + 18], 'c');
  row = state.data().button_export_table[0];
  EXPECT_EQ(row[kExportDisplayAt + 11 + 18], 'c');

  EXPECT_EQ(ExportButtons(state.data(), 21), kExportUnknownSection);
  EXPECT_TRUE(IsExportEnd(state.data().button_export_table[0]));
}

TEST_F(ButtonFilesTest, LinesCarryIdCodeAndLabel) {
  SystemData& data = state.data();
  SetButton(data, 101, 3, {0x0F, 16});    // <  i  >
  SetButton(data, 101, 4, {0xC0, 7});     // entry 7
  SetButton(data, 101, 5, {0x1B, 0x32});  // dial digits: no letter
  Mark(data, 101, 6) = 1;
  SetButton(data, 106, 36, {0x0C, 0x00});
  SetLayerButton(data, 101, 2, 5, {0x1E, 3});  // refers to button 3: its label, its own code
  SetLayerButton(data, 101, 2, 6, {0xC0, 7});  // no speed-dial letter, but in a project file
  SetLayerButton(data, 101, 2, 12, {0x0C, 0x02});
  LayerMark(data, 101, 2, 13) = 1;
  SetLayerButton(data, 106, 8, 16, {0x0C, 0x01});

  std::vector<std::string> one_touch = ExportedLines(data, kOneTouchSection);
  std::vector<std::string> nandemo = ExportedLines(data, kNandemoSection);
  std::vector<std::string> project =
      ExportedLines(data, kNandemoSection, ButtonExportFor::kProjectFile);
  struct Case {
    const std::vector<std::string>* lines;
    int index;
    const char* line;
  };
  const Case kCases[] = {
      {&one_touch, 0, "101_01@B@01@外線01,"},
      {&one_touch, 2, "101_03@E@G@&#60;  i  &#62;,"},
      {&one_touch, 3, "101_04@1@0007@短縮 :0007,"},
      {&one_touch, 4, "101_05@Z@Z@短縮 :123,"},
      {&one_touch, 5, "101_06@Z@Z@変更不可,"},
      {&one_touch, 215, "106_36@B@00@機能なし"},
      {&nandemo, 16 + 4, "101_05_2@I_03@&#60;  i  &#62;,"},
      {&nandemo, 16 + 5, "101_06_2@Z@短縮 :0007,"},
      {&nandemo, 16 + 11, "101_12_2@B_02@外線02,"},
      {&nandemo, 16 + 12, "101_13_2@Z@変更不可,"},
      {&nandemo, 767, "106_16_8@B_01@外線01"},
      {&project, 16 + 5, "101_06_2@1_0007@短縮 :0007,"},
      {&project, 16 + 4, "101_05_2@I_03@&#60;  i  &#62;,"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Cp932ToUtf8((*c.lines)[c.index]), c.line);
  }
}

// The label of a line stops after a ">", before a "c" that follows a space, and at position 33.
TEST(ButtonSettingLineTest, LabelsEndWhereTheRowSays) {
  struct Case {
    const char* display;  // from the key text on; the code field stays blank
    const char* line;
  };
  constexpr Case kCases[] = {
      {"i92=101#01-<a>b      c", "101_01@Z@Z@&#60;a&#62;,"},
      {"i92=101#02-a c b     c", "101_02@Z@Z@a,"},
      {"i92=101#03-abc&d     c", "101_03@Z@Z@abc&#38;d,"},
      {"i92=101#04-abcdefghijklmnopqrstuvwxyz", "101_04@Z@Z@abcdefghijklmnopqrstuv,"},
      {"i14=106#816-x", "106_16_8@Z@x"},
  };
  for (const Case& c : kCases) {
    uint8_t row[kTextRowSize];
    std::memset(row, ' ', sizeof row);
    std::memcpy(row + kExportDisplayAt, c.display, std::strlen(c.display));
    EXPECT_EQ(ButtonSettingLine(row), c.line) << c.display;
  }
}

TEST_F(ButtonFilesTest, ProjectLinesAreCutWithoutSplittingACharacter) {
  struct Case {
    const char* line;
    const char* fixed;
  };
  const Case kCases[] = {
      {"101_01@B@01@外線01,", "101_01@B@01@外線01         "},
      {"106_36@B@00@機能なし", "106_36@B@00@機能なし       "},
      // 27 bytes would end inside "&#62;" or inside a double-byte character: padded instead.
      {"101_05@E@1@&#60;ﾀﾞｲﾔﾙ:1&#62;,", "101_05@E@1@&#60;ﾀﾞｲﾔﾙ:1    "},
      {"101_14@E@-@&#60;ﾀ短縮/電話帳&#62;,", "101_14@E@-@&#60;ﾀ短縮/電話 "},
      {"101_14@E@-@&#60;短縮/電話帳&#62;,", "101_14@E@-@&#60;短縮/電話帳"},
  };
  for (const Case& c : kCases) {
    std::string fixed = FixedWidthLine(Sjis(c.line));
    EXPECT_EQ(fixed.size(), kProjectLineWidth) << c.line;
    EXPECT_EQ(Cp932ToUtf8(fixed), c.fixed);
  }
}

std::vector<std::string> SplitAt(const std::string& text, std::string_view separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at = text.find(separator); at != std::string::npos;
       at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  parts.push_back(text.substr(start));
  return parts;
}

TEST_F(ButtonFilesTest, ButtonFilesAreLaidOutByteForByte) {
  ButtonFileTexts texts = MakeButtonFileTexts(state);
  // Every line ends LF LF; the end tag of root ends with one LF.
  std::vector<std::string> one_touch = SplitAt(texts.one_touch, "\n\n");
  ASSERT_EQ(one_touch.size(), 2u + 216u + 2u);
  EXPECT_EQ(one_touch[0], "<root>");
  EXPECT_EQ(one_touch[1], "<i92>");
  EXPECT_EQ(Cp932ToUtf8(one_touch[2]), "101_01@B@01@外線01,");
  EXPECT_TRUE(one_touch[217].starts_with("106_36@"));
  EXPECT_FALSE(one_touch[217].ends_with(","));
  EXPECT_EQ(one_touch[218], "</i92>");
  EXPECT_EQ(one_touch[219], "</root>\n");

  // Four lines to a text line, with nothing between them but their commas.
  std::vector<std::string> nandemo = SplitAt(texts.nandemo, "\n\n");
  ASSERT_EQ(nandemo.size(), 2u + 192u + 2u);
  EXPECT_EQ(nandemo[1], "<i14>");
  for (size_t n = 2; n < 2 + 192; ++n) {
    std::vector<std::string> lines = SplitAt(nandemo[n], ",");
    ASSERT_EQ(lines.size(), n == 193 ? 4u : 5u) << nandemo[n];
  }
  EXPECT_TRUE(nandemo[2].starts_with("101_01_1@"));
  EXPECT_NE(nandemo[2].find(",101_04_1@"), std::string::npos);
  EXPECT_TRUE(nandemo[3].starts_with("101_05_1@"));
  EXPECT_TRUE(nandemo[193].starts_with("106_13_8@"));
  EXPECT_NE(nandemo[193].find(",106_16_8@"), std::string::npos);
  EXPECT_EQ(nandemo[194], "</i14>");
  EXPECT_EQ(nandemo[195], "</root>\n");
}

// Files written, then read back as a reading brings them, give the same buttons.
TEST_F(ButtonFilesTest, ButtonFilesReadBackIntoTheSameButtons) {
  SetEveryKind(state.data());
  const z7test::TemporaryFolder folder("z7-buttons-");
  Status written = WriteButtonFiles(state, folder.string());
  ASSERT_TRUE(written.ok()) << written.message();

  ToolState other;
  Initialise(other);
  for (auto [file, name] : {std::pair{kOneTouchFileName, "i92"}, {kNandemoFileName, "i14"}}) {
    CXMLAccess document;
    ASSERT_TRUE(document.Load((folder / std::string(file)).string()).ok()) << document.error();
    std::vector<ButtonNote> notes =
        std::string(name) == "i92"
            ? ReadOneTouchButtons(other.data(), document.ElementsByTagName(name))
            : ReadNandemoButtons(other.data(), document.ElementsByTagName(name));
    for (const ButtonNote& note : notes) ADD_FAILURE() << Cp932ToUtf8(note.piece);
  }

  for (int section : {kOneTouchSection, kNandemoSection}) {
    std::vector<std::string> read = ExportedLines(other.data(), section);
    std::vector<std::string> written = ExportedLines(state.data(), section);
    ASSERT_EQ(read.size(), written.size());
    for (size_t n = 0; n < read.size(); ++n) {
      EXPECT_EQ(Cp932ToUtf8(read[n]), Cp932ToUtf8(written[n]));
    }
  }
}

// The link's adapter: the files it serves, received back, give the same buttons; a received file
// that does not parse applies neither file.
TEST_F(ButtonFilesTest, TheLinkServesAndAppliesTheButtonFiles) {
  SetEveryKind(state.data());
  const z7test::TemporaryFolder folder("z7-link-buttons-");
  std::string error;
  ASSERT_TRUE(WriteLinkButtonFiles(state, folder.string(), error)) << error;
  const std::string one_touch = (folder / kOneTouchSendName).string();
  const std::string nandemo = (folder / kNandemoSendName).string();

  ToolState other;
  Initialise(other);
  std::ofstream(folder / "broken.txt") << "<root><i14>101_01_1@B_05@";
  EXPECT_FALSE(ApplyReceivedButtonFiles(other, one_touch, (folder / "broken.txt").string(), error));
  EXPECT_NE(error.find("broken.txt"), std::string::npos) << error;
  EXPECT_NE(ExportedLines(other.data(), kOneTouchSection),
            ExportedLines(state.data(), kOneTouchSection));

  ASSERT_TRUE(ApplyReceivedButtonFiles(other, one_touch, nandemo, error)) << error;
  EXPECT_TRUE(other.reading().notes.empty());
  EXPECT_EQ(ExportedLines(other.data(), kOneTouchSection),
            ExportedLines(state.data(), kOneTouchSection));
  EXPECT_EQ(ExportedLines(other.data(), kNandemoSection),
            ExportedLines(state.data(), kNandemoSection));
}

// Every assignment of every button, through its project-file line and back: it either comes
// back as it was (bytes, and no not-changeable mark), or the save's check names it. Nothing is
// lost unnamed.
TEST_F(ButtonFilesTest, EveryAssignmentComesBackOrIsNamed) {
  ToolState other;
  Initialise(other);
  struct Place {
    int position, layer, button;
  };
  for (int section : {kOneTouchSection, kNandemoSection}) {
    const bool one_touch = section == kOneTouchSection;
    std::vector<Place> places;
    for (int extension = 101; extension <= 106; ++extension) {
      const int position = PositionOfExtension(extension);
      if (one_touch) {
        for (int button = 1; button <= kButtons; ++button) {
          if (!FixedKeyOf(state.data(), position, button, false))
            places.push_back({position, 0, button});
        }
      } else {
        for (int layer = 1; layer <= kLayers; ++layer) {
          for (int button = 1; button <= kLayerButtons; ++button)
            places.push_back({position, layer, button});
        }
      }
    }
    auto bytes_at = [](SystemData& data, const Place& place) {
      return place.layer == 0
                 ? data.extension_table[place.position - 1].buttons[place.button - 1]
                 : data.layer_buttons[place.position - 1][place.layer - 1][place.button - 1];
    };
    auto mark_of = [](SystemData& data, const Place& place) {
      return place.layer == 0
                 ? data.button_fixed_marks[place.position - 1][place.button - 1] != 0
                 : data.layer_fixed_marks[place.position - 1][(place.layer - 1) * kLayerButtons +
                                                              place.button - 1] != 0;
    };
    for (int value = 0; value < 0x10000; value += static_cast<int>(places.size())) {
      std::vector<ButtonBytes> set;
      for (size_t n = 0; n < places.size() && value + static_cast<int>(n) < 0x10000; ++n) {
        const int assignment = value + static_cast<int>(n);
        set.push_back({static_cast<uint8_t>(assignment >> 8), static_cast<uint8_t>(assignment)});
        uint8_t* bytes = bytes_at(state.data(), places[n]);
        bytes[0] = set.back().type;
        bytes[1] = set.back().argument;
        // The button read into starts from something else, so that a line left unapplied shows.
        uint8_t* before = bytes_at(other.data(), places[n]);
        before[0] = kTypeLine;
        before[1] = set.back().type == kTypeLine && set.back().argument == 0x47 ? 0x46 : 0x47;
      }
      std::string element = one_touch ? "<root><i92>" : "<root><i14>";
      for (const std::string& line :
           ExportedLines(state.data(), section, ButtonExportFor::kProjectFile)) {
        element += line;
      }
      element += one_touch ? "</i92></root>" : "</i14></root>";
      std::set<std::string> named;
      for (const ButtonNotKept& lost : ButtonsNotKept(state.data(), section)) named.insert(lost.id);
      CXMLAccess document;
      ASSERT_TRUE(document.LoadBytes(element, "lines").ok()) << document.error();
      one_touch ? ReadOneTouchButtons(other.data(), document.ElementsByTagName("i92"))
                : ReadNandemoButtons(other.data(), document.ElementsByTagName("i14"));
      for (size_t n = 0; n < set.size(); ++n) {
        const Place& place = places[n];
        const uint8_t* read = bytes_at(other.data(), place);
        const bool back =
            read[0] == set[n].type && read[1] == set[n].argument && !mark_of(other.data(), place);
        char id[16];
        std::snprintf(id, sizeof id, place.layer == 0 ? "%03d_%02d" : "%03d_%02d_%d",
                      ExtensionOfPosition(place.position), place.button, place.layer);
        EXPECT_NE(back, named.count(id) == 1)
            << (one_touch ? "i92 " : "i14 ") << id << std::hex << " type " << int(set[n].type)
            << " argument " << int(set[n].argument)
            << (back ? ": came back, but named" : ": lost unnamed");
      }
    }
  }
}

TEST_F(ButtonFilesTest, FixedMarksThroughTheLines) {
  SystemData& data = state.data();
  Mark(data, 101, 7) = 1;
  SetButton(data, 101, 8, {0x05, 0x01});  // no letter: carried as Z, read back as fixed
  SetLayerButton(data, 101, 1, 3, {0x0C, 0x02});
  LayerMark(data, 101, 1, 3) = 1;

  ButtonFileTexts texts = MakeButtonFileTexts(state);
  ToolState other;
  Initialise(other);
  Mark(other.data(), 101, 9) = 1;  // a button the file gives a letter: its mark is cleared
  const ButtonBytes before = Button(other.data(), 101, 8);
  SetLayerButton(other.data(), 101, 1, 3, {0x0C, 0x05});
  LayerMark(other.data(), 101, 1, 3) = 1;
  CXMLAccess one_touch, nandemo;
  ASSERT_TRUE(one_touch.LoadBytes(texts.one_touch, "one-touch").ok());
  ASSERT_TRUE(nandemo.LoadBytes(texts.nandemo, "nandemo").ok());
  EXPECT_TRUE(ReadOneTouchButtons(other.data(), one_touch.ElementsByTagName("i92")).empty());
  EXPECT_TRUE(ReadNandemoButtons(other.data(), nandemo.ElementsByTagName("i14")).empty());

  EXPECT_EQ(Mark(other.data(), 101, 7), 1u);
  EXPECT_EQ(Mark(other.data(), 101, 8), 1u);
  EXPECT_EQ(Button(other.data(), 101, 8).type, before.type);  // its bytes are left
  EXPECT_EQ(Mark(other.data(), 101, 9), 0u);
  // A fixed layer button's Z line keeps the bytes it finds and clears the mark.
  EXPECT_EQ(LayerMark(other.data(), 101, 1, 3), 0);
  EXPECT_EQ(LayerButton(other.data(), 101, 1, 3).argument, 0x05);
}

TEST_F(ButtonFilesTest, ReadersTakeTheFirstElementsTrimmedPieces) {
  const std::string file = Sjis(
      "<root><i92>\r\n  101_01@B@0F@外線15 ,\t101_02@E@-@&#60;短縮/電話帳&#62;,,\r\n"
      " 101_03@A@00@登録なし,101_04@F@109@x,199_01@B@01@,10_01@B@01@,101_05@B@0E@last"
      "</i92><i92>101_06@B@01@ignored</i92>"
      "<i14>101_01_1@A_00@,101_02_9@B_01@,101_03_2@Z@,101_04_2@E_-@</i14></root>");
  CXMLAccess document;
  ASSERT_TRUE(document.LoadBytes(file, "file").ok());
  SystemData& data = state.data();
  SetButton(data, 101, 6, {0x0C, 0x09});
  SetLayerButton(data, 101, 2, 3, {0x0C, 0x09});
  std::vector<ButtonNote> notes = ReadOneTouchButtons(data, document.ElementsByTagName("i92"));
  EXPECT_EQ(Button(data, 101, 1).argument, 0x0F);
  EXPECT_EQ(Button(data, 101, 2).type, 0x0F);
  EXPECT_EQ(Button(data, 101, 2).argument, 14);  // "-" as the argument: the key of code 14
  EXPECT_EQ(Button(data, 101, 3).type, 0x0C);    // A reads back as B 00
  EXPECT_EQ(Button(data, 101, 3).argument, 0x00);
  EXPECT_EQ(Button(data, 101, 5).argument, 0x0E);  // the piece after the last comma
  EXPECT_EQ(Button(data, 101, 6).argument, 0x09);  // only the first element is read
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].button_string, "i92_101_04-F,109");
  EXPECT_EQ(notes[0].result, ButtonWriteResult::kOutOfRange);
  EXPECT_EQ(notes[1].result, ButtonWriteResult::kNoPosition);
  EXPECT_EQ(notes[2].result, ButtonWriteResult::kMalformed);

  notes = ReadNandemoButtons(data, document.ElementsByTagName("i14"));
  EXPECT_EQ(LayerButton(data, 101, 1, 1).type, 0x00);
  EXPECT_EQ(LayerButton(data, 101, 2, 3).argument, 0x09);
  EXPECT_EQ(LayerButton(data, 101, 2, 4).type, 0x0F);
  EXPECT_EQ(LayerButton(data, 101, 2, 4).argument, 14);
  ASSERT_EQ(notes.size(), 1u);  // layer 9
  EXPECT_EQ(notes[0].result, ButtonWriteResult::kMalformed);

  EXPECT_TRUE(ReadOneTouchButtons(data, {}).empty());
}

// The layer lines carry a button that dials a phone-book entry by its label alone: a unit's
// reading takes the entry from that label, any other reading keeps the tool's button and names
// the line; a line without a letter and any other label is left as every reading leaves it.
TEST_F(ButtonFilesTest, AUnitsReadingTakesALayerButtonsEntryFromItsLabel) {
  const std::string file = Sjis(
      "<root><i14>101_01_1@Z@短縮 :0042,101_02_1@Z@短縮 :9999  ,101_03_1@Z@短縮 :12#,"
      "101_04_1@Z@短縮 :00421,101_05_1@Z@変更不可,101_06_1@Z@</i14></root>");
  CXMLAccess document;
  ASSERT_TRUE(document.LoadBytes(file, "file").ok());
  struct Case {
    int button;
    int unit_type, unit_argument;  // after a unit's reading; -1: the bytes before
  };
  constexpr ButtonBytes kBefore = {0x0C, 0x09};
  constexpr Case kCases[] = {
      {1, 0xC0, 42}, {2, 0xE7, 0x0F}, {3, -1, 0}, {4, -1, 0}, {5, -1, 0}, {6, -1, 0},
  };
  for (ButtonWriteMode mode : {ButtonWriteMode::kFile, ButtonWriteMode::kUnitReading}) {
    SystemData& data = state.data();
    for (const Case& c : kCases) SetLayerButton(data, 101, 1, c.button, kBefore);
    std::vector<int> noted;
    for (const ButtonNote& note :
         ReadNandemoButtons(data, document.ElementsByTagName("i14"), mode)) {
      noted.push_back(note.piece[5] - '0');
    }
    // A line whose setting is not restored is named; "変更不可" and no label are not.
    const std::vector<int> expected =
        mode == ButtonWriteMode::kFile ? std::vector<int>{1, 2, 3, 4} : std::vector<int>{3, 4};
    EXPECT_EQ(noted, expected);
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.button);
      const bool taken = mode == ButtonWriteMode::kUnitReading && c.unit_type >= 0;
      EXPECT_EQ(LayerButton(data, 101, 1, c.button).type, taken ? c.unit_type : kBefore.type);
      EXPECT_EQ(LayerButton(data, 101, 1, c.button).argument,
                taken ? c.unit_argument : kBefore.argument);
    }
  }
}

TEST(ButtonStringsTest, PiecesBecomeButtonStrings) {
  struct Case {
    bool layer;
    const char* piece;
    const char* string;
  };
  constexpr Case kCases[] = {
      {false, "101_01@B@0F@label", "i92_101_01-B,0F"},
      {false, "101_01@Z@Z@label", "i92_101_01"},
      {false, "101_01@E@-@<x>", "i92_101_01-E,-"},
      {false, "1-01_0-1@E-@Z@x", "i92_101_01-E"},  // "-" elsewhere is dropped
      {false, "101_01@E@ @x@y", "i92_101_01-E, "},
      {false, "101_01@", "i92_101_01"},
      {true, "101_01_1@B_0F@label", "i14_101_01_1nB_0F"},
      {true, "101_01_1@Z@(x)", "i14_101_01_1n_Z"},
      {true, "101_01_1@E_-@", "i14_101_01_1nE_-"},
      {true, "101_01_1@sB_0s@", "i14_101_01_1nB_0"},
      {true, "101_01_1", "i14_101_01_"},
      {false, "", "i92_"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.layer ? NandemoButtonString(c.piece) : OneTouchButtonString(c.piece), c.string)
        << c.piece;
  }
}

}  // namespace
}  // namespace z7
