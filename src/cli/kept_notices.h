// While it lives, tells on err when a command run on the engine stores a setting that no file
// carries (a project file, the files written to the main unit): "z7 keys: 0028 is not kept in
// project files or written to the main unit", with the address values when the files carry the
// command for others ("0070 1 is not kept ..."). Once per setting. One at a time per ToolState.
#pragma once

#include <ostream>
#include <set>
#include <string>
#include <string_view>

#include "app/tool_state.h"

namespace z7::cli {

class NotKeptNotices {
 public:
  // `who` begins each line ("z7 keys").
  NotKeptNotices(ToolState& state, std::string_view who, std::ostream& err);
  ~NotKeptNotices();
  NotKeptNotices(const NotKeptNotices&) = delete;
  NotKeptNotices& operator=(const NotKeptNotices&) = delete;

  // For what the engine never sees: a form field that the decoder passes over because the
  // setting it posts is not kept ("h0028").
  void FieldIgnored(std::string_view name);

 private:
  void Stored(const TerminalRecord& terminal);

  ToolState& state_;
  std::string who_;
  std::ostream& err_;
  std::set<std::string> told_;
};

// The text of the notice for a setting ("0070 1" or a field name).
inline constexpr std::string_view kNotKeptNotice =
    " is not kept in project files or written to the main unit";

}  // namespace z7::cli
