/*
 * Plays the main unit's side of the link protocol over TCP, one connection at a time on the thread
 * that calls Serve. A session reads a plain connection request whose CryptoKey header gives the
 * key, and answers an XML identity under the cipher. It then connects back to the tool, fetches
 * the file list and, by its direction, either serves a reading or fetches every listed file and
 * applies them to the state. A reading serves files built from the state in a temporary folder,
 * each behind Basic credentials. Answer turns the configured numbered fault into a broken reply,
 * with file 0 being connection.xml. The fault and the drift list come from the options and hold
 * across sessions.
 */
#include "unit_simulator.h"

#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "app/link_button_files.h"
#include "app/project_file_kinds.h"
#include "app/tool_state.h"
#include "datafiles/command_string.h"
#include "datafiles/dataset_reader.h"
#include "datafiles/dataset_writer.h"
#include "datafiles/phone_book_file.h"
#include "datafiles/phone_book_split.h"
#include "datafiles/reading_list.h"
#include "datafiles/record_reader.h"
#include "link/http_framing.h"
#include "link/link_files.h"
#include "link/link_timing.h"
#include "platform/file_read.h"
#include "platform/timeouts.h"
#include "platform/xml_access.h"
#include "texts.h"

namespace z7::sim {

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// The poll step for accepts and receives, so a set stop_ is seen within about this time.
constexpr milliseconds kPoll(100);
// A head with this many lines and no blank line is refused.
constexpr int kMostHeaderLines = 64;
// Source addresses for the foreign-caller fault. The second is used when the host already is the
// first, so the call back always comes from an address other than the host.
constexpr char kForeignAddress[] = "127.0.0.254";
constexpr char kOtherForeignAddress[] = "127.0.0.253";
constexpr int kFaultStatus = 500;
// Served for a button file when the button files cannot be written.
constexpr char kEmptyButtonFile[] = "<root>\n</root>\n";

struct FaultName {
  std::string_view name;
  FaultKind kind;
  bool numbered;
};

// numbered tells whether a fault may take a ":N" file number. The others act on the session as a
// whole.
constexpr std::array<FaultName, 12> kFaultNames{{
    {"drop", FaultKind::kDrop, true},
    {"stall-header", FaultKind::kStallHeader, true},
    {"stall-body", FaultKind::kStallBody, true},
    {"drip-body", FaultKind::kDripBody, true},
    {"truncate", FaultKind::kTruncate, true},
    {"no-length", FaultKind::kNoLength, true},
    {"wrong-status", FaultKind::kWrongStatus, true},
    {"wrong-dev-type", FaultKind::kWrongDeviceType, false},
    {"wrong-password", FaultKind::kWrongPassword, false},
    {"no-callback", FaultKind::kNoCallBack, false},
    {"foreign-caller", FaultKind::kForeignCaller, false},
    {"credentials-first", FaultKind::kCredentialsFirst, false},
}};

struct Request {
  std::string method;
  std::string name;
  std::string authorization;  // the header's value as sent
};

// The whole file, or nothing when it cannot be read: the simulator then answers as for an empty
// file, as the main unit does.
std::string ReadWhole(const std::string& path) {
  std::string bytes;
  ReadWholeFile(path, bytes);
  return bytes;
}

// The text between the line holding `open` and `close`.
std::string_view Inner(std::string_view text, std::string_view open, std::string_view close) {
  size_t start = text.find(open);
  if (start == std::string_view::npos) return {};
  start = text.find('\n', start);
  size_t end = text.find(close, start == std::string_view::npos ? 0 : start);
  if (start == std::string_view::npos || end == std::string_view::npos) return {};
  return text.substr(start + 1, end - start - 1);
}

// Reads a head (first line and header lines) within the poll loop; false when the peer closed,
// a line did not come in time or the simulator is stopping.
bool ReadHead(SocketHandle& socket, std::atomic<bool>& stop, milliseconds timeout,
              std::string& first, std::vector<std::string>& lines) {
  // The first line is awaited in short polls up to the whole timeout, so a stop is noticed. Each
  // header line after it gets only the per-line link time-out.
  lines.clear();
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    IoResult result = socket.ReceiveLine(first, kPoll);
    if (result == IoResult::kOk) break;
    if (result != IoResult::kTimedOut || stop || std::chrono::steady_clock::now() > deadline) {
      return false;
    }
  }
  for (int count = 0; count < kMostHeaderLines; ++count) {
    std::string line;
    if (socket.ReceiveLine(line, ScaledTimeout(link_timing::kHeaderLine)) != IoResult::kOk) {
      return false;
    }
    if (line.empty()) return true;
    lines.push_back(line);
  }
  // Running out of lines before a blank one fails the head.
  return false;
}

