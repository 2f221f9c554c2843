#include "link/tcp_file_transfer.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/user_information.h"
#include "datafiles/dataset_reader.h"
#include "datafiles/phone_book_split.h"
#include "link/link_timing.h"
#include "platform/file_read.h"
#include "platform/file_write.h"
#include "platform/text.h"
#include "platform/timeouts.h"
#include "platform/xml_access.h"
#include "texts.h"

namespace z7 {

namespace {

namespace fs = std::filesystem;
using namespace link_timing;

constexpr int kMostHeaderLines = 64;  // a head with more lines is not a head of this link
constexpr int kProgressDone = 100;
constexpr int kProgressOpened = 5;
constexpr int kProgressFiles = 95;      // the share of the files, divided among them
constexpr int kUnknownRange = INT_MAX;  // the range of a stage whose size is not known yet
constexpr int kStepEvery = 10;          // receives per progress step
constexpr int kStatusUnauthorized = 401;
constexpr int kStatusBusy = 404;
constexpr char kWorkFolderName[] = "Z7";
constexpr char kWorkFileSuffix[] = ".tmp";
// How the speed-dial and extension lists of a reading are converted into work files.
constexpr int kReceivedSpeedDialMode = 1;
constexpr int kReceivedExtensionMode = 0;

// What the unit sent, quoted in a detail: its first bytes, each unprintable one as \xNN.
constexpr size_t kQuotedBytes = 80;
std::string Printable(std::string_view text) { return PrintableBytes(text, kQuotedBytes); }

}  // namespace

CTCPFileTransfer::CTCPFileTransfer(ToolState& state) : state_(state) {}

void CTCPFileTransfer::set_base_folder(const std::string& folder) {
  base_folder_ = folder;
  if (!base_folder_.empty() && base_folder_.back() == '/') base_folder_.pop_back();
}

std::string CTCPFileTransfer::work_folder() const {
  return (fs::path(base_folder_.empty() ? "." : base_folder_) / kWorkFolderName).string();
}

void CTCPFileTransfer::Message(std::string_view cp932) {
  if (report_) report_(cp932);
}

void CTCPFileTransfer::Detail(const std::string& text) {
  if (report_) report_(text);
}

void CTCPFileTransfer::PostProgress(ProgressMessage message, int value) {
  state_.progress().Post(texts::kLinkProgressTitle, message, value);
}

void CTCPFileTransfer::PostProgressRange(int from, int to, int range) {
  PostProgress(ProgressMessage::kStart, from);
  PostProgress(ProgressMessage::kEnd, to);
  PostProgress(ProgressMessage::kRange, range);
}

void CTCPFileTransfer::Pause(std::chrono::milliseconds pause) {
  state_.progress().Pump();
  state_.pacing().Pause(pause);
}

// A new file in the work folder holding `bytes`; empty when it cannot be made.
std::string CTCPFileTransfer::NewWorkFile(std::string_view bytes) {
  std::error_code error;
  fs::create_directories(work_folder(), error);
  std::string pattern = (fs::path(work_folder()) / ("XXXXXX" + std::string(kWorkFileSuffix)));
  int fd = mkstemps(pattern.data(), static_cast<int>(sizeof kWorkFileSuffix - 1));
  if (fd < 0) return "";
  run_files_.push_back(pattern);
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t done = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (done <= 0) break;
    written += static_cast<size_t>(done);
  }
  bool complete = ::close(fd) == 0 && written == bytes.size();
  return complete ? pattern : "";
}

void CTCPFileTransfer::DiscardRunFiles() {
  std::error_code error;
  for (const std::string& path : run_files_) fs::remove(path, error);
  run_files_.clear();
}

void CTCPFileTransfer::CloseAll() {
  served_socket_.Close();
  unit_socket_.Close();
  listen_socket_.Close();
  served_connected_ = false;
  key_material_.fill(0);
  link_state_ = LinkState::kIdle;
}

bool CTCPFileTransfer::OpenUnitConnection() {
  std::string error;
  if (!unit_socket_.Connect(unit_host_, unit_port_, ScaledTimeout(kConnect), error)) {
    Message(texts::kConnectFailed);
    Detail("cannot connect to the main unit: " + error);
    return false;
  }
  local_address_ = unit_socket_.LocalAddress();
  unit_address_ = unit_socket_.PeerAddress();
  return true;
}

