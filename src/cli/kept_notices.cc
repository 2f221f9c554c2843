/*
 * Reports on err any setting the engine stores that no file keeps. The constructor hooks the
 * engine's stored handler and the destructor clears it, so only one instance may live per
 * ToolState. Stored reads the terminal's display line, looks up the command before the '=', and
 * asks KeepingOf. Stored and FieldIgnored share told_, so each text is named once.
 */
#include "cli/kept_notices.h"

#include <optional>

#include "datafiles/kept_settings.h"
#include "engine/command_table.h"
#include "engine/display.h"

namespace z7::cli {

NotKeptNotices::NotKeptNotices(ToolState& state, std::string_view who, std::ostream& err)
    : state_(state), who_(who), err_(err) {
  // The handler captures this, which is why copying is deleted and the destructor clears the hook.
  state_.engine().handlers().stored = [this](const TerminalRecord& terminal) { Stored(terminal); };
}

NotKeptNotices::~NotKeptNotices() { state_.engine().handlers().stored = nullptr; }

void NotKeptNotices::Stored(const TerminalRecord& terminal) {
  std::string line = DisplayLine(terminal);
  size_t equals = line.find('=');
  // A display line without '=' shows no stored setting.
  if (equals == std::string::npos) return;
  const CommandAttributes& command =
      kCommandAttributeTable[LookupCommandNumber(std::string_view(line).substr(0, equals))];
  std::optional<ShownSetting> setting = SettingOfDisplay(line, command.AddressFields());
  if (!setting) return;
  Keeping keeping = KeepingOf(setting->command, setting->addresses);
  if (keeping == Keeping::kKept) return;
  // A command that no file carries is named alone, whatever its addresses.
  std::string text = keeping == Keeping::kCommandNotKept ? setting->command : setting->text;
  // insert reports false for a text already told, which suppresses the repeat.
  if (!told_.insert(text).second) return;
  err_ << who_ << ": " << text << kNotKeptNotice << '\n';
}

void NotKeptNotices::FieldIgnored(std::string_view name) {
  std::string text(name);
  if (!told_.insert(text).second) return;
  err_ << who_ << ": " << text << kNotKeptNotice << "; ignored, as the settings pages ignore it\n";
}

}  // namespace z7::cli
