/*
 * Turns the captured display of one staging row into the record text a data-set file carries for
 * it, and builds the synthesized h0082 block. RecordLineRulesOf looks up, once per command number,
 * its attribute record, any empty-value default and the flags of commands with rules of their own.
 * AppendRecordLine then walks the display characters after the "=", mapping each to output, and
 * stops at an end mark, at a dash followed by a blank, or at character 33. The 0080 record leaves
 * its zero-fill width in DataSetState, and MakeSpecialNumberBlock turns such a width into the
 * zeros of every block line.
 */
#include "datafiles/record_line.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "datafiles/record_rules.h"
#include "engine/command_table.h"
#include "platform/text.h"

namespace z7 {
namespace {

constexpr int kDisplayPart = 34;         // display characters 0-33 take part
constexpr int kEqualsSearch = 5;         // "=" must stand in characters 0-4
constexpr int kAddressWidthAsWide = 12;  // 9401's blank value is as wide as an address
// The whole line written for a display without "=" in characters 0-4; no prefix lines go before
// it.
constexpr std::string_view kRefusedLine = "--P,";

// Display characters 0-33 with room behind them: characters past 33 read as NUL.
struct Display {
  // Only 34 of the 50 bytes are filled, so looking one or two characters ahead from character 33
  // reads zeros inside the array.
  char text[kDisplayPart + 16] = {};
  char at(int i) const { return i >= 0 && i < static_cast<int>(sizeof text) ? text[i] : '\0'; }
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsHexLetter(char c) { return (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool IsDoubleByteOrKana(char c) { return static_cast<unsigned char>(c) >= 0x80; }

bool Listed(std::span<const std::string_view> commands, std::string_view command) {
  return std::find(commands.begin(), commands.end(), command) != commands.end();
}

void ApplyEmptyValueDefault(Display& display, const EmptyValueDefault* rule) {
  if (rule == nullptr) return;
  // A condition with a negative position always holds, so a rule whose positions are all negative
  // always writes its text.
  bool holds = std::all_of(std::begin(rule->conditions), std::end(rule->conditions),
                           [&](const DisplayCondition& condition) {
                             return condition.position < 0 ||
                                    display.at(condition.position) == condition.character;
                           });
  if (holds) std::memcpy(display.text + rule->position, rule->text.data(), rule->text.size());
}

void AppendFormatted(std::string& text, const char* format, int value) {
  char line[32];
  int length = std::snprintf(line, sizeof line, format, value);
  // snprintf returns the untruncated length, or a negative number on error, so clamping it to 0-31
  // appends only what was actually written.
  text.append(line, static_cast<size_t>(std::clamp(length, 0, static_cast<int>(sizeof line) - 1)));
}

// Lines that stand before the record of the first address of 0081 and of 9183.
void AppendPrefixLines(std::string& text, const Display& d, const RecordLineRules& rules) {
  // For 0081 whose characters 5 and 6 are "00": 110 lines, "99@0," to "99@9," and then "99@00," to
  // "99@99,".
  if (rules.special_number && d.at(5) == '0' && d.at(6) == '0') {
    constexpr int kOneDigitCodes = 10, kTwoDigitCodes = 100;
    for (int i = 0; i < kOneDigitCodes; ++i) AppendFormatted(text, "99@%d,\n", i);
    for (int i = 0; i < kTwoDigitCodes; ++i) AppendFormatted(text, "99@%02d,\n", i);
  }
  // For 9183 whose characters 5, 6, 8, 9 and 10 read 0, 1, 0, 0, 1: 15 lines, from "01_000@000@,"
  // to "15_000@000@,".
  if (rules.dial_prefix && d.at(5) == '0' && d.at(6) == '1' && d.at(8) == '0' && d.at(9) == '0' &&
      d.at(10) == '1') {
    constexpr int kClasses = 15;
    for (int i = 1; i <= kClasses; ++i) AppendFormatted(text, "%02d_000@000@,\n", i);
  }
}

// The "most digits" nibble of the byte `2 + field` of the command's 13-byte record, as the file
// format counts it: from the first field byte on, address fields included.
int FieldWidth(const CommandAttributes& attributes, int field) {
  static_assert(sizeof(CommandAttributes) == 13);
  constexpr int kFirstFieldByte = 2;
  int byte = kFirstFieldByte + field;
  // Field 0 reads byte 2 and field 10 reads byte 12; field 11 or a negative field counts as width
  // 0, so no blanks are padded for it.
  if (field < 0 || byte >= static_cast<int>(sizeof(CommandAttributes))) return 0;
  return reinterpret_cast<const uint8_t*>(&attributes)[byte] & 0x0F;
}

}  // namespace

RecordLineRules RecordLineRulesOf(std::string_view command) {
  RecordLineRules rules{};
  rules.attributes = &kCommandAttributeTable[LookupCommandNumber(command)];
  // Only the first default that names the command is kept.
  for (const EmptyValueDefault& rule : kEmptyValueDefaults) {
    if (rule.command == command) {
      rules.empty_value_default = &rule;
      break;
    }
  }
  rules.zero_fill = command == kZeroFillCommand;
  rules.special_number = command == kSpecialNumberCommand;
  rules.dial_prefix = command == kDialPrefixCommand;
  rules.status_digit = command == kStatusDigitCommand;
  rules.dash_pair = command == kStatusDigitCommand || command == kGroupClassCommand ||
                    command == kGroupMemberCommand;
  rules.hex = command == kHexCommand;
  rules.name = command == kNameCommand;
  rules.address_width = command == kAddressWidthCommand;
  rules.comma_at = Listed(kCommaAtCommands, command);
  rules.comma_after_bare = Listed(kCommaAfterBareCommands, command);
  return rules;
}

std::string MakeRecordLine(const StagingRow& row, std::string_view command, DataSetState& state) {
  std::string line;
  AppendRecordLine(line, row, RecordLineRulesOf(command), state);
  return line;
}

void AppendRecordLine(std::string& text, const StagingRow& row, const RecordLineRules& rules,
                      DataSetState& state) {
  Display d;
  std::memcpy(d.text, row + kStagingDisplayOffset, kDisplayPart);
  const char* equals = static_cast<const char*>(std::memchr(d.text, '=', kEqualsSearch));
  if (equals == nullptr) {
    text += kRefusedLine;
    return;
  }

  ApplyEmptyValueDefault(d, rules.empty_value_default);
  // Character 7 is read as the width digit, so '3' gives 3; any non-digit gives a value outside
  // 1-4, which MakeSpecialNumberBlock treats as no zeros.
  if (rules.zero_fill && d.at(5) == '0') state.zero_fill_width = d.at(7) - '0';
  // The line, its prefix lines first, begins here: what stands before it in `text` is not its own.
  const size_t start = text.size();
  AppendPrefixLines(text, d, rules);

  const CommandAttributes& attributes = *rules.attributes;
  const int data_fields = attributes.DataFields();
  const bool dash_pair = rules.dash_pair;
  int field = 0;
  bool dash_seen = false, bare_comma = false, second_dash = false;

  // When no end mark or lone dash stops the loop, it ends after character 33 and the line gets no
  // trailing comma.
  for (int i = static_cast<int>(equals - d.text) + 1; i < kDisplayPart; ++i) {
    const char x = d.at(i), y = d.at(i + 1);
    if (IsDigit(x)) {
      text += x;
    } else if (rules.hex && IsHexLetter(x)) {
      // In a hex value the end mark counts only when a blank follows it; otherwise it is appended
      // like any other hex letter.
      if (x == kValueEndMark && y == ' ') {
        text += ',';
        break;
      }
      text += x;
    } else if (rules.name &&
               (IsLetter(x) || IsDoubleByteOrKana(x) || static_cast<unsigned char>(x) <= '-')) {
      // A name may hold "c" and blanks; only the "c" with nothing but blanks behind it ends it.
      if (x == kValueEndMark &&
          std::all_of(d.text + i + 1, d.text + kDisplayPart, [](char c) { return c == ' '; })) {
        text += ',';
        break;
      }
      if (IsCp932LeadByte(x) && i + 1 < kDisplayPart) {
        text += x;  // a double-byte character goes whole, whatever its second byte
        text += d.at(++i);
      } else if (IsLetter(x) || IsDoubleByteOrKana(x) ||
                 text.find('@', start) != std::string::npos) {
        text += x;
      } else {
        text += '@';
      }
    } else if (x == 's' || x == '_') {
      // ignored
    } else if (x == '-') {
      // A dash followed by a blank is an empty field: an '@' plus the field's width in blanks (12
      // for 9401), and for every command except 0003 the line ends there.
      if (y == ' ') {
        int width = rules.address_width ? kAddressWidthAsWide : FieldWidth(attributes, field);
        if (width > 0) {
          text += '@';
          if (data_fields > 0) text.append(width, ' ');
        }
        if (!rules.status_digit) {
          text += ',';
          break;
        }
        // For 0003, a dash followed by two blanks drops everything this call appended.
        if (d.at(i + 2) == ' ') {
          text.resize(start);
          break;
        }
        text += "- ";
      } else if (y == '-' && d.at(i + 2) == 'P') {
        text += "@--P";
      } else if (dash_pair && second_dash) {
        text += '-';
      } else {
        text += '@';
        if (dash_pair) second_dash = true;
      }
      dash_seen = true;
    } else if (x == ',') {
      // After any dash a comma separates fields: it becomes '@' and moves FieldWidth on to the
      // next field.
      if (dash_seen) {
        text += '@';
        ++field;
      } else if (!IsDigit(y)) {
        text += 's';
        bare_comma = true;
      } else if (!bare_comma) {
        text += rules.comma_at ? '@' : '_';
      } else if (rules.comma_after_bare) {
        text += '_';
      }
    } else if (x == kValueEndMark) {
      int width = FieldWidth(attributes, field);
      // An end mark right after a non-digit, such as an empty value just after "=", is padded with
      // the field's width in blanks: width 3 gives "   ,".
      if (!IsDigit(d.at(i - 1)) && width > 0) text.append(width, ' ');
      text += ',';
      break;
    }
  }
}

std::string MakeSpecialNumberBlock(int zero_fill_width) {
  constexpr int kWidestZeroFill = 4;
  // Any width outside 1-4 gives no zeros, so each line then reads like "101@,".
  std::string zeros = zero_fill_width >= 1 && zero_fill_width <= kWidestZeroFill
                          ? std::string(zero_fill_width, '0')
                          : "";
  static constexpr struct {
    int first, last;
  } kNumbers[] = {{101, 108}, {165, 165}, {601, 616}, {700, 702}, {720, 720},
                  {725, 725}, {730, 732}, {750, 750}, {761, 762}, {771, 772},
                  {781, 782}, {831, 832}, {999, 999}};
  std::string block;
  for (const auto& range : kNumbers) {
    for (int number = range.first; number <= range.last; ++number) {
      // 43 numbers in all; with width 2 the first line is "101@00,".
      block += std::to_string(number) + "@" + zeros + ",\n";
    }
  }
  return block;
}

}  // namespace z7
