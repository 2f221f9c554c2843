// A fixture for running the real z7 binary as a user does: each test gets a folder of its own
// (removed afterwards), z7 runs in it with the pauses off, and its stdout, stderr and exit status
// come back for the test to check. Z7_BINARY is the binary's path, given by the build.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "common/temporary_folder.h"

namespace z7test {

struct Result {
  std::string out;
  std::string err;
  int status;
};

class CliFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = temporary_.path(); }

  // Runs z7 in the test's folder with the pauses off.
  Result Run(const std::string& arguments) {
    std::string out = (folder_ / ".out").string(), err = (folder_ / ".err").string();
    std::string command = "cd '" + folder_.string() + "' && Z7_NO_WAIT=1 " + Z7_BINARY + " " +
                          arguments + " >" + out + " 2>" + err;
    int status = std::system(command.c_str());
    Result result{Read(".out"), Read(".err"), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return result;
  }
  // The bytes of a file in the test's folder ("" when there is none).
  std::string Read(const std::string& name) {
    std::ifstream file(folder_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories((folder_ / name).parent_path());
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }
  bool Exists(const std::string& name) { return std::filesystem::exists(folder_ / name); }
  // The names in the test's folder, or in a folder below it.
  std::set<std::string> Files(const std::string& sub = "") {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_ / sub)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  z7test::TemporaryFolder temporary_{"z7-cli-"};

  std::filesystem::path folder_;
};

}  // namespace z7test