bool CTCPFileTransfer::OpenListener() {
  std::string error;
  if (!listen_socket_.Listen(local_address_, listen_port_, kListenBacklog, error)) {
    if (error.rfind("listen", 0) == 0) {
      Message(texts::kListenFailed);
    } else {
      Message(std::string(texts::kBindFailed) + std::to_string(listen_socket_.error_code()));
    }
    Detail("cannot take the call-back port: " + error);
    return false;
  }
  return true;
}

bool CTCPFileTransfer::ReadHeaders(SocketHandle& socket, LinkState names) {
  for (int count = 0;; ++count) {
    if (count == kMostHeaderLines) {
      Detail("more than " + std::to_string(kMostHeaderLines) + " header lines in one head");
      return false;
    }
    std::string line;
    IoResult result = socket.ReceiveLine(line, ScaledTimeout(kHeaderLine));
    if (result == IoResult::kTimedOut) {
      Message(texts::kLinkTimedOut);
      Detail("a header line did not arrive in time");
      return false;
    }
    if (result != IoResult::kOk || line.empty()) return true;
    ParseHeaderLine(line, names, headers_);
    if (headers_.keep_alive) socket.SetKeepAlive();
  }
}

bool CTCPFileTransfer::ReadResponseHead(SocketHandle& socket,
                                        std::chrono::milliseconds status_timeout,
                                        const std::string& what) {
  std::string line;
  IoResult result = socket.ReceiveLine(line, ScaledTimeout(status_timeout));
  if (result == IoResult::kTimedOut) {
    Message(texts::kLinkTimedOut);
    Detail("no answer to the request for " + what + " in time");
    return false;
  }
  if (result != IoResult::kOk) {
    Message(texts::kDataReceiveFailed);
    Detail("the main unit closed the connection instead of answering the request for " + what);
    return false;
  }
  if (!ReadStatusLine(line, status_code_)) {
    Message(texts::kDataReceiveFailed);
    Detail("the answer to " + what + " does not begin with a status line: '" + Printable(line) +
           "'");
    return false;
  }
  headers_ = CHttpData{};
  if (!ReadHeaders(socket, link_state_)) return false;
  if (headers_.content_length == kBadContentLength) {
    Message(texts::kDataReceiveFailed);
    Detail("the answer to " + what + " has a Content-Length the link does not accept: '" +
           Printable(headers_.content_length_text) + "'");
    return false;
  }
  return true;
}

bool CTCPFileTransfer::ExchangeConnectionXml() {
  std::string head = BuildRequest(RequestKind::kConnection, "", unit_host_, password_,
                                  KeyMaterialHex(key_material_));
  unit_socket_.set_cipher_mode(CipherMode::kReceiveOnly);
  bool sent = unit_socket_.SendAll(head + "\r\n");
  unit_socket_.set_cipher_mode(CipherMode::kBoth);
  if (!sent) {
    Message(texts::kSendIncomplete);
    Detail("the request for connection.xml did not go out whole");
    return false;
  }
  std::string line;
  IoResult result = unit_socket_.ReceiveLine(line, ScaledTimeout(kStatusLine));
  if (result != IoResult::kOk) {
    Message(result == IoResult::kTimedOut ? texts::kLinkTimedOut : texts::kUnitDataReceiveFailed);
    Detail("no answer to the request for connection.xml");
    return false;
  }
  if (!ReadStatusLine(line, status_code_)) {
    Message(texts::kDeviceTypeError);
    Detail("the answer to connection.xml is not a status line: '" + Printable(line) + "'");
    return false;
  }
  headers_ = CHttpData{};
  if (!ReadHeaders(unit_socket_, LinkState::kOpening)) return false;
  if (StatusClass(status_code_) != 2) {
    Message(status_code_ == kStatusBusy ? texts::kUnitBusy : texts::kDataReceiveFailed);
    Detail("the main unit answered connection.xml with status " + std::to_string(status_code_));
    unit_socket_.Close();
    return false;
  }
  std::string body;
  if (static_cast<unsigned long long>(headers_.content_length) > kLargestXmlFile &&
      headers_.content_length > 0) {
    Message(texts::kUnitDataReceiveFailed);
    Detail("connection.xml announces " + std::to_string(headers_.content_length) +
           " bytes; not received");
    return false;
  }
  if (headers_.content_length >= 0) {
    body.resize(static_cast<size_t>(headers_.content_length));
    size_t received = 0;
    IoResult got =
        unit_socket_.ReceiveExact(body.data(), body.size(), ScaledTimeout(kStatusLine), received);
    if (got != IoResult::kOk) {
      if (got == IoResult::kTimedOut) Message(texts::kLinkTimedOut);
      Detail("connection.xml ended after " + std::to_string(received) + " of " +
             std::to_string(body.size()) + " bytes");
      return false;
    }
  } else if (headers_.content_length == kBadContentLength) {
    Detail("connection.xml came with a Content-Length the link does not accept: '" +
           Printable(headers_.content_length_text) + "'");
    return false;
  } else {
    for (;;) {
      IoResult got = unit_socket_.ReceiveLine(line, ScaledTimeout(kBodyLine));
      if (got == IoResult::kTimedOut) {
        Message(texts::kLinkTimedOut);
        Detail("connection.xml stopped in the middle");
        return false;
      }
      if (got != IoResult::kOk || line.empty()) break;
      body += line;
      if (body.size() > static_cast<size_t>(kMostBodyBytes)) {
        Detail("connection.xml is longer than any the link accepts");
        return false;
      }
      if (line.rfind("</root>", 0) == 0) break;
    }
  }
  if (body.empty()) {
    Detail("connection.xml came empty");
    return false;
  }
  std::string error;
  if (!ParseConnectionXml(body, identity_, error)) {
    Message(texts::kReceivedFileLoadFailed);
    Detail(error);
    return false;
  }
  return true;
}

