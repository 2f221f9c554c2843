// SystemData: the tool's one image of the main unit's whole configuration, with the programming
// engine's working state and the text buffers the file and page code fill from it. One instance
// lives for the whole process (owned by ToolState); it is a flat, fixed-size struct of tens of
// megabytes that starts all zero. It has no lock: one caller at a time works on it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/group_buttons.h"
#include "engine/group_confirmed.h"
#include "engine/group_network.h"
#include "engine/group_numbering.h"
#include "engine/group_options.h"
#include "engine/group_status_displays.h"
#include "engine/group_table.h"
#include "engine/limits.h"

namespace z7 {

inline constexpr int kExtensionRowSize = 423;
inline constexpr int kPortRowSize = 52;
inline constexpr int kSystemOptionBytes = 48;

inline constexpr int kSpeedDialEntries = 10000;
inline constexpr int kDirectoryEntries = kExtensionIndexes * kDirectoryRows;
inline constexpr size_t kPhoneBookBytes =
    (kSpeedDialEntries + kDirectoryEntries) * kPhoneBookEntrySize;  // 7,724,620
static_assert(kPhoneBookBytes == 7724620);

// The page copies of the phone book are brought up to date block by block: a block is marked when
// a byte of it changes in the table or in the edit copy, and only marked blocks are copied again.
inline constexpr size_t kPhoneBookBlockBytes = 4096;
inline constexpr size_t kPhoneBookBlocks =
    (kPhoneBookBytes + kPhoneBookBlockBytes - 1) / kPhoneBookBlockBytes;

inline constexpr int kStagingRows = 73000;
inline constexpr int kButtonExportRows = 35000;
inline constexpr int kTextRowSize = 192;
inline constexpr int kMemoryWindowSize = 64;
inline constexpr int kFeedOutputWidth = 48;  // the line FeedKey copies out

// Entry state and display of one programming terminal.
struct TerminalRecord {
  uint8_t attributes[16];           // byte 0 = 0xA3 for terminals 1-252 after initialisation
  uint8_t state;                    // EntryState code (key_dispatch.h)
  uint8_t continuation;             // continued shows; always zero here
  uint8_t scroll;                   // first column visible on a 20-column screen
  uint8_t cursor;                   // next display position to write; 30 = line full
  char display[kDisplayWidth + 1];  // display[30] is always zero
  uint8_t step_count;               // always zero here
  uint8_t overwrite_position;
  uint8_t overwrite_pending;  // 0 or 0xFF
  uint8_t digits_in_field;
  uint8_t field_number;  // 1 = first field after the command number
  uint8_t continuation_flag;
};

// FollowUpCode: what the last key leaves for its caller. Every key starts at kFollowUpNone, a
// refused key leaves kFollowUpRefused, and set handlers raise the others; the follow-up fields of
// the InputSession carry what the code names.
enum FollowUp : uint8_t {
  kFollowUpRefused = 0,
  kFollowUpNone = 1,
  kFollowUpStored = 2,           // a set handler stored data
  kFollowUpTerminalCleared = 5,  // "0205" on one extension: its position in follow_up_first
  kFollowUpButton = 6,           // an accepted button assignment: first and last extension index,
                                 // button and function code; the caller stores it
  kFollowUpOptionTable = 7,      // a bit setting of the selector that the main unit follows up
  kFollowUpRangeCleared = 8,     // "0205" on a range: first and last extension index
  kFollowUpExtensionKey = 9,     // "728", "9602": as kFollowUpButton, with the called position
};

// The engine's one key-input record.
struct InputSession {
  uint8_t current_terminal;
  uint16_t key;
  uint8_t originating_terminal;
  uint16_t key_accepted;  // 1 before every key, 0 when the key is refused
  uint8_t follow_up_code;
  uint8_t follow_up_first;
  uint8_t follow_up_last;
  uint8_t follow_up_button;
  uint16_t follow_up_value;
  uint8_t changed_terminals[(kPositions + 7) / 8];  // bit (position - 1)
};

// One row of the ExtensionTable (423 bytes): the ButtonTable, the lamp map, then the terminal's
// other settings, whose layout belongs to the command groups.
struct ExtensionRow {
  uint8_t buttons[kButtons][2];  // type byte, argument byte
  uint8_t lamps[kLampEntries];   // lamp entry n at index n
  uint8_t settings[kExtensionRowSize - kButtons * 2 - kLampEntries];
};
static_assert(sizeof(ExtensionRow) == kExtensionRowSize);

// Cells that the memory items read and that no command keeps a value in (pages read them).
struct MemoryItemCells {
  uint8_t digit_cells[601][8];  // item 14, entry v at 8 x v
  uint8_t name_rows[8][16];     // item 19: first 12 bytes of each row
  uint8_t small_values[8];      // item 35: 1 after initialisation
  uint8_t flag_area[101];       // item 37: bits of byte 100
  uint8_t pair_rows[2][58];     // items 43, 44 and 45
};

// User information: the installer's record about the customer that every written file carries.
// Each field is space-filled to its width and followed by a zero byte.
struct UserInformation {
  char user_name[25];
  char person_in_charge[25];
  char area_code[11];
  char telephone_number[17];
  char installation_date[25];
  char memo[73];
};

// The main unit's working areas that every initialisation clears.
struct WorkingAreas {
  uint8_t speed_dial_records[kSpeedDialEntries][56];  // byte 52 = 1; bytes 0-11 number search
  uint8_t second_area[160016];
  uint8_t third_area[280];
  uint8_t fourth_area[8400];
  uint8_t fifth_area[434];
  uint8_t sixth_area[560056];
  uint8_t seventh_area[140000];
  uint8_t eighth_area[15120];
  uint8_t further_area[2000];
};
inline constexpr int kNumberSearchBytes = 12;  // speed-dial number without its "-" codes

// Areas that only SystemInitialise names: the tables of its factory defaults and its consistency
// pass, the working areas, the user information and the single bytes its steps set. No command of
// the tool keeps a value here. Comments give the value after initialisation where it is not zero.
struct DefaultsAreas {
  uint8_t system_flags;            // bits 4-5 = 2
  uint8_t system_mode;             // 0x30
  uint8_t class_flags;             // bit 0 set when the low three bits are zero
  uint8_t second_buttons_kept;     // 0: the second button tables of positions 57-60 are reset
  uint8_t terminal_modes_pending;  // non-zero: table 1 wins over table 0 (then cleared)
  uint8_t run_state;               // 1
  uint8_t key_block_setting;       // 1-4, other: block of keys 935, 937-939 to place (then 0)
  uint8_t master_copy_request;     // bit 0: buttons 1-24, bit 1: 25-27 of the maintenance terminal
  uint8_t network_level;           // 64
  uint8_t line_rows[48][20];       // bytes 0 = 26, 2 = 16, 4 = 4, 12 = 4
  uint8_t route_rows[60][12];      // byte 3 = 0x7F, byte 6 = 0x01
  uint8_t system_table[15];        // working copy of system_table_master
  uint8_t system_table_master[15];
  uint8_t terminal_classes[kPositions];      // bits 0-2 working field, bits 3-5 its master
  uint16_t number_tables[15][244];           // 0xFFFF
  uint8_t level_rows[96][16];                // bytes 0 and 1 = 64
  uint8_t terminal_modes[2][kPositions];     // bits 0-1 agree between the two tables
  uint8_t terminal_settings[kPositions][4];  // 0xA4 0xA5 0xA9 0xA7
  uint8_t terminal_fields[kPositions][3];    // 9, 23, 28
  WorkingAreas working;
  UserInformation user_information;  // spaces
  uint8_t change_flags[6];
  uint8_t terminal_slots[2][63];  // 0xFF
  uint8_t network_table[100];
  uint8_t record_table[30][60];
  uint8_t special_number_digits[20];
};

struct SystemData {
  // Configuration. Everything up to the phone books is what commands and direct writers change.
  uint8_t validity_signature[2][4];  // 00 5A A5 FF when valid
  uint8_t system_options[kSystemOptionBytes];
  uint8_t display_language;  // bit 7 set: Latin display words
  uint8_t model_code;
  uint8_t system_size;  // low two bits 2: compact phone-book layout
  uint8_t port_table[kPositions][kPortRowSize];
  ExtensionRow extension_table[kPositions];
  uint8_t layer_buttons[kPositions][kLayers][kLayerButtons][2];
  uint32_t button_fixed_marks[kPositions][kButtons];  // 1 = fixed, the writers leave it alone
  uint8_t layer_fixed_marks[kPositions][kLayers * kLayerButtons];

