// CTCPFileTransfer: one run of the main-unit link. The tool connects to the main unit, sends
// connection.xml's request with the key material, checks the answer (device type, password),
// then serves file_list.xml to the main unit on its call-back connection and either fetches the
// listed files from it into work files (reading) or serves them to it (writing); what a reading
// brought is applied by the caller (app/unit_workflows.h). Each run opens its own sockets,
// cipher contexts and work files and releases them on every exit path. A failed run changes
// no file it would have written. The tool's own message for the user (CP932) goes to the report
// callback; what exactly went wrong comes back, in English, as the failed run's Status.
// One run at a time, on the caller's thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "link/http_framing.h"
#include "link/link_files.h"
#include "platform/pacing.h"
#include "platform/progress.h"
#include "platform/socket.h"
#include "platform/status.h"

namespace z7 {

inline constexpr int kUnitPort = 9000;
inline constexpr int kListenPort = 9000;
inline constexpr int kListenBacklog = 2;

class CTCPFileTransfer {
 public:
  using Report = std::function<void(std::string_view message)>;
  // Makes a file the main unit asked for before it is served (nandemo101.txt: the button files
  // written afresh); false with `error` when it could not be made.
  using PrepareServed = std::function<bool(const std::string& name, std::string& error)>;

  // Told of each file that went to the main unit whole (sent) or came from it whole (received),
  // with its size in bytes, on the transfer's thread.
  using FileDone = std::function<void(const std::string& name, bool sent, size_t bytes)>;

  // Runs pause with `pacing` and post their progress to `progress` (kLinkProgressTitle).
  CTCPFileTransfer(Pacing& pacing, ProgressRegistry& progress);

  void SetUnit(const std::string& host, int port) {
    unit_host_ = host;
    unit_port_ = port;
  }
  void set_listen_port(int port) { listen_port_ = port; }
  void set_password(const std::string& password) { password_ = password; }
  // The folder of the run's files; one trailing '/' is dropped.
  void set_base_folder(const std::string& folder);
  void set_report(Report report) { report_ = std::move(report); }
  // Hands a workflow's own message to the report callback.
  void Notify(std::string_view message) const {
    if (report_) report_(message);
  }
  void set_prepare_served(PrepareServed prepare) { prepare_served_ = std::move(prepare); }
  void set_file_done(FileDone done) { file_done_ = std::move(done); }

  // Each returns ok, or a failure whose message names what failed: the step, the file, what the
  // main unit answered or that it closed the connection, a time-out. The tool's message for the
  // user, where the failure has one, has gone to the report callback before.
  // Fetches the data-set and button files of MainUnitReadList() into work files.
  Status ReadMainUnit();
  // Fetches the speed-dial and extension lists of PhoneBookReadList() into work files.
  Status ReadPhoneBook();
  // Serves the files of MainUnitWriteList() from the base folder.
  Status WriteMainUnit();
  // Serves the selected split files; at least one must be selected.
  Status WritePhoneBook(const PhoneBookWriteSelection& selection);

  // The work files the last reading received, by index of its read list (kept in the work
  // folder until the next reading); received_file: the one of that name, empty if none.
  const std::vector<std::string>& received_files() const { return received_files_; }
  std::string received_file(std::string_view name) const;
  std::string work_folder() const;

 private:
  Status TransferRun(Direction direction);
  Status Run(Direction direction);
  Status OpenUnitConnection();
  Status OpenListener();
  Status ExchangeConnectionXml();
  Status AcceptCallBack();
  Status ServeRequest(Direction direction);
  Status FetchNextFile();
  Status FinishWriting();
  void FinishReading();

  // Reads the header lines of `head` ("the answer to connection.xml") into headers_ until the
  // empty line.
  Status ReadHeaders(SocketHandle& socket, LinkState names, const std::string& head);
  // Reads a status line and its headers; a failure when none came or it does not parse.
  Status ReadResponseHead(SocketHandle& socket, std::chrono::milliseconds status_timeout,
                          const std::string& what);
  Status ReadRequest(RequestLine& request);
  bool SendHead(int status);
  void Message(std::string_view cp932);
  void Detail(const std::string& text);
  void PostProgress(ProgressMessage message, int value);
  void PostProgressRange(int from, int to, int range);
  void Pause(std::chrono::milliseconds pause);
  std::string NewWorkFile(std::string_view bytes);
  void DiscardRunFiles();
  void CloseAll();

  Pacing& pacing_;
  ProgressRegistry& progress_;
  Report report_;
  PrepareServed prepare_served_;
  FileDone file_done_;

  SocketHandle unit_socket_;
  SocketHandle listen_socket_;
  SocketHandle served_socket_;
  LinkState link_state_ = LinkState::kIdle;
  int status_code_ = -1;
  std::string base_folder_;
  std::string password_;
  std::string local_address_;
  std::string unit_host_ = "127.0.0.1";
  std::string unit_address_;  // the unit connection's peer: the only caller accepted
  int unit_port_ = kUnitPort;
  int listen_port_ = kListenPort;
  std::string file_list_xml_;
  std::string current_file_;
  CHttpData headers_;
  UnitIdentity identity_;
  std::vector<std::string> file_list_;
  int file_count_ = 0;
  int progress_pos_ = 0;
  int progress_step_ = 0;
  bool served_connected_ = false;
  KeyMaterial key_material_{};

  // Reading: the files asked for, the received files by index of that list, and the files this
  // run made.
  std::vector<std::string> read_list_;
  std::vector<std::string> received_files_;
  std::vector<std::string> run_files_;
};

}  // namespace z7