// Names match without regard to ASCII case, and the first matching line wins. Spaces after the
// colon are dropped, and an absent header and an empty value both give "".
std::string HeaderValue(const std::vector<std::string>& lines, std::string_view name) {
  for (const std::string& line : lines) {
    size_t colon = line.find(':');
    if (colon == std::string::npos || LowerAscii(line.substr(0, colon)) != LowerAscii(name)) {
      continue;
    }
    size_t start = line.find_first_not_of(' ', colon + 1);
    return start == std::string::npos ? "" : line.substr(start);
  }
  return "";
}

// The first line must hold two spaces. The target is lower-cased and one leading slash is dropped,
// so "GET /Files.XML HTTP/1.1" names "files.xml". Only Authorization is taken from the header
// lines.
bool ParseRequest(const std::string& first, const std::vector<std::string>& lines,
                  Request& request) {
  size_t blank = first.find(' ');
  size_t second = first.find(' ', blank == std::string::npos ? 0 : blank + 1);
  if (blank == std::string::npos || second == std::string::npos) return false;
  request.method = first.substr(0, blank);
  request.name = LowerAscii(first.substr(blank + 1, second - blank - 1));
  if (!request.name.empty() && request.name.front() == '/') request.name.erase(0, 1);
  request.authorization = HeaderValue(lines, "Authorization");
  return true;
}

// Waits until the peer gives up (or the simulator stops): a unit that has gone silent.
void Stall(SocketHandle& socket, std::atomic<bool>& stop) {
  std::string line;
  // Anything the peer sends is read and discarded; only a close, a failure or a stop ends the
  // wait.
  while (!stop) {
    IoResult result = socket.ReceiveLine(line, kPoll);
    if (result == IoResult::kClosed || result == IoResult::kFailed) return;
  }
}

// Sends `body` a byte at a time, each after a pause just below the tool's time-out for silence in
// a body, so that only the tool's deadline for the whole body can end it; stops when the peer
// closes, a send fails or the simulator stops.
void Drip(SocketHandle& socket, std::atomic<bool>& stop, std::string_view body) {
  // The pause is nine tenths of the scaled body time-out, so a scaled 1000 ms gives 900 ms between
  // bytes.
  const milliseconds pause = ScaledTimeout(link_timing::kFileBody) * 9 / 10;
  for (char byte : body) {
    auto next = std::chrono::steady_clock::now() + pause;
    // The pause is spent polling for a close, so a peer that gives up ends the drip at once rather
    // than after the whole body.
    while (std::chrono::steady_clock::now() < next) {
      if (stop) return;
      std::string line;
      IoResult result = socket.ReceiveLine(line, kPoll);
      if (result == IoResult::kClosed || result == IoResult::kFailed) return;
    }
    if (!socket.SendAll(std::string_view(&byte, 1))) return;
  }
}

}  // namespace

// The part before the first colon is matched against the table, and without a colon the file
// number is 1. A number needs 1 to 4 digits, so 0 to 9999. "stall-body:3" gives file 3, while
// "no-callback:2" is refused because that fault takes no number. An unknown name gets an error
// listing every known form.
bool ParseFault(std::string_view text, Fault& fault, std::string& error) {
  std::string_view name = text.substr(0, text.find(':'));
  for (const FaultName& known : kFaultNames) {
    if (known.name != name) continue;
    fault = Fault{known.kind, 1};
    if (name.size() == text.size()) return true;
    std::string_view number = text.substr(name.size() + 1);
    if (!known.numbered) {
      error = "--fault " + std::string(name) + " takes no file number";
      return false;
    }
    if (number.empty() || number.size() > 4 ||
        number.find_first_not_of("0123456789") != std::string_view::npos) {
      error = "--fault " + std::string(text) + ": the file number must be 0-9999";
      return false;
    }
    fault.file = std::stoi(std::string(number));
    return true;
  }
  error = "--fault '" + std::string(text) + "' is not a fault; known:";
  for (const FaultName& known : kFaultNames) {
    error += " " + std::string(known.name) + (known.numbered ? "[:N]" : "");
  }
  return false;
}

