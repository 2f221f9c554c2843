// The text files through which the phone books travel: the split files the main unit fetches
// (sys-tan0000.txt ... sys-tan9500.txt, naisen101.txt), made from the phone-book work files, and
// the conversions that turn a phone book received from the main unit, or the text of a project
// file's section, back into work-file lines. Pure functions over bytes (CP932).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace z7 {

inline constexpr int kSplitRows = 500;  // speed-dial rows per split file
inline constexpr int kSplitFiles = 20;  // sys-tan0000.txt ... sys-tan9500.txt
inline constexpr char kExtensionSplitName[] = "naisen101.txt";

// The name of speed-dial split file `index` (0-19): "sys-tan0500.txt" for 1.
std::string SpeedDialSplitName(int index);

// The speed-dial split files of a work file (USER record, header, rows), in order: rows that
// begin with a digit, 500 to a file, each CR becoming ",\n\n"; a file with 500 rows or fewer
// makes only the first. Rows past the 10,000th are not written.
std::vector<std::string> SplitSpeedDialFile(std::string_view work_file);

// naisen101.txt of an extension work file: every row in one file, each CR becoming ",\n"; with
// comma_mode 1 every comma of a row becomes "s" first.
std::string SplitExtensionFile(std::string_view work_file, int comma_mode);

// Work-file text (column header and rows, without the USER record) of a phone book received from
// the main unit. Mode 1: rows ending ",\r" or ",\n" get ",\r\n"; other modes: "\n\n" is a line end.
std::string ConvertReceivedSpeedDial(std::string_view received, int mode);
std::string ConvertReceivedExtensions(std::string_view received, int mode);

// Work-file text of a project file's section text. Mode 1: each LF is a line end (the section
// text as an XML parser hands it over); other modes: ",\n\n" (speed dial) or "\n\n" (extensions).
std::string ConvertSectionSpeedDial(std::string_view element_text, int mode);
std::string ConvertSectionExtensions(std::string_view element_text, int mode);

// Every occurrence of `from` in `text` replaced by `to`.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace z7
