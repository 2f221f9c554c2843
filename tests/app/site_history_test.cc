// The site folder of a host and its history file.
#include "app/site_history.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "app/tool_state.h"
#include "common/factory_state.h"
#include "common/temporary_folder.h"
#include "engine/numbering.h"

namespace z7 {
namespace {

// Percent-encoding uses upper-case hex. "/", "%", control bytes and bytes above 0x7F are encoded;
// a whole "." or ".." becomes "%2E" and "%2E%2E"; an empty host becomes "%". Dots inside a longer
// name stay as they are.
TEST(SiteFolderNameTest, HostsBecomeSafeFolderNames) {
  struct Case {
    std::string host;
    std::string name;
  };
  const Case cases[] = {
      {"192.168.0.10", "192.168.0.10"},
      {"pbx-1.example", "pbx-1.example"},
      {"..", "%2E%2E"},
      {".", "%2E"},
      {"", "%"},
      {"a/../b", "a%2F..%2Fb"},
      {"x\ny", "x%0Ay"},
      {"\x82\xa0", "%82%A0"},
      {"a%b", "a%25b"},
  };
  for (const Case& c : cases) EXPECT_EQ(SiteFolderName(c.host), c.name) << c.host;
}

// Sets environment variables for one test and puts them back afterwards.
class EnvironmentTest : public ::testing::Test {
 protected:
  // Each variable goes back to the value it had before the test's first Set, and one that did not
  // exist is removed.
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }
  // Only the value from before the first Set of a name is saved, so setting the same name twice
  // still restores the original.
  void Set(const std::string& name, const char* value) {
    if (!saved_.contains(name)) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    ::setenv(name.c_str(), value, 1);
  }
  // nullopt records that the variable was not set, so TearDown unsets it instead of setting it to
  // empty.
  std::map<std::string, std::optional<std::string>> saved_;
};

// A non-empty given folder wins. Otherwise the sites are under $XDG_DATA_HOME/z7/sites, and if
// that is not absolute, under $HOME/.local/share/z7/sites. SiteFolder adds the host's folder name
// below that.
TEST_F(EnvironmentTest, SitesAreInAGivenFolderThenXdgDataHomeThenHome) {
  Set("XDG_DATA_HOME", "/data");
  Set("HOME", "/home/me");
  EXPECT_EQ(SitesFolder("/given"), "/given");
  EXPECT_EQ(SiteFolder("", "h"), "/data/z7/sites/h");
  Set("XDG_DATA_HOME", "relative");  // not absolute: ignored, as the base-dir rules say
  EXPECT_EQ(SitesFolder(""), "/home/me/.local/share/z7/sites");
}

// A history line ends in its only newline. A tab or newline inside a change text comes back as a
// space, so "'A\tB' -> 'C\nD'" reads back as "'A B' -> 'C D'"; the other fields come back
// unchanged.
TEST(HistoryLineTest, AnEntryComesBackAsItWasWithBreaksFlattened) {
  HistoryEntry entry{"2026-12-18T01:26:00.123Z",
                     "write-unit",
                     "before-a.z7d1 before-a.z7d2",
                     "ok",
                     {"0002: 0 -> 1", "speed-dial 0042 name: 'A\tB' -> 'C\nD'"}};
  std::string line = HistoryLine(entry);
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
  std::optional<HistoryEntry> back = ParseHistoryLine(line);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->when, entry.when);
  EXPECT_EQ(back->what, entry.what);
  EXPECT_EQ(back->kept, entry.kept);
  EXPECT_EQ(back->result, entry.result);
  EXPECT_EQ(back->changes,
            (std::vector<std::string>{"0002: 0 -> 1", "speed-dial 0042 name: 'A B' -> 'C D'"}));
  // Two tab-separated fields are too few for an entry, so parsing fails.
  EXPECT_FALSE(ParseHistoryLine("not\tan entry"));
}

