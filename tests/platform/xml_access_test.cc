/*
 * Exercises CXMLAccess, which loads a file or a byte buffer and hands out its elements by tag
 * name. The tests check the rules a loaded document must keep: text comes back as raw CP932 bytes
 * with line ends folded to LF, entities and CDATA are resolved, repeated tags are listed in
 * document order, and escaped text survives a round trip. Malformed input, nesting past
 * kXmlDepthLimit and missing paths must fail with an error naming the file and line, and any
 * failed load leaves no elements. XmlFileTest writes real files into a temporary folder, while the
 * other tests pass bytes to LoadBytes under a name used only in messages.
 */
#include "platform/xml_access.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "common/temporary_folder.h"

namespace z7 {
namespace {

// "あ" and "ア" in CP932; the second byte of "ソ" is 0x5C, a backslash in ASCII.
constexpr std::string_view kHiraganaA = "\x82\xA0";
// Used wherever text must come back byte for byte, because its second byte must stay part of the
// two-byte character and not be read as a character of its own.
constexpr std::string_view kKatakanaSo = "\x83\x5C";

class XmlFileTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = temporary_.path(); }

  // Writes in binary mode so that CR LF pairs and CP932 bytes reach the file unchanged, and
  // returns the full path for Load. The stream is a temporary, so it is flushed and closed at the
  // end of the statement, before the path is returned.
  std::string Write(const std::string& name, std::string_view bytes) {
    std::string path = (folder_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  z7test::TemporaryFolder temporary_{"z7-xml-"};

  std::filesystem::path folder_;
};

// Returns the text of the index-th element with that name, or "<missing>" when there are fewer. No
// expected text equals the marker, so a missing element fails the comparison instead of indexing
// past the end of the vector.
std::string TextOf(const CXMLAccess& xml, std::string_view name, size_t index = 0) {
  std::vector<XmlElement> found = xml.ElementsByTagName(name);
  return index < found.size() ? found[index].Text() : "<missing>";
}

TEST_F(XmlFileTest, ShiftJisFileLoadsAndTextComesBackAsItsBytes) {
  // The two constants are followed by two more high bytes standing on their own, so the body holds
  // characters of both lengths.
  std::string body = std::string(kHiraganaA) + std::string(kKatakanaSo) + "\xB1\xB2";
  std::string path =
      Write("user.z7d1", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<root>\r\n<USER>\r\n" +
                             body + "\r\n</USER>\r\n</root>");
  CXMLAccess xml;
  ASSERT_TRUE(xml.Load(path).ok()) << xml.error();
  EXPECT_EQ(xml.error(), "");
  // The line breaks around body come back as LF alone, because each CR of a CR LF is dropped on
  // reading, while the bytes of body are returned undecoded.
  EXPECT_EQ(TextOf(xml, "USER"), "\n" + body + "\n");
}

// Each row names a rule and the text it yields. For example, &#65;&#x42;&#x3042; reads as A, B and
// then the same two bytes as kHiraganaA. &#x1F600; has no CP932 form and stays as written, and a
// bare & is kept rather than refused.
TEST(XmlTextTest, TextFollowsTheParserRules) {
  const struct {
    const char* rule;
    std::string_view element;
    std::string_view text;
  } cases[] = {
      {"CR LF and lone CR read as LF", "<a>1\r\n2\r3\n4</a>", "1\n2\n3\n4"},
      {"named entities decoded", "<a>&amp;&lt;&gt;&quot;&apos;</a>", "&<>\"'"},
      {"numeric references decoded", "<a>&#65;&#x42;&#x3042;</a>", "AB\x82\xA0"},
      {"a reference without CP932 form is kept", "<a>&#x1F600;</a>", "&#x1F600;"},
      {"a bare ampersand is kept", "<a>A & B &c</a>", "A & B &c"},
      {"CDATA verbatim", "<a>x<![CDATA[&amp;\r\n<]]>y</a>", "x&amp;\n<y"},
      {"leading and trailing blanks kept", "<a>\r\n  12,\r\n</a>", "\n  12,\n"},
      {"nested text joined", "<a>1<b>2</b>3</a>", "123"},
      {"comments carry no text", "<a>1<!-- 2 -->3</a>", "13"},
      {"empty element", "<a></a>", ""},
  };
  // Each element is wrapped in <root> so that it is never the document root itself. A fresh
  // CXMLAccess for each case keeps one case's elements out of the next.
  for (const auto& c : cases) {
    CXMLAccess xml;
    ASSERT_TRUE(xml.LoadBytes("<root>" + std::string(c.element) + "</root>", "case").ok())
        << c.rule << ": " << xml.error();
    EXPECT_EQ(TextOf(xml, "a"), c.text) << c.rule;
  }
}

TEST(XmlTextTest, RepeatedTagsComeInDocumentOrderWithTheirChildNodes) {
  CXMLAccess xml;
  // h9321 appears three times: directly under root, inside x, and once empty and self-closed.
  // h9322 shares the prefix and must not match.
  ASSERT_TRUE(xml.LoadBytes("<root><h9321>1</h9321><x><h9321>2<![CDATA[3]]></h9321></x>"
                            "<h9321/><h9322>4</h9322></root>",
                            "case")
                  .ok());
  std::vector<XmlElement> found = xml.ElementsByTagName("h9321");
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].Name(), "h9321");
  EXPECT_EQ(found[0].Text(), "1");
  // found[1] holds a text node and a CDATA node. Text joins them into "23", while ChildText reads
  // one child at a time and gives "" for index 2, one past the end.
  EXPECT_EQ(found[1].Text(), "23");
  EXPECT_EQ(found[1].ChildCount(), 2);
  EXPECT_EQ(found[1].ChildText(0), "2");
  EXPECT_EQ(found[1].ChildText(1), "3");
  EXPECT_EQ(found[1].ChildText(2), "");
  // An element holding only text has child nodes, but the self-closed found[2] has none.
  EXPECT_TRUE(found[0].HasChildNodes());
  EXPECT_FALSE(found[2].HasChildNodes());
  EXPECT_TRUE(xml.ElementsByTagName("h9323").empty());
  EXPECT_TRUE(xml.ElementsByTagName("").empty());

