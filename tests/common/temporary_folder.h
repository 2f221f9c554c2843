// A folder of a test's own under the system's temporary folder: a fresh name from mkdtemp, so two
// tests (or two runs of one) never share it, and removed with everything in it when the object
// goes out of scope, so a failed assertion that ends the test early leaves nothing behind.
// Construction throws when no folder can be made; the test then fails with the reason.
#pragma once

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace z7test {

class TemporaryFolder {
 public:
  // `prefix` starts the folder's name ("z7-cli-" gives /tmp/z7-cli-Ab12Cd).
  explicit TemporaryFolder(std::string_view prefix = "z7-test-") {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot make a temporary folder " + pattern + ": " +
                               std::strerror(errno));
    }
    path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;  // a destructor cannot fail the test; a leftover is harmless
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string string() const { return path_.string(); }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace z7test
