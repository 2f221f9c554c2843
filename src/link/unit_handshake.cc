// The opening of a run: the connection to the main unit, the call-back port, connection.xml's
// request with the key material and its answer (the unit's identity), and the unit's call-back,
// accepted only from the unit itself. The heads of the unit's answers are read here too.
#include <chrono>

#include "link/link_timing.h"
#include "link/tcp_file_transfer.h"
#include "link/transfer_details.h"
#include "platform/timeouts.h"
#include "platform/xml_access.h"
#include "texts.h"

namespace z7 {

using namespace link_timing;

namespace {

constexpr int kMostHeaderLines = 64;  // a head with more lines is not a head of this link
constexpr int kStatusBusy = 404;

}  // namespace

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

}  // namespace z7
