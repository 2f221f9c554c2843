/*
 * Runs one link session with the main unit and keeps its progress, work files and sockets. The
 * four public Read/Write methods set file_list_ and file_count_, then call TransferRun.
 * TransferRun resets the per-run state, calls Run, removes this run's work files if Run failed,
 * destroys the unit cipher and closes everything. Run opens the connection and the call-back port,
 * exchanges connection.xml, checks the unit's identity and serves the first request. A reading
 * then fetches until file_list_ is empty, and a writing serves requests until it is. Progress
 * gives 5 to the opening and splits 95 among the files.
 */
#include "link/tcp_file_transfer.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>

#include "link/link_timing.h"
#include "link/transfer_details.h"
#include "platform/timeouts.h"
#include "texts.h"

namespace z7 {

namespace {

namespace fs = std::filesystem;
using namespace link_timing;

constexpr int kProgressDone = 100;
constexpr int kProgressOpened = 5;
constexpr int kProgressFiles = 95;      // the share of the files, divided among them
constexpr int kUnknownRange = INT_MAX;  // the range of a stage whose size is not known yet
constexpr char kWorkFolderName[] = "Z7";
constexpr char kWorkFileSuffix[] = ".tmp";

}  // namespace

CTCPFileTransfer::CTCPFileTransfer(Pacing& pacing, ProgressRegistry& progress)
    : pacing_(pacing), progress_(progress) {}

void CTCPFileTransfer::set_base_folder(const std::string& folder) {
  base_folder_ = folder;
  // Only one slash is dropped, so "/" becomes empty and work_folder() then falls back to "./Z7".
  if (!base_folder_.empty() && base_folder_.back() == '/') base_folder_.pop_back();
}

// With no base folder this is "./Z7". NewWorkFile and FinishReading both rebuild the path from
// here, so their paths match.
std::string CTCPFileTransfer::work_folder() const {
  return (fs::path(base_folder_.empty() ? "." : base_folder_) / kWorkFolderName).string();
}

// Message and Detail both go to the same callback, and nothing happens when no callback is set.
void CTCPFileTransfer::Message(std::string_view cp932) {
  if (report_) report_(cp932);
}

void CTCPFileTransfer::Detail(const std::string& text) {
  if (report_) report_(text);
}

void CTCPFileTransfer::PostProgress(ProgressMessage message, int value) {
  progress_.Post(texts::kLinkProgressTitle, message, value);
}

// Posts the slot's start, then its end, then its range, in that order.
void CTCPFileTransfer::PostProgressRange(int from, int to, int range) {
  PostProgress(ProgressMessage::kStart, from);
  PostProgress(ProgressMessage::kEnd, to);
  PostProgress(ProgressMessage::kRange, range);
}

// Pumps the progress registry before the pause, so the progress posted so far goes through first.
void CTCPFileTransfer::Pause(std::chrono::milliseconds pause) {
  progress_.Pump();
  pacing_.Pause(pause);
}

// A new file in the work folder holding `bytes`; empty when it cannot be made.
std::string CTCPFileTransfer::NewWorkFile(std::string_view bytes) {
  std::error_code error;
  // The error is only collected: if the folder cannot be made, mkstemps fails below and the result
  // is empty.
  fs::create_directories(work_folder(), error);
  std::string pattern = (fs::path(work_folder()) / ("XXXXXX" + std::string(kWorkFileSuffix)));
  // The suffix length is sizeof minus the terminator, 4 for ".tmp". So mkstemps replaces only the
  // six X's before it, and the file keeps its ".tmp" extension.
  int fd = mkstemps(pattern.data(), static_cast<int>(sizeof kWorkFileSuffix - 1));
  if (fd < 0) return "";
  // The file is recorded as soon as it exists, before any byte is written.
  run_files_.push_back(pattern);
  size_t written = 0;
  // A short write continues from where it stopped. A zero or negative return ends the loop, and
  // the file then counts as incomplete.
  while (written < bytes.size()) {
    ssize_t done = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (done <= 0) break;
    written += static_cast<size_t>(done);
  }
  // Both the close and the byte count must succeed. Either failing returns empty.
  bool complete = ::close(fd) == 0 && written == bytes.size();
  return complete ? pattern : "";
}

void CTCPFileTransfer::DiscardRunFiles() {
  std::error_code error;
  // Removal errors are ignored one by one, so one stuck file does not keep the rest.
  for (const std::string& path : run_files_) fs::remove(path, error);
  run_files_.clear();
}

void CTCPFileTransfer::CloseAll() {
  served_socket_.Close();
  unit_socket_.Close();
  listen_socket_.Close();
  served_connected_ = false;
  // The key material is zeroed on every close, so no run leaves its key in the object.
  key_material_.fill(0);
  link_state_ = LinkState::kIdle;
}

Status CTCPFileTransfer::TransferRun(Direction direction) {
  // Clearing run_files_ first makes DiscardRunFiles and FinishReading see only this run's files.
  identity_ = UnitIdentity{};
  run_files_.clear();
  Status result = Run(direction);
  if (!result.ok()) DiscardRunFiles();
  TOLK_KeyDestroy(unit_socket_.cipher());
  CloseAll();
  return result;
}

Status CTCPFileTransfer::Run(Direction direction) {
  link_state_ = LinkState::kOpening;
  PostProgress(ProgressMessage::kSet, 0);
  progress_step_ = kProgressOpened;
  progress_pos_ = 0;
  if (Status opened = OpenUnitConnection(); !opened.ok()) return opened;
  if (Status listening = OpenListener(); !listening.ok()) return listening;
  // On a reading the list names unit_host_, on a writing local_address_. local_address_ is set by
  // OpenUnitConnection, so this must come after it.
  file_list_xml_ = MakeFileListXml(direction, file_list_,
                                   direction == Direction::kRead ? unit_host_ : local_address_);
  // The key must exist before the cipher is attached and before ExchangeConnectionXml sends it in
  // hex.
  if (!TOLK_KeyCreate(key_material_)) {
    return Status::Failure("no random bytes for the key material");
  }
  unit_socket_.AttachCipher(
      CipherHandle::Open(key_material_, LinkConnection::kUnit, LinkSide::kTool));
  if (Status answered = ExchangeConnectionXml(); !answered.ok()) return answered;
  // compare is nonzero when device_type does not start with the prefix, including when it is
  // shorter than the prefix.
  if (identity_.device_type.compare(0, kDeviceTypePrefix.size(), kDeviceTypePrefix) != 0) {
    Message(texts::kDeviceTypeError);
    return Status::Failure("the main unit's device type '" + Printable(identity_.device_type) +
                           "' is not one this tool talks to");
  }
  if (password_ != identity_.password) {
    Message(texts::kPasswordError);
    return Status::Failure(
        "the main unit's connection.xml names another password than the one given");
  }
  link_state_ = LinkState::kAuthenticated;
  served_connected_ = false;
  PostProgress(ProgressMessage::kSet, kProgressOpened);
  // Worked example: 4 files give 95 / 4 = 23 per slot. std::max keeps a count of 0 from dividing
  // by zero.
  progress_step_ = kProgressFiles / std::max(file_count_, 1);
  progress_pos_ = kProgressOpened;
  PostProgressRange(kProgressOpened, kProgressOpened + progress_step_, kUnknownRange);
  // Both directions serve a first request here. A writing then goes on serving in FinishWriting,
  // and a reading goes on fetching below.
  if (Status served = ServeRequest(direction); !served.ok()) return served;
  if (direction == Direction::kWrite) return FinishWriting();
  link_state_ = LinkState::kTransferring;
  // p is the start of the next slot. progress_pos_ takes it before each fetch.
  int p = progress_pos_;
  while (!file_list_.empty()) {
    PostProgress(ProgressMessage::kSet, p);
    progress_pos_ = p;
    p += progress_step_;
    PostProgressRange(progress_pos_, progress_pos_ + progress_step_, kUnknownRange);
    progress_.Pump();
    if (Status fetched = FetchNextFile(); !fetched.ok()) return fetched;
  }
  FinishReading();
  PostProgress(ProgressMessage::kSet, kProgressDone);
  // Ten 200 ms pauses keep the finished bar up for about 2 s before the run returns.
  for (int tick = 0; tick < kReadEndTicks; ++tick) Pause(kReadEndTick);
  return Status::Ok();
}

Status CTCPFileTransfer::FinishWriting() {
  int p = progress_pos_;
  for (;;) {
    link_state_ = LinkState::kTransferring;
    PostProgress(ProgressMessage::kSet, p);
    progress_pos_ = p;
    p += progress_step_;
    PostProgressRange(progress_pos_, progress_pos_ + progress_step_, kUnknownRange);
    // The slot is posted before the check, so the last pass shows one more slot before the bar
    // jumps to 100.
    if (file_list_.empty()) break;
    if (Status served = ServeRequest(Direction::kWrite); !served.ok()) return served;
  }
  PostProgress(ProgressMessage::kSet, kProgressDone);
  // Ten pumps with no pause between them, then a single kWriteEnd pause of 5 s.
  for (int tick = 0; tick < kBeforeBodyTicks; ++tick) progress_.Pump();
  Pause(kWriteEnd);
  return Status::Ok();
}

// Everything has arrived: the files of a reading before this one are dropped.
void CTCPFileTransfer::FinishReading() {
  std::error_code error;
  // The error form of the iterator makes a missing folder an empty loop. Only ".tmp" files outside
  // run_files_ are removed, so this run's files stay.
  for (const auto& entry : fs::directory_iterator(work_folder(), error)) {
    std::string path = entry.path().string();
    if (entry.path().extension() == kWorkFileSuffix &&
        std::find(run_files_.begin(), run_files_.end(), path) == run_files_.end()) {
      fs::remove(entry.path(), error);
    }
  }
}

Status CTCPFileTransfer::ReadMainUnit() {
  read_list_ = MainUnitReadList();
  file_list_ = read_list_;
  // The count here is a number of progress steps, not the list's length. received_files_ still
  // gets one empty slot per listed file.
  file_count_ = kMainUnitReadSteps;
  received_files_.assign(read_list_.size(), "");
  return TransferRun(Direction::kRead);
}

Status CTCPFileTransfer::ReadPhoneBook() {
  read_list_ = PhoneBookReadList();
  file_list_ = read_list_;
  file_count_ = static_cast<int>(file_list_.size());
  received_files_.assign(read_list_.size(), "");
  return TransferRun(Direction::kRead);
}

std::string CTCPFileTransfer::received_file(std::string_view name) const {
  // A name that is not in the read list, or that was listed but never received, gives an empty
  // string.
  auto index = std::find(read_list_.begin(), read_list_.end(), name);
  if (index == read_list_.end()) return "";
  return received_files_[static_cast<size_t>(index - read_list_.begin())];
}

Status CTCPFileTransfer::WriteMainUnit() {
  file_list_ = MainUnitWriteList();
  file_count_ = static_cast<int>(file_list_.size());
  return TransferRun(Direction::kWrite);
}

Status CTCPFileTransfer::WritePhoneBook(const PhoneBookWriteSelection& selection) {
  file_list_ = PhoneBookWriteList(selection);
  // An empty selection fails before any connection is made, so nothing is opened or closed.
  if (file_list_.empty()) {
    Message(texts::kNothingToWrite);
    return Status::Failure("no range of the phone book is selected: nothing to write");
  }
  file_count_ = static_cast<int>(file_list_.size());
  return TransferRun(Direction::kWrite);
}

}  // namespace z7