bool CTCPFileTransfer::AcceptCallBack() {
  auto deadline = std::chrono::steady_clock::now() + ScaledTimeout(kCallBack);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    SocketHandle caller;
    if (left.count() <= 0 || listen_socket_.Accept(left, caller) != IoResult::kOk) {
      Message(texts::kCallBackFailed);
      Detail("the main unit did not call back on " + local_address_ + ":" +
             std::to_string(listen_port_));
      return false;
    }
    if (caller.PeerAddress() == unit_address_) {
      served_socket_ = std::move(caller);
      break;
    }
    Detail("a call-back from " + caller.PeerAddress() + " was refused: only the main unit " +
           unit_address_ + " may call back");
  }
  served_socket_.AttachCipher(
      CipherHandle::Open(key_material_, LinkConnection::kCallBack, LinkSide::kTool));
  served_connected_ = true;
  return true;
}

bool CTCPFileTransfer::ReadRequest(RequestLine& request) {
  std::string line;
  IoResult result = served_socket_.ReceiveLine(line, ScaledTimeout(kRequest));
  if (result != IoResult::kOk) {
    if (result == IoResult::kTimedOut) Message(texts::kLinkTimedOut);
    Detail(result == IoResult::kTimedOut ? "the main unit stopped asking for files"
                                         : "the main unit closed the call-back connection");
    return false;
  }
  if (!ParseRequestLine(line, request)) {
    Detail("the main unit sent something other than a request: '" + Printable(line) + "'");
    return false;
  }
  headers_ = CHttpData{};
  return ReadHeaders(served_socket_, link_state_);
}

bool CTCPFileTransfer::SendHead(int status) {
  return served_socket_.SendAll(BuildResponseHead(status, link_state_, headers_.content_length));
}

