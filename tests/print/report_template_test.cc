// The template reader: the shipped templates hold every object their sheets fill, "lines"
// expands to numbered objects down columns, and every malformed line is refused with its line
// number and fault, so a damaged template never prints.
#include "print/report_template.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/text.h"
#include "print/sheets.h"

namespace z7 {
namespace {

const std::string kHead = "z7report 1\npage A4 landscape\nfont IPAGothic\n";

TEST(ReportTemplateTest, ShippedTemplatesHoldEveryObjectOfTheirSheets) {
  // Each template's file name comes from SheetTemplateName in CP932 and is converted to UTF-8
  // before it is joined to the Z7_REPORTS directory.
  for (ReportKind kind : {ReportKind::kCommandLists, ReportKind::kPhoneBook,
                          ReportKind::kExtensionBook, ReportKind::kButtons}) {
    std::filesystem::path path =
        std::filesystem::path(Z7_REPORTS) / Cp932ToUtf8(SheetTemplateName(kind));
    ReportTemplate layout;
    std::string error;
    ASSERT_TRUE(LoadReportTemplate(path, layout, error)) << error;
    EXPECT_EQ(layout.paper, "A4");
    EXPECT_TRUE(layout.landscape);
    // Landscape puts the long side of A4 across, so page_width is 297 rather than 210.
    EXPECT_DOUBLE_EQ(layout.page_width, 297);
    for (const std::string& name : SheetObjectNames(kind)) {
      // Find gives the object's index into texts, or -1 when no object has that name, so a
      // negative result means the sheet would miss a field.
      EXPECT_GE(layout.Find(name), 0) << path << " lacks " << name;
    }
  }
}

TEST(ReportTemplateTest, LinesFillColumnsTopToBottomThenRightward) {
  ReportTemplate layout;
  std::string error;
  // Object n is placed in column (n-1)/per-column and row (n-1)%per-column, at x + column*dx and y
  // + row*dy. Com5, for example, has column 4/2 = 2 and row 0, so it lands at x = 10 + 2*50 = 110
  // and y = 20.
  ASSERT_TRUE(ParseReportTemplate(
      kHead + "lines Com count=5 per-column=2 x=10 y=20 w=30 h=4 dx=50 dy=5 size=9 align=right\n",
      layout, error))
      << error;
  struct Expected {
    std::string name;
    double x, y;
  } expected[] = {
      {"Com1", 10, 20}, {"Com2", 10, 25}, {"Com3", 60, 20}, {"Com4", 60, 25}, {"Com5", 110, 20}};
  // Exactly count objects are made, and the base name is not one of them, as the Find checks
  // further down confirm.
  ASSERT_EQ(layout.texts.size(), 5u);
  for (const Expected& e : expected) {
    int object = layout.Find(e.name);
    ASSERT_GE(object, 0) << e.name;
    EXPECT_DOUBLE_EQ(layout.texts[object].x, e.x) << e.name;
    EXPECT_DOUBLE_EQ(layout.texts[object].y, e.y) << e.name;
    // Keys other than the placement keys (align, size) are copied unchanged to every numbered
    // object.
    EXPECT_EQ(layout.texts[object].align, TextAlign::kRight);
    EXPECT_DOUBLE_EQ(layout.texts[object].font_size, 9);
  }
  EXPECT_EQ(layout.Find("Com6"), -1);
  EXPECT_EQ(layout.Find("Com"), -1);
}

TEST(ReportTemplateTest, MalformedTemplatesAreRefusedNamingLineAndFault) {
  // A complete, valid text object, used wherever a case needs a legal line before or after the
  // faulty one.
  const std::string text_line = "text T x=1 y=1 w=10 h=5 size=9";
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "empty"},
      {"report 1\n", "line 1: the first line must be 'z7report 1'"},
      {"z7report 2\n", "line 1: the first line must be 'z7report 1'"},
      {"z7report 1\nfont F\n" + text_line + "\n", "line 3: the page line must come before"},
      {"z7report 1\npage A9 landscape\n", "line 2: unknown paper 'A9'"},
      {"z7report 1\npage A4 sideways\n", "line 2: expected: page PAPER landscape|portrait"},
      {"z7report 1\npage A4 landscape\n" + text_line + "\n", "no font line"},
      {kHead, "no text objects"},
      {kHead + "box x=1\n", "line 4: unknown directive 'box'"},
      {kHead + "text T x=1 y=1 w=10 h=5\n", "line 4: missing size="},
      {kHead + "text T x=1 y=1 w=10 h=5 size=9 colour=red\n", "line 4: unknown key 'colour'"},
      {kHead + "text T x=1 x=2 y=1 w=10 h=5 size=9\n", "line 4: key 'x' given twice"},
      {kHead + "text T x=1mm y=1 w=10 h=5 size=9\n", "line 4: x='1mm' is not a number"},
      {kHead + "text T x=1 y=1 w=10 h=5 size=200\n", "line 4: size=200 is outside 4-72"},
      {kHead + "text T x=290 y=1 w=10 h=5 size=9\n", "line 4: object T reaches beyond the page"},
      {kHead + "text T x=1 y=1 w=10 h=5 size=9 align=middle\n", "line 4: align='middle'"},
      {kHead + "text 9T x=1 y=1 w=10 h=5 size=9\n", "line 4: '9T' is no object name"},
      {kHead + "text T-1 x=1 y=1 w=10 h=5 size=9\n", "line 4: 'T-1' is no object name"},
      {kHead + text_line + "\n" + text_line + "\n", "line 5: object T defined twice"},
      {kHead + "text T1 x=1 y=1 w=10 h=5 size=9\nlines T count=2 x=1 y=9 w=9 h=4 dy=4 size=9\n",
       "line 5: object T1 defined twice"},
      {kHead + "lines C count=3 x=1 y=1 w=10 h=4 size=9\n",
       "line 4: more than one object a "
       "column needs dy="},
      {kHead + "lines C count=4 per-column=2 x=1 y=1 w=10 h=4 dy=4 size=9\n",
       "line 4: more than one column needs dx="},
      {kHead + "lines C count=50 x=1 y=1 w=10 h=4 dy=5 size=9\n",
       "line 4: object C43 reaches beyond the page"},
      {kHead + "lines C count=1.5 x=1 y=1 w=10 h=4 size=9\n", "line 4: count= must be a whole"},
      {kHead + "rule x1=1 y1=1 x2=400 y2=1\n", "line 4: x2=400 is outside 0-297"},
      {kHead + text_line + "\ntext U x=1 y=1 w=10 h=5 size=9 layer=6\n",
       "line 5: layer=6 is outside 1-5"},
      {kHead + std::string("text T\0 x=1", 11) + "\n", "line 4: a NUL byte"},
  };
  // The expected error is matched as a substring, so a case can give just the start of a longer
  // message. Faults found only at the end of the text ("no font line", "no text objects", "empty")
  // carry no line number. In the count=50 case, objects sit at y = 1 + 5*(n-1) with h=4, so C42
  // ends at 210 (the A4 landscape height) and C43 ends at 215, past the page. The NUL case builds
  // its string with an explicit length, because a string literal would end at the NUL.
  for (const Case& c : cases) {
    ReportTemplate layout;
    std::string error;
    EXPECT_FALSE(ParseReportTemplate(c.text, layout, error)) << c.text;
    // The error must contain the expected text even when parsing fails as it should, so a refusal
    // for the wrong fault still fails the test.
    EXPECT_NE(error.find(c.error), std::string::npos)
        << "template:\n"
        << c.text << "\nerror: " << error << "\nexpected: " << c.error;
  }
}

