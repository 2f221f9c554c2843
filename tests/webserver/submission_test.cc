/*
 * Tests how a page submission is checked and committed to the phone book. HandleSubmission parses
 * the form fields, returns the first message that applies and sets the mark for phone-book pages.
 * PhoneBookStep commits when the mark is set and brings the copies the page scripts read up to
 * date. The fixture initialises the system data and snapshots the book before each test, and the
 * state carries over from one case of a loop to the next.
 */
#include "webserver/submission.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "app/tool_state.h"
#include "bridge/page_data.h"
#include "datafiles/phone_book_entry.h"
#include "engine/system_initialise.h"
#include "platform/text.h"
#include "texts.h"

namespace z7 {
namespace {

// Builds the six form fields of one speed-dial entry, named m070_NNNNn1 to n6 with a four-digit
// index. For example, index 5 gives "m070_0005n1=0311&m070_0005n2=N&...&m070_0005n6=0". Field 4
// holds the use and field 5 the group, the two values the messages below are about.
std::string Entry(int index, const std::string& number, const std::string& use,
                  const std::string& group) {
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "m070_%04dn", index);
  std::string p = prefix;
  return p + "1=" + number + "&" + p + "2=N&" + p + "3=R&" + p + "4=" + use + "&" + p +
         "5=" + group + "&" + p + "6=0";
}

class SubmissionTest : public testing::Test {
 protected:
  void SetUp() override {
    SystemInitialise(state.data());
    SnapshotPhoneBook(state.data(), 0);
  }
  // Decodes the entry at index from the live table, which stores entries at a fixed size.
  SpeedDialText TableEntry(int index) {
    return ReadSpeedDialEntry(state.data().phone_book + index * kPhoneBookEntrySize);
  }
  // The mark is a fixture member, so a test can see whether a submission set it and can pass it on
  // to PhoneBookStep.
  std::string Submit(const std::string& path, const std::string& body) {
    return HandleSubmission(state, path, body, mark);
  }
  ToolState state;
  bool mark = false;
};

// Messages come back in CP932 and are converted before they are compared. A use of "0", or a group
// outside 01 to 15 for use 1 or outside 16 to 30 for use 8, each gives its own message, and a
// clean entry gives none. Entry 12 repeats number 0311, which entry 5 of the first case left in
// the state, so its message names that pair.
TEST_F(SubmissionTest, MessageIsTheFirstCheckThatApplies) {
  struct Case {
    std::string body;
    std::string expected;
  };
  const Case cases[] = {
      {Entry(5, "0311", "1", "01"), ""},
      {Entry(7, "0312", "0", "01"), "短縮番号 0007 の用途が「0」または範囲外に設定されています。"},
      {Entry(8, "0313", "1", "20"), "短縮番号 0008 の短縮Gは「01～15」を設定してください。"},
      {Entry(9, "0314", "8", "02"), "短縮番号 0009 の短縮Gは「16～30」を設定してください。"},
      // The usage error wins over a duplicate pair in the same submission.
      {Entry(10, "0311", "1", "01") + "&" + Entry(11, "0399", "0", "01"),
       "短縮番号 0011 の用途が「0」または範囲外に設定されています。"},
      {Entry(12, "0311", "2", "01"),
       "短縮番号0005番と0012番が重複して登録されています。\n"
       "このままファイルの保存やダウンロードも可能ですが確認してください。"},
  };
  for (const Case& c : cases) {
    std::string message = Submit("\\hoshu\\16tansyuku_01m.html", c.body);
    EXPECT_EQ(Cp932ToUtf8(message), c.expected) << c.body;
  }
}

// Only the speed-dial and extension pages set the mark. The mark is cleared before each submission
// so that one case's result cannot pass into the next.
TEST_F(SubmissionTest, PhoneBookPagesSetTheMarkOthersDoNot) {
  const std::pair<const char*, bool> cases[] = {
      {"\\hoshu\\16tansyuku_01m.html", true},
      {"\\hoshu\\17tel_14m.html", true},
      {"\\hoshu\\01hosyu_01m.html", false},
      {"\\hoshu\\command.html", false},
  };
  for (const auto& [path, expected] : cases) {
    mark = false;
    Submit(path, "h0002=0");
    EXPECT_EQ(mark, expected) << path;
  }
}

// One submission carries a good entry, one without a use and one with group 25. The step clears
// the mark, commits only entry 20, and leaves the table and both copies byte for byte equal.
TEST_F(SubmissionTest, NextScriptCommitsTheGoodEntriesAndLeavesFlaggedOnesOut) {
  Submit("\\hoshu\\16tansyuku_01m.html", Entry(20, "0311", "1", "01") + "&" +
                                             Entry(21, "0312", "0", "01") + "&" +
                                             Entry(22, "0313", "1", "25"));
  ASSERT_TRUE(mark);
  PhoneBookStep(state, mark);
  EXPECT_FALSE(mark);
  EXPECT_EQ(TableEntry(20).number, "0311");
  EXPECT_EQ(TableEntry(21).number, "") << "an entry without a use is not committed";
  EXPECT_EQ(TableEntry(22).number, "") << "an entry with a wrong group is not committed";
  // What the page reads now (the base copy while a check is raised) equals the table.
  SystemData& data = state.data();
  EXPECT_EQ(std::memcmp(data.phone_book, data.phone_book_base_copy, kPhoneBookBytes), 0);
  EXPECT_EQ(std::memcmp(data.phone_book, data.phone_book_edit_copy, kPhoneBookBytes), 0);
}

// A byte written straight into the edit copy and marked as changed, together with a raised
// missing-use check, is not committed when the mark is not set. The step restores both the table
// byte and the edit copy to zero and lowers the check.
TEST_F(SubmissionTest, EditsOutsideASubmissionAreDiscardedByTheNextScript) {
  SystemData& data = state.data();
  data.phone_book_edit_copy[3 * kPhoneBookEntrySize] = 0x21;
  MarkPhoneBookChanged(data, 3 * kPhoneBookEntrySize, 1);  // every writer of the copy marks
  state.phone_book().checks.missing_use.Raise(3);
  PhoneBookStep(state, mark);
  EXPECT_EQ(data.phone_book[3 * kPhoneBookEntrySize], 0);
  EXPECT_EQ(data.phone_book_edit_copy[3 * kPhoneBookEntrySize], 0);
  EXPECT_FALSE(state.phone_book().checks.missing_use.raised);
}

// The name is read back through the engine after the submission and again after two steps. This
// shows that neither the commit nor the plain refresh that follows overwrites the extension
// directory with older table contents.
TEST_F(SubmissionTest, CommitKeepsTheExtensionDirectoryOfTheTable) {
  Submit("\\hoshu\\17tel_14m.html", "m072_101n1=101&m072_101n2=NEWNAME&m072_101n3=NR");
  EntryRecord read{};
  GetExtensionEntry(state.engine(), 0, 101, read);
  ASSERT_EQ(FieldText(read.data() + kEntryNameOffset, kEntryTextLimit), "NEWNAME");
  PhoneBookStep(state, mark);  // the commit after the extension page
  PhoneBookStep(state, mark);  // and a plain refresh after it
  GetExtensionEntry(state.engine(), 0, 101, read);
  EXPECT_EQ(FieldText(read.data() + kEntryNameOffset, kEntryTextLimit), "NEWNAME");
}

// Builds a record with only the number, name and use filled in. The texts are copied without a
// terminator, and every other byte stays zero from the value-initialised record.
EntryRecord SpeedDial(std::string_view number, std::string_view name, std::string_view use) {
  EntryRecord record{};
  std::memcpy(record.data() + kEntryNumberOffset, number.data(), number.size());
  std::memcpy(record.data() + kEntryNameOffset, name.data(), name.size());
  std::memcpy(record.data() + kEntryUseOffset, use.data(), use.size());
  return record;
}

// The scripts read copies that are brought up to date only where the book was written since the
// last request: a writer that the refresh missed would show a stale book. Each way the book is
// written, then a script: the copies read as the table, and the script equals the one made after
// a full copy. The initialisation leaves the copies behind, so the cases after it check that the
// copies are made whole when first written again.
TEST_F(SubmissionTest, EveryWriterOfTheBookReachesTheNextScript) {
  SystemData& data = state.data();
  // The highest speed-dial index, used to write the last entry before the extension directory.
  int last_speed_dial = SpeedDialCapacity(data) - 1;
  struct Case {
    const char* writer;
    std::function<void()> write;
  };
  const Case cases[] = {
      {"the plain store (files, dialogs)",
       [&] { StoreSpeedDialEntry(data, state.phone_book(), 40, SpeedDial("0311", "A", "1")); }},
      {"the plain store, last entry before the directory",
       [&] {
         StoreSpeedDialEntry(data, state.phone_book(), last_speed_dial,
                             SpeedDial("0312", "B", "1"));
       }},
      {"a speed-dial page submission",
       [&] { Submit("\\hoshu\\16tansyuku_01m.html", Entry(41, "0313", "1", "01")); }},
      {"a refused submission, then the plain script",
       [&] { Submit("\\hoshu\\16tansyuku_01m.html", Entry(42, "0314", "0", "01")); }},
      {"a checked edit without a submission",
       [&] {
         CheckSpeedDialEntry(data, state.phone_book(), 43, SpeedDial("0315", "C", "1"), false);
       }},
      {"an extension page submission",
       [&] {
         Submit("\\hoshu\\17tel_14m.html", "m072_101n1=101&m072_101n2=NEWNAME&m072_101n3=NR");
       }},
      {"the extension directory store",
       [&] {
         EntryRecord record{};
         std::memcpy(record.data() + kEntryNumberOffset, "102", 3);
         std::memcpy(record.data() + kEntryNameOffset, "DIR", 3);
         SetExtensionEntry(data, 0, 102, record);
       }},
      {"the commit of the edit copy",
       [&] {
         StoreSpeedDialEntryChecked(data, state.phone_book(), 44, SpeedDial("0316", "D", "1"));
         SnapshotPhoneBook(data, 1);
       }},
      {"the initialisation", [&] { SystemInitialise(data); }},
      {"a speed-dial page submission after it",
       [&] { Submit("\\hoshu\\16tansyuku_01m.html", Entry(46, "0318", "1", "01")); }},
      {"an image put back whole",
       [&] {
         // A second state, initialised and written on its own, is then assigned over the whole
         // data object instead of being written through any store call.
         ToolState other;
         SystemInitialise(other.data());
         StoreSpeedDialEntry(other.data(), other.phone_book(), 45, SpeedDial("0317", "E", "1"));
         data = other.data();
       }},
  };
  // For each writer, the test runs it, steps, and checks that both page copies equal the table. It
  // then makes the scripts, with and without the "20" argument, before and after a full snapshot.
  // Equal scripts show that the partial refresh missed no written byte.
  for (const Case& c : cases) {
    c.write();
    PhoneBookStep(state, mark);
    for (bool edit : {true, false}) {
      EXPECT_EQ(std::memcmp(data.phone_book, PhoneBookPageCopy(data, edit), kPhoneBookBytes), 0)
          << c.writer << (edit ? ", the edit copy" : ", the base copy");
    }
    std::string script = MakePageScript(state, "16tansyuku_01m.js", std::nullopt);
    std::string last = MakePageScript(state, "16tansyuku_01m.js", "20");
    SnapshotPhoneBook(data, 0);
    EXPECT_EQ(script, MakePageScript(state, "16tansyuku_01m.js", std::nullopt)) << c.writer;
    EXPECT_EQ(last, MakePageScript(state, "16tansyuku_01m.js", "20")) << c.writer;
  }
  // The last case replaced the whole data with the other state's image, so entry 40 from the first
  // case is gone and entry 45 holds that state's number.
  EXPECT_EQ(TableEntry(40).number, "") << "the image put back last has no entry 40";
  EXPECT_EQ(TableEntry(45).number, "0317");
}

}  // namespace
}  // namespace z7
