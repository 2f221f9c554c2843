// The image after SystemInitialise: a fixed point whatever came before, ModelCode kept, the
// factory values that pages, files and commands can see, and the requests its steps carry out.
#include "engine/system_initialise.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/tool_state.h"
#include "engine/default_directory.h"
#include "engine/function_label.h"
#include "engine/numbering.h"
#include "platform/text.h"

namespace z7 {
namespace {

// Directory entries come after the kSpeedDialEntries speed-dial entries. DirectoryIndexOf turns an
// extension number into its place among them, so the offset is (speed-dial count + index) times
// the entry size.
const uint8_t* DirectoryEntry(const uint8_t* book, int number) {
  return book + (kSpeedDialEntries + DirectoryIndexOf(number)) * kPhoneBookEntrySize;
}

// The text runs to its first zero but never past kEntryTextBytes, and it is converted from code
// page 932 so that it compares with the UTF-8 literals.
std::string FieldText(const uint8_t* entry, size_t field) {
  const char* text = reinterpret_cast<const char*>(entry + field);
  return Cp932ToUtf8(std::string(text, strnlen(text, kEntryTextBytes)));
}

// Everything SystemInitialise owns gets a pattern, so that a value a step forgets shows.
void Scribble(SystemData& data) {
  // The model code is saved and put back because SystemInitialise keeps it, so a scribbled value
  // would change the expected image.
  uint8_t model_code = data.model_code;
  // The three phone book copies get different patterns from the rest of the image (0x31, 0x32,
  // 0x33), so a copy left unrebuilt shows which one it is.
  std::memset(static_cast<void*>(&data), 0x5A, offsetof(SystemData, phone_book));
  data.model_code = model_code;
  std::memset(data.phone_book, 0x31, kPhoneBookBytes);
  std::memset(data.phone_book_edit_copy, 0x32, kPhoneBookBytes);
  std::memset(data.phone_book_base_copy, 0x33, kPhoneBookBytes);
  std::memset(static_cast<void*>(data.terminals), 0x44, sizeof(TerminalRecord) * kPositions);
  std::memset(static_cast<void*>(&data.input), 0x55, sizeof data.input);
  // The two scalars get nonzero values, so a step that leaves them alone shows up as a difference.
  data.command_index = 77;
  data.field_offset = 1;
  std::memset(data.memory_window, 0x66, sizeof data.memory_window);
}

// Whatever came before, a command run or every byte the image owns overwritten, initialising
// gives the image of a first initialisation of the same model and keeps ModelCode.
TEST(SystemInitialiseTest, SecondRunGivesTheSameImageForEveryModel) {
  const int models[] = {8, 9, 13, 14, 15, 0};
  const char* commands[] = {"*00021#", "*00011123#", "*00821018#", "*0706013#"};
  for (int model : models) {
    SCOPED_TRACE(testing::Message() << "model " << model);
    // `first` is initialised once and is the reference. `again` goes through commands, a hand edit
    // and a full scribble, and must match `first` after each reinitialisation.
    ToolState first, again;
    first.data().model_code = again.data().model_code = static_cast<uint8_t>(model);
    SystemInitialise(first.data());
    EXPECT_EQ(first.data().model_code, model);
    // The page copies are compared as they read: each made from its table first.
    auto same = [&] {
      EnsurePhoneBookCopies(first.data());
      EnsurePhoneBookCopies(again.data());
      // The whole SystemData is compared byte for byte, so a field missed anywhere in the image
      // fails the test.
      return std::memcmp(&first.data(), &again.data(), sizeof(SystemData)) == 0;
    };

    SystemInitialise(again.data());
    for (const char* keys : commands) {
      ASSERT_TRUE(again.engine().RunCommandString(1, keys).has_value()) << keys;
    }
    // The commands alone need not leave a visible change. A direct layer button write makes sure
    // the image differs, and ASSERT_FALSE confirms this before the reinitialisation is judged.
    again.data().layer_buttons[3][1][2][0] = 0x9C;
    ASSERT_FALSE(same());
    SystemInitialise(again.data());
    EXPECT_TRUE(same()) << "after commands";

    Scribble(again.data());
    SystemInitialise(again.data());
    EXPECT_EQ(again.data().model_code, model);
    EXPECT_TRUE(same()) << "after every byte was overwritten";
  }
}

TEST(SystemInitialiseTest, PhoneBookHoldsOnlyTheDefaultDirectoryInAllThreeCopies) {
  ToolState state;
  SystemData& data = state.data();
  Scribble(data);
  SystemInitialise(data);

  // Number 700 gets all three text fields from the default directory: name, reading and number.
  const uint8_t* entry = DirectoryEntry(data.phone_book, 700);
  EXPECT_EQ(FieldText(entry, kEntryNameField), "内線一斉");
  EXPECT_EQ(FieldText(entry, kEntryReadingField), "ﾅｲｾﾝｲｯｾｲ");
  EXPECT_EQ(FieldText(entry, kEntryNumberField), "700");
  // Number 832 has a name but an empty number field. This is why the named and numbered counts
  // below differ.
  EXPECT_EQ(FieldText(DirectoryEntry(data.phone_book, 832), kEntryNameField), "VMU同報02");
  EXPECT_EQ(FieldText(DirectoryEntry(data.phone_book, 832), kEntryNumberField), "");
  EXPECT_EQ(FieldText(DirectoryEntry(data.phone_book, 782), kEntryNumberField), "782");

  const uint8_t empty[kPhoneBookEntrySize] = {};
  // Numbers with no default entry are all zero, even though the scribble filled the book with
  // 0x31.
  for (int number : {101, 456, 616, 703, 846}) {
    EXPECT_EQ(std::memcmp(DirectoryEntry(data.phone_book, number), empty, sizeof empty), 0)
        << number;
  }
  // No speed-dial entry survives an initialisation.
  for (int index : {0, 9999}) {
    EXPECT_EQ(std::memcmp(data.phone_book + index * kPhoneBookEntrySize, empty, sizeof empty), 0);
  }
  // The page copies read as the table at once and are made equal to it when first edited;
  // nothing of the scribbled copies is left either way.
  for (bool edit : {true, false}) {
    // PhoneBookPageCopy gives the copy the pages read, for edit or not. Both read equal to the
    // table straight after initialising, before any EnsurePhoneBookCopies.
    EXPECT_EQ(std::memcmp(data.phone_book, PhoneBookPageCopy(data, edit), kPhoneBookBytes), 0);
  }
  // Only now are the stored copies themselves filled, which replaces the 0x32 and 0x33 patterns.
  EnsurePhoneBookCopies(data);
  EXPECT_EQ(std::memcmp(data.phone_book, data.phone_book_edit_copy, kPhoneBookBytes), 0);
  EXPECT_EQ(std::memcmp(data.phone_book, data.phone_book_base_copy, kPhoneBookBytes), 0);
}

TEST(SystemInitialiseTest, DefaultDirectoryTableCounts) {
  int named = 0, numbered = 0;
  // Each entry either has both a name and a reading or has neither.
  for (const auto& entry : kDefaultDirectoryEntries) {
    named += entry[kEntryNameField] != 0;
    numbered += entry[kEntryNumberField] != 0;
    EXPECT_EQ(entry[kEntryNameField] != 0, entry[kEntryReadingField] != 0);
  }
  EXPECT_EQ(named, 17);
  EXPECT_EQ(numbered, 11);
}

TEST(SystemInitialiseTest, ButtonsCarryTheFirstOutsideLinesOfTheModel) {
  const struct {
    int model_code;
    int lines;  // buttons 1..lines hold codes 001..lines
  } cases[] = {{13, 2}, {9, 2}, {15, 8}};
  ToolState state;
  SystemData& data = state.data();
  for (const auto& c : cases) {
    data.model_code = static_cast<uint8_t>(c.model_code);
    SystemInitialise(data);
    // This samples the first and last positions and two in between.
    for (int position : {1, 60, 61, 252}) {
      const ExtensionRow& row = ExtensionRowOf(data, position);
      for (int button = 1; button <= kButtons; ++button) {
        ButtonBytes expected = EncodeFunctionCode(button <= c.lines ? button : 0);
        EXPECT_EQ(row.buttons[button - 1][0], expected.type) << c.model_code << " " << button;
        EXPECT_EQ(row.buttons[button - 1][1], expected.argument) << c.model_code << " " << button;
      }
      // Every sampled row has lamp 0 at 0x80, lamp 35 at 0xA3 and lamp 36 at zero.
      EXPECT_EQ(row.lamps[0], 0x80);
      EXPECT_EQ(row.lamps[35], 0xA3);
      EXPECT_EQ(row.lamps[36], 0);
    }
  }
  data.model_code = 13;
  SystemInitialise(data);
  // On model 13 an empty button 3 is stored as type 0x0C with argument 0 on other positions too.
  EXPECT_EQ(ExtensionRowOf(data, 17).buttons[2][0], 0x0C);
  EXPECT_EQ(ExtensionRowOf(data, 17).buttons[2][1], 0x00);
}

TEST(SystemInitialiseTest, SystemOptionBytesAndPortTable) {
  ToolState state;
  SystemData& data = state.data();
  data.model_code = 13;
  SystemInitialise(data);
  const uint8_t options[kSystemOptionBytes] = {
      16,  0, 160, 2, 72, 192, 0, 64, 15, 208, 0, 0, 48, 0, 192, 4, 8, 171, 32, 48, 58, 153, 0, 17,
      168, 0, 51,  0, 0,  0,   0, 0,  96, 3,   0, 0, 0,  0, 0,   0, 0, 0,   1,  0,  0,  2,   2, 0};
  EXPECT_EQ(std::memcmp(data.system_options, options, sizeof options), 0);
  EXPECT_EQ(data.display_language, 0x7F);
  EXPECT_EQ(data.system_size, 1);
  for (const auto& group : data.validity_signature) {
    EXPECT_EQ(std::memcmp(group, "\x00\x5A\xA5\xFF", 4), 0);
  }

  const struct {
    int model_code;
    int position;
    int byte;
    int value;
  } ports[] = {
      {13, 1, 0, 0xE4},   {13, 1, 1, 0x9E},   {13, 7, 1, 0xBE},    {13, 8, 1, 0xBE},
      {13, 9, 1, 0x9E},   {13, 64, 1, 0x9E},  {13, 65, 1, 0x9C},   {13, 67, 1, 0x9E},
      {13, 69, 1, 0x9C},  {13, 84, 1, 0x9C},  {13, 85, 1, 0x9E},   {13, 252, 2, 0x81},
      {13, 252, 3, 0x80}, {13, 100, 4, 0xFF}, {13, 100, 12, 0xFF}, {13, 100, 13, 0},
      {13, 2, 17, 0x90},  {13, 2, 43, 9},     {13, 2, 45, 0x10},   {13, 2, 47, 0x53},
      {13, 2, 48, 0x80},  {13, 2, 50, 2},     {13, 2, 51, 0},      {15, 7, 1, 0x9E},
      {15, 33, 1, 0xBE},  {15, 34, 1, 0xBE},  {9, 7, 1, 0xBE},     {9, 33, 1, 0x9E},
      {14, 33, 1, 0x9E},  {8, 7, 1, 0x9E},
  };
  // The entries are grouped by model, so SystemInitialise runs again only when the model changes.
  // The first group uses the model 13 image made above.
  for (const auto& p : ports) {
    if (data.model_code != p.model_code) {
      data.model_code = static_cast<uint8_t>(p.model_code);
      SystemInitialise(data);
    }
    EXPECT_EQ(PortRow(data, p.position)[p.byte], p.value)
        << "model " << p.model_code << " position " << p.position << " byte " << p.byte;
  }
}

TEST(SystemInitialiseTest, WorkingAreasAndUserInformation) {
  ToolState state;
  SystemData& data = state.data();
  Scribble(data);
  SystemInitialise(data);
  const DefaultsAreas& areas = data.defaults;
  // Byte 52 of the first and of the last speed-dial record is 1, and byte 51 stays zero.
  EXPECT_EQ(areas.working.speed_dial_records[0][52], 1);
  EXPECT_EQ(areas.working.speed_dial_records[9999][52], 1);
  EXPECT_EQ(areas.working.speed_dial_records[9999][51], 0);
  EXPECT_EQ(std::string(areas.user_information.area_code), std::string(10, ' '));
  EXPECT_EQ(std::string(areas.user_information.memo), std::string(72, ' '));
  EXPECT_EQ(std::string(areas.user_information.telephone_number), std::string(16, ' '));
  EXPECT_EQ(areas.terminal_slots[1][62], 0xFF);
  EXPECT_EQ(data.position_rows[251][3], 7);
  EXPECT_EQ(Terminal(data, 252).attributes[0], 0xA3);
}

// Each test starts from an initialised model 13. Code decodes a button's two bytes and Put encodes
// a code into them, so the tests talk in function codes with buttons numbered from 1.
class RequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data().model_code = 13;
    SystemInitialise(data());
  }
  SystemData& data() { return state.data(); }
  int Code(int position, int button) {
    const uint8_t* bytes = ExtensionRowOf(data(), position).buttons[button - 1];
    return DecodeFunctionCode({bytes[0], bytes[1]});
  }
  void Put(int position, int button, int code) {
    ButtonBytes bytes = EncodeFunctionCode(code);
    ExtensionRowOf(data(), position).buttons[button - 1][0] = bytes.type;
    ExtensionRowOf(data(), position).buttons[button - 1][1] = bytes.argument;
  }
  ToolState state;
};