TEST(ReportTemplateTest, CommentsBlankLinesAndCrLfAreAccepted) {
  ReportTemplate layout;
  std::string error;
  // Exercises a whole-line "#" comment before the version line, a trailing comment after the page
  // line, a blank line, and CRLF endings. "IPA Gothic" shows that the font name runs to the end of
  // the line, spaces included. The rule ending at 297,420 shows that the page edge itself is
  // inside the page.
  ASSERT_TRUE(
      ParseReportTemplate("# a sheet\r\nz7report 1\r\n\r\npage A3 portrait # paper\r\n"
                          "font IPA Gothic\r\ntext T x=1 y=1 w=10 h=5 size=9 layer=3\r\n"
                          "rule x1=0 y1=0 x2=297 y2=420\r\n",
                          layout, error))
      << error;
  EXPECT_DOUBLE_EQ(layout.page_width, 297);
  EXPECT_DOUBLE_EQ(layout.page_height, 420);
  EXPECT_EQ(layout.font_family, "IPA Gothic");
  ASSERT_EQ(layout.texts.size(), 1u);
  EXPECT_EQ(layout.texts[0].layer, 3);
  ASSERT_EQ(layout.rules.size(), 1u);
  // A rule given no layer= takes kRuleLayer, while a text's layer= value is kept as written.
  EXPECT_EQ(layout.rules[0].layer, kRuleLayer);
}

TEST(ReportTemplateTest, MissingFileIsNamed) {
  ReportTemplate layout;
  std::string error;
  EXPECT_FALSE(LoadReportTemplate("/nonexistent/Z7Report/x.w30", layout, error));
  // For a file that cannot be found, the error is the path as given, followed by ": no such
  // template file".
  EXPECT_EQ(error, "/nonexistent/Z7Report/x.w30: no such template file");
}

}  // namespace
}  // namespace z7