UnitSimulator::UnitSimulator(ToolState& state, SimulatorOptions options)
    : state_(state), options_(std::move(options)) {
  // The shared state runs without its pauses while the simulator owns it.
  state_.pacing() = Pacing::NoWait();
}

void UnitSimulator::Log(const std::string& text) {
  if (options_.verbose) std::cerr << "z7-unit-sim: " << text << std::endl;
}

bool UnitSimulator::Start(std::string& error) {
  // Binds and listens with a backlog of 4, and fails with the reason in error.
  return listener_.Listen(options_.host, options_.port, 4, error);
}

void UnitSimulator::Serve() {
  while (!stop_) {
    SocketHandle unit;
    // A timed-out accept only rechecks stop_. Sessions run one after another on this thread, so a
    // second caller waits until the current session ends.
    IoResult result = listener_.Accept(kPoll, unit);
    if (result != IoResult::kOk) continue;
    ++sessions_;
    Session(unit);
  }
}

// With no --save path there is nothing to do and the call succeeds. Otherwise the file kind is
// chosen from the path's name.
bool UnitSimulator::SaveState(std::string& error) {
  if (options_.save.empty()) return true;
  const ProjectFileKind* kind = ProjectFileKindOf(options_.save);
  if (kind == nullptr) {
    error = options_.save + ": not a project file this build can save";
    return false;
  }
  return kind->save(state_, options_.save, error);
}

// Returns a copy taken under the lock, because Session replaces the map after each writing.
std::map<std::string, std::string> UnitSimulator::delivered() const {
  std::lock_guard<std::mutex> lock(delivered_mutex_);
  return delivered_;
}

// The fault applies only when its file number equals number, so a file-0 fault breaks the
// connection.xml answer. A drop closes before any byte, wrong-status replaces the status, and
// no-length leaves out the length. Stall-header sends half the head, and the body faults send the
// whole head first. Each fault path returns false, which ends the caller's session or reading
// loop.
bool UnitSimulator::Answer(SocketHandle& socket, int status, std::string_view body, int number) {
  FaultKind fault = options_.fault.file == number ? options_.fault.kind : FaultKind::kNone;
  if (fault == FaultKind::kDrop) {
    Log("dropping the connection at file " + std::to_string(number));
    socket.Close();
    return false;
  }
  if (fault == FaultKind::kWrongStatus) status = kFaultStatus;
  std::string head = "HTTP/1.1 " + std::string(StatusText(status)) +
                     "\r\nServer: z7-unit-sim\r\nConnection: Keep-Alive\r\n";
  if (fault != FaultKind::kNoLength) {
    head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  }
  if (fault == FaultKind::kStallHeader) {
    Log("stalling in the head of file " + std::to_string(number));
    socket.SendAll(head.substr(0, head.size() / 2));
    Stall(socket, stop_);
    return false;
  }
  head += "\r\n";
  if (fault == FaultKind::kDripBody) {
    Log("dripping the body of file " + std::to_string(number) + " a byte at a time");
    if (!socket.SendAll(head)) return false;
    Drip(socket, stop_, body);
    socket.Close();
    return false;
  }
  if (fault == FaultKind::kStallBody || fault == FaultKind::kTruncate) {
    Log("stopping in the body of file " + std::to_string(number));
    // Half the body is sent, rounded down: a 9-byte body sends 4 bytes before stalling or closing.
    socket.SendAll(head + std::string(body.substr(0, body.size() / 2)));
    if (fault == FaultKind::kStallBody) Stall(socket, stop_);
    socket.Close();
    return false;
  }
  return socket.SendAll(head + std::string(body));
}