TEST_F(RequestTest, KeyBlockMovesTheFourKeysToTheirBlock) {
  // Settings 1 to 5 put the block's first button at 5, 9, 13, 17 and 21, four apart. Setting 255
  // gives the same block as 5.
  const std::pair<int, int> blocks[] = {{1, 5}, {2, 9}, {3, 13}, {4, 17}, {5, 21}, {255, 21}};
  for (auto [setting, first] : blocks) {
    SystemInitialise(data());
    // Only position 5 gets keys, placed out of their block.
    Put(5, 2, 935);
    Put(5, 27, 939);
    Put(5, 30, 937);  // beyond button 27: left alone
    data().defaults.key_block_setting = static_cast<uint8_t>(setting);
    ApplyKeyBlockSetting(data());
    // The request is consumed: the setting is reset to 0.
    EXPECT_EQ(data().defaults.key_block_setting, 0);
    for (int position : {1, 5, 252}) {
      // With setting 3, buttons 13-16 hold 935, 937, 938 and 939 on every position. This includes
      // 938, which no button held before, and the lamp entry of 935 holds 0x7F + 13 = 0x8C.
      EXPECT_EQ(Code(position, first), 935) << setting;
      EXPECT_EQ(Code(position, first + 1), 937) << setting;
      EXPECT_EQ(Code(position, first + 2), 938) << setting;
      EXPECT_EQ(Code(position, first + 3), 939) << setting;
      // The block's lamp entries hold the lamp value of their button (0x80 + button - 1).
      EXPECT_EQ(ExtensionRowOf(data(), position).lamps[FunctionLamp(935)], 0x7F + first);
    }
    // The old places on position 5 are cleared.
    EXPECT_EQ(Code(5, 2), 0);
    EXPECT_EQ(Code(5, 27), 0);
    EXPECT_EQ(Code(5, 30), 937);
  }
}