  // Rows that commands keep and the memory items read.
  uint8_t status_rows[16][24];   // row c (1-15): byte 16 is the status byte that "0215" shows
  uint8_t entity_rows[16][180];  // row a (1-15): "601" first value in byte 0, "619" slots from 2
  uint8_t position_rows[kPositions][13];  // byte 3 = 7 after initialisation
  MemoryItemCells item_cells;
  DefaultsAreas defaults;

  // Storage of the command groups, one area per family.
  OptionStore options;
  ButtonStore buttons;
  NumberingStore numbering;
  NetworkStore network;
  StatusStore status;
  ConfirmedStore confirmed;
  TableStore table;

  uint8_t phone_book[kPhoneBookBytes];
  uint8_t phone_book_edit_copy[kPhoneBookBytes];  // edited by the pages
  uint8_t phone_book_base_copy[kPhoneBookBytes];  // read by the page scripts
  // Non-zero: the block may differ between the table and its copies (see MarkPhoneBookChanged).
  // All zero after a full refresh, so an image that starts zero has current copies.
  uint8_t phone_book_changed_blocks[kPhoneBookBlocks];
  // Non-zero: the copies are not kept at all and read as the table does; the first writer of the
  // edit copy makes them (EnsurePhoneBookCopies). Runs that never edit never fill them.
  uint8_t phone_book_copies_behind;

