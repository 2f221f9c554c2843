/*
 * Tests the data-settings text and file that MakeDataSettingsText and SaveDataSettingsFile
 * produce, always from a factory state built by the fixture and stamped with one fixed date. The
 * tests check the XML head, the fixed length of the USER record and the closing section, and where
 * lines end in LF rather than CRLF. They also check that the sections match the data-set files
 * section for section, that markup characters are escaped and read back, and that a failed save
 * leaves no partial file behind.
 */
#include "app/data_settings_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "app/tool_state.h"
#include "common/factory_state.h"
#include "common/temporary_folder.h"
#include "datafiles/dataset_writer.h"
#include "datafiles/user_information.h"
#include "engine/group_buttons.h"
#include "engine/system_initialise.h"
#include "platform/xml_access.h"
#include "texts.h"

namespace z7 {
namespace {

// Every test gets a new temporary folder and a factory-reset ToolState, so no test sees another
// test's files or settings.
class DataSettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = temporary_.path();
    z7test::ResetToFactory(state_);
  }

  // The fields of std::tm count years from 1900 and months from 0, so this is 2024-04-01. That
  // gives a stable date of 20240401 in CHECK and 202404010000 in USER.
  std::string Text() {
    std::string error;
    std::tm now{};
    now.tm_year = 124;
    now.tm_mon = 3;
    now.tm_mday = 1;
    std::optional<std::string> text = MakeDataSettingsText(state_, now, error);
    EXPECT_TRUE(text) << error;
    return text.value_or("");
  }
  std::string Read(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  z7test::TemporaryFolder temporary_{"z7-z7d1-"};

  std::filesystem::path folder_;
  ToolState state_;
};

TEST_F(DataSettingsFileTest, ContainerHeadAndEnd) {
  std::string text = Text();
  std::string head =
      "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<root>\r\n<CHECK>\r\n20240401\r\n"
      "</CHECK>\r\n<USER>\r\n202404010000,";
  EXPECT_TRUE(text.starts_with(head)) << text.substr(0, 200);
  size_t user_end = text.find("\r\n</USER>\r\n<h0000>\r\n");
  // The record starts 13 bytes before the end of head, at its time stamp, so the USER record, time
  // stamp included, is exactly 190 bytes long.
  EXPECT_EQ(user_end, head.size() - 13 + 190);
  EXPECT_TRUE(text.ends_with("</h0085>\r\n</root>"));
}

TEST_F(DataSettingsFileTest, SynthesizedBlockLinesEndInLfAloneAndEveryOtherLineInCrLf) {
  std::string text = Text();
  // 0080 entry 0 starts at 1: each synthesized number carries one zero.
  size_t block = text.find("</h0080>\r\n<h0082>\r\n101@0,\n102@0,\n");
  ASSERT_NE(block, std::string::npos);
  EXPECT_NE(text.find("999@0,\n</h0082>\r\n<h0081>\r\n99@0,\n99@1,\n", block), std::string::npos);
  size_t bare = 0;
  // The first character is '<', so the && test stops before text[i - 1] is read when i is 0.
  for (size_t i = 0; i < text.size(); ++i) bare += text[i] == '\n' && text[i - 1] != '\r';
  EXPECT_EQ(bare, 43u + 110u + 15u);  // h0082 block and the prefix lines of 0081 and 9183
}

TEST_F(DataSettingsFileTest, HoldsTheSectionsOfTheDataSetFilesInTheirOrder) {
  ASSERT_TRUE(state_.engine().RunCommandString(1, "*00840203456#"));
  ASSERT_TRUE(state_.engine().RunCommandString(1, "*00712123#"));
  ASSERT_TRUE(state_.engine().RunCommandString(1, "*008002#"));
  std::string text = Text();
  ASSERT_EQ(MakeDataSetFiles(state_, folder_.string()), std::vector<std::string>());

  // Every section of the thirteen files, in file order, as element text reads it.
  std::string from_files;
  for (const char* name :
       {"dset-000.txt", "dset-100.txt", "dset-251.txt", "dset-300.txt", "dset-500.txt",
        "dset-600.txt", "dset-700.txt", "dset-800.txt", "dset-9100.txt", "dset-9200.txt",
        "dset-9300.txt", "dset-9322.txt", "dset-9400.txt"}) {
    std::string file = Read(folder_ / name);
    // "<root>\r\n" takes the first 8 bytes and "\r\n</root>" takes the last 9.
    from_files += file.substr(8, file.size() - 8 - 9);  // without <root> and </root>
  }
  std::string from_project = text.substr(text.find("<h0000>"));
  from_project.resize(from_project.size() - 7);  // without </root>
  // Only CR bytes are dropped, so the comparison looks at content and ignores the line-end style.
  auto normalised = [](std::string s) {
    std::string out;
    for (char c : s) {
      if (c != '\r') out += c;
    }
    return out;
  };
  EXPECT_EQ(normalised(from_project), normalised(from_files));
  EXPECT_NE(from_project.find("<h0084>\r\n01_01@000,\r\n"), std::string::npos);
  EXPECT_NE(from_project.find("02_03@456,\r\n"), std::string::npos);
  // With 0080 set to 02, each synthesized number now carries two zeros instead of one.
  EXPECT_NE(from_project.find("101@00,\n"), std::string::npos);
}

TEST_F(DataSettingsFileTest, AmpersandsAndBracketsAreEscapedAndReadBack) {
  StoreUserField(state_.data().defaults.user_information, UserField::kUserName, "A&B <Co>");
  StoreUserField(state_.data().defaults.user_information, UserField::kMemo, "x&y\nz");
  // The field is a fixed 20 bytes padded with spaces, with no terminator. An untouched entry such
  // as 14 reads back as 20 spaces.
  std::memcpy(state_.data().status.text_0200[0], "R&D SITE            ", 20);
  std::string text = Text();
  EXPECT_NE(text.find("A&amp;B &lt;Co&gt;"), std::string::npos);
  EXPECT_NE(text.find("<h0200>\r\n00@R&amp;D SITE            ,\r\n"), std::string::npos);

  CXMLAccess xml;
  ASSERT_TRUE(xml.LoadBytes(text, "saved.z7d1").ok()) << xml.error();
  std::vector<XmlElement> user = xml.ElementsByTagName("USER");
  ASSERT_EQ(user.size(), 1u);
  std::string record = user[0].Text();
  std::string with_crlf;
  // The XML parser hands back line ends as LF, so CRLF is put back before the record goes to
  // ReadUserRecord.
  for (char c : record) with_crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  UserInformation read{};
  ReadUserRecord(with_crlf, read);
  EXPECT_EQ(ShownUserField(read, UserField::kUserName), "A&B <Co>");
  EXPECT_EQ(ShownUserField(read, UserField::kMemo), "x&y\r\nz");
  EXPECT_EQ(xml.ElementsByTagName("h0200")[0].Text(),
            "\n00@R&D SITE            ,\n14@" + std::string(20, ' ') + ",\n");
}

TEST_F(DataSettingsFileTest, SaveReplacesTheFileWholeOrLeavesItAlone) {
  std::string path = (folder_ / "site.z7d1").string(), error;
  ASSERT_TRUE(SaveDataSettingsFile(state_, path, error)) << error;
  std::string saved = Read(path);
  EXPECT_TRUE(saved.starts_with("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"));
  EXPECT_TRUE(saved.ends_with("</root>"));

  std::string missing = (folder_ / "none" / "site.z7d1").string();
  EXPECT_FALSE(SaveDataSettingsFile(state_, missing, error));
  EXPECT_EQ(error, std::string(texts::kSaveFailed) + missing + ": No such file or directory");
  // Only site.z7d1 from the first save is in the folder, so the failed save left no temporary
  // file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(DataSettingsFileTest, ACaptureThatCannotRunLeavesNoFile) {
  // With staging busy, the data-set capture fails at its first file, dset-000.txt. The save then
  // stops before it creates the target.
  state_.dataset().staging_busy = true;
  std::string path = (folder_ / "site.z7d1").string(), error;
  EXPECT_FALSE(SaveDataSettingsFile(state_, path, error));
  EXPECT_TRUE(error.starts_with(std::string(texts::kSaveFailed) + "dset-000.txt: ")) << error;
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace z7
