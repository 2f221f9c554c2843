#include "datafiles/phone_book_csv.h"

#include <array>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace z7 {
namespace {

// The bytes that end an unquoted field: one table step a byte of the file.
constexpr std::array<bool, 256> kEndsField = [] {
  std::array<bool, 256> ends{};
  ends[','] = ends['\r'] = ends['\n'] = true;
  return ends;
}();

// Bit b of word w says whether byte 64 w + b of the text is a comma or a line end. Made in one pass
// ahead of the parse, sixteen bytes a step where the machine has the instructions: a phone book's
// fields are a few bytes each, and a byte loop pays a mispredicted exit at the end of almost
// every one, where the next end is now a bit search of a word.
class FieldEnds {
 public:
  explicit FieldEnds(std::string_view text)
      : size_(text.size()), words_(std::make_unique<uint64_t[]>(text.size() / 64 + 1)) {
    const char* data = text.data();
    size_t full = size_ / 64;
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i carriage_return = _mm_set1_epi8('\r');
    const __m128i line_feed = _mm_set1_epi8('\n');
    for (size_t w = 0; w < full; ++w) {
      uint64_t word = 0;
      for (int part = 0; part < 4; ++part) {
        const __m128i block =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + w * 64 + part * 16));
        const __m128i ends = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(block, comma), _mm_cmpeq_epi8(block, carriage_return)),
            _mm_cmpeq_epi8(block, line_feed));
        word |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(ends)))
                << (part * 16);
      }
      words_[w] = word;
    }
#else
    full = 0;
#endif
    for (size_t i = full * 64; i < size_; ++i) {
      if (kEndsField[static_cast<uint8_t>(data[i])]) words_[i / 64] |= uint64_t{1} << (i % 64);
    }
  }

  // The first comma or line end at or after `i`, or the end of the text. The word last searched
  // is kept, so the next field of the same word is found without a load of the map.
  size_t From(size_t i) {
    const size_t w = i / 64;
    if (w != word_) {
      word_ = w;
      bits_ = words_[w];
    }
    bits_ &= ~uint64_t{0} << (i % 64);
    while (bits_ == 0) {
      if (word_ == size_ / 64) return size_;  // the last word: no end after `i`
      bits_ = words_[++word_];
    }
    return word_ * 64 + static_cast<size_t>(__builtin_ctzll(bits_));
  }

 private:
  size_t size_;
  std::unique_ptr<uint64_t[]> words_;
  size_t word_ = SIZE_MAX;  // the word `bits_` holds what is left of
  uint64_t bits_ = 0;
};

}  // namespace

CsvTable ParseCsv(std::string_view text, int first_line) {
  CsvTable table;
  // A phone book has seven fields a line of some 40 bytes: reserving by that saves the regrowth.
  table.fields.reserve(text.size() / 5 + 1);
  table.records.reserve(text.size() / 32 + 1);
  std::vector<size_t> first_field;  // each record's first field in `table.fields`
  first_field.reserve(table.records.capacity());
  char* unquoted_end = nullptr;  // an unescaped field is never longer than its text
  auto StartCopy = [&] {
    if (!table.unquoted) {
      table.unquoted = std::make_unique<char[]>(text.size());
      unquoted_end = table.unquoted.get();
    }
    return unquoted_end;
  };
  FieldEnds field_ends(text);
  int line = first_line;
  const char* const data = text.data();
  const size_t size = text.size();
  size_t i = 0;
  while (i < size) {
    first_field.push_back(table.fields.size());
    CsvRecord record;
    record.line = line;
    bool record_end = false;
    while (!record_end) {
      std::string_view field;
      bool quoted = false;
      if (i < size && data[i] == '"') {
        // A quoted field: a view of its text when it holds no doubled quote, else a copy of it
        // with each doubled quote made single.
        size_t start = ++i;
        char* copy = nullptr;
        while (true) {
          if (i >= size) {
            quoted = true;
            break;
          }
          char c = data[i++];
          if (c == '"') {
            if (i < size && data[i] == '"') {
              if (copy == nullptr) {
                copy = StartCopy();
                std::memcpy(copy, data + start, i - start);
                unquoted_end += i - start;
              } else {
                *unquoted_end++ = '"';
              }
              ++i;
              continue;
            }
            break;
          }
          if (c == '\n' || (c == '\r' && (i >= size || data[i] != '\n'))) ++line;
          if (copy != nullptr) *unquoted_end++ = c;
        }
        size_t end = quoted ? i : i - 1;  // the closing quote is not part of the field
        field = copy != nullptr ? std::string_view(copy, unquoted_end - copy)
                                : std::string_view(data + start, end - start);
        if (!quoted) {
          // Text after the closing quote belongs to the same field as it stands, quotes too.
          size_t rest = i;
          while (i < size && data[i] != ',' && data[i] != '\r' && data[i] != '\n') ++i;
          if (i > rest) {
            if (copy == nullptr) {
              copy = StartCopy();
              std::memcpy(copy, field.data(), field.size());
              unquoted_end += field.size();
            }
            std::memcpy(unquoted_end, data + rest, i - rest);
            unquoted_end += i - rest;
            field = std::string_view(copy, unquoted_end - copy);
          }
        }
      } else {
        size_t start = i;
        i = field_ends.From(i);
        field = std::string_view(data + start, i - start);
      }
      table.fields.push_back(field);
      if (quoted) {
        record.unterminated_quote = true;
        break;
      }
      if (i >= size) break;
      char c = data[i++];
      if (c == ',') continue;
      if (c == '\r' && i < size && data[i] == '\n') ++i;
      ++line;
      record_end = true;
    }
    table.records.push_back(record);
  }
  for (size_t r = 0; r < table.records.size(); ++r) {
    size_t last = r + 1 < table.records.size() ? first_field[r + 1] : table.fields.size();
    table.records[r].fields = std::span<const std::string_view>(
        table.fields.data() + first_field[r], last - first_field[r]);
  }
  return table;
}

std::string JoinCsv(std::span<const std::string_view> fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    std::string_view field = fields[i];
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
      line += field;
      continue;
    }
    line += '"';
    for (char c : field) {
      if (c == '"') line += '"';
      line += c;
    }
    line += '"';
  }
  return line;
}

}  // namespace z7
