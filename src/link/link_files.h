// The files of the link by name: the read lists and write lists of the four transfers, the
// names the tool serves to the main unit, the control document file_list.xml that names the
// files of a run, and the main unit's connection.xml. Read-only tables and pure functions.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace z7 {

enum class Direction { kRead, kWrite };  // file_list.xml says DOWNLOAD or UPLOAD

// The names a reading fetches, in order; a name's position is its index in the received-file
// list. fileCount of the main-unit reading counts 7 more than the names (the progress steps).
const std::vector<std::string>& MainUnitReadList();
inline constexpr int kMainUnitReadSteps = 18;
const std::vector<std::string>& PhoneBookReadList();
inline constexpr char kSpeedDialReceivedName[] = "sys-tan.txt";
inline constexpr char kExtensionReceivedName[] = "naisen.txt";
inline constexpr char kFileListName[] = "file_list.xml";

// The write list of the main unit: the data-set files, the button files, the last name twice.
const std::vector<std::string>& MainUnitWriteList();
// The ranges a phone-book write may send: 20 speed-dial ranges of 500 and the extension book.
inline constexpr int kPhoneBookSelections = 21;
inline constexpr int kExtensionSelection = 20;
using PhoneBookWriteSelection = std::array<int, kPhoneBookSelections>;
// The selected split files in range order, naisen101.txt last, the last name twice; empty when
// nothing is selected.
std::vector<std::string> PhoneBookWriteList(const PhoneBookWriteSelection& selection);

// Whether the tool hands out a file of this name (compared without case). file_list.xml is
// served apart from these.
bool IsServableName(std::string_view name);

// The tag of a name in file_list.xml ("DSET-000" for dset-000.txt); empty when unknown.
std::string FileListTag(std::string_view name);
// The whole document, CR LF line ends: names whose tag is known, each as address/name.
std::string MakeFileListXml(Direction direction, const std::vector<std::string>& names,
                            std::string_view address);

struct FileListEntry {
  std::string address;
  std::string name;
};
// What a main unit reads from file_list.xml. False with `error` when the document is not one.
bool ParseFileListXml(std::string_view bytes, Direction& direction,
                      std::vector<FileListEntry>& entries, std::string& error);

// The main unit's identity from connection.xml: the first fw_ver, dev_type and password
// elements wherever they stand. False with `error` when the document does not parse.
struct UnitIdentity {
  std::string firmware;
  std::string device_type;
  std::string password;
  bool firmware_known = false;
};
bool ParseConnectionXml(std::string_view bytes, UnitIdentity& identity, std::string& error);
// The device types the tool talks to begin with this.
inline constexpr std::string_view kDeviceTypePrefix = "qX/";

}  // namespace z7
