/*
 * Handles the "0082" command, which gives a dial number to an extension, a group, a special number
 * or number 165, and the "0007" clear and reset command. An address is turned into an Entity,
 * which names both a number slot in NumberingStore and a row of the name-order chains. Storing a
 * number first frees every stored number that is a prefix of it, or that it is a prefix of. It
 * then writes the slot and moves the entity's row into place in both chains. The public readers
 * give stored numbers and chain rows to other code, and InitialiseNumberingGroups writes the
 * default plan and numbers.
 */
#include "engine/group_numbering.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/command_table.h"
#include "engine/display.h"
#include "engine/fields.h"
#include "engine/group_handlers.h"
#include "engine/numbering.h"
#include "engine/system_data.h"
#include "platform/text.h"
#include "texts.h"

namespace z7 {
namespace {

constexpr int kMaintenanceTerminalByte = 42;  // and the next byte: the two maintenance terminals
// Terminal that "0007" lets reset but never clear.
constexpr int kResetOnlyTerminal = 67;
constexpr uint8_t kClearedSignature[4] = {0xFF, 0xFF, 0xFF, 0x00};

// The special numbers that "0082" may renumber; the other directory rows keep no number.
struct NumberRange {
  int first, last;
};
// Inclusive ranges: EntityOf treats a code in any of them as a special number, and
// InitialiseNumberingGroups numbers each member by itself; for example, 700 through 715 are
// sixteen numbers.
constexpr NumberRange kSpecialNumbers[] = {
    {700, 715}, {720, 725}, {730, 745}, {750, 754}, {761, 765},
    {770, 774}, {781, 782}, {791, 791}, {821, 821}, {831, 846},
};
constexpr int kFurtherSpecialNumber = 165;
constexpr int kFreeNumberOnly = 999;  // "0082999-N": frees N, numbers nothing

// What the three address digits of "0082" name.
struct Entity {
  enum Kind { kNone, kExtension, kGroup, kSpecial, kFurtherSpecial, kFreeOnly } kind = kNone;
  int index = 0;  // position 1-252, group 0-15 or special row 0-140
};

bool IsSpecialNumber(int number) {
  for (const NumberRange& r : kSpecialNumbers) {
    if (number >= r.first && number <= r.last) return true;
  }
  return false;
}

// address: the three digits typed in the address field of "0082".
Entity EntityOf(std::string_view address) {
  // Anything but exactly three digits names no entity, so "82" or "1a3" is refused.
  if (address.size() != 3 || !AllDigits(address)) return {};
  int code = (address[0] - '0') * 100 + (address[1] - '0') * 10 + (address[2] - '0');
  // 999, 165, 601-616 and the special ranges are tested before the extension lookup, so these
  // codes never reach it; for example, "604" gives group index 3.
  if (code == kFreeNumberOnly) return {Entity::kFreeOnly, 0};
  if (code == kFurtherSpecialNumber) return {Entity::kFurtherSpecial, 0};
  if (code >= 601 && code <= 616) return {Entity::kGroup, code - 601};
  // The special index is the directory index less 244, which is the row of special_numbers that
  // holds the number.
  if (IsSpecialNumber(code)) return {Entity::kSpecial, DirectoryIndexOf(code) - 244};
  // Any other code is read as an extension number and kept only if its index is
  // 1..kExtensionIndexes; the entity then carries the position that index maps to.
  int index = ReadExtensionIndex(address);
  if (index >= 1 && index <= kExtensionIndexes) {
    return {Entity::kExtension, PositionOfExtensionIndex(index)};
  }
  return {};
}

// Pads a numeric code to three digits so it goes through the text path: 5 becomes "005" and 165
// stays "165". Codes outside 0-999 name nothing.
Entity EntityOf(int code) {
  if (code < 0 || code > 999) return {};
  std::string text = std::to_string(code);
  return EntityOf(std::string(3 - text.size(), '0') + text);
}

// An extension's position is its row, group 604 (index 3) is row kFirstGroupRow + 3, and special
// index 0 is row 269. The free-only and none kinds give row 0, which PlaceNameRow ignores.
int NameRowOf(const Entity& entity) {
  switch (entity.kind) {
    case Entity::kExtension:
      return entity.index;
    case Entity::kGroup:
      return kFirstGroupRow + entity.index;
    case Entity::kSpecial:
      return kFirstSpecialRow + entity.index;
    case Entity::kFurtherSpecial:
      return kFurtherSpecialRow;
    default:
      return 0;
  }
}

// The entity's own number slot (for an extension its first copy), or nullptr.
uint8_t* SlotOf(NumberingStore& store, const Entity& entity) {
  switch (entity.kind) {
    case Entity::kExtension:
      // Positions are 1-based and the arrays are 0-based.
      return store.extension_numbers[entity.index - 1];
    case Entity::kGroup:
      return store.group_numbers[entity.index];
    case Entity::kSpecial:
      return store.special_numbers[entity.index];
    case Entity::kFurtherSpecial:
      return store.further_special_number;
    default:
      // kFreeOnly and kNone have no slot; SetNumber returns before storing for them, and
      // ShowNumber refuses them.
      return nullptr;
  }
}

const uint8_t* SlotOf(const NumberingStore& store, const Entity& entity) {
  // Reuses the writable overload; the returned pointer is only read.
  return SlotOf(const_cast<NumberingStore&>(store), entity);
}

std::string NumberText(const uint8_t* bytes) { return UnpackDigitsTrimmed(bytes, kNumberBytes); }

void StoreNumber(NumberingStore& store, const Entity& entity, const uint8_t* packed) {
  // The caller must pass an entity that has a slot. An extension's three copies are written
  // together, so display and search read the same digits.
  std::memcpy(SlotOf(store, entity), packed, kNumberBytes);
  if (entity.kind == Entity::kExtension) {
    std::memcpy(store.extension_display_copy[entity.index - 1], packed, kNumberBytes);
    std::memcpy(store.extension_search_copy[entity.index - 1], packed, kNumberBytes);
  }
}

// The shorter of two stored numbers is a prefix of the longer: dialling one would reach the
// other. An empty slot holds no number and collides with nothing.
bool Collides(std::string_view stored, std::string_view number) {
  // For example, stored "12" and new "123" compare their first two digits and collide, while "12"
  // and "13" do not.
  size_t shorter = std::min(stored.size(), number.size());
  return shorter > 0 && stored.substr(0, shorter) == number.substr(0, shorter);
}

void ClearIfColliding(uint8_t* slot, std::string_view number) {
  // A colliding slot becomes all-zero bytes, which is the "no number" form.
  if (Collides(NumberText(slot), number)) std::memset(slot, 0, kNumberBytes);
}

// Frees the number in every numbering table. Clearing a number leaves the entity's name row in
// place: the chains follow names, which a number does not change.
void ClearCollisions(NumberingStore& store, std::string_view number) {
  // The entity's own slots are checked too, so an old number that collides is cleared here; one
  // that does not is overwritten by StoreNumber.
  for (int i = 0; i < kPositions; ++i) {
    ClearIfColliding(store.extension_numbers[i], number);
    ClearIfColliding(store.extension_display_copy[i], number);
    ClearIfColliding(store.extension_search_copy[i], number);
  }
  for (auto& slot : store.group_numbers) ClearIfColliding(slot, number);
  for (auto& slot : store.special_numbers) ClearIfColliding(slot, number);
  ClearIfColliding(store.further_special_number, number);
  // The dial lists are only cleared here and never written, so a list entry that is prefix-related
  // to a new number is lost.
  for (auto& slot : store.first_dial_list) ClearIfColliding(slot, number);
  for (auto& slot : store.second_dial_list) ClearIfColliding(slot, number);
}

int PlannedLength(const NumberingStore& store, char leading_digit) {
  // Bits 0-1 of the plan byte are the length less 1. With the defaults, a leading '1' (plan 2)
  // needs three digits and '8' (plan 0) needs one. The caller has checked that the digit is 0-9.
  return (store.plan[leading_digit - '0'] & 0x03) + 1;
}

// --- Name-order chains ---------------------------------------------------------------------

bool Linked(const NameOrderLinks& links, int row) {
  // The head has no previous row, so it is tested separately.
  return links.head == row || links.previous[row] != 0;
}

void Unlink(NameOrderLinks& links, int row) {
  if (!Linked(links, row)) return;
  // Links at or past kNameRows are treated as the chain's end or as no previous row, so an
  // out-of-range link is never written through.
  uint16_t previous = links.previous[row], next = links.next[row];
  if (next >= kNameRows) next = 0;
  // With no valid previous row the row was the head, so the head moves to its successor.
  if (previous != 0 && previous < kNameRows) {
    links.next[previous] = next;
  } else {
    links.head = next;
  }
  if (next != 0) links.previous[next] = previous;
  // Cleared links make the row test as unlinked again.
  links.previous[row] = links.next[row] = 0;
}

// Names are kept by other commands; among rows whose names are absent or equal the chain keeps
// row order, so a numbered entity takes its place by row. The walk is bounded so that a damaged
// chain cannot hold the engine.
void InsertInOrder(NameOrderLinks& links, int row) {
  // Walks to the first row not below the new one. For example, chain 5→20 with row 12 stops with
  // before 5 and after 20, giving 5→12→20.
  uint16_t before = 0, after = links.head;
  for (int steps = 0; after != 0 && after < row && steps < kNameRows; ++steps) {
    before = after;
    after = links.next[after];
  }
  // An out-of-range successor is dropped, so the new row ends the chain.
  if (after >= kNameRows) after = 0;
  links.previous[row] = before;
  links.next[row] = after;
  if (before != 0) {
    links.next[before] = static_cast<uint16_t>(row);
  } else {
    links.head = static_cast<uint16_t>(row);
  }
  if (after != 0) links.previous[after] = static_cast<uint16_t>(row);
}

void PlaceNameRow(NumberingStore& store, int row) {
  // Row 0 (free-only or none) and rows past the tables are never linked.
  if (row < 1 || row >= kNameRows) return;
  for (NameOrderLinks& links : store.name_order) {
    // Unlinking first keeps a renumbered row from appearing twice in a chain.
    Unlink(links, row);
    InsertInOrder(links, row);
  }
}

// --- Handlers ------------------------------------------------------------------------------

// "0082": address = the entity, data = its new number (1-4 digits, as long as the plan says).
uint8_t SetNumber(SystemData& data, TerminalRecord& terminal, const CommandAttributes& command) {
  // Returns 0 when the number is stored and 1 when refused; field 1 is the address and field 2 the
  // number.
  TypedFields fields = SplitFields(terminal, command, data.field_offset, terminal.cursor);
  // Both fields must have been reached, or there is nothing to store.
  if (fields.reached < 2) return 1;
  Entity entity = EntityOf(fields.Text(terminal, 1));
  std::string_view number = fields.Text(terminal, 2);
  if (entity.kind == Entity::kNone) return 1;
  if (number.empty() || number.size() > 4 || !AllDigits(number)) return 1;
  NumberingStore& store = data.numbering;
  // For example, "12" with plan[1] = 2 is refused because three digits are planned.
  if (static_cast<int>(number.size()) != PlannedLength(store, number[0])) return 1;
  uint8_t packed[kNumberBytes];
  if (!PackDigits(number, packed, kNumberBytes)) return 1;

  // Clearing before the store keeps the new number from being wiped by its own collision check.
  // "999" with "123" only frees 123 and the numbers prefix-related to it.
  ClearCollisions(store, number);
  if (entity.kind == Entity::kFreeOnly) return 0;
  StoreNumber(store, entity, packed);
  // Links the entity's row into both chains, or moves it there if already linked.
  PlaceNameRow(store, NameRowOf(entity));
  return 0;
}

uint8_t ShowNumber(SystemData& data, TerminalRecord& terminal, const CommandAttributes& command) {
  // Only the address field is read; a free-only or unknown address has no slot and is refused.
  TypedFields fields = SplitFields(terminal, command, data.field_offset, terminal.cursor);
  Entity entity = EntityOf(fields.Text(terminal, 1));
  const uint8_t* slot = SlotOf(data.numbering, entity);
  if (slot == nullptr) return 1;
  PutText(terminal, NumberText(slot));
  return 0;
}

bool StartsWith(std::string_view text, std::string_view word) {
  return text.substr(0, word.size()) == word;
}

// "0007": the engine has replaced the code by the clear or reset word and the answer digit
// stands before the cursor.
uint8_t SetClear(SystemData& data, TerminalRecord& terminal, const CommandAttributes&) {
  std::string_view line(terminal.display, kDisplayWidth);
  // The word is read from column 4 + field_offset of the display line.
  std::string_view word = line.substr(4 + data.field_offset);
  bool clear = StartsWith(word, texts::kClearWord) || StartsWith(word, texts::kClearWordLatin);
  bool reset = StartsWith(word, texts::kResetWord);
  if (!clear && !reset) return 1;
  // With the cursor at column 0 there is no answer digit, and ' ' never confirms a clear.
  char answer = terminal.cursor > 0 ? terminal.display[terminal.cursor - 1] : ' ';
  int origin = data.input.originating_terminal;

  // A maintenance terminal has either word accepted, but only clear with answer '1' changes
  // anything. That case writes the cleared bytes into the first validity signature and empties
  // both chains, while number slots are left as they are.
  if (IsMaintenanceTerminal(data, origin)) {
    if (clear && answer == '1') {
      std::memcpy(data.validity_signature[0], kClearedSignature, sizeof kClearedSignature);
      ClearNameOrder(data);
    }
    return 0;
  }
  // Terminal 67 may only reset; every other terminal is refused.
  if (origin == kResetOnlyTerminal) return reset ? 0 : 1;
  return 1;
}

}  // namespace

bool IsMaintenanceTerminal(const SystemData& data, int terminal) {
  const uint8_t* options = data.system_options;
  // Terminal 0 never matches, so an option byte of 0 names no maintenance terminal.
  return terminal != 0 && (terminal == options[kMaintenanceTerminalByte] ||
                           terminal == options[kMaintenanceTerminalByte + 1]);
}

void RegisterNumberingGroups(HandlerTables& tables) {
  tables.set[kGroupNumbering] = SetNumber;
  tables.show[kGroupNumbering] = ShowNumber;
  tables.set[kGroupNumberClear] = SetClear;
  tables.show[kGroupNumberClear] = AlwaysAccept;
}

void InitialiseNumberingGroups(SystemData& data) {
  NumberingStore& store = data.numbering;
  // Zeroing the whole store leaves every slot without a number and both chains empty. It also
  // leaves plan bytes 0, 8 and 9 at 0, which means a length of one digit.
  std::memset(&store, 0, sizeof store);
  // Leading digits 1-7 begin three-digit numbers; 8, 9 and 0 are one-digit numbers.
  for (int digit = 1; digit <= 7; ++digit) store.plan[digit] = 2;

  // Packs and stores a value in the entity's slots without linking its name row, so the chains
  // start empty.
  auto number = [&store](const Entity& entity, int value) {
    uint8_t packed[kNumberBytes];
    PackDigits(std::to_string(value), packed, kNumberBytes);
    StoreNumber(store, entity, packed);
  };
  for (int position = 1; position <= kPositions; ++position) {
    // Positions whose ExtensionOfPosition is 0 keep no number.
    int extension = ExtensionOfPosition(position);
    if (extension != 0) number({Entity::kExtension, position}, extension);
  }
  for (int group = 0; group < kNumberGroups; ++group) number({Entity::kGroup, group}, 601 + group);
  for (const NumberRange& r : kSpecialNumbers) {
    // EntityOf maps each special number to its own row of special_numbers.
    for (int special = r.first; special <= r.last; ++special) number(EntityOf(special), special);
  }
  number({Entity::kFurtherSpecial, 0}, kFurtherSpecialNumber);
  ClearNameOrder(data);
}

int ExtensionNumberOf(const SystemData& data, int position) {
  if (position < 1 || position > kPositions) return kNoNumber;
  std::string text = NumberText(data.numbering.extension_numbers[position - 1]);
  // An empty slot gives kNoNumber; for example, stored "012" gives 12.
  if (text.empty() || !AllDigits(text)) return kNoNumber;
  return std::stoi(text);
}

std::string StoredNumberText(const SystemData& data, int entity) {
  // The int is padded to three digits as an address, so 5 is looked up as "005".
  const uint8_t* slot = SlotOf(data.numbering, EntityOf(entity));
  return slot == nullptr ? std::string() : NumberText(slot);
}

std::vector<int> NameOrderRows(const SystemData& data, int table) {
  std::vector<int> rows;
  if (table < 0 || table >= kNameOrderTables) return rows;
  const NameOrderLinks& links = data.numbering.name_order[table];
  // The row range and the size cap both end the walk, so a cycle or damaged link yields at most
  // kNameRows rows.
  for (int row = links.head; row > 0 && row < kNameRows && rows.size() < kNameRows;
       row = links.next[row]) {
    rows.push_back(row);
  }
  return rows;
}

void ClearNameOrder(SystemData& data) {
  // Zeroes the heads and every link of both tables.
  std::memset(data.numbering.name_order, 0, sizeof data.numbering.name_order);
}

}  // namespace z7
