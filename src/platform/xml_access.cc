/*
 * Loads XML whose text is CP932 into a pugixml document and reads elements and their text back
 * out. Load reads the file under a size limit and hands the bytes to LoadBytes. LoadBytes parses
 * them and refuses more than one root, stray text outside the root and nesting deeper than
 * kXmlDepthLimit; on any failure it resets the document and keeps a message that names the line.
 * Text is gathered by an iterative walk, with character references resolved here into CP932.
 * ElementsByTagName, Elements and XmlElementIndex list elements in document order.
 */
#include "platform/xml_access.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "platform/file_read.h"
#include "platform/text.h"

namespace z7 {
namespace {

// pugixml parses the bytes as UTF-8 without validating them, so Shift_JIS passes untouched.
// References are decoded by DecodeReferences instead of pugixml, which would write non-ASCII
// characters as UTF-8 into Shift_JIS text.
constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_eol;

bool IsTextNode(const pugi::xml_node& node) {
  return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// Only text and element children count as content; any other node type is passed over by
// ChildCount and ChildText.
bool CarriesContent(const pugi::xml_node& node) {
  return IsTextNode(node) || node.type() == pugi::node_element;
}

// Encodes a code point as UTF-8 so that Utf8ToCp932 can map it; the only caller passes
// 0x80-0x10FFFF. Example: 0x3042 is below 0x10000 and gives E3 81 82.
std::string Utf8Of(unsigned long code_point) {
  std::string out;
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
  return out;
}

// The bytes a reference stands for ("amp", "#65", "#x41"), or nothing when it is not one.
std::optional<std::string> ResolveReference(std::string_view name) {
  static constexpr struct {
    std::string_view name;
    char byte;
  } kNamed[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
  for (const auto& entity : kNamed) {
    if (name == entity.name) return std::string(1, entity.byte);
  }
  // Anything that is not a named entity must be numeric: '#' followed by decimal digits, or '#x'
  // or '#X' followed by hex digits of either case.
  if (name.size() < 2 || name[0] != '#') return std::nullopt;
  bool hex = name[1] == 'x' || name[1] == 'X';
  std::string_view digits = name.substr(hex ? 2 : 1);
  // At most six digits, so the value cannot overflow before the range check; "#x" with no digits
  // is refused.
  if (digits.empty() || digits.size() > 6) return std::nullopt;
  unsigned long code_point = 0;
  for (char c : digits) {
    int value;
    if (c >= '0' && c <= '9') {
      value = c - '0';
    } else if (hex && c >= 'a' && c <= 'f') {
      value = c - 'a' + 10;
    } else if (hex && c >= 'A' && c <= 'F') {
      value = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    code_point = code_point * (hex ? 16 : 10) + value;
  }
  // Zero and values past U+10FFFF are refused, and DecodeReferences then keeps the reference as
  // written. ASCII returns its single byte; any other character goes through UTF-8 into CP932, and
  // a character CP932 lacks gives nothing. Example: "#x41" gives 'A'.
  if (code_point == 0 || code_point > 0x10FFFF) return std::nullopt;
  if (code_point < 0x80) return std::string(1, static_cast<char>(code_point));
  return Utf8ToCp932(Utf8Of(code_point));
}

std::string DecodeReferences(std::string_view text) {
  constexpr size_t kLongestReference = 8;  // "#x10FFFF"
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      size_t end = text.find(';', i + 1);
      // A reference ends only at a ';' within eight bytes of the '&'. An unknown name or a missing
      // ';' leaves the '&' copied as a plain byte. CP932 trail bytes start at 0x40, so neither '&'
      // nor ';' is ever part of a double-byte character. Example: "a&lt;b&x;" gives "a<b&x;".
      if (end != std::string_view::npos && end - i - 1 <= kLongestReference) {
        if (std::optional<std::string> bytes = ResolveReference(text.substr(i + 1, end - i - 1))) {
          out += *bytes;
          i = end;
          continue;
        }
      }
    }
    out += text[i];
  }
  return out;
}

void AppendOwnText(const pugi::xml_node& node, std::string& out) {
  // Only parsed text has its references decoded; CDATA is taken as it stands.
  if (node.type() == pugi::node_pcdata) {
    out += DecodeReferences(node.value());
  } else if (node.type() == pugi::node_cdata) {
    out += node.value();
  }
}

// The text of a node and everything below it in document order, walked without recursion so
// that no document can run the stack out.
void AppendText(const pugi::xml_node& start, std::string& out) {
  // Descends to the first child when there is one, otherwise moves to the next sibling, climbing
  // through parents until one has a sibling. Climbing back to `start` ends the walk, so nothing
  // beside or above `start` is visited.
  AppendOwnText(start, out);
  // A text node has no children, so its own text is the whole result.
  if (start.type() != pugi::node_element) return;
  pugi::xml_node node = start.first_child();
  while (node) {
    AppendOwnText(node, out);
    if (node.type() == pugi::node_element && node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (!node.next_sibling()) {
      node = node.parent();
      if (node == start) return;
    }
    node = node.next_sibling();
  }
}

// The first element nested deeper than kXmlDepthLimit (the root at depth 1), or a null node.
pugi::xml_node FirstTooDeep(const pugi::xml_document& document) {
  // The root element is at depth 1. The walk is the same one AppendText uses: depth rises by one
  // on each descent and falls by one on each climb. The walk ends when climbing passes the
  // document node, whose parent is null.
  pugi::xml_node node = document.first_child();
  size_t depth = 1;
  while (node) {
    if (node.type() == pugi::node_element && depth > kXmlDepthLimit) return node;
    if (node.first_child()) {
      node = node.first_child();
      ++depth;
      continue;
    }
    while (node && !node.next_sibling()) {
      node = node.parent();
      --depth;
    }
    if (node) node = node.next_sibling();
  }
  return {};
}

int LineOf(std::string_view bytes, ptrdiff_t offset) {
  offset = std::clamp<ptrdiff_t>(offset, 0, static_cast<ptrdiff_t>(bytes.size()));
  return 1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + offset, '\n'));
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

bool XmlElement::HasChildNodes() const { return ChildCount() > 0; }

int XmlElement::ChildCount() const {
  int count = 0;
  for (pugi::xml_node child : node_.children()) count += CarriesContent(child) ? 1 : 0;
  return count;
}

std::string XmlElement::ChildText(int index) const {
  std::string out;
  for (pugi::xml_node child : node_.children()) {
    if (!CarriesContent(child)) continue;
    // index counts content children only; an index that is negative or past the last child gives
    // an empty string.
    if (index-- == 0) {
      AppendText(child, out);
      break;
    }
  }
  return out;
}

std::string XmlElement::Text() const {
  std::string out;
  AppendText(node_, out);
  return out;
}

// Every failure path resets the document, so a failed load leaves nothing of an earlier one to
// read, and the message stays in error_ as well.
Status CXMLAccess::Load(const std::string& path) {
  std::string bytes;
  FileRead read = ReadWholeFile(path, bytes, kLargestXmlFile);
  if (read.fault == ReadFault::kTooLarge) {
    document_.reset();
    error_ = path + ": " + std::to_string(read.size) +
             " bytes, larger than any file of the tool (at most " +
             std::to_string(kLargestXmlFile) + "); not read";
    return Status::Failure(error_);
  }
  if (!read.ok()) {
    document_.reset();
    error_ = path + (read.fault == ReadFault::kFolder    ? ": a folder, not a file"
                     : read.fault == ReadFault::kMissing ? ": no such file"
                                                         : ": cannot be read");
    return Status::Failure(error_);
  }
  return LoadBytes(bytes, path);
}

Status CXMLAccess::LoadBytes(std::string_view bytes, std::string_view name) {
  // Cleared first, so error_ is empty after a successful load.
  error_.clear();
  pugi::xml_parse_result result =
      document_.load_buffer(bytes.data(), bytes.size(), kParseOptions, pugi::encoding_utf8);
  std::string problem;
  // Starts at the parser's error position; each check below replaces it with where its own problem
  // lies, for the line in the message.
  ptrdiff_t offset = result.offset;
  if (!result) {
    problem = result.description();
  } else {
    // pugixml skips stray text around the root and accepts several roots; a document with
    // either is not what any writer of ours makes, so it is refused as damaged.
    int roots = 0;
    for (pugi::xml_node child : document_.children()) {
      roots += child.type() == pugi::node_element ? 1 : 0;
    }
    size_t first = bytes.find_first_not_of(" \t\r\n");
    size_t last = bytes.rfind('>');
    // When the bytes open with that three-byte prefix, the search for the first non-blank byte
    // starts after it.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") first = bytes.find_first_not_of(" \t\r\n", 3);
    if (roots != 1) {
      problem = "more than one root element";
      offset = static_cast<ptrdiff_t>(bytes.size());
    } else if (first == std::string_view::npos || bytes[first] != '<') {
      problem = "text before the root element";
      offset = static_cast<ptrdiff_t>(first);
    } else if (!std::all_of(bytes.begin() + last + 1, bytes.end(), IsBlank)) {
      problem = "text after the root element";
      offset = static_cast<ptrdiff_t>(bytes.find_first_not_of(" \t\r\n", last + 1));
    } else if (pugi::xml_node deep = FirstTooDeep(document_)) {
      problem = "elements nested deeper than " + std::to_string(kXmlDepthLimit) + " levels";
      offset = deep.offset_debug();
    }
  }
  if (problem.empty()) return Status::Ok();
  // A refused document is reset, so no partly accepted tree stays readable.
  document_.reset();
  std::ostringstream message;
  message << name << ": line " << LineOf(bytes, offset) << ": not a readable XML document ("
          << problem << ")";
  error_ = message.str();
  return Status::Failure(error_);
}

std::vector<XmlElement> CXMLAccess::ElementsByTagName(std::string_view name) const {
  std::vector<XmlElement> found;
  struct Collector : pugi::xml_tree_walker {
    std::string_view name;
    std::vector<XmlElement>* found;
    bool for_each(pugi::xml_node& node) override {
      if (node.type() == pugi::node_element && name == node.name()) found->emplace_back(node);
      return true;
    }
  } collector;
  collector.name = name;
  collector.found = &found;
  // pugixml's traverse takes a non-const document, hence the const_cast; this walker's for_each
  // only reads nodes, and returning true keeps the walk going over the whole tree.
  const_cast<pugi::xml_document&>(document_).traverse(collector);
  return found;
}

std::vector<XmlElement> CXMLAccess::Elements() const {
  std::vector<XmlElement> found;
  struct Collector : pugi::xml_tree_walker {
    std::vector<XmlElement>* found;
    bool for_each(pugi::xml_node& node) override {
      if (node.type() == pugi::node_element) found->emplace_back(node);
      return true;
    }
  } collector;
  collector.found = &found;
  const_cast<pugi::xml_document&>(document_).traverse(collector);
  return found;
}

XmlElementIndex::XmlElementIndex(const CXMLAccess& document) {
  // Built once from Elements, so each name's list keeps document order.
  for (const XmlElement& element : document.Elements()) by_name_[element.Name()].push_back(element);
}

const std::vector<XmlElement>& XmlElementIndex::Named(std::string_view name) const {
  // A name with no elements gets one shared empty vector, so the returned reference stays valid.
  static const std::vector<XmlElement> kNone;
  auto found = by_name_.find(name);
  return found == by_name_.end() ? kNone : found->second;
}

// Only &, < and > are replaced, and quotes pass unchanged. All three are below 0x40, so none of
// them can be a CP932 trail byte, and no double-byte character is altered.
std::string EscapeXmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace z7
