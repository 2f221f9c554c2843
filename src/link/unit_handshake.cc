// The opening of a run: the connection to the main unit, the call-back port, connection.xml's
// request with the key material and its answer (the unit's identity), and the unit's call-back,
// accepted only from the unit itself. The heads of the unit's answers are read here too.
#include <cerrno>
#include <chrono>
#include <thread>

#include "link/link_timing.h"
#include "link/tcp_file_transfer.h"
#include "link/transfer_details.h"
#include "platform/timeouts.h"
#include "platform/xml_access.h"
#include "texts.h"

namespace z7 {

using namespace link_timing;

namespace {

// The count is checked before each read, so 63 header lines plus the closing empty line pass. A
// 64th non-empty line fails.
constexpr int kMostHeaderLines = 64;  // a head with more lines is not a head of this link
// A call-back port still held for a moment (the previous run's connection not yet closed by the
// unit, or another program trying the port) is tried again for a second before the run gives up.
constexpr int kListenTries = 20;
constexpr std::chrono::milliseconds kBetweenListenTries(50);
// Only this status in the connection.xml answer is shown to the user as busy; any other non-2xx
// status is a receive failure.
constexpr int kStatusBusy = 404;

}  // namespace

Status CTCPFileTransfer::OpenUnitConnection() {
  std::string error;
  // The local address becomes the listener's bind address and goes into file_list.xml. The peer
  // address is the only one AcceptCallBack accepts.
  if (!unit_socket_.Connect(unit_host_, unit_port_, ScaledTimeout(kConnect), error)) {
    Message(texts::kConnectFailed);
    return Status::Failure("cannot connect to the main unit: " + error);
  }
  local_address_ = unit_socket_.LocalAddress();
  unit_address_ = unit_socket_.PeerAddress();
  return Status::Ok();
}

Status CTCPFileTransfer::OpenListener() {
  std::string error;
  bool listening = listen_socket_.Listen(local_address_, listen_port_, kListenBacklog, error);
  // Only a bind that failed with EADDRINUSE is retried: up to 19 more times, 50 ms apart. A listen
  // failure, or any other bind error, gives up at once.
  for (int tries = 1; !listening && listen_socket_.error_code() == EADDRINUSE &&
                      error.rfind("bind", 0) == 0 && tries < kListenTries;
       ++tries) {
    std::this_thread::sleep_for(kBetweenListenTries);
    // Clearing the error makes the failure text below that of the last try alone.
    error.clear();
    listening = listen_socket_.Listen(local_address_, listen_port_, kListenBacklog, error);
  }
  if (!listening) {
    // The user's message follows the error's prefix. A bind failure also carries the socket's
    // error code.
    if (error.rfind("listen", 0) == 0) {
      Message(texts::kListenFailed);
    } else {
      Message(std::string(texts::kBindFailed) + std::to_string(listen_socket_.error_code()));
    }
    return Status::Failure("cannot take the call-back port: " + error);
  }
  return Status::Ok();
}

Status CTCPFileTransfer::ReadHeaders(SocketHandle& socket, LinkState names,
                                     const std::string& head) {
  for (int count = 0;; ++count) {
    if (count == kMostHeaderLines) {
      return Status::Failure("more than " + std::to_string(kMostHeaderLines) + " header lines in " +
                             head);
    }
    std::string line;
    // Each line gets its own nominal 10 s, so a slow head can take longer than 10 s in all.
    IoResult result = socket.ReceiveLine(line, ScaledTimeout(kHeaderLine));
    if (result == IoResult::kTimedOut) {
      Message(texts::kLinkTimedOut);
      return Status::Failure("a header line of " + head + " did not arrive in time");
    }
    // A closed connection ends the head like the empty line does. Whether the body is there is
    // judged by the caller.
    if (result != IoResult::kOk || line.empty()) return Status::Ok();
    ParseHeaderLine(line, names, headers_);
    // Keep-alive is set on the socket as soon as a parsed line turns the flag on.
    if (headers_.keep_alive) socket.SetKeepAlive();
  }
}

Status CTCPFileTransfer::ReadResponseHead(SocketHandle& socket,
                                          std::chrono::milliseconds status_timeout,
                                          const std::string& what) {
  std::string line;
  // Only the status line uses the caller's time-out. The header lines that follow each use
  // kHeaderLine.
  IoResult result = socket.ReceiveLine(line, ScaledTimeout(status_timeout));
  if (result == IoResult::kTimedOut) {
    Message(texts::kLinkTimedOut);
    return Status::Failure("no answer to the request for " + what + " in time");
  }
  if (result != IoResult::kOk) {
    Message(texts::kDataReceiveFailed);
    return Status::Failure(
        "the main unit closed the connection instead of answering the request for " + what);
  }
  if (!ReadStatusLine(line, status_code_)) {
    Message(texts::kDataReceiveFailed);
    return Status::Failure("the answer to " + what + " does not begin with a status line: '" +
                           Printable(line) + "'");
  }
  // headers_ is reset first, so no field from an earlier answer leaks into this one.
  headers_ = CHttpData{};
  if (Status read = ReadHeaders(socket, link_state_, "the answer to " + what); !read.ok()) {
    return read;
  }
  // A malformed length is refused here, so callers see only a real length or none.
  if (headers_.content_length == kBadContentLength) {
    Message(texts::kDataReceiveFailed);
    return Status::Failure("the answer to " + what +
                           " has a Content-Length the link does not accept: '" +
                           Printable(headers_.content_length_text) + "'");
  }
  return Status::Ok();
}

Status CTCPFileTransfer::ExchangeConnectionXml() {
  std::string head = BuildRequest(RequestKind::kConnection, "", unit_host_, password_,
                                  KeyMaterialHex(key_material_));
  // The mode is switched only around this send. kBoth is back before any answer is read, whether
  // or not the send succeeded.
  unit_socket_.set_cipher_mode(CipherMode::kReceiveOnly);
  bool sent = unit_socket_.SendAll(head + "\r\n");
  unit_socket_.set_cipher_mode(CipherMode::kBoth);
  if (!sent) {
    Message(texts::kSendIncomplete);
    return Status::Failure("the request for connection.xml did not go out whole");
  }
  std::string line;
  IoResult result = unit_socket_.ReceiveLine(line, ScaledTimeout(kStatusLine));
  if (result != IoResult::kOk) {
    Message(result == IoResult::kTimedOut ? texts::kLinkTimedOut : texts::kUnitDataReceiveFailed);
    return Status::Failure(result == IoResult::kTimedOut
                               ? "no answer to the request for connection.xml in time"
                               : "the main unit closed the connection instead of answering the "
                                 "request for connection.xml");
  }
  // An answer that is not a status line is shown to the user as a device-type error.
  if (!ReadStatusLine(line, status_code_)) {
    Message(texts::kDeviceTypeError);
    return Status::Failure("the answer to connection.xml is not a status line: '" +
                           Printable(line) + "'");
  }
  headers_ = CHttpData{};
  if (Status read = ReadHeaders(unit_socket_, LinkState::kOpening, "the answer to connection.xml");
      !read.ok()) {
    return read;
  }
  // Any non-2xx status fails, and the unit connection is closed here, before the body.
  if (StatusClass(status_code_) != 2) {
    Message(status_code_ == kStatusBusy ? texts::kUnitBusy : texts::kDataReceiveFailed);
    unit_socket_.Close();
    return Status::Failure("the main unit answered connection.xml with status " +
                           std::to_string(status_code_) +
                           (status_code_ == kStatusBusy ? " (busy)" : ""));
  }
  std::string body;
  // The cast turns negative values (no length or a bad one) into huge numbers. The "> 0" test
  // keeps those out, so only positive lengths above kLargestXmlFile are refused here.
  if (static_cast<unsigned long long>(headers_.content_length) > kLargestXmlFile &&
      headers_.content_length > 0) {
    Message(texts::kUnitDataReceiveFailed);
    return Status::Failure("connection.xml announces " + std::to_string(headers_.content_length) +
                           " bytes; not received");
  }
  // A known length must arrive whole within kStatusLine. The detail reports how many bytes came,
  // for example "stopped after 120 of 400 bytes".
  if (headers_.content_length >= 0) {
    body.resize(static_cast<size_t>(headers_.content_length));
    size_t received = 0;
    IoResult got =
        unit_socket_.ReceiveExact(body.data(), body.size(), ScaledTimeout(kStatusLine), received);
    if (got != IoResult::kOk) {
      if (got == IoResult::kTimedOut) Message(texts::kLinkTimedOut);
      return Status::Failure(
          "connection.xml " + std::string(got == IoResult::kTimedOut ? "stopped" : "ended") +
          " after " + std::to_string(received) + " of " + std::to_string(body.size()) + " bytes");
    }
  } else if (headers_.content_length == kBadContentLength) {
    return Status::Failure("connection.xml came with a Content-Length the link does not accept: '" +
                           Printable(headers_.content_length_text) + "'");
  } else {
    // With no length, lines are taken until the connection closes, an empty line comes, a line
    // starts with "</root>" or the body passes kMostBodyBytes. Each line gets its own kBodyLine.
    for (;;) {
      IoResult got = unit_socket_.ReceiveLine(line, ScaledTimeout(kBodyLine));
      if (got == IoResult::kTimedOut) {
        Message(texts::kLinkTimedOut);
        return Status::Failure("connection.xml stopped in the middle");
      }
      if (got != IoResult::kOk || line.empty()) break;
      body += line;
      if (body.size() > static_cast<size_t>(kMostBodyBytes)) {
        return Status::Failure("connection.xml is longer than any the link accepts");
      }
      if (line.rfind("</root>", 0) == 0) break;
    }
  }
  // An empty body fails even after a 2xx status. ParseConnectionXml fills identity_, which Run
  // checks next.
  if (body.empty()) return Status::Failure("connection.xml came empty");
  std::string error;
  if (!ParseConnectionXml(body, identity_, error)) {
    Message(texts::kReceivedFileLoadFailed);
    return Status::Failure(error);
  }
  return Status::Ok();
}

Status CTCPFileTransfer::AcceptCallBack() {
  // One deadline covers every accept, so a refused caller does not lengthen the wait. Each Accept
  // gets only the time still left.
  auto deadline = std::chrono::steady_clock::now() + ScaledTimeout(kCallBack);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    SocketHandle caller;
    if (left.count() <= 0 || listen_socket_.Accept(left, caller) != IoResult::kOk) {
      Message(texts::kCallBackFailed);
      return Status::Failure("the main unit did not call back on " + local_address_ + ":" +
                             std::to_string(listen_port_));
    }
    // Peer addresses are compared as strings. Any other caller is reported in a detail, and the
    // loop waits on.
    if (caller.PeerAddress() == unit_address_) {
      served_socket_ = std::move(caller);
      break;
    }
    // Not a failure: the run waits on for the unit itself.
    Detail("a call-back from " + caller.PeerAddress() + " was refused: only the main unit " +
           unit_address_ + " may call back");
  }
  // The call-back connection opens its own pair of streams, separate from those of the unit
  // connection.
  served_socket_.AttachCipher(
      CipherHandle::Open(key_material_, LinkConnection::kCallBack, LinkSide::kTool));
  served_connected_ = true;
  return Status::Ok();
}

}  // namespace z7
