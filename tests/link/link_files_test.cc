// The link's files by name: file_list.xml byte for byte, the names the tool hands out, the write
// lists, and the identity the tool takes from connection.xml.
#include "link/link_files.h"

#include <gtest/gtest.h>

namespace z7 {
namespace {

// Expected text for a read list: each line ends in CRLF, kRead gives UD-TYPE DOWNLOAD, and each
// entry is "address/name" inside its name's tag, in the order the names were given.
TEST(LinkFiles, FileListNamesEveryKnownFileWithItsTagInListOrder) {
  EXPECT_EQ(MakeFileListXml(Direction::kRead, {"dset-000.txt", "one-touch.txt", "nandemo.txt"},
                            "10.0.0.5"),
            "<root>\r\n<UD-TYPE>DOWNLOAD</UD-TYPE>\r\n"
            "<DSET-000>10.0.0.5/dset-000.txt</DSET-000>\r\n"
            "<ONE-TOUCH>10.0.0.5/one-touch.txt</ONE-TOUCH>\r\n"
            "<NANDEMO>10.0.0.5/nandemo.txt</NANDEMO>\r\n</root>\r\n");
  // The last name of a write list stands twice; an unknown name is left out.
  EXPECT_EQ(MakeFileListXml(Direction::kWrite,
                            {"sys-tan0500.txt", "x.txt", "naisen101.txt", "naisen101.txt"},
                            "192.168.1.2"),
            "<root>\r\n<UD-TYPE>UPLOAD</UD-TYPE>\r\n"
            "<SYS-TAN0500>192.168.1.2/sys-tan0500.txt</SYS-TAN0500>\r\n"
            "<NAISEN101>192.168.1.2/naisen101.txt</NAISEN101>\r\n"
            "<NAISEN101>192.168.1.2/naisen101.txt</NAISEN101>\r\n</root>\r\n");
}

// Each name is checked against the whole file name in any case; a near name such as
// nandemo102.txt, or one with an extra or different suffix, gets the empty tag.
TEST(LinkFiles, ATagIsTheFirstThatFitsAndMustNameTheWholeFile) {
  struct Case {
    std::string_view name;
    std::string_view tag;
  };
  for (Case c : {Case{"dset-9322.txt", "DSET-9322"}, Case{"DSET-0030-2.TXT", "DSET-0030-2"},
                 Case{"nandemo449.txt", "NANDEMO449"}, Case{"nandemo.txt", "NANDEMO"},
                 Case{"sys-tan9500.txt", "SYS-TAN9500"}, Case{"sys-tan.txt", "SYS-TAN"},
                 Case{"data-set.txt", "DATA-SET"}, Case{"nandemo102.txt", ""},
                 Case{"sys-tan0000.txt.bak", ""}, Case{"dset-000.xml", ""}}) {
    // Streaming the name labels a failing case with the file it concerns.
    EXPECT_EQ(FileListTag(c.name), c.tag) << c.name;
  }
}

// A name can have a tag and still not be servable, as one-touch.txt shows; separators,
// file_list.xml and the empty name are refused.
TEST(LinkFiles, OnlyTheServableNamesAreHandedOut) {
  for (std::string_view name :
       {"dset-000.txt", "DSET-251.TXT", "dset-9600.txt", "sys-tan9500.txt", "naisen401.txt",
        "one-touch101.txt", "nandemo101.txt", "nandemo449.txt", "data-set.txt", "sys-tan.txt"}) {
    EXPECT_TRUE(IsServableName(name)) << name;
  }
  for (std::string_view name : {"dset-200.txt", "dset-9000.txt", "one-touch.txt", "file_list.xml",
                                "..\\dset-000.txt", "dset-000.txt\\", "passwd", ""}) {
    EXPECT_FALSE(IsServableName(name)) << name;
  }
}

TEST(LinkFiles, WriteListsEndWithTheirLastNameTwice) {
  // The main unit's write list holds 16 names, the last two the same.
  const std::vector<std::string>& unit = MainUnitWriteList();
  ASSERT_EQ(unit.size(), 16u);
  EXPECT_EQ(unit[13], "nandemo101.txt");
  EXPECT_EQ(unit[14], "one-touch101.txt");
  EXPECT_EQ(unit[15], "one-touch101.txt");

  // A value-initialised selection chooses nothing, so the list is empty.
  PhoneBookWriteSelection selection{};
  EXPECT_TRUE(PhoneBookWriteList(selection).empty());
  // Entries 1 and 19 yield the two speed-dial files shown, the second of them doubled.
  selection[1] = 1;
  selection[19] = 1;
  EXPECT_EQ(PhoneBookWriteList(selection),
            (std::vector<std::string>{"sys-tan0500.txt", "sys-tan9500.txt", "sys-tan9500.txt"}));
  // Choosing the extension book adds naisen101.txt at the end; the count of four shows that only
  // the new last name is doubled.
  selection[kExtensionSelection] = 1;
  EXPECT_EQ(PhoneBookWriteList(selection).back(), "naisen101.txt");
  EXPECT_EQ(PhoneBookWriteList(selection).size(), 4u);
}

TEST(LinkFiles, ConnectionXmlGivesTheFirstOfEachElementWhereverItStands) {
  UnitIdentity identity;
  std::string error;
  // dev_type is taken from inside <a>, the later dev_type is ignored, and &amp; is decoded in the
  // password.
  ASSERT_TRUE(
      ParseConnectionXml("<root><a><dev_type>qX/1</dev_type></a><password>p&amp;w"
                         "</password><dev_type>other</dev_type></root>",
                         identity, error));
  EXPECT_EQ(identity.device_type, "qX/1");
  EXPECT_EQ(identity.password, "p&w");
  EXPECT_FALSE(identity.firmware_known);
  // Text without its closing </root> fails and leaves a message in error.
  EXPECT_FALSE(ParseConnectionXml("<root><dev_type>qX/1</dev_type>", identity, error));
  EXPECT_FALSE(error.empty());
}

TEST(LinkFiles, FileListParsesBackAsAMainUnitReadsIt) {
  Direction direction = Direction::kRead;
  std::vector<FileListEntry> entries;
  std::string error;
  ASSERT_TRUE(ParseFileListXml(MakeFileListXml(Direction::kWrite, MainUnitWriteList(), "1.2.3.4"),
                               direction, entries, error))
      << error;
  EXPECT_EQ(direction, Direction::kWrite);
  ASSERT_EQ(entries.size(), MainUnitWriteList().size());
  EXPECT_EQ(entries[0].address, "1.2.3.4");
  EXPECT_EQ(entries[15].name, "one-touch101.txt");
  // A UD-TYPE other than the two known ones is refused.
  EXPECT_FALSE(
      ParseFileListXml("<root><UD-TYPE>SIDEWAYS</UD-TYPE></root>", direction, entries, error));
  // An entry whose file name is not the one its tag stands for is refused.
  EXPECT_FALSE(
      ParseFileListXml("<root><UD-TYPE>UPLOAD</UD-TYPE><DSET-000>a/b.txt</DSET-000>"
                       "</root>",
                       direction, entries, error));
}

}  // namespace
}  // namespace z7
