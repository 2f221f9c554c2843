// Requests per second of the local web server, pauses off, for a page data script (made on each
// request) and for a static page, each over a fresh connection as the browser makes them; the
// editor's marks script of the same page (two reads of it, from the snapshots) and its changes
// script (two whole configurations captured), and the snapshot taken at start with its bytes.
// Anchor: Debian's nginx serving the same folder in the same run, the script's bytes as a file
// beside the page, with the same load generator (one client, one request a connection). Without
// nginx the anchor benchmarks say so and are skipped.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "app/server_browser_editing.h"
#include "app/tool_state.h"
#include "bridge/page_data.h"
#include "engine/system_initialise.h"
#include "platform/socket.h"
#include "webserver/editor_snapshot.h"
#include "webserver/http_server.h"

extern char** environ;

namespace z7 {
namespace {

namespace fs = std::filesystem;

constexpr char kScript[] = "/hoshu/01hosyu_01m.js";
constexpr char kPage[] = "/hoshu/01hosyu_01m.html";
constexpr char kNginx[] = "/usr/sbin/nginx";

// One request over its own connection; the bytes of the answer, or 0 when it failed.
size_t Fetch(int port, const std::string& target) {
  SocketHandle client;
  std::string error;
  if (!client.Connect("127.0.0.1", port, std::chrono::seconds(5), error)) return 0;
  client.set_cipher_mode(CipherMode::kNone);
  std::string request =
      "GET " + target + " HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
  if (!client.SendAll(request)) return 0;
  std::string answer;
  while (client.ReceiveSome(answer, 1 << 16, std::chrono::seconds(5)) == IoResult::kOk) {
  }
  return answer.rfind("HTTP/1.", 0) == 0 && answer.find(" 200 ") == 8 ? answer.size() : 0;
}

// A loopback port the system chooses and nobody listens on right now (0 when none comes).
int FreePort() {
  SocketHandle probe;
  std::string error;
  return probe.Listen("127.0.0.1", 0, 1, error) ? probe.LocalPort() : 0;
}

// The page folder (a copy of the seed pages, with the script as a file for nginx), our server
// and, when installed, nginx on the same folder.
struct Servers {
  Servers() {
    std::string pattern = (fs::temp_directory_path() / "z7-web-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    folder = pattern;
    root = folder / "web";
    fs::copy(Z7_WEB_ROOT, root, fs::copy_options::recursive);
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    SystemInitialise(state.data());
    state.pacing() = Pacing::NoWait();
    std::ofstream(root / "hoshu" / "01hosyu_01m.js", std::ios::binary)
        << MakePageScript(state, "01hosyu_01m.js");
    ServerConfig config;
    config.document_root = root;
    server = std::make_unique<HttpServer>(state, nullptr, config);
    server->Start(kAnyFreePort);
    StartNginx();
  }
  ~Servers() {
    if (server) server->Stop();
    if (nginx > 0) {
      kill(nginx, SIGTERM);
      waitpid(nginx, nullptr, 0);
    }
    std::error_code error;
    fs::remove_all(folder, error);
  }
  void StartNginx() {
    if (!fs::exists(kNginx)) {
      nginx_missing = "nginx is not installed (make bench installs it): the anchor is skipped";
      return;
    }
    nginx_port = FreePort();
    fs::create_directories(folder / "nginx" / "logs");
    fs::path conf = folder / "nginx" / "nginx.conf";
    std::ofstream(conf) << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
                        << "pid " << (folder / "nginx" / "nginx.pid").string() << ";\n"
                        << "error_log " << (folder / "nginx" / "logs" / "error.log").string()
                        << ";\nevents { worker_connections 64; }\n"
                        << "http {\n  access_log off;\n  default_type application/octet-stream;\n"
                        << "  client_body_temp_path " << (folder / "nginx").string() << ";\n"
                        << "  server {\n    listen 127.0.0.1:" << nginx_port << ";\n    root "
                        << root.string() << ";\n  }\n}\n";
    std::string conf_text = conf.string();
    std::string prefix = (folder / "nginx").string() + "/";
    const char* argv[] = {kNginx, "-c", conf_text.c_str(), "-p", prefix.c_str(), nullptr};
    if (posix_spawn(&nginx, kNginx, nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      nginx = 0;
      nginx_missing = "nginx could not be started";
      return;
    }
    for (int tries = 0; tries < 100; ++tries) {
      if (Fetch(nginx_port, kPage) > 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    nginx_missing = "nginx did not answer on 127.0.0.1:" + std::to_string(nginx_port) + " (see " +
                    (folder / "nginx" / "logs" / "error.log").string() + ")";
  }

  fs::path folder;
  fs::path root;
  ToolState state;
  std::unique_ptr<HttpServer> server;
  pid_t nginx = 0;
  int nginx_port = 0;
  std::string nginx_missing;
};

Servers& Shared() {
  static Servers servers;
  return servers;
}

void Measure(benchmark::State& run, int port, const char* target) {
  size_t bytes = 0;
  for (auto _ : run) {
    size_t got = Fetch(port, target);
    if (got == 0) {
      run.SkipWithError("a request failed");
      return;
    }
    bytes += got;
  }
  run.SetItemsProcessed(run.iterations());
  run.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_WebServer_PageScript(benchmark::State& run) {
  Servers& servers = Shared();
  if (!servers.server || !servers.server->IsRunning()) return run.SkipWithError("no server");
  Measure(run, servers.server->Port(), kScript);
}
BENCHMARK(BM_WebServer_PageScript)->UseRealTime();

void BM_WebServer_StaticPage(benchmark::State& run) {
  Servers& servers = Shared();
  if (!servers.server || !servers.server->IsRunning()) return run.SkipWithError("no server");
  Measure(run, servers.server->Port(), kPage);
}
BENCHMARK(BM_WebServer_StaticPage)->UseRealTime();

void BM_WebServer_MarksScript(benchmark::State& run) {
  Servers& servers = Shared();
  if (!servers.server || !servers.server->IsRunning()) return run.SkipWithError("no server");
  Measure(run, servers.server->Port(), "/z7/marks/01hosyu_01m.js");
}
BENCHMARK(BM_WebServer_MarksScript)->UseRealTime();

// The largest page of one extension's settings, its own script and its marks.
void BM_WebServer_LargePageScript(benchmark::State& run) {
  Servers& servers = Shared();
  if (!servers.server || !servers.server->IsRunning()) return run.SkipWithError("no server");
  Measure(run, servers.server->Port(), "/hoshu/24naisen_06m.js");
}
BENCHMARK(BM_WebServer_LargePageScript)->UseRealTime();

void BM_WebServer_LargePageMarks(benchmark::State& run) {
  Servers& servers = Shared();
  if (!servers.server || !servers.server->IsRunning()) return run.SkipWithError("no server");
  Measure(run, servers.server->Port(), "/z7/marks/24naisen_06m.js");
}
BENCHMARK(BM_WebServer_LargePageMarks)->UseRealTime();

void BM_WebServer_ChangesScript(benchmark::State& run) {
  Servers& servers = Shared();
  if (!servers.server || !servers.server->IsRunning()) return run.SkipWithError("no server");
  Measure(run, servers.server->Port(), "/z7/changes.js");
}
BENCHMARK(BM_WebServer_ChangesScript)->UseRealTime()->Unit(benchmark::kMillisecond);

// What the server's Start adds: two copies of the image (the start and the factory state).
void BM_EditorSnapshot(benchmark::State& run) {
  ToolState state;
  SystemInitialise(state.data());
  for (auto _ : run) {
    EditorSnapshot snapshot = TakeEditorSnapshot(state);
    benchmark::DoNotOptimize(snapshot.start.get());
  }
  run.counters["bytes_kept"] = static_cast<double>(2 * sizeof(SystemData));
}
BENCHMARK(BM_EditorSnapshot)->Unit(benchmark::kMillisecond);

void BM_Nginx_ScriptFile(benchmark::State& run) {
  Servers& servers = Shared();
  if (!servers.nginx_missing.empty()) return run.SkipWithError(servers.nginx_missing.c_str());
  Measure(run, servers.nginx_port, kScript);
}
BENCHMARK(BM_Nginx_ScriptFile)->UseRealTime();

void BM_Nginx_StaticPage(benchmark::State& run) {
  Servers& servers = Shared();
  if (!servers.nginx_missing.empty()) return run.SkipWithError(servers.nginx_missing.c_str());
  Measure(run, servers.nginx_port, kPage);
}
BENCHMARK(BM_Nginx_StaticPage)->UseRealTime();

}  // namespace
}  // namespace z7