TEST_F(RequestTest, MasterCopySpreadsTheMaintenanceTerminalsButtons) {
  Put(1, 3, 710);
  ExtensionRowOf(data(), 1).lamps[10] = 0x82;  // button 3's lamp value
  ExtensionRowOf(data(), 1).lamps[40] = 0;
  Put(2, 25, 710);                             // repeats the copied code: cleared
  Put(2, 26, 720);                             // stays
  ExtensionRowOf(data(), 2).lamps[40] = 0x90;  // a copied lamp value the source lacks
  ExtensionRowOf(data(), 2).lamps[41] = 0x9A;  // a lamp value of buttons 25-27: not copied
  // Request 0x05 has bits 0 and 2 set. The apply clears only bit 0, leaving 0x04.
  data().defaults.master_copy_request = 0x05;
  ApplyMasterCopyRequest(data());
  EXPECT_EQ(data().defaults.master_copy_request, 0x04);
  for (int position : {2, 100, 252}) {
    EXPECT_EQ(Code(position, 3), 710) << position;
    EXPECT_EQ(ExtensionRowOf(data(), position).lamps[10], 0x82) << position;
  }
  EXPECT_EQ(Code(2, 25), 0);
  EXPECT_EQ(Code(2, 26), 720);
  EXPECT_EQ(ExtensionRowOf(data(), 2).lamps[40], 0);
  EXPECT_EQ(ExtensionRowOf(data(), 2).lamps[41], 0x9A);

  // Bit 1: buttons 25-27, clearing repeats among buttons 1-24.
  Put(1, 26, 720);
  Put(3, 4, 720);
  data().defaults.master_copy_request = 0x02;
  ApplyMasterCopyRequest(data());
  // Button 26's 720 reaches position 3, its repeat on button 4 is cleared, and button 3 keeps the
  // 710 from the earlier copy.
  EXPECT_EQ(Code(3, 26), 720);
  EXPECT_EQ(Code(3, 4), 0);
  EXPECT_EQ(Code(3, 3), 710);
}

