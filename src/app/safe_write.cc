/*
 * Checks a write against three states of the same configuration: base (the reading), unit (what
 * the unit holds now) and edit (what is to be written). Each part (data settings, speed dial,
 * extension book, buttons) is turned into keyed CompareItems, and CompareThreeWay sorts every
 * changed key into a ChangeKind. PlanSafeWrite gathers these changes and counts conflicts and
 * carried items. CarryUnitChanges takes that plan and the same ConflictChoice, copies the carried
 * items from unit into edit, and checks the result against item lists built beforehand. The
 * remaining functions turn differences and changes into text lines.
 */
#include "app/safe_write.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "app/book_differences.h"
#include "datafiles/configuration_records.h"
#include "datafiles/phone_book_entry.h"
#include "datafiles/phone_book_file.h"
#include "datafiles/phone_book_split.h"
#include "datafiles/record_reader.h"
#include "platform/text.h"

namespace z7 {
namespace {

// Wraps text in single quotes without escaping quotes inside it; the result serves both as shown
// text and as compared text.
std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Forces exactly `count` fields: missing ones come back empty and extra ones are dropped, so
// callers may index fields[0] to fields[count - 1] without checking the line.
std::vector<std::string> Fields(const std::string& line, size_t count) {
  std::vector<std::string> fields;
  for (std::string_view field : CommaFields(line)) fields.emplace_back(field);
  fields.resize(count);
  return fields;
}

// The command of a setting's key: "0082" of "0082 101".
std::string CommandOf(const std::string& key) { return key.substr(0, key.find(' ')); }

// Every kept change takes the unit's value, and a conflict does so only under kTakeUnit. kSame and
// kWritten items already hold the right value in the edit.
bool Carried(const Change& change, ConflictChoice choice) {
  return change.kind == ChangeKind::kKept ||
         (change.kind == ChangeKind::kConflict && choice == ConflictChoice::kTakeUnit);
}

// The row is not checked against the image's capacity.
uint8_t* EntryOf(SystemData& data, int row) { return data.phone_book + row * kPhoneBookEntrySize; }

// The rows of the extension book by key, in file order: the book's number for each.
std::map<std::string, int> ExtensionNumbersByKey(ToolState& state) {
  // Refills the staging lines from the engine first, so they follow the state's current extension
  // entries.
  ExportExtensions(state.engine());
  std::vector<std::string> lines = StagingLines(state.data(), PhoneBookKind::kExtensions);
  const std::vector<int>& numbers = ExtensionBookNumbers();
  std::map<std::string, int> by_key;
  // Rows are paired with book numbers by position, and rows past the shorter list are left out.
  // The key is built the way ExtensionItems builds it, so it matches Change keys. A repeated first
  // field keeps the later row's number.
  for (size_t row = 0; row < lines.size() && row < numbers.size(); ++row) {
    by_key["extension " + Fields(lines[row], 1)[0]] = numbers[row];
  }
  return by_key;
}

// Ties an item producer to the SafeWriteParts flag that enables its part, so each loop over kParts
// can skip parts the base does not take part in.
struct PartItems {
  std::vector<CompareItem> (*items)(ToolState&);
  bool SafeWriteParts::*taking_part;
};

// This order is the order of SafeWritePlan::changes and of both passes in CarryUnitChanges.
constexpr PartItems kParts[] = {
    {SettingItems, &SafeWriteParts::settings},
    {SpeedDialItems, &SafeWriteParts::speed_dial},
    {ExtensionItems, &SafeWriteParts::extensions},
    {ButtonItems, &SafeWriteParts::buttons},
};

// The settings carried: every command with a carried record is read again as one section, its
// records in table order, each the unit's line where carried and the edit's elsewhere (a section
// is what the reader takes whole: some commands clear their table before their first record).
void CarrySettings(ToolState& unit, ToolState& edit, const std::set<std::string>& keys) {
  if (keys.empty()) return;
  std::vector<ConfigurationRecord> theirs = CaptureConfiguration(unit);
  std::vector<ConfigurationRecord> ours = CaptureConfiguration(edit);
  // These are pointers into `theirs`, valid only while that vector lives in this call.
  std::map<std::string, const ConfigurationRecord*> unit_records;
  for (const ConfigurationRecord& record : theirs) unit_records[record.key] = &record;
  std::set<std::string> commands;
  for (const std::string& key : keys) commands.insert(CommandOf(key));
  std::vector<std::pair<std::string, std::string>> sections;  // in table order
  // Walking the edit's records keeps the edit's table order, so a carried key that only the unit
  // has is never added. A section starts whenever the command changes, so a command whose records
  // are not contiguous is read in several sections.
  for (const ConfigurationRecord& record : ours) {
    std::string command = CommandOf(record.key);
    if (!commands.contains(command)) continue;
    if (sections.empty() || sections.back().first != command) sections.push_back({command, ""});
    const ConfigurationRecord* chosen = &record;
    // For example, with "0082 101" carried, the 0082 section holds the unit's line for that record
    // and the edit's lines for 0082's other records.
    if (keys.contains(record.key) && unit_records.contains(record.key)) {
      chosen = unit_records[record.key];
    }
    // A chosen line equal to "--P" is left out of its section, whichever side it came from.
    if (chosen->line == "--P") continue;
    std::string& text = sections.back().second;
    text += (text.empty() ? "" : "\n") + chosen->line;
  }
  // A fresh reading is begun before the sections are fed in, and the notes it collects are
  // dropped, so the carry adds no messages.
  edit.reading().Begin();
  for (const auto& [command, text] : sections) ReadRecordSection(edit, command, text);
  edit.reading().notes.clear();
}

}  // namespace

// Items are matched by key alone. A key missing on a side compares as the empty kAbsent item, so
// an item added or removed on one side counts as changed there.
std::vector<Change> CompareThreeWay(const std::vector<CompareItem>& base,
                                    const std::vector<CompareItem>& unit,
                                    const std::vector<CompareItem>& edit) {
  // Index 0 is the edit, 1 the unit and 2 the base, in both `lists` and `sides`. A key enters
  // `order` the first time any side shows it.
  std::map<std::string, const CompareItem*> sides[3];
  std::vector<std::string> order;
  const std::vector<CompareItem>* lists[3] = {&edit, &unit, &base};
  for (int side = 0; side < 3; ++side) {
    for (const CompareItem& item : *lists[side]) {
      bool known = false;
      for (const auto& seen : sides) known = known || seen.contains(item.key);
      if (!known) order.push_back(item.key);
      // For a key repeated within one list, emplace keeps the first item.
      sides[side].emplace(item.key, &item);
    }
  }
  static const CompareItem kAbsent;
  auto find = [&](int side, const std::string& key) -> const CompareItem& {
    auto found = sides[side].find(key);
    return found == sides[side].end() ? kAbsent : *found->second;
  };
  std::vector<Change> changes;
  for (const std::string& key : order) {
    const CompareItem& e = find(0, key);
    const CompareItem& u = find(1, key);
    const CompareItem& b = find(2, key);
    // With base "101": unit "201" and edit "101" give kKept; unit "101" and edit "301" give
    // kWritten; unit and edit both "201" give kSame; unit "201" and edit "301" give kConflict.
    bool at_unit = u.compared != b.compared;
    bool in_edit = e.compared != b.compared;
    if (!at_unit && !in_edit) continue;
    ChangeKind kind = !in_edit                   ? ChangeKind::kKept
                      : !at_unit                 ? ChangeKind::kWritten
                      : u.compared == e.compared ? ChangeKind::kSame
                                                 : ChangeKind::kConflict;
    // The decision above used `compared`, while the Change records the shown values, which are
    // empty for a side lacking the key.
    changes.push_back({kind, key, b.value, u.value, e.value});
  }
  return changes;
}

// The whole record line is compared, so records with equal values but different lines count as
// changed.
std::vector<CompareItem> SettingItems(ToolState& state) {
  std::vector<CompareItem> items;
  for (ConfigurationRecord& record : CaptureConfiguration(state)) {
    items.push_back({std::move(record.key), std::move(record.value), std::move(record.line)});
  }
  return items;
}

std::vector<CompareItem> SpeedDialItems(ToolState& state) {
  std::vector<CompareItem> items;
  // Empty slots are included, so a slot cleared on one side shows as a changed value rather than a
  // missing key.
  const int entries = SpeedDialCapacity(state.data());
  for (int index = 0; index < entries; ++index) {
    SpeedDialText entry = ReadSpeedDialEntry(EntryOf(state.data(), index));
    char key[24];
    // Index 42 gives "speed-dial 0042". CarryUnitChanges rebuilds this exact format to find
    // carried slots.
    std::snprintf(key, sizeof key, "speed-dial %04d", index);
    std::string value = "number " + Quoted(entry.number) + " name " + Quoted(entry.name) +
                        " reading " + Quoted(entry.reading) + " use " + Quoted(entry.use) +
                        " group " + Quoted(entry.group) + " trunk group " +
                        Quoted(std::string(1, entry.trunk));
    items.push_back({key, value, value});
  }
  return items;
}

std::vector<CompareItem> ExtensionItems(ToolState& state) {
  ExportExtensions(state.engine());
  std::vector<CompareItem> items;
  for (const std::string& line : StagingLines(state.data(), PhoneBookKind::kExtensions)) {
    std::vector<std::string> fields = Fields(line, 4);
    std::string value = "number " + Quoted(fields[1]) + " name " + Quoted(fields[2]) + " reading " +
                        Quoted(fields[3]);
    items.push_back({"extension " + fields[0], value, value});
  }
  return items;
}

std::vector<CompareItem> ButtonItems(ToolState& state) {
  std::vector<CompareItem> items;
  for (auto& [name, value] : ButtonValues(state)) {
    // The raw value is compared, and the quoted form is what is shown.
    items.push_back({std::move(name), Quoted(value), value});
  }
  return items;
}

// Items of each enabled part are produced for all three states and compared. The counts run over
// the combined list, and `kept` depends on the choice through Carried.
SafeWritePlan PlanSafeWrite(ToolState& base, ToolState& unit, ToolState& edit,
                            const SafeWriteParts& parts, ConflictChoice choice) {
  SafeWritePlan plan;
  for (const PartItems& part : kParts) {
    if (!(parts.*part.taking_part)) continue;
    std::vector<Change> changes =
        CompareThreeWay(part.items(base), part.items(unit), part.items(edit));
    plan.changes.insert(plan.changes.end(), changes.begin(), changes.end());
  }
  for (const Change& change : plan.changes) {
    if (change.kind == ChangeKind::kConflict) ++plan.conflicts;
    if (Carried(change, choice)) ++plan.kept;
  }
  return plan;
}

// `expected` is built before anything is touched: the edit's items, with each carried key swapped
// for the unit's item where the unit has it. It is the reference for the final check.
bool CarryUnitChanges(ToolState& unit, ToolState& edit, const SafeWriteParts& parts,
                      const SafeWritePlan& plan, ConflictChoice choice, std::string& error) {
  std::set<std::string> carried;
  for (const Change& change : plan.changes) {
    if (Carried(change, choice)) carried.insert(change.key);
  }
  // What the edit is to hold afterwards, item by item.
  std::vector<std::pair<bool SafeWriteParts::*, std::vector<CompareItem>>> expected;
  for (const PartItems& part : kParts) {
    if (!(parts.*part.taking_part)) continue;
    std::vector<CompareItem> items = part.items(edit);
    std::map<std::string, const CompareItem*> theirs;
    std::vector<CompareItem> unit_items = part.items(unit);
    for (const CompareItem& item : unit_items) theirs[item.key] = &item;
    for (CompareItem& item : items) {
      if (carried.contains(item.key) && theirs.contains(item.key)) item = *theirs[item.key];
    }
    expected.emplace_back(part.taking_part, std::move(items));
  }
  if (carried.empty()) return true;

  std::set<std::string> settings, entries;
  if (parts.settings) {
    // Only carried setting keys that the edit itself holds are passed on.
    for (const CompareItem& item : SettingItems(edit)) {
      if (carried.contains(item.key)) settings.insert(item.key);
    }
  }
  // Runs even when settings are not a part, and returns at once on an empty set.
  CarrySettings(unit, edit, settings);
  if (parts.speed_dial || parts.extensions) {
    // Rows are copied by position below, so both images need the same capacity. By this point the
    // settings may already have been carried into the edit.
    if (SpeedDialCapacity(unit.data()) != SpeedDialCapacity(edit.data())) {
      error =
          "the main unit's phone-book layout is not the one of the edit: its changes to the "
          "phone book cannot be carried into the write";
      return false;
    }
  }
  if (parts.speed_dial) {
    const int count = SpeedDialCapacity(edit.data());
    for (int index = 0; index < count; ++index) {
      char key[24];
      std::snprintf(key, sizeof key, "speed-dial %04d", index);
      if (!carried.contains(key)) continue;
      // The whole raw entry is copied, so every field of the slot takes the unit's bytes.
      std::memcpy(EntryOf(edit.data(), index), EntryOf(unit.data(), index), kPhoneBookEntrySize);
      // Every writer of the table marks what it wrote, for the pages' copies.
      MarkPhoneBookChanged(edit.data(), static_cast<size_t>(index) * kPhoneBookEntrySize,
                           kPhoneBookEntrySize);
    }
  }
  if (parts.extensions) {
    // Entries are located through the unit's book numbers, and a negative directory row is
    // skipped. Each image's row is offset by its own DirectoryStart.
    for (const auto& [key, number] : ExtensionNumbersByKey(unit)) {
      int row = DirectoryRowOf(number);
      if (!carried.contains(key) || row < 0) continue;
      std::memcpy(EntryOf(edit.data(), DirectoryStart(edit.data()) + row),
                  EntryOf(unit.data(), DirectoryStart(unit.data()) + row), kPhoneBookEntrySize);
      MarkPhoneBookChanged(
          edit.data(), static_cast<size_t>(DirectoryStart(edit.data()) + row) * kPhoneBookEntrySize,
          kPhoneBookEntrySize);
    }
  }
  // Rebuilds the personal index from the copied rows so that it agrees with the table before the
  // items are read back.
  if (parts.speed_dial) RebuildPersonalIndex(edit.data(), edit.phone_book().personal);

  std::string wrong;
  // Reads each enabled part of the edit again and compares it with `expected` by compared text. A
  // vanished key reads as "nothing", and each mismatch becomes one clause of the error.
  for (const PartItems& part : kParts) {
    if (!(parts.*part.taking_part)) continue;
    std::map<std::string, const CompareItem*> now;
    std::vector<CompareItem> items = part.items(edit);
    for (const CompareItem& item : items) now[item.key] = &item;
    for (const auto& [which, wanted] : expected) {
      if (which != part.taking_part) continue;
      for (const CompareItem& item : wanted) {
        auto found = now.find(item.key);
        std::string holds = found == now.end() ? "" : found->second->compared;
        if (holds == item.compared) continue;
        wrong += (wrong.empty() ? "" : "; ") + item.key + ": the write would hold " +
                 (found == now.end() ? "nothing" : found->second->value) + " instead of " +
                 item.value;
      }
    }
  }
  if (wrong.empty()) return true;
  error = "the main unit's changes could not be carried into the write exactly (" + wrong + ")";
  return false;
}

std::vector<std::string> ChangesOfWrite(ToolState& unit, ToolState& written) {
  // Settings differences come first, then speed-dial, extension-book and button differences, each
  // appended whole.
  std::vector<std::string> lines =
      DifferingRecords(CaptureConfiguration(unit), CaptureConfiguration(written));
  for (auto more : {SpeedDialDifferences(unit, written), ExtensionBookDifferences(unit, written),
                    ButtonDifferences(unit, written)}) {
    lines.insert(lines.end(), more.begin(), more.end());
  }
  return lines;
}

std::vector<std::string> ChangesOfPhoneBookWrite(ToolState& unit, ToolState& written,
                                                 const PhoneBookWriteSelection& selection) {
  std::vector<std::string> lines;
  constexpr std::string_view kSpeedDial = "speed-dial ";
  for (std::string& line : SpeedDialDifferences(unit, written)) {
    // Each line is taken to begin with "speed-dial " and the slot index, which atoi reads up to
    // the first non-digit.
    int index = std::atoi(line.c_str() + kSpeedDial.size());
    // index / kSplitRows selects the split range holding the slot.
    if (selection[index / kSplitRows]) lines.push_back(std::move(line));
  }
  // The extension book is all or nothing under its own selection flag.
  if (selection[kExtensionSelection]) {
    for (std::string& line : ExtensionBookDifferences(unit, written)) {
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

std::string DescribeChange(const Change& change, ConflictChoice choice) {
  switch (change.kind) {
    case ChangeKind::kKept:
      return "kept " + change.key + ": " + change.base + " -> " + change.unit +
             " (changed at the unit since the reading)";
    case ChangeKind::kWritten:
      return "write " + change.key + ": " + change.base + " -> " + change.edit;
    case ChangeKind::kSame:
      return "same " + change.key + ": " + change.base + " -> " + change.edit +
             " (changed alike at the unit)";
    case ChangeKind::kConflict:
      break;
  }
  std::string line = "conflict " + change.key + ": reading " + change.base + ", unit " +
                     change.unit + ", edit " + change.edit;
  // Under kRefuse the line names no choice.
  if (choice == ConflictChoice::kTakeUnit) line += " (the unit's value kept)";
  if (choice == ConflictChoice::kTakeEdit) line += " (the edit's value written)";
  return line;
}

}  // namespace z7