// With a serve folder, a plain file of that name is sent as it is, and a name holding a slash
// gives "". Otherwise a reading-list row that matches by its first name and has non-zero digits is
// served from the made file. When that file is missing, the row's other files are joined by their
// inner text under one root. Button files and received phone-book files are made from the state,
// and any other name gives "", which ServeOne answers with 404.
std::string UnitSimulator::FileOfReading(const std::string& name) {
  if (!options_.serve_folder.empty()) {
    if (name.find('/') != std::string::npos) return "";  // nothing outside the folder
    fs::path path = fs::path(options_.serve_folder) / name;
    std::error_code error;
    return fs::is_regular_file(path, error) ? ReadWhole(path.string()) : "";
  }
  for (const ReadingListRow& row : kReadingList) {
    if (row.names[0] != name || row.digits == 0) continue;
    std::string path = (fs::path(reading_folder_) / row.names[0]).string();
    if (fs::exists(path)) return ReadWhole(path);
    std::string body;
    for (int i = 1; i < row.name_count; ++i) {
      std::string part = ReadWhole((fs::path(reading_folder_) / row.names[i]).string());
      body += Inner(part, "<root>", "</root>");
    }
    return "<root>\r\n" + body + "</root>\r\n";
  }
  // Both button files are written at each request for either of them.
  if (name == "one-touch.txt" || name == "nandemo.txt") {
    std::string error;
    if (!WriteLinkButtonFiles(state_, reading_folder_, error)) return kEmptyButtonFile;
    return ReadWhole((fs::path(reading_folder_) /
                      (name == "one-touch.txt" ? kOneTouchSendName : kNandemoSendName))
                         .string());
  }
  if (name == kSpeedDialReceivedName || name == kExtensionReceivedName) {
    bool speed_dial = name == kSpeedDialReceivedName;
    std::string work = MakeWorkFile(
        state_, speed_dial ? PhoneBookKind::kSpeedDial : PhoneBookKind::kExtensions, "");
    std::string tag = speed_dial ? "systan" : "naisen";
    std::string file = "<root>\n<" + tag + ">\n";
    std::string_view rows = work;
    // Everything up to the first '\n', the column header, is dropped. Without a line break nothing
    // is removed, because npos + 1 wraps to 0.
    rows.remove_prefix(std::min(rows.size(), rows.find('\n') + 1));  // the column header
    // Rows are split at "\r\n" and written back with the split format's endings: ",\n" after each
    // speed-dial row and a blank line after each extension row. Empty rows are skipped.
    for (size_t at = 0; at < rows.size();) {
      size_t end = rows.find("\r\n", at);
      if (end == std::string_view::npos) end = rows.size();
      std::string_view row = rows.substr(at, end - at);
      if (!row.empty()) file += std::string(row) + (speed_dial ? ",\n" : "\n\n");
      at = end + 2;
    }
    return file + "</" + tag + ">\n</root>\n";
  }
  return "";
}

// A request without Authorization gets a 401, and the repeat is read in its place. A drop fault on
// this file instead answers that first request through Answer, which closes. The decoded header
// value must equal the password. Any false return ends the reading loop.
bool UnitSimulator::ServeOne(SocketHandle& call_back, int number) {
  std::string first;
  std::vector<std::string> lines;
  Request request;
  if (!ReadHead(call_back, stop_, ScaledTimeout(link_timing::kRequest), first, lines) ||
      !ParseRequest(first, lines, request)) {
    return false;
  }
  if (request.authorization.empty()) {
    if (options_.fault.kind == FaultKind::kDrop && options_.fault.file == number) {
      return Answer(call_back, 401, "", number);
    }
    if (!call_back.SendAll("HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n") ||
        !ReadHead(call_back, stop_, ScaledTimeout(link_timing::kRequest), first, lines) ||
        !ParseRequest(first, lines, request)) {
      return false;
    }
  }
  std::string password;
  if (!Base64Decode(request.authorization, password) || password != options_.password) {
    Log("refusing credentials for " + request.name);
    call_back.SendAll("HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n");
    return false;
  }
  std::string body = FileOfReading(request.name);
  Log("serving " + request.name + " (" + std::to_string(body.size()) + " bytes)");
  if (body.empty()) return Answer(call_back, 404, "", number);
  return Answer(call_back, 200, body, number);
}

