// Load benchmark of the local web server, with nginx serving the same folder
// in the same run as the reference and wrk as the load generator. For a 5 KB
// preview page and a 200 KB font movie, with 32 connections and with one, it
// measures requests per second of both servers in alternating rounds and
// gives the median of each and their ratio. Beside them it gives the
// processor time each server spent per request, which a busy machine
// disturbs less than requests per second. It also times stopping the
// server with no connection open and with 32 idle ones.
//
//   BasicWebServer_load_bench [--seconds N] [--rounds N]
//       the comparison (default 5 seconds per measurement, 3 rounds);
//       needs wrk and nginx (Debian packages wrk and nginx-light)
//   BasicWebServer_load_bench --check [requests] [clients]
//       a short load from this program's own clients over kept-open
//       connections, every answer compared byte for byte (default 2000 16);
//       exits with 1 when any answer was wrong
//   BasicWebServer_load_bench --serve [seconds]
//       only serves the folder for a while (default 60 s) and prints the
//       port and the files' addresses, to load and profile the server by hand
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Library/BasicWebServer/BasicWebServer.h"
#include "platform/Paths.h"
#include "support/HttpClient.h"
#include "support/ProcessOutput.h"
#include "trace/TraceSystem.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct ServedFile {
  std::string target;
  std::string content;
};

std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(generator() & 0xff);
  return bytes;
}

std::string Repeat(const std::string& piece, std::size_t size) {
  std::string text;
  while (text.size() < size) text += piece;
  text.resize(size);
  return text;
}