// Reading the history of a site folder that does not exist yet succeeds with no entries.
TEST(HistoryTest, EntriesAppendInOrderAndMomentsNeverRepeat) {
  z7test::TemporaryFolder folder("z7-history-");
  const std::string site = (folder / "sites" / "host").string();
  std::vector<HistoryEntry> entries;
  std::string error;
  ASSERT_TRUE(ReadHistory(site, entries, error)) << error;
  EXPECT_TRUE(entries.empty());
  std::vector<std::string> whens;
  for (int i = 0; i < 3; ++i) {
    // NewEntryWhen reads the site's history, so each new moment is strictly later than the last
    // one even when the writes come within the same tick.
    std::string when = NewEntryWhen(site);
    whens.push_back(when);
    ASSERT_TRUE(AppendHistory(site, {when, "write-unit", "", "ok", {}}, error)) << error;
  }
  EXPECT_LT(whens[0], whens[1]);
  EXPECT_LT(whens[1], whens[2]);
  ASSERT_TRUE(ReadHistory(site, entries, error)) << error;
  ASSERT_EQ(entries.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(entries[i].when, whens[i]);
  EXPECT_EQ(EntriesAt(entries, whens[1]).size(), 1u);
  // EntriesAt matches on a prefix of the moment: the first four characters match all three
  // entries, and a full moment matches only its own.
  EXPECT_EQ(EntriesAt(entries, whens[0].substr(0, 4)).size(), 3u);  // a prefix names them all
  EXPECT_TRUE(EntriesAt(entries, "1999").empty());
  // No temporary file is left beside the history.
  int files = 0;
  // After three appends the folder holds only the history file, so any temporary file used for a
  // write is gone by the time AppendHistory returns.
  for (const auto& file : std::filesystem::directory_iterator(site)) files += !file.is_directory();
  EXPECT_EQ(files, 1);
}

// A write records itself before it starts and its result when it ends: one line, in place.
TEST(HistoryTest, AWritesResultReplacesItsUnfinishedLine) {
  z7test::TemporaryFolder folder("z7-history-");
  // Two writes with distinct moments are kept in one folder; a write's line is found by its
  // moment.
  KeptBefore first{folder.string(), "2026-01-01T00:00:00.000Z", "before-a.z7d1", {}};
  KeptBefore second{folder.string(), "2026-01-01T00:00:01.000Z", "before-b.z7d1", {}};
  std::string error;
  ASSERT_TRUE(RecordWrite(first, "write-unit", {"0002: 0 -> 1"}, "ok", error)) << error;
  // The unfinished result is recorded first, then the failure; the second call replaces that line,
  // so the history keeps two entries and not three.
  ASSERT_TRUE(RecordWrite(second, "write-unit", {}, std::string(kUnfinishedResult), error));
  ASSERT_TRUE(RecordWrite(second, "write-unit", {}, "failed: exit status 1", error));
  std::vector<HistoryEntry> entries;
  ASSERT_TRUE(ReadHistory(folder.string(), entries, error)) << error;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].result, "ok");
  EXPECT_EQ(entries[0].changes, std::vector<std::string>{"0002: 0 -> 1"});
  EXPECT_EQ(entries[1].result, "failed: exit status 1");
}

