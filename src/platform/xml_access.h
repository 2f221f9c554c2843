// CXMLAccess: read access to one XML document (project files, the main unit's received files).
// Text passes through as the file's bytes, so element text comes back as Shift_JIS; the text
// rules are pinned here and nowhere else:
//   - CR LF and a lone CR inside text read as LF, as an XML parser normalises them;
//   - &amp; &lt; &gt; &quot; &apos; and numeric references (&#65; &#x41;) are decoded, a reference
//     to a non-ASCII character into its CP932 bytes; any other '&' is kept as it stands;
//   - CDATA sections are kept verbatim; comments and processing instructions carry no text;
//   - elements of the same name are found in document order.
// A file that is not one well-formed element (truncated, mismatched tags, content after the
// root, elements nested deeper than kXmlDepthLimit) fails to load with an error text naming the
// file and line. Not thread-safe; one owner.
#pragma once

#include <cstddef>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/status.h"

namespace z7 {

// The deepest nesting of elements a document may have, the root counting 1. Every file the tool
// writes or the main unit sends is a root and its sections, two or three levels; the limit leaves
// room for far more and refuses a document built to exhaust the reader's memory or stack.
inline constexpr size_t kXmlDepthLimit = 256;

// The largest file Load reads (and the largest file the link accepts from the main unit). The
// largest files the tool writes are a phone-book .qxd3 of 10,000 entries with every field at its
// widest, 800,318 bytes, and a .z7d1 of about 210 KB; a cap of twenty times the largest refuses a
// file made to exhaust memory (the parsed form takes many times the file's size) before it is
// read, and no file of ours comes near it.
inline constexpr size_t kLargestXmlFile = 16u << 20;

// A handle on one element of a loaded document; valid while its CXMLAccess lives and loads
// nothing else.
class XmlElement {
 public:
  explicit XmlElement(pugi::xml_node node) : node_(node) {}

  std::string_view Name() const { return node_.name(); }
  // Child nodes of any kind that carry text or elements (text runs, CDATA, elements).
  bool HasChildNodes() const;
  int ChildCount() const;
  // The text of child node `index` (0-based): a text run's or CDATA's content, an element's
  // Text(). Empty for an index past the last child.
  std::string ChildText(int index) const;
  // All text inside the element in document order (the DOM's text content), untrimmed.
  std::string Text() const;

 private:
  pugi::xml_node node_;
};

class CXMLAccess {
 public:
  // Loads and parses a file: ok, or a failure naming the file and what was wrong (a file or
  // parse error, or a file above kLargestXmlFile, which is not read; error() says the same). A
  // failed load leaves no document.
  Status Load(const std::string& path);
  // The same for bytes already in memory; `name` names them in the error text.
  Status LoadBytes(std::string_view bytes, std::string_view name);

  // Why the last load failed, naming the file and line; empty after a success.
  const std::string& error() const { return error_; }

  // Every element of that name, in document order (empty when none or nothing loaded).
  std::vector<XmlElement> ElementsByTagName(std::string_view name) const;
  // Every element, in document order: one walk for callers that look up many names.
  std::vector<XmlElement> Elements() const;

 private:
  pugi::xml_document document_;
  std::string error_;
};

// The elements of a loaded document by name, each list in document order, as ElementsByTagName
// gives them; built in one walk. Valid while the document lives and loads nothing else.
class XmlElementIndex {
 public:
  explicit XmlElementIndex(const CXMLAccess& document);
  // The elements of that name (an empty list when there is none).
  const std::vector<XmlElement>& Named(std::string_view name) const;

 private:
  std::unordered_map<std::string_view, std::vector<XmlElement>> by_name_;
};

// Text escaped for an XML element: '&', '<' and '>' become entity references. Shift_JIS trail
// bytes never take these values, so the escape works on the bytes as they are.
std::string EscapeXmlText(std::string_view text);

}  // namespace z7
