/*
 * Turns phone-book work files into the tagged split text files the main unit fetches, and turns
 * received or section text back into work-file text. Both split functions take rows through
 * WorkRows, which skips the USER record and column header by byte count and keeps only digit-led
 * lines, then rewrite each row's CR as a comma and line ends. The Convert functions go the other
 * way: they put the column header first and turn the incoming line ends back into CR LF.
 * ReplaceAll does every rewrite.
 */
#include "datafiles/phone_book_split.h"

#include <algorithm>
#include <cstdio>

#include "platform/text.h"
#include "texts.h"

namespace z7 {
namespace {

// The 192-byte USER record plus the header's own CR LF, so rows start at the header's length plus
// 194; a 40-byte header puts the first row at byte 234.
constexpr size_t kUserRecordWithHeaderEnd = 194;  // the USER record and the header's CR LF
// 20 files of 500 rows each, so row 10,000 is the last a split can carry.
constexpr int kLastSplitRow = kSplitRows * kSplitFiles;

bool StartsWithDigit(std::string_view line) {
  return !line.empty() && line[0] >= '0' && line[0] <= '9';
}

// The rows of a work file after its USER record and column header: each line up to its LF (a CR
// before the LF stays at the line's end), only those that begin with a digit.
std::vector<std::string_view> WorkRows(std::string_view work_file, std::string_view header) {
  std::vector<std::string_view> rows;
  // Clamped so that a file shorter than its USER record and header gives no rows instead of a
  // start past its end.
  size_t position = std::min(work_file.size(), header.size() + kUserRecordWithHeaderEnd);
  while (position < work_file.size()) {
    size_t end = work_file.find('\n', position);
    // A last line without a LF still counts; position then passes the end and the loop stops.
    if (end == std::string_view::npos) end = work_file.size();
    std::string_view line = work_file.substr(position, end - position);
    if (StartsWithDigit(line)) rows.push_back(line);
    position = end + 1;
  }
  return rows;
}

// The text after the line that reads `tag` (trimmed); empty when there is none.
std::string_view TextAfterTagLine(std::string_view received, std::string_view tag) {
  size_t position = 0;
  while (position < received.size()) {
    size_t end = received.find('\n', position);
    size_t next = end == std::string_view::npos ? received.size() : end + 1;
    // What is returned starts right after the tag line's LF, so the tag line itself never reaches
    // the work text.
    if (Trim(received.substr(position, next - position)) == tag) return received.substr(next);
    position = next;
  }
  return {};
}

}  // namespace

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  result.reserve(text.size());
  size_t position = 0;
  while (true) {
    // Searching resumes after each replacement, so matches never overlap and replaced text is not
    // searched again: "a\n\n\nb" with "\n\n" to "\r\n" gives "a\r\n\nb".
    size_t found = text.find(from, position);
    if (found == std::string_view::npos) break;
    result.append(text.substr(position, found - position));
    result.append(to);
    position = found + from.size();
  }
  result.append(text.substr(position));
  return result;
}

std::string SpeedDialSplitName(int index) {
  char name[32];
  // Index 19 gives 9500, the name of the twentieth and last file.
  std::snprintf(name, sizeof name, "sys-tan%04d.txt", index * kSplitRows);
  return name;
}

std::vector<std::string> SplitSpeedDialFile(std::string_view work_file) {
  constexpr std::string_view kOpening = "<root>\n\n<systan>\n\n";
  constexpr std::string_view kClosing = "</systan>\n\n</root>";
  std::vector<std::string> files(1, std::string(kOpening));
  int count = 0;
  for (std::string_view row : WorkRows(work_file, texts::kSpeedDialHeader)) {
    // Rows past the 10,000th are dropped rather than opening a 21st file.
    if (count == kLastSplitRow) break;
    // Every 500 rows the current file is closed, with a LF after its closing, and a new one is
    // opened; 501 rows give two files, the second holding row 501 alone.
    if (count > 0 && count % kSplitRows == 0) {
      files.back() += std::string(kClosing) + "\n";
      files.emplace_back(kOpening);
    }
    // A row keeps the CR before its LF, and that CR becomes ",\n\n"; a last line that had no CR
    // gets no row end.
    files.back() += ReplaceAll(row, "\r", ",\n\n");
    ++count;
  }
  // Only the last file's closing lacks a trailing LF; a work file without rows still gives one
  // file holding just the opening and closing.
  files.back() += kClosing;
  return files;
}

std::string SplitExtensionFile(std::string_view work_file, int comma_mode) {
  std::string file = "<root>\n\n<naisen>\n\n";
  for (std::string_view row : WorkRows(work_file, texts::kExtensionHeader)) {
    std::string line(row);
    // Done before the CR is rewritten, so the comma that ",\n" adds survives.
    if (comma_mode == 1) std::replace(line.begin(), line.end(), ',', 's');
    file += ReplaceAll(line, "\r", ",\n");
  }
  file += "</naisen>\n\n</root>\n";
  return file;
}

std::string ConvertReceivedSpeedDial(std::string_view received, int mode) {
  // Even an empty reception gives the header line followed by one more CR LF.
  std::string work = std::string(texts::kSpeedDialHeader) + "\r\n";
  if (!received.empty()) {
    std::string text(TextAfterTagLine(received, "<systan>"));
    if (mode == 1) {
      // Mode 1: when no row ends ",\r\n", rows ending in a bare CR get a LF; otherwise a bare LF
      // after a comma gets a CR before it.
      if (text.find(",\r\n") == std::string::npos) {
        text = ReplaceAll(text, ",\r", ",\r\n");
      } else if (text.find(",\n") != std::string::npos) {
        text = ReplaceAll(text, ",\n", ",\r\n");
      }
    } else {
      text = ReplaceAll(text, "\n\n", "\r\n");
    }
    // The CR before the closing tag ends the last row, which then gets a comma and CR LF like the
    // rows before it.
    work += ReplaceAll(text, "\r</systan>", ",\r\n");
  }
  return work + "\r\n";
}

std::string ConvertReceivedExtensions(std::string_view received, int mode) {
  std::string work = std::string(texts::kExtensionHeader) + "\r\n";
  // With no "<naisen>" line the text is empty and the result is only the header line and an empty
  // line.
  std::string_view text = TextAfterTagLine(received, "<naisen>");
  work += mode == 1 ? ReplaceAll(text, ",\n", ",\r\n") : ReplaceAll(text, "\n\n", "\r\n");
  return work + "\r\n";
}

std::string ConvertSectionSpeedDial(std::string_view element_text, int mode) {
  std::string work = std::string(texts::kSpeedDialHeader) + "\r\n";
  work += mode == 1 ? ReplaceAll(element_text, "\n", "\r\n")
                    : ReplaceAll(element_text, ",\n\n", "\r\n");
  return work + "\r\n";
}

std::string ConvertSectionExtensions(std::string_view element_text, int mode) {
  std::string work = std::string(texts::kExtensionHeader) + "\r\n";
  work +=
      mode == 1 ? ReplaceAll(element_text, "\n", "\r\n") : ReplaceAll(element_text, "\n\n", "\r\n");
  return work + "\r\n";
}

}  // namespace z7
