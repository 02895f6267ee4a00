/*
 * Extracts inline scripts from generated HTML and runs them with the Node.js program named by
 * LETTERLOOM_NODE_PROGRAM, either only to check syntax or to execute them after a recording
 * prelude. Run is the one path to the shell and merges standard error into the captured text, so
 * node's message comes back in the same string as normal output.
 */
#include "support/ScriptCheck.h"

#include <cstdio>
#include <fstream>

#include "support/TestSupport.h"

namespace test {

namespace {

// Runs a command line; its standard output and error go to `output`.
int Run(const std::string& command, std::string& output) {
  output.clear();
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  size_t read;
  while ((read = fread(buffer, 1, sizeof(buffer), pipe)) > 0) output.append(buffer, read);
  // pclose returns the command's wait status, so 0 means the program exited with code zero; -1
  // means the pipe never opened.
  return pclose(pipe);
}

// Each embedded quote becomes '\'' (close, escaped quote, reopen), so a path like it's.js reaches
// the shell as one argument.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The page's address starts with LOCATION_PROTOCOL; each fetch() is
// recorded, and fails as without a network.
const char* const kRecordingKit = R"JS(
const recorded = { fonts: [], selectors: [], alerts: [], requests: [] };
globalThis.window = globalThis;
globalThis.alert = (text) => recorded.alerts.push(String(text));
globalThis.location = { protocol: LOCATION_PROTOCOL };
globalThis.fetch = (address, init) => {
  recorded.requests.push(String(address) + (init && init.credentials ? ' ' + init.credentials : ''));
  return Promise.reject(new Error('no network here'));
};
globalThis.document = { domain: 'letterloom.test', cookie: '' };
globalThis.sIFR = {
  activate(...fonts) { for (const font of fonts) recorded.fonts.push(font.src); },
  replace(font, options) { recorded.selectors.push(options.selector); },
};
)JS";

}  // namespace

std::vector<std::string> InlineScripts(const std::string& html) {
  std::vector<std::string> scripts;
  size_t at = 0;
  // Scanning resumes at each </script>; an opening tag or element left unclosed stops the scan and
  // keeps the scripts found so far.
  while ((at = html.find("<script", at)) != std::string::npos) {
    const size_t tagEnd = html.find('>', at);
    if (tagEnd == std::string::npos) break;
    const size_t close = html.find("</script>", tagEnd);
    if (close == std::string::npos) break;
    if (html.substr(at, tagEnd - at).find(" src=") == std::string::npos)
      scripts.push_back(html.substr(tagEnd + 1, close - tagEnd - 1));
    at = close;
  }
  return scripts;
}

bool NodeParses(const std::string& path, std::string& output) {
  return Run(std::string(LETTERLOOM_NODE_PROGRAM) + " --check " + Quoted(path), output) == 0;
}

bool RunWithRecordingKit(const std::vector<std::string>& scripts, std::string& json,
                         const std::string& protocol) {
  TempDir dir;
  const std::string path = (dir / "snippet.js").utf8_string();
  std::ofstream file(path);
  // LOCATION_PROTOCOL is declared before the prelude because the prelude reads it when it sets
  // location.
  file << "const LOCATION_PROTOCOL = " << Quoted(protocol) << ";\n" << kRecordingKit;
  for (const std::string& script : scripts) file << script << "\n";
  file << "recorded.requestsForKit = Object.keys(window.sIFRMovieRequests || {});\n"
       << "console.log(JSON.stringify(recorded));\n";
  file.close();
  if (Run(std::string(LETTERLOOM_NODE_PROGRAM) + " " + Quoted(path), json) != 0) return false;
  while (!json.empty() && json.back() == '\n') json.pop_back();
  return true;
}

}  // namespace test
