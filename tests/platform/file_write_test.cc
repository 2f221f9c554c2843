#include "platform/file_write.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace z7 {
namespace {

class FileWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("z7-save-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string Read(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  size_t Entries() {
    return std::distance(std::filesystem::directory_iterator(folder_),
                         std::filesystem::directory_iterator());
  }
  std::filesystem::path folder_;
};

TEST_F(FileWriteTest, SavesAndReplacesWholeFiles) {
  std::string path = (folder_ / "a.z7d1").string(), error;
  ASSERT_TRUE(SaveFileReplacing(path, std::string("first\r\n\0\x82\xA0", 10), error)) << error;
  EXPECT_EQ(Read(path), std::string("first\r\n\0\x82\xA0", 10));
  ASSERT_TRUE(SaveFileReplacing(path, "second", error));
  EXPECT_EQ(Read(path), "second");
  EXPECT_EQ(Entries(), 1u);
  auto permissions = std::filesystem::status(path).permissions();
  EXPECT_NE(permissions & std::filesystem::perms::others_read, std::filesystem::perms::none);
}

TEST_F(FileWriteTest, FailedSaveLeavesTheEarlierFileAndNoTemporaryFile) {
  std::string path = (folder_ / "a.z7d1").string(), error;
  ASSERT_TRUE(SaveFileReplacing(path, "earlier", error));

  // A write that the system cuts short (the file-size limit) fails the save.
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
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
  EXPECT_EQ(FreeBytesOf((folder_ / "missing").string()), std::nullopt);
}

}  // namespace
}  // namespace z7
