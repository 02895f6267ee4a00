#pragma once
// The checks every request passes before the server looks at any file: the
// method, the Host header, whether the connection stays open afterwards, and
// the path, split into decoded segments. Pure functions of the request head,
// so that they can be tested and fuzzed without a socket.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace WebRequest {

// The parts of a request head that the checks read, as the HTTP library
// parsed them. `path` is the path of the target without its query, still
// percent-encoded; `version` is the protocol version such as "1.1".
struct Head {
  std::string_view method;
  std::string_view path;
  std::string_view version;
  std::vector<std::pair<std::string_view, std::string_view>> headers;
};

// What to do with a request. When `status` is 0 the path may be looked up;
// otherwise the request is refused with that status, for `reason`.
struct Decision {
  int status = 0;
  const char* reason = "";
  // False for HEAD: the answer carries headers only.
  bool withBody = true;
  // False for a refusal that must not tell the client anything (a missing,
  // repeated or foreign Host): the answer is the status line and headers only.
  bool refusalText = true;
  // True when the connection stays open for the next request.
  bool keepAlive = false;
  // The decoded path segments, none empty, none a dot segment, none holding
  // a slash, a backslash, a colon or a control character.
  std::vector<std::string> segments;
  // True when the path ends in a slash (a folder address).
  bool trailingSlash = false;
};

// Checks one request for a server listening on `port`.
Decision Check(const Head& head, int port);

// True when `host` (a Host header value) names this machine's loopback with
// `port`: "localhost", "127.0.0.1" or "[::1]", then ":" and the port. A page
// whose own name was rebound to 127.0.0.1 sends its own name instead.
bool NamesLoopback(std::string_view host, int port);

// The segments joined with "/", as a path relative to the served folder.
std::string RelativePath(const std::vector<std::string>& segments);

}  // namespace WebRequest
