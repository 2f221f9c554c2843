// Number assignment (group 94: "0082") and clear and reset (group 61: "0007"): the dial numbers
// of extensions, groups and special numbers with the numbering plan that fixes their lengths, and
// the two name-order link tables that chain the numbered entities. Handlers run on the engine's
// thread only; the readers below are pure functions of the image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/limits.h"

namespace z7 {

struct SystemData;
struct HandlerTables;

inline constexpr int kNumberBytes = 2;  // up to four dial digits, two to a byte
inline constexpr int kNumberGroups = 16;
inline constexpr int kSpecialNumberRows = 141;  // directory indexes 244-384 (700-754, 761-846)
inline constexpr int kFirstDialListEntries = 59;
inline constexpr int kSecondDialListEntries = 41;

// Rows of the name-order link tables: terminals 1-252, groups 601-616 at 253-268, the special
// numbers at 269 + (directory index - 244) and number 165 at 410. Row 0 means "none".
inline constexpr int kNameRows = 415;
inline constexpr int kNameOrderTables = 2;
inline constexpr int kFirstGroupRow = kPositions + 1;
inline constexpr int kFirstSpecialRow = 269;
inline constexpr int kFurtherSpecialRow = kFirstSpecialRow + kSpecialNumberRows;  // 410

// One chain of name rows. head 0 and all links 0 is the empty chain; a row is in the chain when
// it is the head or has a previous row.
struct NameOrderLinks {
  uint16_t head;
  uint16_t previous[kNameRows];
  uint16_t next[kNameRows];
};

// Storage of these groups inside SystemData. A dial number is kept as packed key digits ("1"-"9"
// as 1-9, "0" as 10, high nibble first, a zero nibble ends it); all-zero bytes are "no number".
struct NumberingStore {
  // One byte per leading digit 0-9: bits 0-1 are the length of numbers beginning with it, less 1.
  uint8_t plan[10];
  // By position 1-252 (index position - 1), with the display and number-search copies.
  uint8_t extension_numbers[kPositions][kNumberBytes];
  uint8_t extension_display_copy[kPositions][kNumberBytes];
  uint8_t extension_search_copy[kPositions][kNumberBytes];
  uint8_t group_numbers[kNumberGroups][kNumberBytes];         // groups 601-616
  uint8_t special_numbers[kSpecialNumberRows][kNumberBytes];  // by directory index - 244
  uint8_t further_special_number[kNumberBytes];               // 165
  // The dial plan's further number lists; only the collision clearing here touches them.
  uint8_t first_dial_list[kFirstDialListEntries][kNumberBytes];
  uint8_t second_dial_list[kSecondDialListEntries][kNumberBytes];
  NameOrderLinks name_order[kNameOrderTables];
};

void RegisterNumberingGroups(HandlerTables& tables);
// Terminal is one of the two maintenance terminals (SystemOptionBytes 42 and 43; 0 names none).
bool IsMaintenanceTerminal(const SystemData& data, int terminal);
// Factory defaults: the numbering plan and every entity numbered as it is addressed (extension
// positions by their extension numbers, 601-616, each special number by itself, 165), with empty
// name-order link tables.
void InitialiseNumberingGroups(SystemData& data);

inline constexpr int kNoNumber = -1;
// The dial number stored for a position as a decimal value, or kNoNumber (positions 61-84 and
// positions whose number was cleared). A number with leading zeros loses them: use
// StoredNumberText where the digits matter.
int ExtensionNumberOf(const SystemData& data, int position);
// The stored digits of an entity named as "0082" names it (an extension code such as 101, 601-616,
// one of the special numbers, 165); empty when it has no number or is no such entity.
std::string StoredNumberText(const SystemData& data, int entity);

// The rows of one name-order chain from its head, for the page and file code.
std::vector<int> NameOrderRows(const SystemData& data, int table);
// Empties both chains and their heads.
void ClearNameOrder(SystemData& data);

}  // namespace z7
