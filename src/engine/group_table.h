// Table settings: the groups whose commands address an entity (or none) and keep their typed
// data fields for it. One set and one show handler serve them all, driven by the setting table
// compiled from data/settings.txt: the check of every field and where each command's cells lie.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "setting_cells.h"

namespace z7 {

struct SystemData;
struct HandlerTables;
struct TerminalRecord;
struct CommandAttributes;

// Cells of all table settings, laid out by the generator.
struct TableStore {
  uint8_t cells[kSettingCellBytes];
};

enum CheckKind : uint8_t {
  kCheckAny,        // any digits the layout allows
  kCheckRange,      // low..high
  kCheckExtension,  // an extension number; its value is the extension index 1-228
  kCheckLine,       // an outside line 01-48
  kCheckHex,        // hexadecimal digits
};

enum FieldStorage : uint8_t {
  kStoreNone,    // address fields
  kStoreNumber,  // fixed width up to 9 digits, kept as a little-endian number of `bytes`
  kStoreDigits,  // packed digits as typed (PackDigits)
  kStoreHex,     // fixed-width hexadecimal, kept as a 32-bit number
};

struct CheckAlternative {
  uint8_t kind;
  uint32_t low;
  uint32_t high;
};

struct SettingField {
  uint8_t alternatives;  // 1-3
  bool range_last;       // optional last of a range that starts with the field before
  bool by_number;        // address fields: cells by the typed number, not the extension index
  uint8_t storage;
  uint8_t bytes;            // data fields: bytes in the cell
  uint16_t offset_in_cell;  // data fields
  uint32_t extent;          // address fields: cells along this dimension (0 for a range last)
  uint32_t base;            // address fields: the value of index 0
  // Data fields: the value after initialisation; a digits field holds it as factory_digits
  // decimal digits, zero-padded (0 digits: empty).
  uint32_t factory;
  uint8_t factory_digits;
  CheckAlternative alternative[3];
};

struct SettingLayout {
  char number[5];         // the command number, "" for the end marker
  uint32_t cells_offset;  // into TableStore::cells
  uint16_t cell_size;
  uint32_t cell_count;
  uint8_t fields;
  SettingField field[6];
};

extern const SettingLayout kSettingLayouts[];
extern const int kSettingLayoutCount;

// The layout of a command, by its CommandIndex or number; nothing when it is no table setting.
const SettingLayout* SettingLayoutOf(uint16_t command_index);
const SettingLayout* SettingLayoutOf(std::string_view number);

// The value a table setting keeps, for code outside the engine's key entry (pages, other groups):
// address values as typed numbers ({3} for class 03, {101} for extension 101; a range last is
// skipped), data_field 1-based among the data fields. Nothing for an unknown command or address,
// or a digits field.
std::optional<uint32_t> ReadTableSetting(const SystemData& data, std::string_view command,
                                         std::initializer_list<int> address, int data_field);

// The store of a table setting after its command's layout (the handler passes the command's own;
// a layout that does not fit the table is refused): checks the typed fields on the terminal's
// line, stores the data for every entity the address fields name and reads each store back.
// 0 stored; 1 refused, nothing stored; 2 a store did not read back as written (the others of a
// range are stored all the same).
uint8_t StoreTableSetting(SystemData& data, const SettingLayout& layout, TerminalRecord& terminal,
                          const CommandAttributes& command);

void RegisterTableGroups(HandlerTables& tables);
// Factory defaults, written by SystemInitialise: every cell holds the factory value of each of its
// data fields (the lowest value its check accepts unless data/settings.txt gives one).
void InitialiseTableGroups(SystemData& data);

}  // namespace z7
