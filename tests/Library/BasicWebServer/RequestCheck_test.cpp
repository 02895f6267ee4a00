/*
 * Tests WebRequest::Check on request heads built by HeadOf. It covers the order of the checks as
 * seen in the status codes (421 host, 405 method, 403 path, 400 malformed, 0 accepted), the
 * keep-alive decision from the version and the Connection header, and the splitting of the path
 * into decoded segments that RelativePath joins.
 */
#include "Library/BasicWebServer/RequestCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The port the server listens on. A Host header naming any other port counts as misdirected.
constexpr int kPort = 40123;

// The header pairs are string_views, so the text they view must outlive the returned Head. Every
// caller here passes string literals.
WebRequest::Head HeadOf(const char* method, const char* path, const char* version,
                        std::vector<std::pair<std::string_view, std::string_view>> headers) {
  WebRequest::Head head;
  head.method = method;
  head.path = path;
  head.version = version;
  head.headers = std::move(headers);
  return head;
}

TEST(RequestCheck, TheHostIsJudgedBeforeTheMethodAndThePath) {
  // A misdirected request learns nothing about the server: not which methods
  // it takes, nor which paths it would refuse.
  const struct {
    const char* method;
    const char* path;
    const char* host;
    int status;
  } cases[] = {
      {"POST", "/page.html", "evil.example:40123", 421},
      {"GET", "/../secret.txt", "evil.example:40123", 421},
      {"GET", "/%zz", "localhost:40124", 421},
      {"POST", "/page.html", "localhost:40123", 405},
      {"GET", "/../secret.txt", "localhost:40123", 403},
      {"GET", "/%zz", "127.0.0.1:40123", 400},
      {"HEAD", "/page.html", "[::1]:40123", 0},
  };
  // Each host is paired with a method or path that would otherwise get a different refusal.
  // Refusal text is expected to be withheld only for 421, and "[::1]" shows that a bracketed IPv6
  // host with the right port is accepted.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path + " " + c.host);
    const WebRequest::Decision decision =
        WebRequest::Check(HeadOf(c.method, c.path, "1.1", {{"Host", c.host}}), kPort);
    EXPECT_EQ(decision.status, c.status);
    EXPECT_EQ(decision.refusalText, c.status != 421);
  }
}

// HTTP/1.1 stays open by default and 1.0 closes by default. A keep-alive token anywhere in the
// list keeps the connection open, matched without regard to case, while close wins over
// keep-alive.
TEST(RequestCheck, TheConnectionStaysOpenAsTheClientAndTheLibraryExpect) {
  const struct {
    const char* version;
    const char* connection;  // nullptr: no Connection header
    const char* path;
    bool keepAlive;
  } cases[] = {
      {"1.1", nullptr, "/page.html", true},
      {"1.1", "keep-alive", "/page.html", true},
      {"1.1", "close", "/page.html", false},
      {"1.1", "Keep-Alive, Upgrade", "/page.html", true},
      {"1.1", "Upgrade", "/page.html", false},
      {"1.1", "keep-alive, close", "/page.html", false},
      {"1.0", nullptr, "/page.html", false},
      {"1.0", "keep-alive", "/page.html", true},
      // Ordinary refusals keep it; a malformed request does not.
      {"1.1", nullptr, "/a//b", true},
      {"1.1", nullptr, "/%zz", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " " + (c.connection ? c.connection : "-") + " " + c.path);
    std::vector<std::pair<std::string_view, std::string_view>> headers = {{"Host", "localhost:40123"}};
    // The header name is lowercase, to check that it is matched without regard to case.
    if (c.connection) headers.emplace_back("connection", c.connection);
    EXPECT_EQ(WebRequest::Check(HeadOf("GET", c.path, c.version, headers), kPort).keepAlive,
              c.keepAlive);
  }
}

// Percent escapes are decoded within segments, including multi-byte UTF-8. A trailing slash is
// reported separately and left out of the relative path. The Host header here is lowercase and
// padded with spaces, and must still be accepted.
TEST(RequestCheck, PathsAreSplitIntoDecodedSegments) {
  const struct {
    const char* path;
    const char* relative;
    bool trailingSlash;
  } cases[] = {
      {"/", "", true},
      {"/page.html", "page.html", false},
      {"/letterloom%64ata/all%2Ecss", "letterloomdata/all.css", false},
      {"/My%20Shop/", "My Shop", true},
      {"/caf%C3%A9.html", "caf\xC3\xA9.html", false},
      {"/.hidden", ".hidden", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const WebRequest::Decision decision =
        WebRequest::Check(HeadOf("GET", c.path, "1.1", {{"host", " localhost:40123 "}}), kPort);
    // The decision's reason is printed if the request is refused, to show why.
    ASSERT_EQ(decision.status, 0) << decision.reason;
    EXPECT_EQ(WebRequest::RelativePath(decision.segments), c.relative);
    EXPECT_EQ(decision.trailingSlash, c.trailingSlash);
  }
}

}  // namespace