bool CTCPFileTransfer::ServeRequest(Direction direction) {
  (void)direction;
  if (!served_connected_ && !AcceptCallBack()) return false;
  RequestLine request;
  if (!ReadRequest(request)) return false;
  // The main unit asks first without credentials and repeats the request with them; a request
  // that carries them at once is answered at once.
  if (headers_.authorization.empty()) {
    headers_.content_length = kNoContentLength;
    if (!SendHead(kStatusUnauthorized) || !ReadRequest(request)) return false;
  }
  if (!CheckAuthorization(headers_.authorization, identity_.password)) {
    SendHead(kStatusUnauthorized);
    Detail("the main unit's credentials do not match its password");
    return false;
  }
  if (request.method != RequestMethod::kGet) {
    SendHead(501);
    Detail("the main unit sent a request other than GET");
    return false;
  }
  std::string name = request.path;
  if (!name.empty() && name.front() == '\\') name.erase(0, 1);
  name = LowerAscii(name);
  auto refuse = [&](int status, const std::string& why) {
    headers_.content_length = kNoContentLength;
    SendHead(status);
    Detail("the main unit asked for '" + Printable(name) + "': " + why);
    return false;
  };
  std::string body;
  if (name == kFileListName) {
    body = file_list_xml_;
  } else {
    if (!IsServableName(name)) return refuse(404, "not a file the tool hands out");
    if (prepare_served_) {
      std::string error;
      if (!prepare_served_(name, error)) return refuse(404, error);
    }
    std::string path = base_folder_ + "/" + name;
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return refuse(404, "there is no " + path);
    if (link_state_ != LinkState::kTransferring) {
      return refuse(403, "asked before file_list.xml");
    }
    if (!ReadWholeFile(path, body).ok()) return refuse(403, path + " cannot be read");
    PostProgressRange(progress_pos_, progress_pos_ + progress_step_,
                      static_cast<int>(std::min<size_t>(body.size(), INT_MAX)));
  }
  Pause(kBeforeServedHead);
  headers_.content_length = static_cast<long long>(body.size());
  if (!SendHead(200)) {
    Detail("the head of " + name + " did not go out whole");
    return false;
  }
  for (int tick = 0; tick < kAroundServedBodyTicks; ++tick) Pause(kAroundServedBodyTick);
  int pieces = 0;
  bool sent = served_socket_.SendAll(body, [&](size_t total) {
    if (pieces++ > 0) PostProgress(ProgressMessage::kStep, static_cast<int>(total));
  });
  if (!sent) {
    Detail(name + " did not go out whole");
    return false;
  }
  auto listed = std::find(file_list_.begin(), file_list_.end(), name);
  if (listed != file_list_.end()) file_list_.erase(listed);
  if (file_done_ && name != kFileListName) file_done_(name, true, body.size());
  for (int tick = 0; tick < kAroundServedBodyTicks; ++tick) Pause(kAroundServedBodyTick);
  return true;
}

bool CTCPFileTransfer::FetchNextFile() {
  std::string name = file_list_.front();
  current_file_ = name;
  auto send = [&](RequestKind kind) {
    if (served_socket_.SendAll(BuildRequest(kind, name, unit_host_, password_, "") + "\r\n")) {
      return true;
    }
    Message(texts::kSendIncomplete);
    Detail("the request for " + name + " did not go out whole");
    return false;
  };
  if (!send(RequestKind::kFile)) return false;
  if (!ReadResponseHead(served_socket_, kFileStatus, name)) return false;
  if (StatusClass(status_code_) != 2 && status_code_ != kStatusUnauthorized) {
    Detail("the main unit answered " + std::to_string(status_code_) + " to the request for " +
           name);
    return false;
  }
  // Whatever body the first answer carries is read and dropped, so the next status line is read
  // where it starts.
  if (static_cast<unsigned long long>(headers_.content_length) > kLargestXmlFile &&
      headers_.content_length > 0) {
    Message(texts::kDataReceiveFailed);
    Detail("the first answer for " + name + " announces " +
           std::to_string(headers_.content_length) + " bytes; not received");
    return false;
  }
  if (headers_.content_length > 0) {
    std::string dropped(static_cast<size_t>(headers_.content_length), '\0');
    size_t received = 0;
    auto deadline =
        std::chrono::steady_clock::now() + ScaledTimeout(FileBodyDeadline(dropped.size()));
    if (served_socket_.ReceiveExact(dropped.data(), dropped.size(), ScaledTimeout(kFileBody),
                                    deadline, received) != IoResult::kOk) {
      Detail("the first answer for " + name + " ended inside its body");
      return false;
    }
  }
  Pause(kBetweenRequests);
  if (!send(RequestKind::kAuthorizedFile)) return false;
  if (!ReadResponseHead(served_socket_, kFileStatus, name)) return false;
  if (StatusClass(status_code_) != 2) {
    Detail("the main unit answered " + std::to_string(status_code_) + " to the request for " +
           name);
    return false;
  }
  if (headers_.content_length < 0) {
    Message(texts::kDataReceiveFailed);
    Detail(name + " came without a Content-Length");
    return false;
  }
  if (static_cast<unsigned long long>(headers_.content_length) > kLargestXmlFile) {
    Message(texts::kDataReceiveFailed);
    Detail(name + " announces " + std::to_string(headers_.content_length) +
           " bytes, more than any file of the unit (at most " + std::to_string(kLargestXmlFile) +
           "); not received");
    return false;
  }
  for (int tick = 0; tick < kBeforeBodyTicks; ++tick) Pause(kBeforeBodyTick);
  PostProgressRange(progress_pos_, progress_pos_ + progress_step_,
                    static_cast<int>(headers_.content_length));
  Pause(kBeforeBlock);
  std::string body(static_cast<size_t>(headers_.content_length), '\0');
  size_t received = 0;
  int receives = 0;
  std::chrono::milliseconds allowed = ScaledTimeout(FileBodyDeadline(body.size()));
  auto deadline = std::chrono::steady_clock::now() + allowed;
  IoResult got = served_socket_.ReceiveExact(
      body.data(), body.size(), ScaledTimeout(kFileBody), deadline, received, [&](size_t total) {
        if (++receives % kStepEvery == 0) {
          PostProgress(ProgressMessage::kStep, static_cast<int>(total));
        }
      });
  if (got != IoResult::kOk) {
    Message(got == IoResult::kTimedOut ? texts::kLinkTimedOut : texts::kDataReceiveFailed);
    if (got == IoResult::kTimedOut && std::chrono::steady_clock::now() >= deadline) {
      Detail(name + " did not come whole within " + std::to_string(allowed.count() / 1000) +
             " s: " + std::to_string(received) + " of " + std::to_string(body.size()) +
             " bytes arrived");
    } else {
      Detail(name + " ended after " + std::to_string(received) + " of " +
             std::to_string(body.size()) + " bytes");
    }
    return false;
  }
  std::string text = CrBeforeBareLf(body);  // the readers expect CR LF line ends
  bool phone_book = name == kSpeedDialReceivedName || name == kExtensionReceivedName;
  if (!phone_book) {
    CXMLAccess document;
    if (!document.LoadBytes(text, name).ok()) {
      Message(texts::kReceivedFileLoadFailed);
      Detail(document.error());
      return false;
    }
  }
  std::string path = NewWorkFile(text);
  if (path.empty()) {
    Message(texts::kReceivedFileCreateFailed);
    Detail("cannot write into " + work_folder());
    return false;
  }
  const std::vector<std::string>& read_list = MainUnitReadList();
  auto index = std::find(read_list.begin(), read_list.end(), name);
  if (index != read_list.end() && received_files_.size() == read_list.size()) {
    received_files_[static_cast<size_t>(index - read_list.begin())] = path;
  }
  if (phone_book) {
    std::string record = MakeUserRecord(state_.data().defaults.user_information, LocalNow());
    std::string work = name == kSpeedDialReceivedName
                           ? ConvertReceivedSpeedDial(text, kReceivedSpeedDialMode)
                           : ConvertReceivedExtensions(text, kReceivedExtensionMode);
    phone_book_files_.emplace_back(base_folder_ + "/" + name, record + work);
  }
  file_list_.erase(file_list_.begin());
  if (file_done_) file_done_(name, false, body.size());
  return true;
}

