// The result of a step at a subsystem's edge that can fail: ok, or a failure with the message that
// names what failed (CP932, ready to show or to put after a caller's own heading). Every
// success/failure function of the file, application and link layers answers with one, so that
// success is never 0 in one function and 1 in the next. A plain value; copy it freely.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace z7 {

class [[nodiscard]] Status {
 public:
  // Ok.
  Status() = default;
  static Status Ok() { return Status(); }
  // A failure; `message` says what failed (it may be empty where the caller words the failure).
  static Status Failure(std::string message) { return Status(true, std::move(message)); }

  bool ok() const { return !failed_; }
  // What failed; empty when ok.
  const std::string& message() const { return message_; }

 private:
  Status(bool failed, std::string message) : failed_(failed), message_(std::move(message)) {}

  bool failed_ = false;
  std::string message_;
};

}  // namespace z7
