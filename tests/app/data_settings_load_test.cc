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
#include "app/data_settings_file.h"
#include "app/tool_state.h"
#include "common/factory_state.h"
#include "common/temporary_folder.h"
#include "datafiles/configuration_records.h"
#include "datafiles/user_information.h"
#include "engine/system_initialise.h"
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
    if (!line) return "failed";
    line->erase(line->find_last_not_of(' ') + 1);
    return *line;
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

}  // namespace
}  // namespace z7