  // The index by name gives the same lists, built in one walk.
  XmlElementIndex index(xml);
  // The list includes a name with no elements and the empty name, for which Named must return an
  // empty list.
  for (std::string_view name : {"root", "x", "h9321", "h9322", "h9323", ""}) {
    const std::vector<XmlElement>& named = index.Named(name);
    std::vector<XmlElement> walked = xml.ElementsByTagName(name);
    ASSERT_EQ(named.size(), walked.size()) << name;
    for (size_t i = 0; i < named.size(); ++i) EXPECT_EQ(named[i].Text(), walked[i].Text()) << name;
  }
  // Six elements in all: root, x, three h9321 and one h9322.
  EXPECT_EQ(xml.Elements().size(), 6u);
}

TEST(XmlTextTest, EscapedTextLoadsBackUnchanged) {
  const std::string texts[] = {
      "A&B",
      "<h0030>",
      "a > b",
      "&amp;",
      std::string(kKatakanaSo) + "&" + std::string(kHiraganaA),
      "1\r\n2",  // line ends come back as LF only
  };
  for (const std::string& text : texts) {
    CXMLAccess xml;
    ASSERT_TRUE(xml.LoadBytes("<root><a>" + EscapeXmlText(text) + "</a></root>", "case").ok())
        << text;
    std::string expected = text;
    // Only the CR LF text changes on the way back, because reading turns CR LF into LF. Every
    // other text must come back exactly as written.
    if (expected == "1\r\n2") expected = "1\n2";
    EXPECT_EQ(TextOf(xml, "a"), expected);
  }
  // Each of &, < and > becomes its named entity, and the other characters are copied.
  EXPECT_EQ(EscapeXmlText("x&<>y"), "x&amp;&lt;&gt;y");
}

