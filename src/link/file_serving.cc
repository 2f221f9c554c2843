// The serving half of a run: the main unit's requests on its call-back connection, answered
// after the credentials check with file_list.xml or a file of the base folder.
#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "link/link_timing.h"
#include "link/tcp_file_transfer.h"
#include "link/transfer_details.h"
#include "platform/file_read.h"
#include "platform/text.h"
#include "platform/timeouts.h"
#include "texts.h"

namespace z7 {

using namespace link_timing;

namespace {

namespace fs = std::filesystem;

}  // namespace

// Reads one request line within ScaledTimeout(kRequest), then its headers. headers_ is replaced by
// a fresh CHttpData first, so no credentials or length from the previous exchange carry over.
// Which header names are kept depends on link_state_.
Status CTCPFileTransfer::ReadRequest(RequestLine& request) {
  std::string line;
  IoResult result = served_socket_.ReceiveLine(line, ScaledTimeout(kRequest));
  if (result != IoResult::kOk) {
    if (result == IoResult::kTimedOut) Message(texts::kLinkTimedOut);
    return Status::Failure(result == IoResult::kTimedOut
                               ? "the main unit stopped asking for files"
                               : "the main unit closed the call-back connection");
  }
  // An unknown method still parses, with method kOther. Only a line too short or without two
  // blanks fails here.
  if (!ParseRequestLine(line, request)) {
    return Status::Failure("the main unit sent something other than a request: '" +
                           Printable(line) + "'");
  }
  headers_ = CHttpData{};
  return ReadHeaders(served_socket_, link_state_,
                     "the main unit's request '" + Printable(line) + "'");
}

// The length in the head comes from headers_.content_length, so callers set it first.
// BuildResponseHead still writes it only for a 200 in state 2 or 3.
bool CTCPFileTransfer::SendHead(int status) {
  return served_socket_.SendAll(BuildResponseHead(status, link_state_, headers_.content_length));
}

Status CTCPFileTransfer::ServeRequest(Direction direction) {
  (void)direction;
  // The call-back connection is accepted on the first request and reused for later ones.
  if (!served_connected_) {
    if (Status called = AcceptCallBack(); !called.ok()) return called;
  }
  RequestLine request;
  if (Status asked = ReadRequest(request); !asked.ok()) return asked;
  // The main unit asks first without credentials and repeats the request with them; a request
  // that carries them at once is answered at once.
  if (headers_.authorization.empty()) {
    // This 401 goes out with Content-Length: 0. The repeated request then replaces headers_
    // through ReadRequest.
    headers_.content_length = kNoContentLength;
    if (!SendHead(kStatusUnauthorized)) {
      return Status::Failure(
          "the answer asking the main unit for its credentials did not go "
          "out whole");
    }
    if (Status asked = ReadRequest(request); !asked.ok()) return asked;
  }
  // A repeated request that still has no credentials fails here too, because CheckAuthorization
  // refuses empty input.
  if (!CheckAuthorization(headers_.authorization, identity_.password)) {
    SendHead(kStatusUnauthorized);
    return Status::Failure("the main unit's credentials do not match its password");
  }
  if (request.method != RequestMethod::kGet) {
    SendHead(501);
    return Status::Failure("the main unit sent a request other than GET");
  }
  // ParseRequestLine has already turned '/' into '\', so "/Dset-000.txt" arrives as
  // "\Dset-000.txt" and becomes "dset-000.txt".
  std::string name = request.path;
  if (!name.empty() && name.front() == '\\') name.erase(0, 1);
  name = LowerAscii(name);
  // Each refusal sends a head with no length, ignores whether it went out, and returns a failure
  // naming the request.
  auto refuse = [&](int status, const std::string& why) {
    headers_.content_length = kNoContentLength;
    SendHead(status);
    return Status::Failure("the main unit asked for '" + Printable(name) + "': " + why);
  };
  std::string body;
  // file_list.xml is served from memory in any link state. Every other name passes these checks in
  // order: a servable name, the prepare_served_ hook, a regular file under base_folder_, and then
  // the transferring state.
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
    // The range is capped at INT_MAX because progress takes int byte counts.
    PostProgressRange(progress_pos_, progress_pos_ + progress_step_,
                      static_cast<int>(std::min<size_t>(body.size(), INT_MAX)));
  }
  Pause(kBeforeServedHead);
  headers_.content_length = static_cast<long long>(body.size());
  if (!SendHead(200)) return Status::Failure("the head of " + name + " did not go out whole");
  for (int tick = 0; tick < kAroundServedBodyTicks; ++tick) Pause(kAroundServedBodyTick);
  int pieces = 0;
  // The first callback posts nothing; each later one posts the running total.
  bool sent = served_socket_.SendAll(body, [&](size_t total) {
    if (pieces++ > 0) PostProgress(ProgressMessage::kStep, static_cast<int>(total));
  });
  if (!sent) return Status::Failure(name + " did not go out whole");
  // A served name is removed from file_list_ wherever it stands. file_done_ reports files, not
  // file_list.xml.
  auto listed = std::find(file_list_.begin(), file_list_.end(), name);
  if (listed != file_list_.end()) file_list_.erase(listed);
  if (file_done_ && name != kFileListName) file_done_(name, true, body.size());
  for (int tick = 0; tick < kAroundServedBodyTicks; ++tick) Pause(kAroundServedBodyTick);
  return Status::Ok();
}

}  // namespace z7
