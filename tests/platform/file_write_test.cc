/*
 * Exercises SaveFileReplacing and SaveFilesReplacing in a fresh temporary folder: contents are
 * replaced whole, modes follow the umask for new files or the replaced file's own mode, and a
 * failed save leaves the earlier contents and no temporary file. Failures are forced by a tiny
 * file-size limit, a missing parent folder or a folder in the target's place, and each error reads
 * as the path, a colon and the system's message. Counting the folder's entries after each save is
 * how a leftover temporary file would show. FreeBytesOf is checked on an existing and a missing
 * folder.
 */
#include "platform/file_write.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "common/temporary_folder.h"

namespace z7 {
namespace {

class FileWriteTest : public ::testing::Test {
 protected:
  // The folder is created when the fixture is constructed; SetUp only records its path for the
  // tests.
  void SetUp() override { folder_ = temporary_.path(); }
  std::string Read(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  // Counts entries directly in the folder; one more than expected after a save would be a leftover
  // temporary file.
  size_t Entries() {
    return std::distance(std::filesystem::directory_iterator(folder_),
                         std::filesystem::directory_iterator());
  }
  z7test::TemporaryFolder temporary_{"z7-save-"};
  std::filesystem::path folder_;
};

TEST_F(FileWriteTest, SavesAndReplacesWholeFiles) {
  std::string path = (folder_ / "a.z7d1").string(), error;
  // Ten bytes holding CR LF, a NUL and high bytes; the explicit length keeps the NUL from cutting
  // the string short.
  ASSERT_TRUE(SaveFileReplacing(path, std::string("first\r\n\0\x82\xA0", 10), error)) << error;
  EXPECT_EQ(Read(path), std::string("first\r\n\0\x82\xA0", 10));
  ASSERT_TRUE(SaveFileReplacing(path, "second", error));
  EXPECT_EQ(Read(path), "second");
  EXPECT_EQ(Entries(), 1u);
  auto permissions = std::filesystem::status(path).permissions();
  EXPECT_NE(permissions & std::filesystem::perms::others_read, std::filesystem::perms::none);
}

// Saved files hold customers' names and numbers: a new one gets what the user's umask allows, a
// replaced one keeps its own mode.
TEST_F(FileWriteTest, SavedFileTakesTheUmaskOrKeepsTheModeOfTheFileItReplaces) {
  const struct {
    const char* what;
    mode_t umask;
    std::optional<mode_t> existing;  // the mode of a file already there, or none
    mode_t saved;
  } cases[] = {
      {"new under umask 022", 022, std::nullopt, 0644},
      {"new under umask 077", 077, std::nullopt, 0600},
      {"replacing a private file", 022, 0600, 0600},
      {"replacing a readable file", 077, 0644, 0644},
  };
  for (const auto& c : cases) {
    std::string path = (folder_ / "saved.z7d1").string(), error;
    // Removed first so a new-file case never finds the file left by the previous case.
    std::filesystem::remove(path);
    if (c.existing) {
      std::ofstream(path) << "old";
      ASSERT_EQ(chmod(path.c_str(), *c.existing), 0);
    }
    // The umask is changed only around the save and restored at once; the cases expect 0644 under
    // 022 and 0600 under 077 for new files, while replaced files keep 0600 or 0644 whatever the
    // umask.
    mode_t before = umask(c.umask);
    bool saved = SaveFileReplacing(path, "new", error);
    umask(before);
    ASSERT_TRUE(saved) << c.what << ": " << error;
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, c.saved) << c.what;
    EXPECT_EQ(Read(path), "new") << c.what;
    EXPECT_EQ(Entries(), 1u) << c.what << ": no temporary file is left";
  }
}

TEST_F(FileWriteTest, FailedSaveLeavesTheEarlierFileAndNoTemporaryFile) {
  std::string path = (folder_ / "a.z7d1").string(), error;
  ASSERT_TRUE(SaveFileReplacing(path, "earlier", error));

  // A write that the system cuts short (the file-size limit) fails the save.
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  // SIGXFSZ is ignored so going past the limit makes the write fail with EFBIG instead of ending
  // the process; limit and handler are both restored right after the save.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered, to 4 bytes, well under the 27 bytes being saved; the existing
  // 7-byte file is not rewritten, so it is unaffected.
  small.rlim_cur = 4;
  setrlimit(RLIMIT_FSIZE, &small);
  bool saved_ok = SaveFileReplacing(path, "much longer than four bytes", error);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(saved_ok);
  EXPECT_EQ(error, path + ": File too large");
  EXPECT_EQ(Read(path), "earlier");
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(FileWriteTest, UnwritableTargetsFailNamingTheFile) {
  std::string error;
  // The parent folder does not exist, so the save fails with ENOENT.
  std::string missing = (folder_ / "no" / "a.txt").string();
  EXPECT_FALSE(SaveFileReplacing(missing, "x", error));
  EXPECT_EQ(error, missing + ": No such file or directory");

  std::filesystem::create_directory(folder_ / "taken");
  std::string taken = (folder_ / "taken").string();
  EXPECT_FALSE(SaveFileReplacing(taken, "x", error));
  EXPECT_EQ(error, taken + ": Is a directory");
  EXPECT_EQ(Entries(), 1u);  // only the folder that was in the way
}

TEST_F(FileWriteTest, FilesSavedTogetherReplaceNothingUnlessAllAreWritten) {
  std::string a = (folder_ / "a.txt").string(), b = (folder_ / "b.txt").string(), error;
  ASSERT_TRUE(SaveFilesReplacing({{a, "a1"}, {b, "b1"}}, error)) << error;
  EXPECT_EQ(Read(a), "a1");
  EXPECT_EQ(Read(b), "b1");

  // The second file is cut short by the file-size limit: neither file changes.
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4;
  setrlimit(RLIMIT_FSIZE, &small);
  // a2 fits within 4 bytes, so only the second write fails, yet the first file must still hold a1.
  bool saved_ok = SaveFilesReplacing({{a, "a2"}, {b, "much longer than four bytes"}}, error);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(saved_ok);
  EXPECT_EQ(error, b + ": File too large");
  EXPECT_EQ(Read(a), "a1");
  EXPECT_EQ(Read(b), "b1");

  // A folder in the way of the second: the first is not replaced either.
  std::filesystem::create_directory(folder_ / "c.txt");
  std::string c = (folder_ / "c.txt").string();
  EXPECT_FALSE(SaveFilesReplacing({{a, "a3"}, {c, "c"}}, error));
  EXPECT_EQ(error, c + ": Is a directory");
  EXPECT_EQ(Read(a), "a1");
  EXPECT_EQ(Entries(), 3u);  // a.txt, b.txt and the folder: no temporary file left
}

TEST_F(FileWriteTest, FreeBytesOfAFolderThatExists) {
  std::optional<uint64_t> free_bytes = FreeBytesOf(folder_.string());
  ASSERT_TRUE(free_bytes);
  EXPECT_GT(*free_bytes, 0u);
  // A folder that does not exist yields no value rather than zero.
  EXPECT_EQ(FreeBytesOf((folder_ / "missing").string()), std::nullopt);
}

}  // namespace
}  // namespace z7