TEST(HistoryTest, AMalformedHistoryIsNamed) {
  z7test::TemporaryFolder folder("z7-history-");
  // The first line is a well-formed entry with no changes; the second is not.
  std::ofstream(folder / std::string(kHistoryFileName)) << "2026-01-01T00:00:00.000Z\tw\tk\tok\n"
                                                        << "garbage\n";
  std::vector<HistoryEntry> entries;
  std::string error;
  EXPECT_FALSE(ReadHistory(folder.string(), entries, error));
  // The error names the bad line by its number, counting from 1.
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

// The files kept before a write are the way back: what the .z7d1 and the .z7d2 cannot hold of
// the unit's buttons comes out with them, named by the file, and the unit's own notes are left
// empty.
TEST(KeepBeforeWriteTest, WhatTheKeptFilesCannotHoldIsNamed) {
  z7test::TemporaryFolder folder("z7-kept-");
  // A factory state keeps with both flags set and leaves no notes.
  std::unique_ptr<ToolState> unit = z7test::FactoryState();
  KeptBefore kept;
  std::string error;
  ASSERT_TRUE(KeepBeforeWrite(*unit, folder.string(), true, true, kept, error)) << error;
  EXPECT_EQ(kept.notes, std::vector<std::string>());

  // Dial digits on button 5 of extension 101: no line of the file brings them back.
  uint8_t* button = unit->data().extension_table[PositionOfExtension(101) - 1].buttons[4];
  button[0] = 0x1B;
  button[1] = 0x32;
  // With the first flag alone, both a .z7d1 and a .z7d2 are kept, and kept.kept names them in that
  // order, separated by a space.
  ASSERT_TRUE(KeepBeforeWrite(*unit, folder.string(), true, false, kept, error)) << error;
  const std::string z7d1 = KeptFileName(kept.when, ".z7d1");
  const std::string z7d2 = KeptFileName(kept.when, ".z7d2");
  ASSERT_EQ(kept.notes.size(), 2u);
  // Each note starts with its file's name and the setting's address in that file's own form, and
  // then says why the bytes could not be kept.
  EXPECT_TRUE(kept.notes[0].starts_with(z7d1 + ": 0030 101,,05 ")) << kept.notes[0];
  EXPECT_TRUE(
      kept.notes[0].ends_with("(1B 32): not kept in a .z7d1, whose 0030 lines carry only "
                              "what its keys enter; the .z7d2 (button-setting file) does "
                              "not keep it either"))
      << kept.notes[0];
  EXPECT_TRUE(kept.notes[1].starts_with(z7d2 + ": i92 101_05 ")) << kept.notes[1];
  EXPECT_NE(kept.notes[1].find("(1B 32): not kept in a .z7d2"), std::string::npos) << kept.notes[1];
  // Notes about the kept files go into kept.notes only; the unit's save_notes are left untouched.
  EXPECT_TRUE(unit->save_notes().empty());
  EXPECT_EQ(kept.kept, z7d1 + " " + z7d2);

  // A keeping of the phone books alone has no button to lose.
  ASSERT_TRUE(KeepBeforeWrite(*unit, folder.string(), false, true, kept, error)) << error;
  EXPECT_EQ(kept.notes, std::vector<std::string>());
}

TEST(ReadingOriginTest, SavedBesideTheReadingAndCheckedWhenRead) {
  z7test::TemporaryFolder folder("z7-origin-");
  const std::string reading = (folder / "base.z7d1").string();
  std::string error;
  // With no origin file, LoadReadingOrigin returns nothing and leaves the error empty, so a caller
  // can tell "none" apart from "unreadable".
  EXPECT_FALSE(LoadReadingOrigin(reading, error));
  EXPECT_TRUE(error.empty());  // none is not an error
  ASSERT_TRUE(SaveReadingOrigin(reading, {"127.0.0.2", "2026-12-18T01:26:00.000Z"}, error));
  std::optional<ReadingOrigin> origin = LoadReadingOrigin(reading, error);
  ASSERT_TRUE(origin) << error;
  EXPECT_EQ(origin->host, "127.0.0.2");
  EXPECT_EQ(origin->when, "2026-12-18T01:26:00.000Z");
  // The origin is stored as key=value lines in the reading's name plus ".origin"; an unknown key
  // such as "who" makes the load fail, and the error quotes that line.
  std::ofstream(reading + ".origin") << "host=x\nwho=me\n";
  EXPECT_FALSE(LoadReadingOrigin(reading, error));
  EXPECT_NE(error.find("who=me"), std::string::npos) << error;
}

}  // namespace
}  // namespace z7
