// A main unit that speaks the link protocol, for tests, training and checking a project before a
// visit. It listens on any address and port, answers connection.xml (busy on request), calls the
// tool back from its own address, fetches file_list.xml, then serves the files of a reading from
// the configuration it holds or fetches the files of a writing and applies them. Faults can be
// injected to show how the tool copes. One session at a time; Stop() may be called from any
// thread (or a signal handler, through the flag it returns).
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/tool_state.h"
#include "platform/socket.h"

namespace z7::sim {

enum class FaultKind {
  kNone,
  kDrop,              // close the call-back connection at file N
  kStallHeader,       // stop in the middle of the head of file N (0: connection.xml)
  kStallBody,         // stop in the middle of the body of file N
  kDripBody,          // send the body of file N a byte at a time, pausing between bytes
  kTruncate,          // close after half the body of file N
  kNoLength,          // answer file N without Content-Length
  kWrongStatus,       // answer file N with 500
  kWrongDeviceType,   // a device type the tool does not talk to
  kWrongPassword,     // a password other than the one set
  kNoCallBack,        // never call back
  kForeignCaller,     // call back from another address than the one the tool called
  kCredentialsFirst,  // send credentials with the first request for file_list.xml
};

struct Fault {
  FaultKind kind = FaultKind::kNone;
  int file = 1;  // N: 1 is the first file moved after file_list.xml
};

// "drop:3", "stall-body", "wrong-status:2", ...; false with `error` naming the known kinds.
bool ParseFault(std::string_view text, Fault& fault, std::string& error);

// A change the unit makes by itself, as an installer at its keypad would: "0082:101=199" (the
// command, its address fields as a data-set record writes them, and the value) or "0002=1" for a
// command without an address.
struct Drift {
  std::string command;
  std::string item;  // the record item: "101@199"
};

// "COMMAND:ADDRESS=VALUE" or "COMMAND=VALUE"; false with `error` saying what is wrong.
bool ParseDrift(std::string_view text, Drift& drift, std::string& error);

struct SimulatorOptions {
  std::string host = "127.0.0.1";
  int port = 9000;
  int callback_port = 9000;
  std::string device_type = "qX/Z7-SIM";
  std::string firmware = "1.00";
  std::string password = "abcd";
  bool busy = false;
  Fault fault;
  std::string save;                      // a project file saved after each writing and when stopped
  bool verbose = false;                  // each session step on stderr
  std::vector<Drift> drifts;             // made once, after the first reading has been served
  bool faults_in_writings_only = false;  // a reading's files are served without the fault
  // When set, a reading is served the files of this folder byte for byte, by name (a missing or
  // empty file is answered 404), instead of files made from the configuration held.
  std::string serve_folder;
};

class UnitSimulator {
 public:
  // `state` holds the unit's configuration (loaded by the caller); it must outlive the simulator.
  UnitSimulator(ToolState& state, SimulatorOptions options);

  // Takes the address and port; false with `error`.
  bool Start(std::string& error);
  int port() const { return listener_.LocalPort(); }
  // Serves sessions until stopped.
  void Serve();
  void Stop() { stop_ = true; }
  std::atomic<bool>& stop_flag() { return stop_; }

  // Saves the configuration to options.save when one is set; false with `error`.
  bool SaveState(std::string& error);

  // What the last writing delivered: file name -> bytes (copies for tests).
  std::map<std::string, std::string> delivered() const;
  int writings() const { return writings_; }
  int sessions() const { return sessions_; }

 private:
  void Session(SocketHandle& unit);
  bool CallBack(SocketHandle& call_back, const std::string& tool_address, std::string& error);
  bool FetchFile(SocketHandle& call_back, const std::string& name, std::string& body,
                 bool credentials_first, std::string& error);
  void ServeReading(SocketHandle& call_back);
  bool ServeOne(SocketHandle& call_back, int number);
  bool Answer(SocketHandle& socket, int status, std::string_view body, int number);
  void ApplyWriting(const std::map<std::string, std::string>& files);
  std::string FileOfReading(const std::string& name);
  void Log(const std::string& text);

  ToolState& state_;
  SimulatorOptions options_;
  SocketHandle listener_;
  std::atomic<bool> stop_{false};
  std::atomic<int> writings_{0};
  std::atomic<int> sessions_{0};
  mutable std::mutex delivered_mutex_;
  std::map<std::string, std::string> delivered_;
  void Drift();

  bool drifted_ = false;
  std::string reading_folder_;  // the data-set files of the configuration, made per session
};

}  // namespace z7::sim
