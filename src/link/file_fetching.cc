// The fetching half of a reading: each listed file asked for twice (the main unit answers the
// first request without its credentials), its body received within its deadline and kept, as
// text with CR LF line ends, in a new work file of the run.
#include <algorithm>
#include <chrono>

#include "link/link_timing.h"
#include "link/tcp_file_transfer.h"
#include "link/transfer_details.h"
#include "platform/text.h"
#include "platform/timeouts.h"
#include "platform/xml_access.h"
#include "texts.h"

namespace z7 {

using namespace link_timing;

namespace {

// Every tenth receive of the second answer's body posts one progress step: with 25 receives, steps
// go out after the 10th and the 20th.
constexpr int kStepEvery = 10;  // receives per progress step

}  // namespace

// Fetches the name at the front of file_list_, so file_list_ must not be empty, through two
// requests on served_socket_: the first without credentials, the second with them. The name leaves
// file_list_ only after its work file is written, so on any failure return it is still at the
// front.
Status CTCPFileTransfer::FetchNextFile() {
  std::string name = file_list_.front();
  current_file_ = name;
  // The head from BuildRequest has no closing empty line, so the added CR LF ends it; the empty
  // crypto key is read only for kConnection.
  auto send = [&](RequestKind kind) {
    if (served_socket_.SendAll(BuildRequest(kind, name, unit_host_, password_, "") + "\r\n")) {
      return Status::Ok();
    }
    Message(texts::kSendIncomplete);
    return Status::Failure("the request for " + name + " did not go out whole");
  };
  if (Status sent = send(RequestKind::kFile); !sent.ok()) return sent;
  if (Status head = ReadResponseHead(served_socket_, kFileStatus, name); !head.ok()) return head;
  // The first answer may be any 2xx or a 401 asking for credentials; anything else ends the fetch.
  if (StatusClass(status_code_) != 2 && status_code_ != kStatusUnauthorized) {
    return Status::Failure("the main unit answered " + std::to_string(status_code_) +
                           " to the request for " + name);
  }
  // Whatever body the first answer carries is read and dropped, so the next status line is read
  // where it starts.
  if (static_cast<unsigned long long>(headers_.content_length) > kLargestXmlFile &&
      headers_.content_length > 0) {
    // Reached only for a positive length above kLargestXmlFile. The > 0 test keeps
    // kNoContentLength and kBadContentLength out of this refusal, because they would cast to huge
    // unsigned values; such an answer drops no body.
    Message(texts::kDataReceiveFailed);
    return Status::Failure("the first answer for " + name + " announces " +
                           std::to_string(headers_.content_length) + " bytes; not received");
  }
  if (headers_.content_length > 0) {
    std::string dropped(static_cast<size_t>(headers_.content_length), '\0');
    size_t received = 0;
    // Two limits apply: ScaledTimeout(kFileBody) for each wait, and one deadline for the whole
    // body taken from FileBodyDeadline of its size.
    auto deadline =
        std::chrono::steady_clock::now() + ScaledTimeout(FileBodyDeadline(dropped.size()));
    if (served_socket_.ReceiveExact(dropped.data(), dropped.size(), ScaledTimeout(kFileBody),
                                    deadline, received) != IoResult::kOk) {
      return Status::Failure("the first answer for " + name + " ended inside its body");
    }
  }
  Pause(kBetweenRequests);
  if (Status sent = send(RequestKind::kAuthorizedFile); !sent.ok()) return sent;
  if (Status head = ReadResponseHead(served_socket_, kFileStatus, name); !head.ok()) return head;
  if (StatusClass(status_code_) != 2) {
    return Status::Failure("the main unit answered " + std::to_string(status_code_) +
                           " to the request for " + name);
  }
  // Both negative markers, kNoContentLength and kBadContentLength, are refused here, so the cast
  // below only sees lengths of zero or more.
  if (headers_.content_length < 0) {
    Message(texts::kDataReceiveFailed);
    return Status::Failure(name + " came without a Content-Length");
  }
  if (static_cast<unsigned long long>(headers_.content_length) > kLargestXmlFile) {
    Message(texts::kDataReceiveFailed);
    return Status::Failure(name + " announces " + std::to_string(headers_.content_length) +
                           " bytes, more than any file of the unit (at most " +
                           std::to_string(kLargestXmlFile) + "); not received");
  }
  for (int tick = 0; tick < kBeforeBodyTicks; ++tick) Pause(kBeforeBodyTick);
  // The range covers one progress_step_ from progress_pos_, scaled to the announced byte count;
  // the receive callback then posts byte totals inside it.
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
    // Three endings are told apart. A result other than a timeout is reported as a closed
    // connection, a timeout past the whole deadline as a slow file, and an earlier timeout as a
    // gap with nothing arriving.
    Message(got == IoResult::kTimedOut ? texts::kLinkTimedOut : texts::kDataReceiveFailed);
    const std::string arrived =
        std::to_string(received) + " of " + std::to_string(body.size()) + " bytes";
    if (got != IoResult::kTimedOut) {
      return Status::Failure(name + " ended after " + arrived +
                             ": the main unit closed the connection");
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      // allowed is in milliseconds and the division truncates, so 45500 ms reads as 45 s.
      return Status::Failure(name + " did not come whole within " +
                             std::to_string(allowed.count() / 1000) + " s: " + arrived +
                             " arrived");
    }
    return Status::Failure(name + " stopped after " + arrived + ": nothing more came in time");
  }
  // The conversion comes before the XML check and the write, so both see the converted text rather
  // than the raw body.
  std::string text = CrBeforeBareLf(body);  // the readers expect CR LF line ends
  // The two phone-book names skip the XML load check; every other name must load, or the fetch
  // fails with the loader's error.
  bool phone_book = name == kSpeedDialReceivedName || name == kExtensionReceivedName;
  if (!phone_book) {
    CXMLAccess document;
    if (!document.LoadBytes(text, name).ok()) {
      Message(texts::kReceivedFileLoadFailed);
      return Status::Failure(document.error());
    }
  }
  std::string path = NewWorkFile(text);
  if (path.empty()) {
    Message(texts::kReceivedFileCreateFailed);
    return Status::Failure("the received " + name + " cannot be written into " + work_folder());
  }
  // A name's slot in received_files_ is its position in read_list_; a name not in read_list_ still
  // gets a work file but no slot.
  auto index = std::find(read_list_.begin(), read_list_.end(), name);
  if (index != read_list_.end()) {
    received_files_[static_cast<size_t>(index - read_list_.begin())] = path;
  }
  file_list_.erase(file_list_.begin());
  // false marks a fetched file; the serving side passes true.
  if (file_done_) file_done_(name, false, body.size());
  return Status::Ok();
}

}  // namespace z7