void UnitSimulator::ServeReading(SocketHandle& call_back) {
  // mkdtemp replaces the trailing X's in place in the string's buffer, so the folder's real name
  // ends up in reading_folder_.
  reading_folder_ = (fs::temp_directory_path() / "z7-unit-sim-XXXXXX").string();
  if (mkdtemp(reading_folder_.data()) == nullptr) {
    Log("no folder for the files of a reading");
    return;
  }
  std::vector<std::string> not_made = MakeDataSetFiles(state_, reading_folder_);
  for (const std::string& why : not_made) Log("data-set file not made: " + why);
  // Files are numbered from 1 in the order they are asked for. The loop ends at the first failed
  // or faulted exchange, which is also how a reading ends when the tool closes the call back.
  for (int number = 1; !stop_ && ServeOne(call_back, number); ++number) {
  }
  std::error_code error;
  // Removal errors are ignored, and the folder is replaced at the next reading.
  fs::remove_all(reading_folder_, error);
}

// Unless credentials_first is set, the request first goes out bare, and that answer must carry no
// body (no Content-Length, or "0"); its status is read but not checked. The request is then
// repeated with Basic credentials encoded from ":" + password. Only status 200 with a digit-only
// Content-Length is accepted, and exactly that many bytes must arrive within the body time-out.
bool UnitSimulator::FetchFile(SocketHandle& call_back, const std::string& name, std::string& body,
                              bool credentials_first, std::string& error) {
  std::string credentials = "Authorization: Basic " + Base64Encode(":" + options_.password);
  std::string request = "GET /" + name + " HTTP/1.1\r\nHost: " + options_.host + "\r\n";
  std::string first;
  std::vector<std::string> lines;
  if (!credentials_first) {
    if (!call_back.SendAll(request + "\r\n") ||
        !ReadHead(call_back, stop_, ScaledTimeout(link_timing::kFileStatus), first, lines)) {
      error = "no first answer for " + name;
      return false;
    }
    int status = -1;
    ReadStatusLine(first, status);
    std::string length = HeaderValue(lines, "Content-Length");
    if (!length.empty() && length != "0") {
      error = "the first answer for " + name + " carries a body";
      return false;
    }
  }
  if (!call_back.SendAll(request + credentials + "\r\n\r\n") ||
      !ReadHead(call_back, stop_, ScaledTimeout(link_timing::kFileStatus), first, lines)) {
    error = "no answer for " + name;
    return false;
  }
  int status = -1;
  if (!ReadStatusLine(first, status) || status != 200) {
    error = name + " answered '" + first + "'";
    return false;
  }
  std::string length = HeaderValue(lines, "Content-Length");
  // At most nine digits keeps the length below one billion, so std::stoul cannot overflow and the
  // buffer size is bounded.
  if (length.empty() || length.size() > 9 ||
      length.find_first_not_of("0123456789") != std::string::npos) {
    error = name + " came without a usable Content-Length";
    return false;
  }
  body.assign(std::stoul(length), '\0');
  size_t received = 0;
  if (call_back.ReceiveExact(body.data(), body.size(), ScaledTimeout(link_timing::kFileBody),
                             received) != IoResult::kOk) {
    error = name + " ended after " + std::to_string(received) + " bytes";
    return false;
  }
  return true;
}

