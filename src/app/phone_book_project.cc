#include "app/phone_book_project.h"

#include "app/project_save.h"
#include "datafiles/phone_book_split.h"
#include "platform/text.h"
#include "platform/xml_access.h"

namespace z7 {
namespace {

constexpr int kSectionLineMode = 1;  // the section text comes with LF line ends (see below)
constexpr size_t kUserRecordText = kWorkUserRecordBytes - 2;

// The lines of a text (LF, CR LF or CR ends), without their ends.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The older plain-text layout: the USER record on the lines after "<USER>" (a memo may hold line
// breaks, so lines are joined with CR LF until the record's 190 characters are there), the rows
// after the section's start tag.
bool ReadPlainLayout(PhoneBookKind kind, std::string_view bytes, PhoneBookContainer& out,
                     std::string& error) {
  std::vector<std::string_view> lines = Lines(bytes);
  std::string open = "<" + std::string(SectionNameOf(kind)) + ">";
  std::string close = "</" + std::string(SectionNameOf(kind)) + ">";
  bool user_seen = false;
  size_t i = 0;
  for (; i < lines.size(); ++i) {
    std::string_view line = Trim(lines[i]);
    if (line == open) break;
    if (line != "<USER>" || i + 1 >= lines.size()) continue;
    std::string record(lines[++i]);
    while (record.size() < kUserRecordText && i + 1 < lines.size()) {
      record += "\r\n";
      record += lines[++i];
    }
    out.user_record = record + "\r\n";
    user_seen = true;
  }
  if (i == lines.size() || !user_seen) {
    error = user_seen ? "no " + open + " section" : "no USER record";
    return false;
  }
  std::string text;
  for (++i; i < lines.size() && Trim(lines[i]) != close; ++i) {
    text += lines[i];
    text += '\n';
  }
  if (i == lines.size()) {
    // The rows run to the end of the file: a file cut short, whose entries after the cut would
    // be lost on the next save.
    error = "the " + open + " section never ends with " + close + " (is the file cut short?)";
    return false;
  }
  out.work_text = kind == PhoneBookKind::kSpeedDial
                      ? ConvertSectionSpeedDial(text, kSectionLineMode)
                      : ConvertSectionExtensions(text, kSectionLineMode);
  return true;
}

}  // namespace

std::string_view SectionNameOf(PhoneBookKind kind) {
  return kind == PhoneBookKind::kSpeedDial ? "systan" : "naisen";
}

std::string MakePhoneBookContainer(PhoneBookKind kind, std::string_view user_record,
                                   std::string_view check_date,
                                   const std::vector<std::string>& lines) {
  std::string section(SectionNameOf(kind));
  std::string file = ProjectFileHead(check_date, user_record);
  file += "<" + section + ">\r\n";
  for (size_t n = 0; n < lines.size(); ++n) {
    file += EscapeXmlText(lines[n]);
    if (kind == PhoneBookKind::kExtensions) {
      file += ",\n";
    } else if (n + 1 == static_cast<size_t>(kSpeedDialEntries)) {
      file += "\r\n";  // the 10,000th line is copied as it stands
    } else {
      file += ",\r";
    }
  }
  file += "</" + section + ">\r\n</root>";
  return file;
}

bool ReadPhoneBookContainer(PhoneBookKind kind, std::string_view bytes, PhoneBookContainer& out,
                            std::string& error) {
  CXMLAccess document;
  if (!document.LoadBytes(bytes, "file").ok()) return ReadPlainLayout(kind, bytes, out, error);
  std::vector<XmlElement> user = document.ElementsByTagName("USER");
  std::vector<XmlElement> section = document.ElementsByTagName(SectionNameOf(kind));
  if (user.empty()) {
    error = "no USER record";
    return false;
  }
  if (section.empty()) {
    error = "no <" + std::string(SectionNameOf(kind)) + "> section";
    return false;
  }
  // An XML parser hands CR LF and a lone CR over as LF: the record's line breaks (in its memo)
  // come back as CR LF, and every LF of the section ends a row.
  std::string record = user[0].ChildText(0);
  if (record.starts_with('\n')) record.erase(0, 1);
  if (record.ends_with('\n')) record.pop_back();
  out.user_record = ReplaceAll(record, "\n", "\r\n") + "\r\n";
  std::string text = section[0].Text();
  out.work_text = kind == PhoneBookKind::kSpeedDial
                      ? ConvertSectionSpeedDial(text, kSectionLineMode)
                      : ConvertSectionExtensions(text, kSectionLineMode);
  return true;
}

}  // namespace z7
