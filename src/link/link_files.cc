/*
 * Holds the link's fixed tables of file names and the functions that use them. TagStems, built
 * once, gives the order of all known stems. FileListTag walks it to map a file name to its
 * file_list.xml tag, IsServableName takes the served names from it, and MakeFileListXml and
 * ParseFileListXml use those tags to write and check the control document. The read and write
 * lists are static vectors returned by reference. ParseConnectionXml takes the unit's identity
 * from connection.xml.
 */
#include "link/link_files.h"

#include <cstdio>

#include "datafiles/phone_book_split.h"
#include "link/http_framing.h"
#include "platform/xml_access.h"

namespace z7 {

namespace {

constexpr std::string_view kTxt = ".txt";

// The numbers of the "なんでも" button files: hundreds 1-4, each with 01, 13, 25, 37, 49.
std::vector<std::string> NandemoNumbers() {
  std::vector<std::string> numbers;
  for (int hundred = 1; hundred <= 4; ++hundred) {
    // Hundred 3 and last 25 give "325".
    for (int last : {1, 13, 25, 37, 49}) numbers.push_back(std::to_string(hundred * 100 + last));
  }
  return numbers;
}

std::vector<std::string> Numbered(std::string_view stem, std::initializer_list<int> numbers) {
  std::vector<std::string> names;
  // No padding is added: ("naisen", {101}) gives "naisen101".
  for (int n : numbers) names.push_back(std::string(stem) + std::to_string(n));
  return names;
}

// The data-set names the main unit may ask for or name, in the order file_list.xml tries them.
std::vector<std::string> DataSetStems() {
  std::vector<std::string> stems = {"dset-000", "dset-0030-1", "dset-0030-2", "dset-0031",
                                    "dset-0070"};
  for (std::string_view stem : {"dset-180-"}) {
    for (std::string& name : Numbered(stem, {1, 2, 3, 4})) stems.push_back(name);
  }
  for (std::string_view stem : {"dset-181", "dset-100", "dset-200", "dset-251"}) {
    stems.emplace_back(stem);
  }
  for (std::string_view stem : {"dset-310-", "dset-311-"}) {
    for (std::string& name : Numbered(stem, {1, 2, 3, 4})) stems.push_back(name);
  }
  for (std::string_view stem : {"dset-312-", "dset-313-"}) {
    for (std::string& name : Numbered(stem, {1, 2, 3, 4, 5, 6, 7, 8})) stems.push_back(name);
  }
  stems.emplace_back("dset-314");
  for (std::string& name : Numbered("dset-366-", {1, 2, 3, 4, 5, 6, 7, 8})) stems.push_back(name);
  for (std::string_view stem :
       {"dset-300", "dset-400", "dset-500", "dset-642", "dset-643", "dset-600", "dset-700",
        "dset-800", "dset-9000", "dset-9100", "dset-9161", "dset-9200", "dset-9300", "dset-9322",
        "dset-9400", "dset-9500", "dset-9541", "dset-9600"}) {
    stems.emplace_back(stem);
  }
  return stems;
}

// Every stem (lower case, without .txt) file_list.xml knows, in the order its tags are tried.
const std::vector<std::string>& TagStems() {
  // Built once, on the first call; a function-local static is initialized only once, even across
  // threads.
  static const std::vector<std::string> stems = [] {
    std::vector<std::string> all = {"data-set"};
    for (int i = 0; i < kSplitFiles; ++i) {
      std::string name = SpeedDialSplitName(i);
      // The last four characters, the .txt, are cut from each split name.
      all.push_back(name.substr(0, name.size() - kTxt.size()));
    }
    all.emplace_back("sys-tan");
    for (std::string& name : Numbered("naisen", {101, 201, 301, 401})) all.push_back(name);
    // The bare stem comes after its numbered forms. If it came first, NAISEN would prefix
    // NAISEN101.TXT, and FileListTag would stop there and return empty because the name is not
    // NAISEN.TXT. The same holds for one-touch and nandemo.
    all.emplace_back("naisen");
    for (std::string& name : Numbered("one-touch", {101, 201, 301, 401})) all.push_back(name);
    all.emplace_back("one-touch");
    for (const std::string& number : NandemoNumbers()) all.push_back("nandemo" + number);
    all.emplace_back("nandemo");
    for (std::string& stem : DataSetStems()) all.push_back(stem);
    return all;
  }();
  return stems;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  // Only a-z change; every other byte, non-ASCII ones included, passes through.
  for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return upper;
}

}  // namespace

const std::vector<std::string>& MainUnitReadList() {
  static const std::vector<std::string> names = {"dset-000.txt",  "dset-100.txt", "dset-200.txt",
                                                 "dset-500.txt",  "dset-600.txt", "dset-700.txt",
                                                 "dset-800.txt",  "dset-300.txt", "dset-9000.txt",
                                                 "one-touch.txt", "nandemo.txt"};
  return names;
}

const std::vector<std::string>& PhoneBookReadList() {
  static const std::vector<std::string> names = {kExtensionReceivedName, kSpeedDialReceivedName};
  return names;
}

const std::vector<std::string>& MainUnitWriteList() {
  static const std::vector<std::string> names = {
      "dset-000.txt",  "dset-100.txt",   "dset-251.txt",     "dset-300.txt",
      "dset-500.txt",  "dset-600.txt",   "dset-700.txt",     "dset-800.txt",
      "dset-9100.txt", "dset-9200.txt",  "dset-9300.txt",    "dset-9322.txt",
      "dset-9400.txt", "nandemo101.txt", "one-touch101.txt", "one-touch101.txt"};
  return names;
}

std::vector<std::string> PhoneBookWriteList(const PhoneBookWriteSelection& selection) {
  std::vector<std::string> names;
  for (int i = 0; i < kSplitFiles; ++i) {
    // Only an entry equal to 1 selects; index i among the first 20 picks SpeedDialSplitName(i).
    if (selection[i] == 1) names.push_back(SpeedDialSplitName(i));
  }
  if (selection[kExtensionSelection] == 1) names.emplace_back(kExtensionSplitName);
  // Selections 0 and 20 give the split of range 0, then kExtensionSplitName, then
  // kExtensionSplitName again.
  if (!names.empty()) names.push_back(names.back());
  return names;
}

bool IsServableName(std::string_view name) {
  // Built once from TagStems with three stems left out; file_list.xml is not among these names.
  static const std::vector<std::string> servable = [] {
    std::vector<std::string> all;
    for (const std::string& stem : TagStems()) {
      // The names only a main unit sends are not handed out.
      if (stem == "dset-200" || stem == "dset-9000" || stem == "one-touch") continue;
      all.push_back(stem + std::string(kTxt));
    }
    return all;
  }();
  // The name is lower-cased before the linear scan, so DSET-000.TXT is servable and dset-200.txt
  // is not.
  std::string lower = LowerAscii(name);
  for (const std::string& known : servable) {
    if (known == lower) return true;
  }
  return false;
}

std::string FileListTag(std::string_view name) {
  std::string upper = Upper(name);
  for (const std::string& stem : TagStems()) {
    std::string tag = Upper(stem);
    // The first stem that prefixes the name decides. "dset-000.txt" gives DSET-000, while
    // "dset-000.bak" stops at the same stem and gives empty.
    if (upper.compare(0, tag.size(), tag) != 0) continue;
    return upper == tag + Upper(kTxt) ? tag : "";
  }
  return "";
}

std::string MakeFileListXml(Direction direction, const std::vector<std::string>& names,
                            std::string_view address) {
  std::string xml = "<root>\r\n<UD-TYPE>";
  xml += direction == Direction::kRead ? "DOWNLOAD" : "UPLOAD";
  xml += "</UD-TYPE>\r\n";
  for (const std::string& name : names) {
    std::string tag = FileListTag(name);
    // Names without a tag are left out without notice. dset-000.txt at address a becomes
    // <DSET-000>a/dset-000.txt</DSET-000>.
    if (tag.empty()) continue;
    xml += "<" + tag + ">" + std::string(address) + "/" + name + "</" + tag + ">\r\n";
  }
  xml += "</root>\r\n";
  return xml;
}

bool ParseFileListXml(std::string_view bytes, Direction& direction,
                      std::vector<FileListEntry>& entries, std::string& error) {
  CXMLAccess document;
  entries.clear();
  if (!document.LoadBytes(bytes, kFileListName).ok()) {
    error = document.error();
    return false;
  }
  std::vector<XmlElement> type = document.ElementsByTagName("UD-TYPE");
  // Only the first UD-TYPE counts, and its text must be exactly DOWNLOAD or UPLOAD.
  if (type.empty() || (type[0].Text() != "DOWNLOAD" && type[0].Text() != "UPLOAD")) {
    error = "file_list.xml: no UD-TYPE of DOWNLOAD or UPLOAD";
    return false;
  }
  direction = type[0].Text() == "DOWNLOAD" ? Direction::kRead : Direction::kWrite;
  // Every other element must be a file entry whose text after the last '/' has that element's name
  // as its tag, so <DSET-000>a/dset-100.txt</DSET-000> fails. Entries added before a bad element
  // remain in entries.
  for (const XmlElement& element : document.Elements()) {
    if (element.Name() == "root" || element.Name() == "UD-TYPE") continue;
    std::string text = element.Text();
    size_t slash = text.rfind('/');
    if (slash == std::string::npos || FileListTag(text.substr(slash + 1)) != element.Name()) {
      error = "file_list.xml: <" + std::string(element.Name()) + "> does not name its file";
      return false;
    }
    entries.push_back({text.substr(0, slash), text.substr(slash + 1)});
  }
  return true;
}

bool ParseConnectionXml(std::string_view bytes, UnitIdentity& identity, std::string& error) {
  // Reset first, so absent elements leave empty fields, and firmware_known tells a missing fw_ver
  // from an empty one. A missing element does not make the parse fail.
  identity = UnitIdentity{};
  CXMLAccess document;
  if (!document.LoadBytes(bytes, "connection.xml").ok()) {
    error = document.error();
    return false;
  }
  if (auto found = document.ElementsByTagName("fw_ver"); !found.empty()) {
    identity.firmware = found[0].Text();
    identity.firmware_known = true;
  }
  if (auto found = document.ElementsByTagName("dev_type"); !found.empty()) {
    identity.device_type = found[0].Text();
  }
  if (auto found = document.ElementsByTagName("password"); !found.empty()) {
    identity.password = found[0].Text();
  }
  return true;
}

}  // namespace z7