// The received files are written to a temporary folder so the data-set readers can take them from
// disk. Split speed-dial files are then joined back into one work file under its column header,
// and the extension split likewise. Button files are applied only when both arrived. The book is
// snapshotted last so the page copies match the table, and the folder is removed.
void UnitSimulator::ApplyWriting(const std::map<std::string, std::string>& files) {
  std::string folder = (fs::temp_directory_path() / "z7-unit-sim-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) return;
  for (const auto& [name, bytes] : files) {
    std::ofstream(fs::path(folder) / name, std::ios::binary) << bytes;
  }
  std::vector<ReadingFile> data_sets = DataSetFilesIn(folder);
  if (!data_sets.empty()) {
    ReadingOutcome outcome = ApplyDataSetFiles(state_, data_sets);
    if (!outcome.completed) Log("data-set files not applied: " + outcome.error);
  }
  // The split files back into work-file rows: each row of a speed-dial split ends ",\n\n", each
  // row of the extension split ",\n".
  std::string speed_dial;
  for (int i = 0; i < kSplitFiles; ++i) {
    auto found = files.find(SpeedDialSplitName(i));
    if (found == files.end()) continue;
    std::string_view inner = Inner(found->second, "<systan>", "</systan>");
    while (!inner.empty() && inner.front() == '\n') inner.remove_prefix(1);
    speed_dial += ReplaceAll(inner, ",\n\n", "\r\n");
  }
  if (!speed_dial.empty()) {
    ReadWorkFile(state_, PhoneBookKind::kSpeedDial,
                 std::string(texts::kSpeedDialHeader) + "\r\n" + speed_dial, true);
  }
  if (auto found = files.find(kExtensionSplitName); found != files.end()) {
    std::string_view inner = Inner(found->second, "<naisen>", "</naisen>");
    while (!inner.empty() && inner.front() == '\n') inner.remove_prefix(1);
    ReadWorkFile(state_, PhoneBookKind::kExtensions,
                 std::string(texts::kExtensionHeader) + "\r\n" + ReplaceAll(inner, ",\n", "\r\n"),
                 true);
  }
  if (files.count(kOneTouchSendName) != 0 && files.count(kNandemoSendName) != 0) {
    std::string error;
    if (!ApplyReceivedButtonFiles(state_, (fs::path(folder) / kOneTouchSendName).string(),
                                  (fs::path(folder) / kNandemoSendName).string(), error)) {
      Log("button files not applied: " + error);
    }
  }
  SnapshotPhoneBook(state_.data(), 0);
  std::error_code error;
  fs::remove_all(folder, error);
}

// Connects back to the address the tool connected from, on the callback port, from a chosen source
// address. The foreign-caller fault swaps that source for an address other than the host.
bool UnitSimulator::CallBack(SocketHandle& call_back, const std::string& tool_address,
                             std::string& error) {
  std::string source = options_.host;
  if (options_.fault.kind == FaultKind::kForeignCaller) {
    source = options_.host == kForeignAddress ? kOtherForeignAddress : kForeignAddress;
  }
  return call_back.Connect(tool_address, options_.callback_port,
                           ScaledTimeout(link_timing::kConnect), error, source);
}

// The connection request is read in the clear, and only "GET /connection.xml " with a CryptoKey
// header that decodes as key material goes on. From then on both directions use the unit-side
// cipher, so even the busy 404 is sent ciphered.
void UnitSimulator::Session(SocketHandle& unit) {
  std::string first;
  std::vector<std::string> lines;
  unit.set_cipher_mode(CipherMode::kNone);
  if (!ReadHead(unit, stop_, ScaledTimeout(link_timing::kRequest), first, lines)) return;
  KeyMaterial material;
  if (first.rfind("GET /connection.xml ", 0) != 0 ||
      !KeyMaterialFromHex(HeaderValue(lines, "CryptoKey"), material)) {
    Log("not a connection request: '" + first + "'");
    return;
  }
  unit.AttachCipher(CipherHandle::Open(material, LinkConnection::kUnit, LinkSide::kUnit));
  unit.set_cipher_mode(CipherMode::kBoth);
  if (options_.busy) {
    Log("busy");
    unit.SendAll("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    return;
  }
  // Wrong-dev-type puts "XX/" before the type and wrong-password adds "-other", so the identity
  // fails the tool's checks while staying well formed.
  std::string device_type = options_.fault.kind == FaultKind::kWrongDeviceType
                                ? "XX/" + options_.device_type
                                : options_.device_type;
  std::string password = options_.fault.kind == FaultKind::kWrongPassword
                             ? options_.password + "-other"
                             : options_.password;
  std::string identity = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<root>\r\n<fw_ver>" +
                         EscapeXmlText(options_.firmware) + "</fw_ver>\r\n<dev_type>" +
                         EscapeXmlText(device_type) + "</dev_type>\r\n<password>" +
                         EscapeXmlText(password) + "</password>\r\n</root>\r\n";
  // Number 0 lets a file-0 fault break this answer.
  if (!Answer(unit, 200, identity, 0)) return;
  if (options_.fault.kind == FaultKind::kNoCallBack) {
    Log("not calling back");
    Stall(unit, stop_);
    return;
  }
  SocketHandle call_back;
  std::string error;
  if (!CallBack(call_back, unit.PeerAddress(), error)) {
    Log("cannot call back: " + error);
    return;
  }
  call_back.AttachCipher(CipherHandle::Open(material, LinkConnection::kCallBack, LinkSide::kUnit));
  std::string file_list;
  if (!FetchFile(call_back, kFileListName, file_list,
                 options_.fault.kind == FaultKind::kCredentialsFirst, error)) {
    Log(error);
    return;
  }
  Direction direction;
  std::vector<FileListEntry> entries;
  if (!ParseFileListXml(file_list, direction, entries, error)) {
    Log(error);
    return;
  }
  // With --fault-in-writings, the fault is cleared for this reading only and restored after it.
  // Drift runs after the reading has been served.
  if (direction == Direction::kRead) {
    Fault fault = options_.fault;
    if (options_.faults_in_writings_only) options_.fault = Fault{};
    ServeReading(call_back);
    options_.fault = fault;
    Drift();
    return;
  }
  std::map<std::string, std::string> files;
  int number = 0;
  // Files are counted from 1 in list order. Here the simulator is the client, so a drop returns at
  // once and stall-header sends only the request line before waiting.
  for (const FileListEntry& entry : entries) {
    ++number;
    if (options_.fault.file == number && options_.fault.kind == FaultKind::kDrop) {
      Log("dropping the connection at file " + std::to_string(number));
      return;
    }
    if (options_.fault.file == number && options_.fault.kind == FaultKind::kStallHeader) {
      call_back.SendAll("GET /" + entry.name + " HTTP/1.1\r\n");
      Stall(call_back, stop_);
      return;
    }
    std::string body;
    if (!FetchFile(call_back, entry.name, body, false, error)) {
      Log(error);
      return;
    }
    Log("fetched " + entry.name + " (" + std::to_string(body.size()) + " bytes)");
    files[entry.name] = body;
  }
  // A writing is applied, published to delivered_, saved and counted only when every listed file
  // arrived.
  ApplyWriting(files);
  {
    std::lock_guard<std::mutex> lock(delivered_mutex_);
    delivered_ = files;
  }
  if (!SaveState(error)) Log("not saved: " + error);
  ++writings_;
}

// The command is the digits before whichever of ':' or '=' comes first. An '=' is required, and
// any ':' must come before it. "0082:101=199" gives command "0082" and item "101@199", while
// "0002=1" gives item "@1".
bool ParseDrift(std::string_view text, Drift& drift, std::string& error) {
  size_t equals = text.find('=');
  size_t colon = text.find(':');
  std::string_view command = text.substr(0, std::min(colon, equals));
  bool digits = !command.empty() && command.find_first_not_of("0123456789") == std::string::npos;
  if (equals == std::string_view::npos || !digits ||
      (colon != std::string_view::npos && colon > equals)) {
    error = "--drift '" + std::string(text) +
            "': not COMMAND:ADDRESS=VALUE (0082:101=199) or COMMAND=VALUE (0002=1)";
    return false;
  }
  drift.command = command;
  std::string_view address =
      colon == std::string_view::npos ? "" : text.substr(colon + 1, equals - colon - 1);
  drift.item = std::string(address) + "@" + std::string(text.substr(equals + 1));
  return true;
}

void UnitSimulator::Drift() {
  // drifted_ makes the drifts run once per simulator, after the first reading, and later readings
  // do not repeat them.
  if (drifted_ || options_.drifts.empty()) return;
  drifted_ = true;
  for (const sim::Drift& drift : options_.drifts) {
    std::string command = BuildCommandString(drift.command, drift.item);
    bool took = RunFileCommand(state_, command);
    Log("drift " + command + (took ? " made" : " refused by the engine"));
    // A refused drift is reported on stderr even without --verbose.
    if (!took) std::cerr << "z7-unit-sim: drift " << command << " refused by the engine\n";
  }
}

}  // namespace z7::sim
