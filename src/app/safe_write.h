// A write checked against the reading it started from: the base (that reading), the unit (what the
// main unit holds now) and the edit (what is to be written) compared item by item — data
// settings record by record, speed-dial entries, extension-book entries and buttons — so that a
// change made at the unit since the reading is carried into the write instead of undone, and a
// change made on both sides to different values stops the write until it is resolved.
#pragma once

#include <string>
#include <vector>

#include "app/tool_state.h"
#include "link/tcp_file_transfer.h"

namespace z7 {

// One item of a configuration: its name ("0082 101", "speed-dial 0042"), its value as shown and
// the text that is compared (two items with the same text load the same).
struct CompareItem {
  std::string key;
  std::string value;
  std::string compared;
};

enum class ChangeKind {
  kKept,      // changed only at the unit: the write carries the unit's value
  kWritten,   // changed only in the edit
  kSame,      // changed on both sides to the same value
  kConflict,  // changed on both sides to different values
};

// One item that differs between any two of the sides; the values as shown, "" where a side has
// no such item.
struct Change {
  ChangeKind kind;
  std::string key;
  std::string base;
  std::string unit;
  std::string edit;
};

// Every item changed since the base on either side, in the order of the edit's items (items the
// edit lacks follow in the unit's order, then the base's).
std::vector<Change> CompareThreeWay(const std::vector<CompareItem>& base,
                                    const std::vector<CompareItem>& unit,
                                    const std::vector<CompareItem>& edit);

// What the items of a state are, part by part. The states' export tables are refilled.
std::vector<CompareItem> SettingItems(ToolState& state);
std::vector<CompareItem> SpeedDialItems(ToolState& state);
std::vector<CompareItem> ExtensionItems(ToolState& state);
std::vector<CompareItem> ButtonItems(ToolState& state);

// The parts a base takes part in (what its files carry).
struct SafeWriteParts {
  bool settings = false;
  bool speed_dial = false;
  bool extensions = false;
  bool buttons = false;
};

enum class ConflictChoice {
  kRefuse,    // a conflict stops the write
  kTakeUnit,  // every conflict keeps the unit's value
  kTakeEdit,  // every conflict writes the edit's value (also what "write anyway" does)
};

struct SafeWritePlan {
  std::vector<Change> changes;  // settings, then speed dial, extensions, buttons
  int conflicts = 0;
  int kept = 0;  // items whose unit value the write carries (kept changes and conflicts so taken)
};

SafeWritePlan PlanSafeWrite(ToolState& base, ToolState& unit, ToolState& edit,
                            const SafeWriteParts& parts, ConflictChoice choice);

// Carries the unit's value of every kept item (and of the conflicts the choice gives to the
// unit) into the edit, then checks that the edit now holds, item by item, the unit's value where
// it was carried and its own everywhere else. False with `error` naming each item that did not
// come out so (the edit is then not to be written). Drives the engine's terminal 1 of both.
bool CarryUnitChanges(ToolState& unit, ToolState& edit, const SafeWriteParts& parts,
                      const SafeWritePlan& plan, ConflictChoice choice, std::string& error);

// What a write of `written` changes at a unit holding `unit`, as z7 diff shows it: the data
// settings, then the phone-book fields, the extension-book fields and the buttons (CP932).
std::vector<std::string> ChangesOfWrite(ToolState& unit, ToolState& written);
// ... and of a phone-book write of the selected ranges (and the extension book when selected).
std::vector<std::string> ChangesOfPhoneBookWrite(ToolState& unit, ToolState& written,
                                                 const PhoneBookWriteSelection& selection);

// One line for a change (CP932), e.g. "kept 0002: 0 -> 1 (changed at the unit)" or
// "conflict 0082 101: reading 101, unit 201, edit 301".
std::string DescribeChange(const Change& change, ConflictChoice choice);

}  // namespace z7
