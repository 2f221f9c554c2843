// z7-unit-sim: a main unit on any address and port that speaks the link protocol. It serves the
// configuration of the project files it loads to a reading, keeps what a writing brings (saving
// it to --save after each writing and when stopped by SIGTERM or SIGINT), and injects faults on
// request; --drift makes it change a setting by itself once it has served its first reading.
// Exit status 0 when stopped, 1 when it cannot start or a load fails, 2 for a malformed command
// line.
#include <CLI/CLI.hpp>
#include <csignal>
#include <iostream>

#include "app/project_file_kinds.h"
#include "app/tool_state.h"
#include "datafiles/phone_book_entry.h"
#include "engine/group_buttons.h"
#include "engine/system_initialise.h"
#include "platform/text.h"
#include "unit_simulator.h"

namespace {

std::atomic<bool>* stop_flag = nullptr;

void OnSignal(int) {
  if (stop_flag != nullptr) stop_flag->store(true);
}

// The tool's messages are CP932 and may carry line breaks: one UTF-8 line.
std::string OneLine(const std::string& cp932) {
  std::string line = z7::Cp932ToUtf8(cp932);
  for (char& c : line) c = c == '\n' ? ' ' : c;
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  z7::sim::SimulatorOptions options;
  std::vector<std::string> loads;
  std::string fault;
  CLI::App app{"z7-unit-sim: a main unit that speaks the link protocol, for tests and training",
               "z7-unit-sim"};
  app.add_option("--host", options.host, "the address to listen on (default 127.0.0.1)")
      ->type_name("ADDRESS");
  app.add_option("--port", options.port, "the port to listen on, 1-65535 (default 9000)")
      ->check(CLI::Range(1, 65535).description(""))
      ->type_name("N");
  app.add_option("--callback-port", options.callback_port,
                 "the tool's port to call back, 1-65535 (default 9000)")
      ->check(CLI::Range(1, 65535).description(""))
      ->type_name("N");
  app.add_option("--dev-type", options.device_type, "the device type in connection.xml")
      ->type_name("TYPE");
  app.add_option("--firmware", options.firmware, "the firmware version in connection.xml")
      ->type_name("VERSION");
  app.add_option("--password", options.password, "the unit's password (default abcd)")
      ->type_name("PASSWORD");
  app.add_flag("--busy", options.busy, "answer connection.xml as busy (404)");
  app.add_option(
         "--fault", fault,
         "a fault to inject, KIND one of drop, stall-header, stall-body, drip-body, truncate, "
         "no-length, wrong-status "
         "(at file N, 0 being connection.xml), wrong-dev-type, wrong-password, "
         "no-callback, foreign-caller, credentials-first")
      ->type_name("KIND[:N]");
  app.add_flag("--fault-in-writings", options.faults_in_writings_only,
               "inject the file fault in writings only: readings are served whole");
  app.add_option("--load", loads, "a project file whose configuration the unit holds (repeatable)")
      ->allow_extra_args(false)
      ->type_name("FILE");
  app.add_option("--save", options.save, "a project file saved after each writing and when stopped")
      ->type_name("FILE");
  app.add_option("--serve-folder", options.serve_folder,
                 "serve a reading the files of FOLDER as they are, instead of the configuration")
      ->check(CLI::ExistingDirectory)
      ->type_name("FOLDER");
  app.add_flag("--verbose", options.verbose, "each step of a session on stderr");
  std::vector<std::string> drifts;
  app.add_option("--drift", drifts,
                 "a setting the unit changes by itself once it has served its first reading: "
                 "COMMAND:ADDRESS=VALUE (0082:101=199) or COMMAND=VALUE (repeatable)")
      ->allow_extra_args(false)
      ->type_name("CHANGE");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return app.exit(error) == 0 ? 0 : 2;
  }
  std::string error;
  if (!fault.empty() && !z7::sim::ParseFault(fault, options.fault, error)) {
    std::cerr << "z7-unit-sim: " << error << "\n";
    return 2;
  }
  for (const std::string& text : drifts) {
    z7::sim::Drift drift;
    if (!z7::sim::ParseDrift(text, drift, error)) {
      std::cerr << "z7-unit-sim: " << error << "\n";
      return 2;
    }
    options.drifts.push_back(drift);
  }
  auto state = std::make_unique<z7::ToolState>();
  z7::SetModelCode(state->data(), 0);
  z7::SystemInitialise(state->data());
  z7::ClearLayerButtons(state->data());
  z7::RebuildPersonalIndex(state->data(), state->phone_book().personal);
  for (const std::string& path : loads) {
    const z7::ProjectFileKind* kind = z7::ProjectFileKindOf(path);
    if (kind == nullptr) {
      std::cerr << "z7-unit-sim: " << path << ": not a project file this build can load\n";
      return 1;
    }
    if (!kind->load(*state, path, error)) {
      std::cerr << "z7-unit-sim: " << path << " not loaded: " << OneLine(error) << "\n";
      return 1;
    }
  }
  z7::sim::UnitSimulator simulator(*state, options);
  if (!simulator.Start(error)) {
    std::cerr << "z7-unit-sim: cannot listen: " << error << "\n";
    return 1;
  }
  stop_flag = &simulator.stop_flag();
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGINT, OnSignal);
  std::cerr << "z7-unit-sim: listening on " << options.host << ":" << simulator.port() << "\n";
  simulator.Serve();
  if (!simulator.SaveState(error)) {
    std::cerr << "z7-unit-sim: " << options.save << " not saved: " << OneLine(error) << "\n";
    return 1;
  }
  return 0;
}