int CTCPFileTransfer::TransferRun(Direction direction) {
  identity_ = UnitIdentity{};
  run_files_.clear();
  phone_book_files_.clear();
  int result = Run(direction);
  if (result != 0) DiscardRunFiles();
  TOLK_KeyDestroy(unit_socket_.cipher());
  CloseAll();
  return result;
}

int CTCPFileTransfer::Run(Direction direction) {
  link_state_ = LinkState::kOpening;
  PostProgress(ProgressMessage::kSet, 0);
  progress_step_ = kProgressOpened;
  progress_pos_ = 0;
  if (!OpenUnitConnection() || !OpenListener()) return -1;
  file_list_xml_ = MakeFileListXml(direction, file_list_,
                                   direction == Direction::kRead ? unit_host_ : local_address_);
  if (!TOLK_KeyCreate(key_material_)) {
    Detail("no random bytes for the key material");
    return -1;
  }
  unit_socket_.AttachCipher(
      CipherHandle::Open(key_material_, LinkConnection::kUnit, LinkSide::kTool));
  if (!ExchangeConnectionXml()) return -1;
  if (identity_.device_type.compare(0, kDeviceTypePrefix.size(), kDeviceTypePrefix) != 0) {
    Message(texts::kDeviceTypeError);
    Detail("the main unit's device type '" + Printable(identity_.device_type) +
           "' is not one this tool talks to");
    return -1;
  }
  if (password_ != identity_.password) {
    Message(texts::kPasswordError);
    return -1;
  }
  link_state_ = LinkState::kAuthenticated;
  served_connected_ = false;
  PostProgress(ProgressMessage::kSet, kProgressOpened);
  progress_step_ = kProgressFiles / std::max(file_count_, 1);
  progress_pos_ = kProgressOpened;
  PostProgressRange(kProgressOpened, kProgressOpened + progress_step_, kUnknownRange);
  if (!ServeRequest(direction)) return -1;
  if (direction == Direction::kWrite) return FinishWriting();
  link_state_ = LinkState::kTransferring;
  int p = progress_pos_;
  while (!file_list_.empty()) {
    PostProgress(ProgressMessage::kSet, p);
    progress_pos_ = p;
    p += progress_step_;
    PostProgressRange(progress_pos_, progress_pos_ + progress_step_, kUnknownRange);
    state_.progress().Pump();
    if (!FetchNextFile()) return -1;
  }
  if (!FinishReading()) return -1;
  PostProgress(ProgressMessage::kSet, kProgressDone);
  for (int tick = 0; tick < kReadEndTicks; ++tick) Pause(kReadEndTick);
  return 0;
}

