/*
 * Compares two loaded file contexts and reports each difference as a line such as "speed-dial 0003
 * name: 'A' -> 'B'". Speed-dial entries are read slot by slot from both phone books. Extension
 * entries are exported to staging lines and compared row by row. Buttons of the one-touch and
 * nandemo sections are exported, cleaned to plain values and matched by id. ButtonValues lists one
 * context's button values under the same readable names.
 */
#include "app/book_differences.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "datafiles/button_files.h"
#include "datafiles/phone_book_entry.h"
#include "datafiles/phone_book_file.h"
#include "platform/text.h"

namespace z7 {
namespace {

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

void Compare(std::vector<std::string>& lines, const std::string& what, std::string_view field,
             std::string_view a, std::string_view b) {
  // Equal values add nothing, so an unchanged entry yields no line at all.
  if (a == b) return;
  lines.push_back(what + " " + std::string(field) + ": " + Quoted(a) + " -> " + Quoted(b));
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  // The fields are copied into strings so they stay valid after the source line is gone.
  for (std::string_view field : CommaFields(line)) fields.emplace_back(field);
  return fields;
}

// The export lines of a button section by their id ("101_03", "101_01_1"), in file order.
std::vector<std::pair<std::string, std::string>> ButtonLines(SystemData& data, int section) {
  std::vector<std::pair<std::string, std::string>> lines;
  // An export that does not finish gives no lines, so that section then shows no buttons.
  if (ExportButtons(data, section) != kExportDone) return lines;
  // Stops at the table's row limit or at the first end marker, whichever comes first.
  for (int i = 0; i < kButtonExportRows && !IsExportEnd(data.button_export_table[i]); ++i) {
    std::string line = ButtonSettingLine(data.button_export_table[i]);
    // The trailing comma of an export line is not part of the value.
    if (line.ends_with(',')) line.pop_back();
    size_t at = line.find('@');
    std::string id = line.substr(0, at);
    // The id is digits and "_", so its "@" is the first; later ones may be trail bytes of the
    // label's double-byte characters and are left alone.
    std::string value = at == std::string::npos ? "" : line.substr(at + 1);
    // The ampersand entity is decoded last, so "&#38;#60;" ends as the text "&#60;" and not as
    // "<".
    for (auto [entity, character] : {std::pair{"&#60;", "<"}, {"&#62;", ">"}, {"&#38;", "&"}}) {
      for (size_t found; (found = value.find(entity)) != std::string::npos;) {
        value.replace(found, std::string_view(entity).size(), character);
      }
    }
    while (!value.empty() && value.back() == ' ') value.pop_back();
    lines.emplace_back(std::move(id), std::move(value));
  }
  return lines;
}

// "101_03" -> "button 101/03"; "101_01_2" -> "button 101/01 layer 2".
std::string ButtonName(const std::string& id) {
  size_t first = id.find('_');
  // With no first "_", the search starts at npos and also gives npos.
  size_t second = id.find('_', first == std::string::npos ? first : first + 1);
  // An id with no "_", e.g. "7", gives "button 7".
  if (first == std::string::npos) return "button " + id;
  std::string name =
      "button " + id.substr(0, first) + "/" +
      id.substr(first + 1, second == std::string::npos ? second : second - first - 1);
  if (second != std::string::npos) name += " layer " + id.substr(second + 1);
  return name;
}

}  // namespace

std::vector<std::string> SpeedDialDifferences(FileContext& a, FileContext& b) {
  std::vector<std::string> lines;
  // Runs to the larger of the two capacities, so slots held by only one book are still compared.
  const int entries = std::max(SpeedDialCapacity(a.data()), SpeedDialCapacity(b.data()));
  for (int index = 0; index < entries; ++index) {
    SpeedDialText left = ReadSpeedDialEntry(a.data().phone_book + index * kPhoneBookEntrySize);
    SpeedDialText right = ReadSpeedDialEntry(b.data().phone_book + index * kPhoneBookEntrySize);
    char what[24];
    // The index is zero-padded to four digits, e.g. 7 gives "speed-dial 0007".
    std::snprintf(what, sizeof what, "speed-dial %04d", index);
    Compare(lines, what, "number", left.number, right.number);
    Compare(lines, what, "name", left.name, right.name);
    Compare(lines, what, "reading", left.reading, right.reading);
    Compare(lines, what, "use", left.use, right.use);
    Compare(lines, what, "group", left.group, right.group);
    Compare(lines, what, "trunk group", std::string(1, left.trunk), std::string(1, right.trunk));
  }
  return lines;
}

std::vector<std::string> ExtensionBookDifferences(FileContext& a, FileContext& b) {
  // The staging table must be filled by the export before StagingLines reads it, once per context.
  ExportExtensions(a.engine());
  std::vector<std::string> left = StagingLines(a.data(), PhoneBookKind::kExtensions);
  ExportExtensions(b.engine());
  std::vector<std::string> right = StagingLines(b.data(), PhoneBookKind::kExtensions);
  std::vector<std::string> lines;
  // Rows are paired by position up to the shorter list, so extra rows in the longer one are not
  // reported.
  for (size_t row = 0; row < std::min(left.size(), right.size()); ++row) {
    std::vector<std::string> l = Fields(left[row]), r = Fields(right[row]);
    // Padding to four fields turns short lines into empty fields, so indexing cannot run past the
    // end.
    l.resize(4);
    r.resize(4);
    const std::string what = "extension " + l[0];
    Compare(lines, what, "number", l[1], r[1]);
    Compare(lines, what, "name", l[2], r[2]);
    Compare(lines, what, "reading", l[3], r[3]);
  }
  return lines;
}

std::vector<std::string> ButtonDifferences(FileContext& a, FileContext& b) {
  std::vector<std::string> lines;
  for (int section : {kOneTouchSection, kNandemoSection}) {
    std::vector<std::pair<std::string, std::string>> left = ButtonLines(a.data(), section);
    // When an id occurs twice, the later value wins; ids only on this side are not reported.
    std::map<std::string, std::string> right;
    for (auto& [id, value] : ButtonLines(b.data(), section)) right[id] = value;
    for (const auto& [id, value] : left) {
      auto other = right.find(id);
      // A button missing on the right is compared as an empty value.
      const std::string theirs = other == right.end() ? std::string() : other->second;
      if (value != theirs)
        lines.push_back(ButtonName(id) + ": " + Quoted(value) + " -> " + Quoted(theirs));
    }
  }
  return lines;
}

std::vector<std::pair<std::string, std::string>> ButtonValues(FileContext& state) {
  std::vector<std::pair<std::string, std::string>> values;
  for (int section : {kOneTouchSection, kNandemoSection}) {
    for (auto& [id, value] : ButtonLines(state.data(), section)) {
      values.emplace_back(ButtonName(id), std::move(value));
    }
  }
  return values;
}

}  // namespace z7
