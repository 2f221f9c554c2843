/*
 * Prepares and finishes each transfer with the main unit around the link's own run. Before a write
 * it makes the phone-book work files, cuts them into split files and makes the data-set files,
 * then serves them; the button files are made only when the unit asks for the send file. After a
 * read it applies the received files to SystemData, or turns the received phone books into work
 * files behind a USER record and loads them back. The host and password checks return an empty
 * string when they pass, else the message to show.
 */
#include "app/unit_workflows.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/link_button_files.h"
#include "app/phone_book_files.h"
#include "datafiles/dataset_reader.h"
#include "datafiles/dataset_writer.h"
#include "datafiles/phone_book_split.h"
#include "datafiles/user_information.h"
#include "platform/file_read.h"
#include "platform/file_write.h"
#include "platform/text.h"
#include "texts.h"

namespace z7 {

namespace {

// Commas of the extension split stay commas until a main unit tells otherwise.
constexpr int kSplitCommaMode = 0;
// How the speed-dial and extension lists of a reading are converted into work files.
constexpr int kReceivedSpeedDialMode = 1;
constexpr int kReceivedExtensionMode = 0;

// True as soon as any byte is a CP932 lead byte, so one full-width character anywhere refuses the
// whole text.
bool HasLeadByte(std::string_view text) {
  for (char c : text) {
    if (IsCp932LeadByte(c)) return true;
  }
  return false;
}

std::string FileIn(const std::string& folder, std::string_view name) {
  return (std::filesystem::path(folder) / name).string();
}

}  // namespace

std::string CheckHost(std::string_view host) {
  if (host.empty()) return std::string(texts::kHostMissing);
  if (HasLeadByte(host)) return std::string(texts::kHostNotHalfWidth);
  // "192.168.0.1:9000" or " 192.168.0.1" would be looked up as a name and fail with a less
  // helpful message: the port is set apart and blanks are never part of a host.
  if (host.find_first_of(": \t") != std::string_view::npos) {
    return std::string(texts::kHostWithPort);
  }
  // The limit counts bytes, and it is checked only after the emptiness, lead-byte and separator
  // checks: a 65-byte ASCII host is refused against kMostHostBytes of 64.
  if (host.size() > kMostHostBytes) {
    return "the host name is longer than " + std::to_string(kMostHostBytes) + " characters";
  }
  return "";
}

std::string CheckPassword(std::string_view password) {
  if (password.empty()) return std::string(texts::kPasswordMissing);
  // A password of one to three bytes gets the missing message with the too-short one on a second
  // line. Length is checked before lead bytes, so a short full-width password is reported as too
  // short.
  if (password.size() < kLeastPasswordBytes) {
    return std::string(texts::kPasswordMissing) + "\n" + std::string(texts::kPasswordTooShort);
  }
  if (HasLeadByte(password)) return std::string(texts::kPasswordNotHalfWidth);
  if (password.size() > kMostPasswordBytes) {
    return "the password is longer than " + std::to_string(kMostPasswordBytes) + " characters";
  }
  return "";
}

std::string CheckHostAndPassword(std::string_view host, std::string_view password) {
  std::string refused = CheckHost(host);
  // The password is checked only when the host passes, so the caller sees one refusal at a time,
  // the host's first.
  return refused.empty() ? CheckPassword(password) : refused;
}

bool MakePhoneBookTransferFiles(ToolState& state, const std::string& folder, std::string& error) {
  std::error_code made;
  // The error of making the folder is not checked here: a folder that cannot be made shows up as
  // the first work file that cannot be written.
  std::filesystem::create_directories(folder, made);
  std::string speed_dial = FileIn(folder, kSpeedDialReceivedName);
  std::string extensions = FileIn(folder, kExtensionReceivedName);
  if (!WritePhoneBookWorkFile(state, PhoneBookKind::kSpeedDial, speed_dial).ok()) {
    error = speed_dial + " cannot be written";
    return false;
  }
  if (!WritePhoneBookWorkFile(state, PhoneBookKind::kExtensions, extensions).ok()) {
    error = extensions + " cannot be written";
    return false;
  }
  std::string work;
  // The splits are cut from the work file as it stands on disk, read back after writing, so they
  // match the file that is served.
  if (!ReadWholeFile(speed_dial, work).ok()) {
    error = speed_dial + " cannot be read back";
    return false;
  }
  std::vector<std::string> splits = SplitSpeedDialFile(work);
  // Each split is saved under the name SpeedDialSplitName gives its index, counting from 0. The
  // first save that fails stops the loop with SaveFileReplacing's error, and the splits saved
  // before it stay.
  for (size_t i = 0; i < splits.size(); ++i) {
    if (!SaveFileReplacing(FileIn(folder, SpeedDialSplitName(static_cast<int>(i))), splits[i],
                           error)) {
      return false;
    }
  }
  if (!ReadWholeFile(extensions, work).ok()) {
    error = extensions + " cannot be read back";
    return false;
  }
  return SaveFileReplacing(FileIn(folder, kExtensionSplitName),
                           SplitExtensionFile(work, kSplitCommaMode), error);
}

// ApplyReceivedFiles takes the button files with the data-set files (their place in the reading
// list), so they need no second pass.
Status RunMainUnitRead(ToolState& state, CTCPFileTransfer& transfer, const std::string& folder) {
  transfer.set_base_folder(folder);
  if (Status read = transfer.ReadMainUnit(); !read.ok()) return read;
  ReadingProgress progress{"", 0};
  ReadingOutcome outcome = ApplyReceivedFiles(state, transfer.received_files(), progress);
  // An incomplete load is reported through the transfer's notification as well as returned with
  // the loader's own error.
  if (!outcome.completed) {
    transfer.Notify(texts::kReceivedFileLoadFailed);
    return Status::Failure(outcome.error);
  }
  if (outcome.sections == 0) {
    // A unit that answered every file with no settings in it: taking that as a reading would
    // save the factory state as what the unit holds.
    transfer.Notify(texts::kReceivedFileLoadFailed);
    return Status::Failure("the main unit's files hold no settings at all: nothing was read");
  }
  return Status::Ok();
}

Status MakeMainUnitWriteFiles(ToolState& state, const std::string& folder) {
  std::string error;
  if (!MakePhoneBookTransferFiles(state, folder, error)) {
    return Status::Failure("the phone-book files of the writing were not made: " + error);
  }
  // MakeDataSetFiles returns the files it could not make. They are joined into one failure, for
  // example "data-set file not made: A; B".
  std::vector<std::string> not_made = MakeDataSetFiles(state, folder);
  if (!not_made.empty()) {
    std::string why;
    for (const std::string& one : not_made) why += (why.empty() ? "" : "; ") + one;
    return Status::Failure("data-set file not made: " + why);
  }
  return Status::Ok();
}

Status ServeMainUnitWrite(ToolState& state, CTCPFileTransfer& transfer, const std::string& folder) {
  transfer.set_base_folder(folder);
  // The callback runs for each file the unit asks for. Only kNandemoSendName writes the button
  // files, and every other name passes. It is cleared after the write because it holds a reference
  // to `state`.
  transfer.set_prepare_served([&state, folder](const std::string& name, std::string& why) {
    return name != kNandemoSendName || WriteLinkButtonFiles(state, folder, why);
  });
  Status result = transfer.WriteMainUnit();
  transfer.set_prepare_served(nullptr);
  return result;
}

Status RunMainUnitWrite(ToolState& state, CTCPFileTransfer& transfer, const std::string& folder) {
  // Every file is made before anything is served, so a failure while making them means nothing is
  // served.
  if (Status made = MakeMainUnitWriteFiles(state, folder); !made.ok()) return made;
  return ServeMainUnitWrite(state, transfer, folder);
}

namespace {

// The received lists become the phone-book work files of `folder`, each behind the USER record.
Status SaveReceivedPhoneBooks(ToolState& state, CTCPFileTransfer& transfer,
                              const std::string& folder) {
  // Both lists take the same steps. The first list that cannot be read or saved stops the loop
  // with a notification, and the other list is left unconverted.
  for (std::string_view name : {kSpeedDialReceivedName, kExtensionReceivedName}) {
    std::string text;
    if (!ReadWholeFile(transfer.received_file(name), text).ok()) {
      transfer.Notify(texts::kReceivedFileCreateFailed);
      return Status::Failure("the received " + std::string(name) + " cannot be read back");
    }
    // The USER record is built from the stored user information and the local time, and it is
    // written ahead of the converted list.
    std::string record = MakeUserRecord(state.data().defaults.user_information, LocalNow());
    std::string work = name == kSpeedDialReceivedName
                           ? ConvertReceivedSpeedDial(text, kReceivedSpeedDialMode)
                           : ConvertReceivedExtensions(text, kReceivedExtensionMode);
    std::string error;
    if (!SaveFileReplacing(FileIn(folder, name), record + work, error)) {
      transfer.Notify(texts::kReceivedFileCreateFailed);
      return Status::Failure(error);
    }
  }
  return Status::Ok();
}

}  // namespace

Status RunPhoneBookRead(ToolState& state, CTCPFileTransfer& transfer, const std::string& folder) {
  transfer.set_base_folder(folder);
  if (Status read = transfer.ReadPhoneBook(); !read.ok()) return read;
  if (Status saved = SaveReceivedPhoneBooks(state, transfer, folder); !saved.ok()) return saved;
  for (auto [kind, name] : {std::pair{PhoneBookKind::kSpeedDial, kSpeedDialReceivedName},
                            std::pair{PhoneBookKind::kExtensions, kExtensionReceivedName}}) {
    // Loading each work file puts it into SystemData. The failure names the file and adds the
    // loader's message after ": " when it has one.
    if (Status loaded = ReadPhoneBookWorkFile(state, kind, FileIn(folder, name)); !loaded.ok()) {
      return Status::Failure(FileIn(folder, name) + " cannot be read back" +
                             (loaded.message().empty() ? "" : ": " + loaded.message()));
    }
  }
  // The snapshot is taken only once both books have loaded.
  SnapshotPhoneBook(state.data(), 0);
  return Status::Ok();
}

Status RunPhoneBookWrite(ToolState& state, CTCPFileTransfer& transfer, const std::string& folder,
                         const PhoneBookWriteSelection& selection) {
  // An empty selection is refused before any file is made.
  if (PhoneBookWriteList(selection).empty()) {
    transfer.Notify(texts::kNothingToWrite);
    return Status::Failure("no range of the phone book is selected: nothing to write");
  }
  std::string error;
  if (!MakePhoneBookTransferFiles(state, folder, error)) {
    return Status::Failure("the phone-book files of the writing were not made: " + error);
  }
  transfer.set_base_folder(folder);
  return transfer.WritePhoneBook(selection);
}

}  // namespace z7
