// libFuzzer entry point for the checks every request to the preview server
// passes: the input is read as a request head (request line, header lines,
// a blank line), as the HTTP library would hand it over, and checked for a
// server on a fixed port. Whatever the input, a request that is let through
// must name the loopback with that port, use GET or HEAD, and have a path
// that cannot leave the served folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Library/BasicWebServer/RequestCheck.h"

namespace {

constexpr int kPort = 40123;

void Require(bool condition) {
  if (!condition) std::abort();
}

std::string_view NextLine(std::string_view& text) {
  const std::size_t end = text.find("\r\n");
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 2);
  return line;
}

bool SafeSegment(const std::string& segment) {
  if (segment.empty() || segment.find_first_not_of('.') == std::string::npos) return false;
  for (const char c : segment) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string_view requestLine = NextLine(text);

  WebRequest::Head head;
  const std::size_t firstSpace = requestLine.find(' ');
  head.method = requestLine.substr(0, firstSpace);
  if (firstSpace != std::string_view::npos) {
    requestLine.remove_prefix(firstSpace + 1);
    const std::size_t secondSpace = requestLine.find(' ');
    head.path = requestLine.substr(0, secondSpace);
    if (secondSpace != std::string_view::npos) {
      std::string_view version = requestLine.substr(secondSpace + 1);
      if (version.substr(0, 5) == "HTTP/") version.remove_prefix(5);
      head.version = version;
    }
  }
  int hosts = 0;
  bool loopbackHost = false;
  for (std::string_view line = NextLine(text); !line.empty(); line = NextLine(text)) {
    const std::size_t colon = line.find(':');
    const std::string_view name = line.substr(0, colon);
    const std::string_view value =
        colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
    head.headers.emplace_back(name, value);
    if (name.size() == 4 && (name[0] | 0x20) == 'h' && (name[1] | 0x20) == 'o' &&
        (name[2] | 0x20) == 's' && (name[3] | 0x20) == 't') {
      ++hosts;
      std::string_view host = value;
      while (!host.empty() && (host.front() == ' ' || host.front() == '\t')) host.remove_prefix(1);
      while (!host.empty() && (host.back() == ' ' || host.back() == '\t')) host.remove_suffix(1);
      loopbackHost = WebRequest::NamesLoopback(host, kPort);
    }
  }

  const WebRequest::Decision decision = WebRequest::Check(head, kPort);
  if (decision.status != 0) {
    Require(decision.status >= 400 && decision.status < 500);
    Require(decision.segments.empty());
    return 0;
  }
  Require(hosts == 1 && loopbackHost);
  Require(head.method == "GET" || head.method == "HEAD");
  Require(decision.withBody == (head.method == "GET"));
  for (const std::string& segment : decision.segments) Require(SafeSegment(segment));
  const std::string relative = WebRequest::RelativePath(decision.segments);
  Require(relative.empty() || (relative.front() != '/' && relative.find("//") == std::string::npos));
  return 0;
}
