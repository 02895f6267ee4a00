#include "Library/BasicWebServer/RequestCheck.h"

#include <cstddef>

namespace WebRequest {

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// True when the comma-separated header value holds `token` (any case).
bool HasToken(std::string_view value, std::string_view token) {
  while (!value.empty()) {
    const std::size_t comma = value.find(',');
    if (EqualsIgnoringCase(Trimmed(value.substr(0, comma)), token)) return true;
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return false;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void Refuse(Decision& decision, int status, const char* reason) {
  decision.status = status;
  decision.reason = reason;
}

// Whether the connection stays open, as the HTTP library decides it: a
// Connection header is obeyed ("keep-alive" keeps it, anything else closes
// it), and without one HTTP/1.1 keeps it open and older versions close it.
bool WantsKeepAlive(const Head& head) {
  for (const auto& header : head.headers) {
    if (!EqualsIgnoringCase(header.first, "Connection")) continue;
    return HasToken(header.second, "keep-alive") && !HasToken(header.second, "close");
  }
  return head.version == "1.1";
}

// Splits the still-encoded path. Anything that could name a file outside the
// served folder, or that a file system might read in more than one way, is
// refused: dot segments (also encoded), encoded slashes, backslashes, empty
// segments ("//", absolute paths), drive colons, control characters.
void SplitPath(std::string_view raw, Decision& decision) {
  if (raw.empty() || raw.front() != '/') return Refuse(decision, 400, "the path does not start with a slash");
  std::string segment;
  bool segmentStarted = false;
  const auto closeSegment = [&]() -> const char* {
    if (segment.empty()) return "empty path segment";
    if (segment.find_first_not_of('.') == std::string::npos) return "dot segment";
    if (segment.find(':') != std::string::npos) return "colon in path";
    decision.segments.push_back(segment);
    segment.clear();
    return nullptr;
  };
  for (std::size_t i = 1; i < raw.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(raw[i]);
    if (c <= 0x20 || c == 0x7f) return Refuse(decision, 400, "control character in path");
    if (c == '/') {
      if (const char* reason = closeSegment()) return Refuse(decision, 403, reason);
      segmentStarted = false;
      continue;
    }
    char decoded = static_cast<char>(c);
    if (c == '%') {
      const int high = i + 1 < raw.size() ? HexValue(raw[i + 1]) : -1;
      const int low = high < 0 || i + 2 >= raw.size() ? -1 : HexValue(raw[i + 2]);
      if (low < 0) return Refuse(decision, 400, "malformed escape in path");
      decoded = static_cast<char>(high * 16 + low);
      i += 2;
      const unsigned char d = static_cast<unsigned char>(decoded);
      if (d < 0x20 || d == 0x7f) return Refuse(decision, 400, "encoded control character in path");
      if (decoded == '/') return Refuse(decision, 403, "encoded slash in path");
    }
    if (decoded == '\\') return Refuse(decision, 403, "backslash in path");
    segment += decoded;
    segmentStarted = true;
  }
  if (segmentStarted) {
    if (const char* reason = closeSegment()) return Refuse(decision, 403, reason);
  } else {
    decision.trailingSlash = true;
  }
}

}  // namespace

bool NamesLoopback(std::string_view host, int port) {
  const std::size_t colon = host.rfind(':');
  if (colon == std::string_view::npos || port <= 0) return false;
  if (host.substr(colon + 1) != std::to_string(port)) return false;
  const std::string_view name = host.substr(0, colon);
  return EqualsIgnoringCase(name, "localhost") || name == "127.0.0.1" || name == "[::1]";
}

Decision Check(const Head& head, int port) {
  Decision decision;
  decision.withBody = head.method != "HEAD";
  decision.keepAlive = WantsKeepAlive(head);

  // The Host comes first: a page that reached the server under a foreign name
  // learns nothing, not even whether the path exists.
  std::string_view host;
  int hosts = 0;
  for (const auto& header : head.headers) {
    if (!EqualsIgnoringCase(header.first, "Host")) continue;
    host = Trimmed(header.second);
    ++hosts;
  }
  if (hosts != 1) {
    Refuse(decision, 400, hosts ? "more than one Host header" : "no Host header");
    decision.refusalText = false;
  } else if (!NamesLoopback(host, port)) {
    Refuse(decision, 421, "the Host header does not name this machine's loopback");
    decision.refusalText = false;
  } else if (decision.withBody && head.method != "GET") {
    Refuse(decision, 405, "method not allowed");
  } else {
    SplitPath(head.path, decision);
  }

  // A client that sent a malformed or misdirected request gets no second one
  // on the same connection.
  if (decision.status == 400 || decision.status == 421) decision.keepAlive = false;
  if (decision.status) {
    decision.segments.clear();
    decision.trailingSlash = false;
  }
  return decision;
}

std::string RelativePath(const std::vector<std::string>& segments) {
  std::string path;
  for (const std::string& segment : segments) {
    if (!path.empty()) path += '/';
    path += segment;
  }
  return path;
}

}  // namespace WebRequest
