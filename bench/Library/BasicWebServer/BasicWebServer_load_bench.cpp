// Load test of the local web server: a fixed number of requests for a preview
// page and its files, from many concurrent clients, all on 127.0.0.1. The same
// load then goes to a reference static server (Python's http.server from the
// system's packages) in the same run, and the two rates are compared.
//
//   BasicWebServer_load_bench [requests] [clients] [--no-reference]
//                                                 (default 20000 32)
//
// Bounded: every request has a time-out and each run stops after a deadline.
// Exits with 1 when any request of our server failed.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Library/BasicWebServer/BasicWebServer.h"
#include "platform/Paths.h"
#include "support/HttpClient.h"
#include "trace/TraceSystem.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRequestTimeoutMs = 5000;
constexpr auto kRunDeadline = std::chrono::seconds(180);

struct ServedFile {
  std::string target;
  std::string content;
};

struct RunResult {
  int requests = 0;
  int errors = 0;
  double seconds = 0;
  std::vector<double> latenciesMs;
  std::string firstError;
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
// sheets, the sIFR script and a font movie.
std::vector<ServedFile> WriteSite(const std::string& folder) {
  const std::vector<ServedFile> files = {
      {"/ltmembeddedpreview1.html",
       "<html><head><link rel=\"stylesheet\" href=\"letterloomdata/all.css\">"
       "<script src=\"letterloomdata/sifr.js\"></script></head><body><h1>Preview</h1>" +
           Repeat("<p>sample text</p>", 1500) + "</body></html>"},
      {"/letterloomdata/all.css", Repeat("h1 { color: #FF0000; font-size: 24px; }\n", 800)},
      {"/letterloomdata/sIFR-screen.css", Repeat(".sIFR-active h1 { visibility: hidden; }\n", 1200)},
      {"/letterloomdata/sifr.js", Repeat("var sIFR = new function() { return 1; };\n", 30000)},
      {"/letterloomdata/sifr-config.js", Repeat("sIFR.activate(font);\n", 600)},
      {"/letterloomdata/font.swf", "FWS" + RandomBytes(40000, 7)},
  };
  wxFileName::Mkdir(folder + "/letterloomdata", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  for (const ServedFile& file : files) {
    std::ofstream out(folder + file.target, std::ios::binary);
    out << file.content;
  }
  return files;
}

RunResult RunLoad(int port, const std::vector<ServedFile>& files, int requests, int clients) {
  RunResult result;
  std::atomic<int> next{0};
  std::atomic<int> errors{0};
  std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clients));
  std::vector<std::string> firstErrors(static_cast<std::size_t>(clients));
  const auto begin = Clock::now();
  const auto deadline = begin + kRunDeadline;
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      for (int i = next++; i < requests; i = next++) {
        if (Clock::now() > deadline) {
          ++errors;
          continue;
        }
        const ServedFile& file = files[static_cast<std::size_t>(i) % files.size()];
        const auto sent = Clock::now();
        const test::HttpResponse response = test::Get(port, file.target, "GET", kRequestTimeoutMs);
        latencies[c].push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        if (response.status != 200 || response.body != file.content) {
          ++errors;
          if (firstErrors[c].empty())
            firstErrors[c] = file.target + ": " +
                             (response.answered ? response.statusLine : response.error);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  result.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  result.requests = requests;
  result.errors = errors.load();
  for (const auto& some : latencies)
    result.latenciesMs.insert(result.latenciesMs.end(), some.begin(), some.end());
  std::sort(result.latenciesMs.begin(), result.latenciesMs.end());
  for (const std::string& error : firstErrors)
    if (!error.empty()) {
      result.firstError = error;
      break;
    }
  return result;
}

double Percentile(const std::vector<double>& sorted, double share) {
  if (sorted.empty()) return 0;
  return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(share * sorted.size()))];
}

void Report(const char* name, const RunResult& result) {
  std::printf("%-28s %6d requests  %4d errors  %7.2f s  %8.0f req/s  p50 %6.2f ms  p99 %6.2f ms\n",
              name, result.requests, result.errors, result.seconds,
              result.seconds > 0 ? result.requests / result.seconds : 0.0,
              Percentile(result.latenciesMs, 0.50), Percentile(result.latenciesMs, 0.99));
  if (!result.firstError.empty()) std::printf("  first error: %s\n", result.firstError.c_str());
}

// Starts `python3 -m http.server` on 127.0.0.1 in `folder`; 0 when it cannot.
pid_t StartReferenceServer(const std::string& folder, int& port) {
  {
    test::PortHolder probe("127.0.0.1", 0);  // a free port, released again at once
    port = probe.Port();
  }
  const std::string python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  const std::string portText = std::to_string(port);
  const char* argv[] = {python.c_str(), "-m", "http.server", portText.c_str(), "--bind",
                        "127.0.0.1", "--directory", folder.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) return 0;
  const auto until = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < until) {
    if (test::Get(port, "/", "HEAD", 500).answered) return pid;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int requests = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
  const int clients = argc > 2 ? std::max(1, std::atoi(argv[2])) : 32;
  const bool withReference = !(argc > 3 && std::string(argv[3]) == "--no-reference");
  wxInitializer toolkit;
  if (!toolkit.IsOk()) return 2;
  TraceSystem::GetInstance()->Init("Letterloom bench", "");

  std::string pattern = Platform::JoinPath(Platform::GetTempDir(), "letterloom-load-XXXXXX").ToStdString();
  const char* tmp = mkdtemp(&pattern[0]);
  if (!tmp) return 2;
  const std::string folder = tmp;
  const std::vector<ServedFile> files = WriteSite(folder);

  auto* server = new CBasicWebServer();
  if (server->Create() != wxTHREAD_NO_ERROR || server->Run() != wxTHREAD_NO_ERROR) return 2;
  server->SetRoot(folder);
  int port = 0;
  if (server->GetPort(port) != 0) return 2;

  std::printf("%d requests from %d clients for %zu files on 127.0.0.1\n", requests, clients,
              files.size());
  RunLoad(port, files, std::min(requests, 500), clients);  // warm-up, not counted
  const RunResult ours = RunLoad(port, files, requests, clients);
  Report("CBasicWebServer", ours);
  server->StopAndWait();

  int referencePort = 0;
  const pid_t reference = withReference ? StartReferenceServer(folder, referencePort) : 0;
  if (reference) {
    RunLoad(referencePort, files, std::min(requests, 500), clients);
    const RunResult theirs = RunLoad(referencePort, files, requests, clients);
    Report("python3 -m http.server", theirs);
    kill(reference, SIGTERM);
    waitpid(reference, nullptr, 0);
    if (theirs.seconds > 0 && ours.seconds > 0)
      std::printf("ratio (ours / reference req/s): %.2f\n",
                  (ours.requests / ours.seconds) / (theirs.requests / theirs.seconds));
  } else if (withReference) {
    std::printf("reference server could not be started; no ratio\n");
  }

  wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
  TraceSystem::GetInstance()->Uninit();
  return ours.errors == 0 ? 0 : 1;
}
