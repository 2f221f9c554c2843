// The fields of a form body as the decoder walks them: a field's name and raw value, where the
// next field starts, and the gathering of an entry's fields by their common prefix. Views into the
// body; nothing here reads past it.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace z7 {

inline bool IsFieldDigit(char c) { return c >= '0' && c <= '9'; }

// One field of the body: its name and its raw value, and where the field after it starts.
struct Field {
  size_t start;  // first character of the name
  std::string_view name;
  std::string_view value;
  size_t next;  // after the "&" that ends the value, or the end of the body
};

// The field at `position` (a "&" there is stepped over); nothing when no "=" follows.
inline std::optional<Field> FieldAt(std::string_view body, size_t position) {
  if (position >= body.size()) return std::nullopt;
  size_t equals = body.find('=', position);
  if (equals == std::string_view::npos) return std::nullopt;
  if (body[position] == '&') ++position;
  if (position > equals) return std::nullopt;
  size_t ampersand = body.find('&', equals + 1);
  size_t value_end = ampersand == std::string_view::npos ? body.size() : ampersand;
  return Field{position, body.substr(position, equals - position),
               body.substr(equals + 1, value_end - equals - 1),
               ampersand == std::string_view::npos ? body.size() : ampersand + 1};
}

// Where a field whose name is not one of ours is left: at the next "&" after its start.
inline size_t SkipName(std::string_view body, const Field& field) {
  size_t ampersand = body.find('&', field.start);
  return ampersand == std::string_view::npos ? body.size() : ampersand + 1;
}

// Gathers the fields of an entry: the first one given, then every later field (at a field start)
// named by the prefix and one digit, filed under that digit, until `wanted` fields are filed.
// Returns how many distinct fields 1..wanted were filed.
template <size_t N>
int GatherEntry(std::string_view body, const Field& first, std::string_view prefix, int first_digit,
                int wanted, std::array<std::optional<std::string_view>, N>& filed) {
  int count = 0;
  auto file = [&](int digit, std::string_view value) {
    if (digit < 1 || digit > wanted || digit >= static_cast<int>(N)) return;
    if (!filed[digit]) ++count;
    filed[digit] = value;
  };
  file(first_digit, first.value);
  size_t at = first.next;
  while (count < wanted && at < body.size()) {
    std::string_view rest = body.substr(at);
    if (rest.size() > prefix.size() + 1 && rest.starts_with(prefix) &&
        IsFieldDigit(rest[prefix.size()]) && rest[prefix.size() + 1] == '=') {
      std::optional<Field> hit = FieldAt(body, at);
      if (hit) file(rest[prefix.size()] - '0', hit->value);
    }
    size_t ampersand = body.find('&', at);
    if (ampersand == std::string_view::npos) break;
    at = ampersand + 1;
  }
  return count;
}

}  // namespace z7
