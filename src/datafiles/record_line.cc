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
constexpr std::string_view kRefusedLine = "--P,";

// Display characters 0-33 with room behind them: characters past 33 read as NUL.
struct Display {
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

void ApplyEmptyValueDefault(Display& display, std::string_view command) {
  for (const EmptyValueDefault& rule : kEmptyValueDefaults) {
    if (rule.command != command) continue;
    bool holds = std::all_of(std::begin(rule.conditions), std::end(rule.conditions),
                             [&](const DisplayCondition& condition) {
                               return condition.position < 0 ||
                                      display.at(condition.position) == condition.character;
                             });
    if (holds) std::memcpy(display.text + rule.position, rule.text.data(), rule.text.size());
    return;
  }
}

std::string Formatted(const char* format, int value) {
  char line[32];
  std::snprintf(line, sizeof line, format, value);
  return line;
}

// Lines that stand before the record of the first address of 0081 and of 9183.
std::string PrefixLines(const Display& d, std::string_view command) {
  std::string prefix;
  if (command == kSpecialNumberCommand && d.at(5) == '0' && d.at(6) == '0') {
    constexpr int kOneDigitCodes = 10, kTwoDigitCodes = 100;
    for (int i = 0; i < kOneDigitCodes; ++i) prefix += Formatted("99@%d,\n", i);
    for (int i = 0; i < kTwoDigitCodes; ++i) prefix += Formatted("99@%02d,\n", i);
  }
  if (command == kDialPrefixCommand && d.at(5) == '0' && d.at(6) == '1' && d.at(8) == '0' &&
      d.at(9) == '0' && d.at(10) == '1') {
    constexpr int kClasses = 15;
    for (int i = 1; i <= kClasses; ++i) prefix += Formatted("%02d_000@000@,\n", i);
  }
  return prefix;
}

// The "most digits" nibble of the byte `2 + field` of the command's 13-byte record, as the file
// format counts it: from the first field byte on, address fields included.
int FieldWidth(const CommandAttributes& attributes, int field) {
  static_assert(sizeof(CommandAttributes) == 13);
  constexpr int kFirstFieldByte = 2;
  int byte = kFirstFieldByte + field;
  if (field < 0 || byte >= static_cast<int>(sizeof(CommandAttributes))) return 0;
  return reinterpret_cast<const uint8_t*>(&attributes)[byte] & 0x0F;
}

}  // namespace

std::string MakeRecordLine(const StagingRow& row, std::string_view command, DataSetState& state) {
  Display d;
  std::memcpy(d.text, row + kStagingDisplayOffset, kDisplayPart);
  const char* equals = static_cast<const char*>(std::memchr(d.text, '=', kEqualsSearch));
  if (equals == nullptr) return std::string(kRefusedLine);

  ApplyEmptyValueDefault(d, command);
  if (command == kZeroFillCommand && d.at(5) == '0') state.zero_fill_width = d.at(7) - '0';
  std::string line = PrefixLines(d, command);

  const CommandAttributes& attributes = kCommandAttributeTable[LookupCommandNumber(command)];
  const int data_fields = attributes.DataFields();
  const bool dash_pair = command == kStatusDigitCommand || command == kGroupClassCommand ||
                         command == kGroupMemberCommand;
  int field = 0;
  bool dash_seen = false, bare_comma = false, second_dash = false;

  for (int i = static_cast<int>(equals - d.text) + 1; i < kDisplayPart; ++i) {
    const char x = d.at(i), y = d.at(i + 1);
    if (IsDigit(x)) {
      line += x;
    } else if (command == kHexCommand && IsHexLetter(x)) {
      if (x == kValueEndMark && y == ' ') {
        line += ',';
        break;
      }
      line += x;
    } else if (command == kNameCommand &&
               (IsLetter(x) || IsDoubleByteOrKana(x) || static_cast<unsigned char>(x) <= '-')) {
      // A name may hold "c" and blanks; only the "c" with nothing but blanks behind it ends it.
      if (x == kValueEndMark &&
          std::all_of(d.text + i + 1, d.text + kDisplayPart, [](char c) { return c == ' '; })) {
        line += ',';
        break;
      }
      if (IsCp932LeadByte(x) && i + 1 < kDisplayPart) {
        line += x;  // a double-byte character goes whole, whatever its second byte
        line += d.at(++i);
      } else if (IsLetter(x) || IsDoubleByteOrKana(x) || line.find('@') != std::string::npos) {
        line += x;
      } else {
        line += '@';
      }
    } else if (x == 's' || x == '_') {
      // ignored
    } else if (x == '-') {
      if (y == ' ') {
        int width =
            command == kAddressWidthCommand ? kAddressWidthAsWide : FieldWidth(attributes, field);
        if (width > 0) {
          line += '@';
          if (data_fields > 0) line.append(width, ' ');
        }
        if (command != kStatusDigitCommand) {
          line += ',';
          break;
        }
        if (d.at(i + 2) == ' ') {
          line.clear();
          break;
        }
        line += "- ";
      } else if (y == '-' && d.at(i + 2) == 'P') {
        line += "@--P";
      } else if (dash_pair && second_dash) {
        line += '-';
      } else {
        line += '@';
        if (dash_pair) second_dash = true;
      }
      dash_seen = true;
    } else if (x == ',') {
      if (dash_seen) {
        line += '@';
        ++field;
      } else if (!IsDigit(y)) {
        line += 's';
        bare_comma = true;
      } else if (!bare_comma) {
        line += Listed(kCommaAtCommands, command) ? '@' : '_';
      } else if (Listed(kCommaAfterBareCommands, command)) {
        line += '_';
      }
    } else if (x == kValueEndMark) {
      int width = FieldWidth(attributes, field);
      if (!IsDigit(d.at(i - 1)) && width > 0) line.append(width, ' ');
      line += ',';
      break;
    }
  }
  return line;
}

std::string MakeSpecialNumberBlock(int zero_fill_width) {
  constexpr int kWidestZeroFill = 4;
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
      block += std::to_string(number) + "@" + zeros + ",\n";
    }
  }
  return block;
}

}  // namespace z7