TEST(NumberSearchTest, CopiesLeaveOutDashesForTheFirstThousandEntries) {
  ToolState state;
  SystemData& data = state.data();
  SystemInitialise(data);
  // "03-1234" as codes 0xA 3 0xE 1 2 3 4, first code in the low nibble.
  const uint8_t number[] = {0x3A, 0x1E, 0x32, 0x04};
  // Entries 999 and 1000 sit on either side of the thousand-entry limit.
  for (int entry : {7, 999, 1000}) {
    std::memcpy(data.phone_book + entry * kPhoneBookEntrySize, number, sizeof number);
  }
  RebuildNumberSearchCopies(data);
  // Digit codes are packed two to a byte, low nibble first, and the 0xE dash is dropped: A 3 1 2 3
  // 4 gives 0x3A, 0x21, 0x43.
  const uint8_t search[kNumberSearchBytes] = {0x3A, 0x21, 0x43};
  const auto& records = data.defaults.working.speed_dial_records;
  EXPECT_EQ(std::memcmp(records[7], search, sizeof search), 0);
  EXPECT_EQ(std::memcmp(records[999], search, sizeof search), 0);
  // Entry 1000 gets no search copy, so its first byte stays zero.
  EXPECT_EQ(records[1000][0], 0);
  EXPECT_EQ(records[7][52], 1);
}

}  // namespace
}  // namespace z7