  // Engine working state.
  TerminalRecord terminals[kTerminals];  // terminal n at index n - 1
  InputSession input;
  uint16_t command_index;  // set before a group handler runs
  uint8_t field_offset;    // 0 for a three-digit command number, 1 for four digits
  uint8_t memory_window[kMemoryWindowSize];  // the only bytes the memory commands reach
  char feed_output[kFeedOutputWidth];        // display line copied out by FeedKey

  // Text buffers of the file, export and report code.
  uint8_t staging_table[kStagingRows][kTextRowSize];
  uint8_t button_export_table[kButtonExportRows][kTextRowSize];
  // Every staging row from this one on is blank or was never written (zero), so that a capture
  // blanks only the rows before it and the blank row that ends its own: every reader of the
  // captured rows stops at that row.
  int32_t staging_rows_used;
};

// Rows by position 1-252 and records by terminal 1-253; callers check the range first.
inline uint8_t* PortRow(SystemData& data, int position) { return data.port_table[position - 1]; }
inline ExtensionRow& ExtensionRowOf(SystemData& data, int position) {
  return data.extension_table[position - 1];
}
inline TerminalRecord& Terminal(SystemData& data, int terminal) {
  return data.terminals[terminal - 1];
}

// Stores 13 for 0, 15 for 1 and 8 for anything else.
void SetModelCode(SystemData& data, int code);
// 8 gives class 3; 9, 13 and 15 class 0; 14 class 1; any other value class 2.
int ModelClass(const SystemData& data);

// The phone-book layouts: the full one (speed-dial entries 0-9999, then the extension directory)
// and the compact one (entries 0-989, directory rows after entry 999).
inline constexpr int kFullCapacity = kSpeedDialEntries;
inline constexpr int kCompactCapacity = 990;
inline constexpr int kCompactDirectoryStart = 1000;
bool IsCompactLayout(const SystemData& data);
// Speed-dial capacity of the layout SystemData selects (990 in the compact layout).
int SpeedDialCapacity(const SystemData& data);
// The first row of the extension directory inside a phone-book table of that layout.
int DirectoryStart(const SystemData& data);

// Non-zero: commit the page edits (the speed-dial area of the edit copy into PhoneBookTable; the
// extension directory of the table stays). Zero: refresh both copies from PhoneBookTable.
void SnapshotPhoneBook(SystemData& data, int direction);
// Every writer of PhoneBookTable or of the edit copy other than SnapshotPhoneBook marks the bytes
// it changes (an offset into the book, the same in all three copies), so that
// RefreshPhoneBookCopies can leave untouched blocks alone.
void MarkPhoneBookChanged(SystemData& data, size_t offset, size_t bytes);
// The same result as SnapshotPhoneBook(data, 0), copying only the marked blocks (nothing while
// the copies are left behind).
void RefreshPhoneBookCopies(SystemData& data);
// Both copies equal the table from now on without a byte copied; they are made when first
// written. The readers of a copy read PhoneBookPageCopy.
void LeavePhoneBookCopiesBehind(SystemData& data);
void EnsurePhoneBookCopies(SystemData& data);
// The bytes a page reads as the edit copy (`edit`) or the base copy.
inline const uint8_t* PhoneBookPageCopy(const SystemData& data, bool edit) {
  if (data.phone_book_copies_behind != 0) return data.phone_book;
  return edit ? data.phone_book_edit_copy : data.phone_book_base_copy;
}
void ClearLayerButtons(SystemData& data);
// A writer of the staging rows before `rows` (and of no row after them) tells it here.
inline void NoteStagingRowsWritten(SystemData& data, int rows) {
  if (data.staging_rows_used < rows) data.staging_rows_used = rows;
}
// to = from, writing only the pages that are not zero on both sides: a copy into a fresh image
// then takes no more memory than the areas the source uses.
void AssignSystemData(SystemData& to, const SystemData& from);

}  // namespace z7
