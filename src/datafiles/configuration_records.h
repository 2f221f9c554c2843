// The configuration as the data-set files see it: every entry of the twelve key tables captured
// and turned into its record line (the empty-value defaults applied), keyed by its command and
// address. Two configurations that give the same records load the same; DifferingRecords says
// where two do not. Captures drive the engine's terminal 1 and change nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "datafiles/file_context.h"

namespace z7 {

struct ConfigurationRecord {
  std::string key;    // command number and address fields as the display shows them: "0082 101"
  std::string value;  // the value as shown ("101"); "--P" for an entry the engine refuses
  std::string line;   // the record line, which is what is compared
};

// The records of all twelve key tables, in table order; empty when a capture is refused (one is
// running already).
std::vector<ConfigurationRecord> CaptureConfiguration(FileContext& state);

// "key: value in a -> value in b" for every record whose line differs, in table order. Both
// lists come from CaptureConfiguration, so their keys stand in the same order.
std::vector<std::string> DifferingRecords(const std::vector<ConfigurationRecord>& a,
                                          const std::vector<ConfigurationRecord>& b);

// A difference line as shown to the installer: the setting's name (CommandName) after its key,
// "0082 101 (内線番号): 101 -> 199". A line whose key names no command (a phone-book field, a
// button) comes back unchanged.
std::string WithSettingName(std::string_view difference);

}  // namespace z7