int CTCPFileTransfer::FinishWriting() {
  int p = progress_pos_;
  for (;;) {
    link_state_ = LinkState::kTransferring;
    PostProgress(ProgressMessage::kSet, p);
    progress_pos_ = p;
    p += progress_step_;
    PostProgressRange(progress_pos_, progress_pos_ + progress_step_, kUnknownRange);
    if (file_list_.empty()) break;
    if (!ServeRequest(Direction::kWrite)) return -1;
  }
  PostProgress(ProgressMessage::kSet, kProgressDone);
  for (int tick = 0; tick < kBeforeBodyTicks; ++tick) state_.progress().Pump();
  Pause(kWriteEnd);
  return 0;
}

// Everything has arrived: the phone-book work files take their place, the files of a reading
// before this one are dropped and the received configuration is applied.
bool CTCPFileTransfer::FinishReading() {
  for (const auto& [path, bytes] : phone_book_files_) {
    std::string error;
    if (!SaveFileReplacing(path, bytes, error)) {
      Message(texts::kReceivedFileCreateFailed);
      Detail(error);
      return false;
    }
  }
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(work_folder(), error)) {
    std::string path = entry.path().string();
    if (entry.path().extension() == kWorkFileSuffix &&
        std::find(run_files_.begin(), run_files_.end(), path) == run_files_.end()) {
      fs::remove(entry.path(), error);
    }
  }
  return true;
}

int CTCPFileTransfer::ReadMainUnit() {
  file_list_ = MainUnitReadList();
  file_count_ = kMainUnitReadSteps;
  received_files_.assign(MainUnitReadList().size(), "");
  int result = TransferRun(Direction::kRead);
  if (result != 0) return result;
  ReadingProgress progress{"", 0};
  ReadingOutcome outcome = ApplyReceivedFiles(state_, received_files_, progress);
  if (!outcome.completed) {
    Message(texts::kReceivedFileLoadFailed);
    Detail(outcome.error);
    return -1;
  }
  if (outcome.sections == 0) {
    // A unit that answered every file with no settings in it: taking that as a reading would
    // save the factory state as what the unit holds.
    Message(texts::kReceivedFileLoadFailed);
    Detail("the main unit's files hold no settings at all: nothing was read");
    return -1;
  }
  if (apply_buttons_) {
    std::string error;
    const std::vector<std::string>& names = MainUnitReadList();
    auto at = [&](std::string_view name) {
      return received_files_[static_cast<size_t>(std::find(names.begin(), names.end(), name) -
                                                 names.begin())];
    };
    if (!apply_buttons_(at("one-touch.txt"), at("nandemo.txt"), error)) {
      Detail("button settings not applied: " + error);
    }
  }
  return 0;
}

int CTCPFileTransfer::ReadPhoneBook() {
  file_list_ = PhoneBookReadList();
  file_count_ = static_cast<int>(file_list_.size());
  received_files_.clear();
  return TransferRun(Direction::kRead);
}

int CTCPFileTransfer::WriteMainUnit() {
  file_list_ = MainUnitWriteList();
  file_count_ = static_cast<int>(file_list_.size());
  return TransferRun(Direction::kWrite);
}

int CTCPFileTransfer::WritePhoneBook(const PhoneBookWriteSelection& selection) {
  file_list_ = PhoneBookWriteList(selection);
  if (file_list_.empty()) {
    Message(texts::kNothingToWrite);
    return -1;
  }
  file_count_ = static_cast<int>(file_list_.size());
  return TransferRun(Direction::kWrite);
}

}  // namespace z7
