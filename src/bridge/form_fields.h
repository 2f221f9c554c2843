// The fields of a form body as the decoder walks them: a field's name and raw value, where the
// next field starts, and the gathering of an entry's fields by their common prefix from an index
// of the body's fields. Views into the body; nothing here reads past it.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// FieldAt for a walk through one body at positions that never go back: the "=" and the "&" after
// it that the last field found are kept, so a run of fields without "=" ("&&&...&a=1") or a
// long value is scanned once, not once a field.
class FieldWalker {
 public:
  explicit FieldWalker(std::string_view body) : body_(body) {}

  std::optional<Field> At(size_t position) {
    if (position >= body_.size()) return std::nullopt;
    if (!scanned_ || (equals_ != std::string_view::npos && equals_ < position)) {
      equals_ = body_.find('=', position);
      ampersand_ = equals_ == std::string_view::npos ? equals_ : body_.find('&', equals_ + 1);
      scanned_ = true;
    }
    if (equals_ == std::string_view::npos) return std::nullopt;
    if (body_[position] == '&') ++position;
    if (position > equals_) return std::nullopt;
    size_t value_end = ampersand_ == std::string_view::npos ? body_.size() : ampersand_;
    return Field{position, body_.substr(position, equals_ - position),
                 body_.substr(equals_ + 1, value_end - equals_ - 1),
                 ampersand_ == std::string_view::npos ? body_.size() : ampersand_ + 1};
  }

 private:
  std::string_view body_;
  bool scanned_ = false;
  size_t equals_ = std::string_view::npos;     // the first "=" at or after the last position
  size_t ampersand_ = std::string_view::npos;  // the first "&" after it
};

// Where a field whose name is not one of ours is left: at the next "&" after its start.
inline size_t SkipName(std::string_view body, const Field& field) {
  size_t ampersand = body.find('&', field.start);
  return ampersand == std::string_view::npos ? body.size() : ampersand + 1;
}

// The fields of a body where the gathering of entries looks for them: every field that starts
// right after a "&" and whose name (the text up to the next "=") ends in a digit, with its raw
// value, by name and then in body order. Built in one pass, so that gathering every entry of a
// body takes time linear in its size however the fields lie.
class FieldIndex {
 public:
  explicit FieldIndex(std::string_view body) {
    size_t equals = std::string_view::npos;
    size_t value_end = std::string_view::npos;
    for (size_t ampersand = body.find('&'), next; ampersand != std::string_view::npos;
         ampersand = next) {
      size_t start = ampersand + 1;
      next = body.find('&', start);
      if (start >= body.size()) break;
      if (equals == std::string_view::npos || equals < start) equals = body.find('=', start);
      if (equals == std::string_view::npos) break;  // no field from here on has a value
      if (equals == start || !IsFieldDigit(body[equals - 1])) continue;
      // A name that runs over a "&" is never an entry's field name (those are a prefix and a
      // digit); leaving it out keeps a run of "&" from filling the index with long names.
      if (next < equals) continue;
      if (value_end == std::string_view::npos || value_end <= equals) {
        value_end = std::min(body.find('&', equals + 1), body.size());
      }
      places_.push_back({body.substr(start, equals - start), start,
                         body.substr(equals + 1, value_end - equals - 1)});
    }
    std::stable_sort(places_.begin(), places_.end(),
                     [](const Place& a, const Place& b) { return a.name < b.name; });
  }

  // Gathers the fields of an entry: the first one given, then every later field (at a field
  // start) named by the prefix and one digit, filed under that digit, a later one replacing an
  // earlier, until the field that files the last of 1..wanted. Returns how many distinct fields
  // 1..wanted were filed.
  template <size_t N>
  int GatherEntry(const Field& first, std::string_view prefix, int first_digit, int wanted,
                  std::array<std::optional<std::string_view>, N>& filed) const {
    auto fileable = [&](int digit) {
      return digit >= 1 && digit <= wanted && digit < static_cast<int>(N);
    };
    if (fileable(first_digit)) filed[first_digit] = first.value;
    // The fields of each digit after the first, and the place of the field that completes the
    // entry: the latest of the digits' first fields (none when a digit has no field at all).
    std::array<std::pair<const Place*, const Place*>, 10> later{};
    bool complete = wanted < 10 && wanted < static_cast<int>(N);
    size_t completing = 0;
    std::string name(prefix);
    name += '0';
    for (int digit = 1; digit <= 9; ++digit) {
      if (!fileable(digit)) continue;
      name.back() = static_cast<char>('0' + digit);
      later[digit] = After(name, first.next);
      if (digit == first_digit) continue;
      if (later[digit].first == later[digit].second) {
        complete = false;
      } else {
        completing = std::max(completing, later[digit].first->start);
      }
    }
    int count = 0;
    for (int digit = 1; digit <= 9; ++digit) {
      if (!fileable(digit)) continue;
      auto [begin, end] = later[digit];
      if (complete) {
        end = std::upper_bound(begin, end, completing,
                               [](size_t at, const Place& place) { return at < place.start; });
      }
      if (begin != end) filed[digit] = (end - 1)->value;
      count += filed[digit] ? 1 : 0;
    }
    return count;
  }

 private:
  struct Place {
    std::string_view name;
    size_t start;
    std::string_view value;
  };

  // The fields of that name starting at or after `from`, in body order.
  std::pair<const Place*, const Place*> After(std::string_view name, size_t from) const {
    auto [begin, end] =
        std::equal_range(places_.begin(), places_.end(), Place{name, 0, {}},
                         [](const Place& a, const Place& b) { return a.name < b.name; });
    begin = std::lower_bound(begin, end, from,
                             [](const Place& place, size_t at) { return place.start < at; });
    return {places_.data() + (begin - places_.begin()), places_.data() + (end - places_.begin())};
  }

  std::vector<Place> places_;
};

}  // namespace z7