// A preview folder like the one the program writes: the page, its style
// sheets, the sIFR script and a font movie. The first file is the page, the
// last the movie.
std::vector<ServedFile> WriteSite(const std::string& folder) {
  const std::vector<ServedFile> files = {
      {"/ltmembeddedpreview1.html",
       "<html><head><link rel=\"stylesheet\" href=\"letterloomdata/all.css\">"
       "<script src=\"letterloomdata/sifr.js\"></script></head><body><h1>Preview</h1>" +
           Repeat("<p>sample text</p>", 5 * 1024 - 150) + "</body></html>"},
      {"/letterloomdata/all.css", Repeat("h1 { color: #FF0000; font-size: 24px; }\n", 800)},
      {"/letterloomdata/sIFR-screen.css", Repeat(".sIFR-active h1 { visibility: hidden; }\n", 1200)},
      {"/letterloomdata/sifr.js", Repeat("var sIFR = new function() { return 1; };\n", 30000)},
      {"/letterloomdata/sifr-config.js", Repeat("sIFR.activate(font);\n", 600)},
      {"/letterloomdata/font.swf", "FWS" + RandomBytes(200 * 1024 - 3, 7)},
  };
  wxFileName::Mkdir(folder + "/letterloomdata", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  for (const ServedFile& file : files) {
    std::ofstream out(folder + file.target, std::ios::binary);
    out << file.content;
  }
  // Readable by nginx's workers, which may run as another user.
  ::chmod(folder.c_str(), 0755);
  ::chmod((folder + "/letterloomdata").c_str(), 0755);
  return files;
}

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  folders += ":/usr/sbin:/sbin";
  std::size_t start = 0;
  while (start <= folders.size()) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    if (::access((folders.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// ---- The comparison --------------------------------------------------------------

struct WrkResult {
  double requestsPerSecond = 0;
  long long requests = 0;
  long long failed = 0;  // socket errors and answers other than 2xx/3xx
};

long long NumberAfter(const std::string& text, const std::string& label) {
  const std::size_t at = text.find(label);
  return at == std::string::npos ? 0 : std::atoll(text.c_str() + at + label.size());
}

WrkResult RunWrk(int port, const std::string& target, int connections, int seconds) {
  const std::string output = test::RunForOutput(
      {"wrk", "-t", connections > 1 ? "2" : "1", "-c", std::to_string(connections), "-d",
       std::to_string(seconds) + "s", "http://127.0.0.1:" + std::to_string(port) + target});
  WrkResult result;
  const std::size_t at = output.find("Requests/sec:");
  if (at != std::string::npos) result.requestsPerSecond = std::atof(output.c_str() + at + 13);
  // "  123456 requests in 3.00s, ..."
  const std::size_t count = output.find(" requests in ");
  if (count != std::string::npos) {
    const std::size_t start = output.find_last_not_of("0123456789", count - 1);
    result.requests = std::atoll(output.c_str() + (start == std::string::npos ? 0 : start + 1));
  }
  result.failed = NumberAfter(output, "Non-2xx or 3xx responses:");
  for (const char* kind : {"connect ", "read ", "write ", "timeout "})
    result.failed += NumberAfter(output, std::string(kind));
  if (at == std::string::npos) result.failed += 1;
  return result;
}

// Starts nginx from a configuration of its own in `work`, serving `folder`
// on 127.0.0.1; 0 when it does not answer.
pid_t StartNginx(const std::string& work, const std::string& folder, int& port) {
  {
    test::PortHolder probe("127.0.0.1", 0);  // a free port, released again at once
    port = probe.Port();
  }
  const std::string config = work + "/nginx.conf";
  {
    std::ofstream out(config);
    out << "worker_processes auto;\ndaemon off;\npid " << work << "/nginx.pid;\n"
        << "error_log " << work << "/nginx-error.log warn;\n"
        << "events { worker_connections 1024; }\n"
        << "http {\n  access_log off;\n  sendfile on;\n  tcp_nopush on;\n  tcp_nodelay on;\n"
        << "  keepalive_timeout 5s;\n  keepalive_requests 1000000;\n  etag off;\n"
        << "  client_body_temp_path " << work << "/body;\n  proxy_temp_path " << work << "/proxy;\n"
        << "  fastcgi_temp_path " << work << "/fastcgi;\n  uwsgi_temp_path " << work << "/uwsgi;\n"
        << "  scgi_temp_path " << work << "/scgi;\n"
        << "  types { text/html html; text/css css; text/javascript js; "
           "application/x-shockwave-flash swf; }\n"
        << "  server {\n    listen 127.0.0.1:" << port << ";\n    root " << folder << ";\n"
        << "    add_header Cache-Control \"no-cache, no-store, must-revalidate\";\n"
        << "    add_header Pragma no-cache;\n  }\n}\n";
  }
  const std::string errors = work + "/nginx-start.log";
  const char* argv[] = {"nginx", "-p", work.c_str(), "-e", errors.c_str(), "-c", config.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) return 0;
  const auto until = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < until) {
    if (test::Get(port, "/ltmembeddedpreview1.html", "HEAD", 500).status == 200) return pid;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
  return 0;
}

// Processor time (user and system) that a process has used so far, in
// seconds, with that of its children still running when `withChildren`
// (nginx's workers). Linux only; 0 elsewhere.
double CpuSeconds(pid_t pid, bool withChildren) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t end = text.rfind(')');  // the name may hold spaces
  double seconds = 0;
  if (end != std::string::npos) {
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    // State is field 3; utime and stime are fields 14 and 15.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
      if (index == 14) user = std::stoull(field);
      if (index == 15) system = std::stoull(field);
    }
    seconds = static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
  }
  if (withChildren) {
    std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    long long child = 0;
    while (children >> child) seconds += CpuSeconds(static_cast<pid_t>(child), true);
  }
  return seconds;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

CBasicWebServer* StartServer(const std::string& folder) {
  auto* server = new CBasicWebServer();
  if (server->Create() != wxTHREAD_NO_ERROR || server->Run() != wxTHREAD_NO_ERROR) return nullptr;
  server->SetRoot(folder);
  return server;
}

// Milliseconds that StopAndWait takes with `idle` connections held open.
double StopMilliseconds(const std::string& folder, int idle) {
  CBasicWebServer* server = StartServer(folder);
  int port = 0;
  if (!server || server->GetPort(port) != 0) return -1;
  const auto connections = test::HoldIdleConnections(port, idle);
  const auto begin = Clock::now();
  server->StopAndWait();
  return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, 6, "VmRSS:") == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// Resident memory that one server adds once it has served one load of the
// preview page and its files.
long ServerKilobytes(const std::string& folder, const std::vector<ServedFile>& files) {
  const long before = ResidentKilobytes();
  CBasicWebServer* server = StartServer(folder);
  int port = 0;
  if (!server || server->GetPort(port) != 0) return -1;
  std::vector<std::thread> loads;
  for (const ServedFile& file : files)
    loads.emplace_back([port, &file] { test::Get(port, file.target); });
  for (std::thread& load : loads) load.join();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const long added = ResidentKilobytes() - before;
  server->StopAndWait();
  return added;
}

int Compare(const std::string& work, const std::string& folder, const std::vector<ServedFile>& files,
            int seconds, int rounds) {
  std::vector<std::string> missing;
  for (const char* program : {"wrk", "nginx"})
    if (!OnPath(program)) missing.push_back(program);
  if (!missing.empty()) {
    std::printf("cannot compare: not installed:");
    for (const std::string& program : missing) std::printf(" %s", program.c_str());
    std::printf(" (Debian packages wrk and nginx-light)\n");
    return 2;
  }
  CBasicWebServer* server = StartServer(folder);
  int port = 0;
  if (!server || server->GetPort(port) != 0) {
    std::printf("the server did not start\n");
    return 2;
  }
  int nginxPort = 0;
  const pid_t nginx = StartNginx(work, folder, nginxPort);
  if (!nginx) {
    server->StopAndWait();
    std::printf("nginx did not start; see %s/nginx-start.log\n", work.c_str());
    return 2;
  }

  std::printf(
      "| What | Letterloom req/s | nginx req/s | Ratio | Letterloom CPU/request | nginx CPU/request |\n"
      "|---|---|---|---|---|---|\n");
  long long ourFailures = 0;
  const struct {
    const char* what;
    const ServedFile& file;
    int connections;
  } cases[] = {
      {"5 KB page, 32 connections", files.front(), 32},
      {"5 KB page, 1 connection", files.front(), 1},
      {"200 KB movie, 32 connections", files.back(), 32},
      {"200 KB movie, 1 connection", files.back(), 1},
  };
  for (const auto& c : cases) {
    std::vector<double> ours, theirs;
    double cpu[2] = {0, 0};
    long long requests[2] = {0, 0};
    for (int round = 0; round < rounds; ++round) {
      // Alternating which goes first, so that drift in the machine's load
      // falls on both alike.
      for (int turn = 0; turn < 2; ++turn) {
        const bool oursNow = (round + turn) % 2 == 0;
        // This process is our server while wrk runs: its main thread only waits.
        const auto used = [&] { return oursNow ? CpuSeconds(::getpid(), false) : CpuSeconds(nginx, true); };
        const double before = used();
        const WrkResult result =
            RunWrk(oursNow ? port : nginxPort, c.file.target, c.connections, seconds);
        cpu[oursNow ? 0 : 1] += used() - before;
        requests[oursNow ? 0 : 1] += result.requests;
        (oursNow ? ours : theirs).push_back(result.requestsPerSecond);
        if (oursNow) ourFailures += result.failed;
      }
    }
    const double a = Median(ours), b = Median(theirs);
    const auto perRequest = [&](int side) {
      return requests[side] > 0 ? 1e6 * cpu[side] / static_cast<double>(requests[side]) : 0.0;
    };
    std::printf("| %s | %.0f | %.0f | %.2f | %.1f µs | %.1f µs |\n", c.what, a, b, b > 0 ? a / b : 0.0,
                perRequest(0), perRequest(1));
    std::fflush(stdout);
  }
  ::kill(nginx, SIGTERM);
  ::waitpid(nginx, nullptr, 0);
  server->StopAndWait();

  for (const int idle : {0, 32}) {
    std::vector<double> times;
    for (int round = 0; round < 5; ++round) times.push_back(StopMilliseconds(folder, idle));
    std::printf("| Server stop with %d idle connections open | %.1f ms | - | - | - | - |\n", idle,
                Median(times));
  }
  std::printf("| Resident memory one server adds after a page load | %ld KB | - | - | - | - |\n",
              ServerKilobytes(folder, files));
  if (ourFailures) std::printf("failed requests to our server: %lld\n", ourFailures);
  return ourFailures ? 1 : 0;
}

// ---- The check -------------------------------------------------------------------

int Check(const std::vector<ServedFile>& files, const std::string& folder, int requests, int clients) {
  CBasicWebServer* server = StartServer(folder);
  int port = 0;
  if (!server || server->GetPort(port) != 0) return 2;
  std::atomic<int> next{0}, wrong{0};
  std::vector<std::string> firstErrors(static_cast<std::size_t>(clients));
  const auto begin = Clock::now();
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      std::unique_ptr<test::Connection> connection;
      for (int i = next++; i < requests; i = next++) {
        if (!connection || !connection->IsOpen()) connection = std::make_unique<test::Connection>(port);
        const ServedFile& file = files[static_cast<std::size_t>(i) % files.size()];
        connection->Send("GET " + file.target + " HTTP/1.1\r\nHost: localhost:" +
                         std::to_string(port) + "\r\n\r\n");
        const test::HttpResponse response = connection->Read();
        if (response.status != 200 || response.body != file.content) {
          ++wrong;
          if (firstErrors[c].empty())
            firstErrors[c] = file.target + ": " + (response.answered ? response.statusLine : response.error);
          connection.reset();
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  server->StopAndWait();
  std::printf("%d requests from %d kept-open connections in %.2f s, %d wrong\n", requests, clients,
              seconds, wrong.load());
  for (const std::string& error : firstErrors)
    if (!error.empty()) {
      std::printf("  first error: %s\n", error.c_str());
      break;
    }
  return wrong.load() == 0 ? 0 : 1;
}

// Serves the folder for `seconds`, for wrk, perf or strace run by hand.
int Serve(const std::vector<ServedFile>& files, const std::string& folder, int seconds) {
  CBasicWebServer* server = StartServer(folder);
  int port = 0;
  if (!server || server->GetPort(port) != 0) return 2;
  std::printf("serving %s for %d s (process %d):\n", folder.c_str(), seconds, static_cast<int>(::getpid()));
  for (const ServedFile& file : files) std::printf("  http://127.0.0.1:%d%s\n", port, file.target.c_str());
  std::fflush(stdout);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  server->StopAndWait();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const bool check = !arguments.empty() && arguments[0] == "--check";
  const bool serve = !arguments.empty() && arguments[0] == "--serve";
  int seconds = 5, rounds = 3;
  for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
    if (arguments[i] == "--seconds") seconds = std::max(1, std::atoi(arguments[i + 1].c_str()));
    if (arguments[i] == "--rounds") rounds = std::max(1, std::atoi(arguments[i + 1].c_str()));
  }
  wxInitializer toolkit;
  if (!toolkit.IsOk()) return 2;
  TraceSystem::GetInstance()->Init("Letterloom bench", "");

  std::string pattern = Platform::JoinPath(Platform::GetTempDir(), "letterloom-load-XXXXXX").ToStdString();
  const char* tmp = ::mkdtemp(&pattern[0]);
  if (!tmp) return 2;
  const std::string work = tmp;
  const std::string folder = work + "/site";
  const std::vector<ServedFile> files = WriteSite(folder);
  ::chmod(work.c_str(), 0755);

  int result;
  if (check) {
    const int requests = arguments.size() > 1 ? std::max(1, std::atoi(arguments[1].c_str())) : 2000;
    const int clients = arguments.size() > 2 ? std::max(1, std::atoi(arguments[2].c_str())) : 16;
    result = Check(files, folder, requests, clients);
  } else if (serve) {
    result = Serve(files, folder, arguments.size() > 1 ? std::max(1, std::atoi(arguments[1].c_str())) : 60);
  } else {
    result = Compare(work, folder, files, seconds, rounds);
  }

  wxFileName::Rmdir(work, wxPATH_RMDIR_RECURSIVE);
  TraceSystem::GetInstance()->Uninit();
  return result;
}
