/*
 * Checks ReadWholeFile against a temporary folder: a file comes back byte for byte, including NUL,
 * CR LF and high bytes, or the result names one fault (over the size cap, missing, a folder, or
 * unopenable), and an unopenable file also keeps the errno the system gave.
 */
#include "platform/file_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "common/temporary_folder.h"

namespace z7 {
namespace {

void Write(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(FileRead, ReadsEveryByteOrSaysWhichStepFailed) {
  z7test::TemporaryFolder folder("z7-read-");
  const std::string bytes("a\0b\r\n\x81\x40\xFF", 8);
  Write(folder / "file", bytes);
  Write(folder / "empty", "");
  std::filesystem::create_directory(folder / "folder");

  const struct {
    const char* name;
    std::uintmax_t most;
    ReadFault fault;
    std::string_view read;
  } cases[] = {
      {"file", 8, ReadFault::kNone, bytes},    {"empty", 0, ReadFault::kNone, ""},
      {"file", 7, ReadFault::kTooLarge, ""},   {"missing", 100, ReadFault::kMissing, ""},
      {"folder", 100, ReadFault::kFolder, ""},
  };
  for (const auto& c : cases) {
    // Seeded with text so each case shows that the output ends up holding exactly the bytes read,
    // and is emptied whenever a fault is reported.
    std::string read = "left over";
    FileRead result = ReadWholeFile(folder / c.name, read, c.most);
    EXPECT_EQ(result.fault, c.fault) << c.name;
    EXPECT_EQ(result.ok(), c.fault == ReadFault::kNone) << c.name;
    EXPECT_EQ(read, c.read) << c.name;
  }
  std::string sized;
  // Without a cap argument the same 8-byte file reads in full, and the result's size field reports
  // those 8 bytes.
  EXPECT_EQ(ReadWholeFile(folder / "file", sized).size, 8u);
}

TEST(FileRead, AFileThatCannotBeOpenedKeepsTheSystemsReason) {
  // Root bypasses permission bits, so the open would succeed and EACCES could never be observed.
  if (geteuid() == 0) GTEST_SKIP() << "root opens any file";
  z7test::TemporaryFolder folder("z7-read-");
  Write(folder / "locked", "secret");
  // Mode 0 clears every permission bit, so for an ordinary user the open fails with EACCES.
  chmod((folder / "locked").c_str(), 0);
  std::string read;
  FileRead result = ReadWholeFile(folder / "locked", read);
  EXPECT_EQ(result.fault, ReadFault::kUnopened);
  EXPECT_EQ(result.system_error, EACCES);
  EXPECT_EQ(read, "");
}

}  // namespace
}  // namespace z7
