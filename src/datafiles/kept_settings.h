// Which of the settings that the engine stores some file carries out of the tool: the data-set
// files (and the data-setting project file, which embeds them) capture each of their commands for
// fixed address values, the extension phone-book files carry the extension number (0082) of their
// positions, the button files the buttons of extensions 101-106. Any other stored setting lives in
// memory only: it is lost when the tool ends and never written to the main unit, so the pages mark
// it and the command line says so. Pure functions over generated constant tables; any thread.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace z7 {

// An address field left empty ("0030=101,,01": the middle field).
inline constexpr int kEmptyAddress = -1;

enum class Keeping {
  kKept,
  kCommandNotKept,  // no file carries the command at all (0028)
  kAddressNotKept,  // the files carry the command for other address values only (0070 1)
};

// `command`: its digits as keyed ("0028", "300", "9100"); `addresses`: the values of its address
// fields in order. A command that stores no setting (unknown, a status display, a confirmed action)
// is kept: nothing of it can be lost. So is an address list of the wrong length.
Keeping KeepingOf(std::string_view command, std::span<const int> addresses);
inline bool IsKept(std::string_view command, std::span<const int> addresses) {
  return KeepingOf(command, addresses) == Keeping::kKept;
}

// The buttons and layer buttons of an extension number.
bool AreButtonsKept(int extension);

// A field name of the settings pages: "h0070_1n2" (an "s" after a value is an empty address field
// after it: "h0030_107s_01" is 0030 107, empty, 01), "i92_110_01n2", "i14_110_01_1n2". Names of
// other kinds (phone-book entries, extension names, "cmd") and names not of this form are kept.
bool IsFieldKept(std::string_view name);

// A setting as the display line shows it while it is stored: "0070=1-12,34,56P" is 0070 with the
// address 1. `text` is the command and its address values as shown ("0070 1", "0030 110,,01").
struct ShownSetting {
  std::string command;
  std::vector<int> addresses;
  std::string text;
};
// Nothing when the line does not begin with a command number, "=" and `address_fields` address
// values (digits or empty, "," between, "-" after the last).
std::optional<ShownSetting> SettingOfDisplay(std::string_view line, int address_fields);

// The generated tables (kept_settings_table.cc, from data/keytables.txt and the file readers).
inline constexpr int kMostAddressFields = 6;
struct KeptValues {
  const int* values;  // ascending
  int count;
};
struct KeptCommand {
  std::string_view command;
  int address_fields;
  std::array<KeptValues, kMostAddressFields> fields;
};
extern const std::string_view kCommandsNotKept[];  // ascending text
extern const int kCommandsNotKeptCount;
extern const KeptCommand kKeptCommands[];  // ascending command text
extern const int kKeptCommandCount;
extern const int kFirstButtonExtensionKept;
extern const int kButtonExtensionsKept;

}  // namespace z7