TEST(XmlTextTest, MalformedDocumentsFailNamingFileAndLine) {
  const struct {
    const char* what;
    std::string_view bytes;
    const char* line;
  } cases[] = {
      {"truncated", "<root>\r\n<h0030>\r\n1010101@12,", "line 3"},
      {"mismatched end tag", "<root>\n<a>1</b>\n</root>", "line 2"},
      {"unfinished start tag", "<root>\n<a", "line 2"},
      {"empty", "", "line 1"},
      {"declaration only", "<?xml version=\"1.0\"?>\r\n", "line 2"},
      {"text after the root", "<root></root>\nrest", "line 2"},
      {"text before the root", "junk\n<root></root>", "line 1"},
      {"two roots", "<root></root><root></root>", "line 1"},
  };
  for (const auto& c : cases) {
    CXMLAccess xml;
    EXPECT_FALSE(xml.LoadBytes(c.bytes, "saved.z7d1").ok()) << c.what;
    EXPECT_NE(xml.error().find("saved.z7d1: " + std::string(c.line) + ": "), std::string::npos)
        << c.what << ": " << xml.error();
    // After a failed load not even root is found.
    EXPECT_TRUE(xml.ElementsByTagName("root").empty()) << c.what;
  }
}

// `depth` elements, each inside the one before and opened on a line of its own with the text
// "a", the innermost holding "x".
std::string Nested(size_t depth) {
  // Nested(2) gives "<e>a\n<e>a\nx</e></e>". The i-th opening tag starts line i+1, so the first
  // element past kXmlDepthLimit opens on line kXmlDepthLimit + 1.
  std::string bytes;
  for (size_t i = 0; i < depth; ++i) bytes += "<e>a\n";
  bytes += "x";
  for (size_t i = 0; i < depth; ++i) bytes += "</e>";
  return bytes;
}

TEST(XmlDepthTest, NestingUpToTheLimitReadsAndDeeperIsRefusedAtItsLine) {
  const struct {
    size_t depth;
    bool loads;
  } cases[] = {{kXmlDepthLimit, true}, {kXmlDepthLimit + 1, false}, {40000, false}};
  for (const auto& c : cases) {
    CXMLAccess xml;
    std::string bytes = Nested(c.depth);
    ASSERT_EQ(xml.LoadBytes(bytes, "deep.z7d1").ok(), c.loads) << c.depth;
    if (c.loads) {
      // The whole text, read from the root down through every level.
      std::string text;
      // Text of the outermost e joins every nested text, so it is "a\n" repeated depth times
      // followed by "x". The innermost e, last in document order, holds only "a\nx".
      for (size_t i = 0; i < c.depth; ++i) text += "a\n";
      EXPECT_EQ(TextOf(xml, "e"), text + "x") << c.depth;
      EXPECT_EQ(xml.ElementsByTagName("e").back().Text(), "a\nx") << c.depth;
    } else {
      // Even at depth 40000, the error names the line of the first element past the limit and not
      // the end of the input.
      EXPECT_EQ(xml.error(), "deep.z7d1: line " + std::to_string(kXmlDepthLimit + 1) +
                                 ": not a readable XML document (elements nested deeper than " +
                                 std::to_string(kXmlDepthLimit) + " levels)")
          << c.depth;
      EXPECT_TRUE(xml.ElementsByTagName("e").empty()) << c.depth;
    }
  }
}

// A missing path and a path to a folder each fail with a message naming that path. error() repeats
// the message of the returned status.
TEST_F(XmlFileTest, MissingFileOrFolderFailsNamingIt) {
  CXMLAccess xml;
  std::string missing = (folder_ / "none.z7d1").string();
  Status loaded = xml.Load(missing);
  EXPECT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.message(), missing + ": no such file");
  EXPECT_EQ(xml.error(), loaded.message());
  loaded = xml.Load(folder_.string());
  EXPECT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.message(), folder_.string() + ": a folder, not a file");
}

// The second load fails, so the elements of the first document must be gone as well.
TEST_F(XmlFileTest, FailedLoadForgetsThePreviousDocument) {
  CXMLAccess xml;
  ASSERT_TRUE(xml.Load(Write("good.xml", "<root><a>1</a></root>")).ok());
  EXPECT_FALSE(xml.Load(Write("bad.xml", "<root><a>1</a>")).ok());
  EXPECT_TRUE(xml.ElementsByTagName("a").empty());
}

}  // namespace
}  // namespace z7
