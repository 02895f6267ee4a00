/*
 * Tests a local HTTP server class over real sockets. Each test starts one or more servers on a
 * folder tree built by the fixture, sends requests through the test support helpers, and checks
 * status, headers, body and lines of the captured trace. The fixture makes a served "site" folder
 * and a sibling "outside" folder in a temporary directory. TearDown stops every server still
 * listed, so a test that stops a server itself must first drop it with Forget. The tests cover
 * file types and cache headers, methods, folders, path and link containment, malformed input, root
 * changes, port draws, Host checks, keep-alive, large files and time limits.
 */
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Library/BasicWebServer/BasicWebServer.h"
#include "Library/BasicWebServer/PortDraw.h"
#include "Library/BasicWebServer/ServedFolder.h"
#include "platform/Paths.h"
#include "support/HttpClient.h"
#include "support/ProcessOutput.h"
#include "support/TestSupport.h"

namespace {

// Converts through UTF-8, so a path with non-ASCII characters reaches std::ofstream, ::symlink and
// ::mkfifo as its UTF-8 bytes.
std::string Std(const wxString& text) { return std::string(text.utf8_str()); }

// "GET <target> HTTP/1.1" with Host naming 127.0.0.1 and the port, and the
// connection left open.
std::string KeepAliveGet(int port, const std::string& target, const std::string& method = "GET") {
  return method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
}

// Failures to write are not checked here; a file that could not be written shows up later as a
// wrong body or status.
void WriteBytes(const wxString& path, const std::string& bytes) {
  // Binary mode writes "\r\n" and every other byte unchanged, and operator<< on a std::string
  // writes its embedded NUL bytes too.
  std::ofstream out(Std(path), std::ios::binary);
  out << bytes;
}

// A served folder ("site") with a page and its files, a folder beside it that
// must never be reachable ("outside"), and the trace captured in a log file.
class WebServerTest : public ::testing::Test {
 protected:
  // Builds a fresh tree for every test, so a file or link one test adds never reaches another.
  void SetUp() override {
    // The capture is made first, on the temporary folder, so every line the servers of this test
    // write can be read back through trace->Text().
    trace = std::make_unique<test::TraceCapture>(dir.Path());
    site = dir / "site";
    outside = dir / "outside";
    wxMkdir(site);
    wxMkdir(outside);
    // "empty" gets a file but no index page, so its listing must stay hidden; "withindex" gets an
    // index.html that is served for the folder.
    wxMkdir(Platform::JoinPath(site, "letterloomdata"));
    wxMkdir(Platform::JoinPath(site, "empty"));
    wxMkdir(Platform::JoinPath(site, "withindex"));
    WriteBytes(Platform::JoinPath(site, "page.html"), kPage);
    WriteBytes(Platform::JoinPath(site, "letterloomdata/all.css"), "h1 { color: #FF0000; }\n");
    WriteBytes(Platform::JoinPath(site, "letterloomdata/sifr.js"), "var sIFR = {};\n");
    // The length argument keeps the bytes after the first NUL, which a plain C string literal
    // would cut off.
    WriteBytes(Platform::JoinPath(site, "letterloomdata/font.swf"), std::string("FWS\x09\0\0\x01", 7));
    // Sixteen bytes, given explicitly for the same reason: the literal holds NUL bytes.
    WriteBytes(Platform::JoinPath(site, "letterloomdata/preview.png"),
               std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    WriteBytes(Platform::JoinPath(site, "logo.svg"), "<svg xmlns='http://www.w3.org/2000/svg'/>");
    WriteBytes(Platform::JoinPath(site, "withindex/index.html"), "<p>index of withindex</p>");
    // Exists only so that FoldersAreNeverListed can check that its name never appears in any
    // answer.
    WriteBytes(Platform::JoinPath(site, "empty/listed-name.txt"), "x");
    // Holds kSecret, and every test that reaches for this file checks that this text never appears
    // in a body.
    WriteBytes(Platform::JoinPath(outside, "secret.txt"), kSecret);
  }

  // Servers are stopped while the trace capture still exists, and only then is it reset; each stop
  // must return 0.
  void TearDown() override {
    for (CBasicWebServer* server : servers) EXPECT_EQ(server->StopAndWait(), 0);
    servers.clear();
    trace.reset();
  }

  // A running server; stopped by TearDown unless the test stops it (Forget).
  CBasicWebServer* Start(const wxString& root) {
    // Create and Run return wxThreadError values, so each server runs as a thread of its own.
    // Failures are EXPECTs rather than ASSERTs, so the pointer is still recorded for TearDown and
    // returned.
    auto* server = new CBasicWebServer();
    EXPECT_EQ(server->Create(), wxTHREAD_NO_ERROR);
    EXPECT_EQ(server->Run(), wxTHREAD_NO_ERROR);
    // With an empty root SetRoot is not called, which leaves the server on its default folder,
    // checked by BeforeSetRootTheWorkingFolderIsServed.
    if (!root.empty()) EXPECT_EQ(server->SetRoot(root), 0);
    servers.push_back(server);
    return server;
  }
  // Erase-remove drops every entry equal to server. A test calls this before StopAndWait of its
  // own, so TearDown does not stop the same server a second time.
  void Forget(CBasicWebServer* server) {
    servers.erase(std::remove(servers.begin(), servers.end(), server), servers.end());
  }
  // The -1 is left only when GetPort does not write its argument. A failed check does not end the
  // test, which goes on with whatever port came back.
  static int PortOf(CBasicWebServer* server) {
    int port = -1;
    EXPECT_EQ(server->GetPort(port), 0);
    return port;
  }

  // kPage is compared against whole bodies and its length against Content-Length; kSecret is only
  // ever searched for in bodies.
  static constexpr const char* kPage = "<html><body><h1>Preview</h1></body></html>";
  static constexpr const char* kSecret = "TOP-SECRET-CONTENT";

  // Declared before trace, so the folder exists before the capture writes into it and is removed
  // only after the capture, destroyed first, has gone.
  test::TempDir dir;
  std::unique_ptr<test::TraceCapture> trace;
  wxString site;
  wxString outside;
  // Raw pointers, none deleted here; TearDown stops each one still listed.
  std::vector<CBasicWebServer*> servers;
};

// Each case is checked byte for byte against the file on disk. The query string is ignored when
// the file is looked up, and percent escapes are decoded first, so %64 becomes "d" and %2E becomes
// "." and the last target names letterloomdata/all.css.
TEST_F(WebServerTest, ServesFilesBelowRootWithTypeAndNoCacheHeaders) {
  const int port = PortOf(Start(site));
  const struct {
    const char* target;
    const char* file;
    const char* type;
  } cases[] = {
      {"/page.html", "page.html", "text/html"},
      {"/letterloomdata/all.css", "letterloomdata/all.css", "text/css"},
      {"/letterloomdata/sifr.js", "letterloomdata/sifr.js", "text/javascript"},
      {"/letterloomdata/font.swf", "letterloomdata/font.swf", "application/x-shockwave-flash"},
      {"/letterloomdata/preview.png", "letterloomdata/preview.png", "image/png"},
      {"/logo.svg", "logo.svg", "image/svg+xml"},
      {"/page.html?cache=123", "page.html", "text/html"},
      {"/letterloom%64ata/all%2Ecss", "letterloomdata/all.css", "text/css"},
  };
  // The type comes from the file's extension, so the expected type is listed per case and not read
  // from the file.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    std::ifstream file(Std(Platform::JoinPath(site, c.file)), std::ios::binary);
    // The extra parentheses stop the first argument from being read as a function declaration; {}
    // is the end iterator, so the whole file is read.
    const std::string expected((std::istreambuf_iterator<char>(file)), {});
    const test::HttpResponse response = test::Get(port, c.target);
    ASSERT_TRUE(response.answered) << response.error;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, expected);
    EXPECT_EQ(response.Header("Content-Type"), c.type);
    EXPECT_EQ(response.Header("Content-Length"), std::to_string(expected.size()));
    // Both tokens must appear somewhere in Cache-Control, in any order and with anything else
    // beside them.
    EXPECT_NE(response.Header("Cache-Control").find("no-cache"), std::string::npos);
    EXPECT_NE(response.Header("Cache-Control").find("no-store"), std::string::npos);
    EXPECT_EQ(response.Header("Pragma"), "no-cache");
    // Without ETag or Last-Modified a browser has no validator to build a conditional reload from.
    EXPECT_FALSE(response.HasHeader("ETag"));
    EXPECT_FALSE(response.HasHeader("Last-Modified"));
  }
}

// HEAD must report the full page's length while sending no body. Each other method is refused with
// 405, and Allow names the two methods that are served.
TEST_F(WebServerTest, HeadAnswersHeadersOnlyAndOtherMethodsAreRefused) {
  const int port = PortOf(Start(site));
  const test::HttpResponse head = test::Get(port, "/page.html", "HEAD");
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.Header("Content-Length"), std::to_string(std::string(kPage).size()));
  EXPECT_EQ(head.body, "");
  for (const char* method : {"POST", "PUT", "DELETE", "OPTIONS"}) {
    SCOPED_TRACE(method);
    const test::HttpResponse refused = test::Get(port, "/page.html", method);
    EXPECT_EQ(refused.status, 405);
    EXPECT_EQ(refused.Header("Allow"), "GET, HEAD");
  }
  // A websocket upgrade request is answered as plain http, head included.
  const test::HttpResponse upgrade = test::SendRaw(
      port,
      "GET /page.html HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nUpgrade: websocket\r\n"
      "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
      "Sec-WebSocket-Version: 13\r\n\r\n");
  // The whole status line is compared, so the version and reason text are fixed as well as the
  // code.
  EXPECT_EQ(upgrade.statusLine, "HTTP/1.1 200 OK");
  EXPECT_EQ(upgrade.body, kPage);
}

TEST_F(WebServerTest, ConditionalRequestsStillGetTheWholeFile) {
  // A reload after a rewrite in the same second must never be answered with
  // "not modified": the preview files keep their names and often their size.
  const int port = PortOf(Start(site));
  // Both validators are written to match anything: a date far in the future and "*". A 200 with
  // the whole body shows both headers are ignored.
  const test::HttpResponse response = test::SendRaw(
      port,
      "GET /page.html HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nConnection: close\r\n"
      "If-Modified-Since: Fri, 01 Jan 2100 00:00:00 GMT\r\nIf-None-Match: *\r\n\r\n");
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, kPage);
}

// Each folder without an index page gets 403, while a missing file gets 404. No body may carry the
// name of any file in the tree.
TEST_F(WebServerTest, FoldersAreNeverListed) {
  const int port = PortOf(Start(site));
  const struct {
    const char* target;
    int status;
  } cases[] = {{"/", 403}, {"/empty/", 403}, {"/letterloomdata/", 403}, {"/missing.html", 404}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const test::HttpResponse response = test::Get(port, c.target);
    EXPECT_EQ(response.status, c.status);
    EXPECT_EQ(response.body.find("page.html"), std::string::npos);
    EXPECT_EQ(response.body.find("listed-name"), std::string::npos);
    EXPECT_EQ(response.body.find("all.css"), std::string::npos);
  }
  // The trace line gives the refusal's reason as well as the method and path.
  EXPECT_TRUE(trace->Text().Contains("refused GET /: folder without an index page"));
}

// "/withindex/" is answered with its index.html as text/html.
TEST_F(WebServerTest, FolderWithIndexPageServesIt) {
  const int port = PortOf(Start(site));
  const test::HttpResponse page = test::Get(port, "/withindex/");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.body, "<p>index of withindex</p>");
  EXPECT_EQ(page.Header("Content-Type"), "text/html");

  // Without the slash the browser is sent to the folder address first.
  const test::HttpResponse redirect = test::Get(port, "/withindex");
  // A permanent redirect whose Location is the target with one slash added.
  EXPECT_EQ(redirect.status, 301);
  EXPECT_EQ(redirect.Header("Location"), "/withindex/");

  // Written after the server has started, yet "/" serves it, so a folder's index page is looked
  // for again at each request.
  WriteBytes(Platform::JoinPath(site, "index.html"), "<p>root index</p>");
  EXPECT_EQ(test::Get(port, "/").body, "<p>root index</p>");
}

// The links built here cover a folder link to outside, a file link to the secret, a folder link
// inside a subfolder, and an index.html that links to the secret. This last one means the index
// page lookup must check where a link points too.
TEST_F(WebServerTest, RequestsReachingOutsideTheRootAreRefused) {
  ASSERT_EQ(::symlink(Std(outside).c_str(), Std(Platform::JoinPath(site, "link-out")).c_str()), 0);
  ASSERT_EQ(::symlink(Std(Platform::JoinPath(outside, "secret.txt")).c_str(),
                      Std(Platform::JoinPath(site, "secret-link.txt")).c_str()),
            0);
  ASSERT_EQ(::symlink(Std(outside).c_str(),
                      Std(Platform::JoinPath(site, "withindex/up")).c_str()),
            0);
  // A folder of its own, so that "/linkindex/" falls back to an index.html that is itself a link.
  wxMkdir(Platform::JoinPath(site, "linkindex"));
  ASSERT_EQ(::symlink(Std(Platform::JoinPath(outside, "secret.txt")).c_str(),
                      Std(Platform::JoinPath(site, "linkindex/index.html")).c_str()),
            0);
  const int port = PortOf(Start(site));
  // An absolute path, so "/" + secret starts with two slashes, and "/%2f" + secret.substr(1) gives
  // the same path with its second slash percent-encoded.
  const std::string secret = Std(Platform::JoinPath(outside, "secret.txt"));
  const std::string targets[] = {
      "/../outside/secret.txt",
      "/letterloomdata/../../outside/secret.txt",
      "/%2e%2e/outside/secret.txt",
      "/%2E%2E/outside/secret.txt",
      "/.%2e/outside/secret.txt",
      "/..%2foutside%2fsecret.txt",
      "/letterloomdata%2f..%2f..%2foutside%2fsecret.txt",
      "/..\\outside\\secret.txt",
      "/..%5coutside%5csecret.txt",
      "/./page.html",
      "/" + secret,                    // "//tmp/.../secret.txt"
      "/%2f" + secret.substr(1),       // encoded leading slash
      "/C:/outside/secret.txt",
      "/link-out/secret.txt",
      "/secret-link.txt",
      "/withindex/up/secret.txt",
      "/linkindex/",
      "/%2e%2e%2f%2e%2e%2f%2e%2e%2fetc%2fpasswd",
  };
  // Targets cover dot segments plain and encoded in both letter cases, encoded slashes and
  // backslashes, absolute and drive-letter paths, and the links. "/./page.html" is refused too,
  // although it would stay inside the root.
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    const test::HttpResponse response = test::Get(port, target);
    ASSERT_TRUE(response.answered) << response.error;
    // Either code passes, so a path may be refused as malformed or as forbidden.
    EXPECT_TRUE(response.status == 400 || response.status == 403) << response.statusLine;
    EXPECT_EQ(response.body.find(kSecret), std::string::npos);
  }
  // A link that stays inside the folder is followed, written relative or
  // absolute.
  ASSERT_EQ(::symlink("page.html", Std(Platform::JoinPath(site, "alias.html")).c_str()), 0);
  // A relative link is resolved from the link's own folder, here site, and stays inside, so it is
  // followed.
  EXPECT_EQ(test::Get(port, "/alias.html").body, kPage);
  ASSERT_EQ(::symlink(Std(Platform::JoinPath(site, "page.html")).c_str(),
                      Std(Platform::JoinPath(site, "absolute-alias.html")).c_str()),
            0);
  // An absolute link is followed as well, as long as its target lies below the root.
  EXPECT_EQ(test::Get(port, "/absolute-alias.html").body, kPage);
  // Logged at least once by the link cases above; the test does not say which one.
  EXPECT_TRUE(trace->Text().Contains("the file lies outside the served folder"));
}

// Each malformed request must get a status of 400 or more, and no injected header may appear in
// the answer. After each one an ordinary GET must still return the page, so no bad request stops
// serving.
TEST_F(WebServerTest, MalformedRequestsGetAnErrorAndServingGoesOn) {
  const int port = PortOf(Start(site));
  // Sent with a good Host, so that the path itself is what is judged.
  const std::string host = "Host: 127.0.0.1:" + std::to_string(port) + "\r\nConnection: close\r\n";
  // The requests: a path of 5000 slashes alone and before a folder name, a 20000-character name, a
  // 40000-byte header, and request lines missing parts. Then an unknown version, control bytes as
  // the method, bad or truncated escapes, an encoded NUL, encoded CR LF, and a target without a
  // leading slash.
  const std::string slashes(5000, '/');
  const std::string requests[] = {
      "GET " + slashes + " HTTP/1.1\r\n" + host + "\r\n",
      "GET /" + slashes + "withindex HTTP/1.1\r\n" + host + "\r\n",
      "GET /" + std::string(20000, 'a') + " HTTP/1.1\r\n" + host + "\r\n",
      "GET /page.html HTTP/1.1\r\n" + host + "X-Long: " + std::string(40000, 'b') + "\r\n\r\n",
      "GARBAGE\r\n\r\n",
      "GET\r\n\r\n",
      "GET / HTTP/9.9\r\n" + host + "\r\n",
      std::string("\x01\x02\x03 / HTTP/1.0\r\n") + host + "\r\n",
      "GET /%zz HTTP/1.0\r\n" + host + "\r\n",
      "GET /page.html%0 HTTP/1.0\r\n" + host + "\r\n",
      "GET /page.html%00.png HTTP/1.0\r\n" + host + "\r\n",
      "GET /page%0d%0aX-Injected:%201 HTTP/1.0\r\n" + host + "\r\n",
      "GET page.html HTTP/1.0\r\n" + host + "\r\n",
  };
  for (const std::string& request : requests) {
    // Only the first 40 characters go into the trace, since some requests run to tens of thousands
    // of bytes.
    SCOPED_TRACE(request.substr(0, 40));
    const test::HttpResponse response = test::SendRaw(port, request);
    ASSERT_TRUE(response.answered) << response.error;
    EXPECT_GE(response.status, 400) << response.statusLine;
    // The encoded CR LF must stay inside the path and never split into a header line of its own.
    EXPECT_FALSE(response.HasHeader("X-Injected"));
    EXPECT_EQ(test::Get(port, "/page.html").body, kPage);
  }
}

// The second folder holds only page.html, so a 404 for logo.svg shows the old root no longer
// answers at all.
TEST_F(WebServerTest, SetRootServesTheNewFolderFromTheNextRequest) {
  const wxString other = dir / "other";
  wxMkdir(other);
  WriteBytes(Platform::JoinPath(other, "page.html"), "<p>other</p>");
  CBasicWebServer* server = Start(site);
  const int port = PortOf(server);
  EXPECT_EQ(test::Get(port, "/page.html").body, kPage);

  // The very next request must come from the new folder; no delay is allowed between the switch
  // and the check.
  EXPECT_EQ(server->SetRoot(other), 0);
  EXPECT_EQ(test::Get(port, "/page.html").body, "<p>other</p>");
  EXPECT_EQ(test::Get(port, "/logo.svg").status, 404);
  // The trace line carries SetRoot's return value and the new folder's path.
  EXPECT_TRUE(trace->Text().Contains(
      "Returning successfully with value 0 and message: Web server root has been changed to " +
      other));

  // The old folder is out of reach now, also through dot segments.
  EXPECT_NE(test::Get(port, "/../site/page.html").status, 200);
}

// A root that does not yet exist gives 404 rather than failing Start, and it is served once
// created.
TEST_F(WebServerTest, TheFolderOfTheRootsNameIsServedEvenWhenMadeAnew) {
  const wxString root = dir / "later";
  CBasicWebServer* server = Start(root);  // not there yet
  const int port = PortOf(server);
  EXPECT_EQ(test::Get(port, "/page.html").status, 404);
  wxMkdir(root);
  WriteBytes(Platform::JoinPath(root, "page.html"), "<p>first</p>");
  EXPECT_EQ(test::Get(port, "/page.html").body, "<p>first</p>");
  // Replaced by a new folder of the same name, the old one kept elsewhere:
  // served once the folder's name has been looked at again.
  ASSERT_TRUE(wxRenameFile(root, dir / "earlier"));
  wxMkdir(root);
  WriteBytes(Platform::JoinPath(root, "page.html"), "<p>second</p>");
  // Twice the recheck interval leaves a full interval after the swap, whenever the server last
  // looked at the folder's name.
  std::this_thread::sleep_for(2 * CServedFolder::kRecheck);
  EXPECT_EQ(test::Get(port, "/page.html").body, "<p>second</p>");
}

// Both bodies differ in length and letter, so an answer mixed from the two folders, or cut short,
// counts as wrong.
TEST_F(WebServerTest, SetRootWhileAnotherThreadKeepsRequesting) {
  const wxString first = dir / "first";
  const wxString second = dir / "second";
  wxMkdir(first);
  wxMkdir(second);
  const std::string firstBody(3000, 'A');
  const std::string secondBody(5000, 'B');
  WriteBytes(Platform::JoinPath(first, "page.html"), firstBody);
  WriteBytes(Platform::JoinPath(second, "page.html"), secondBody);
  CBasicWebServer* server = Start(first);
  const int port = PortOf(server);

  // The client thread polls done, while the counters are read only after join.
  std::atomic<bool> done{false};
  std::atomic<int> fromFirst{0}, fromSecond{0}, wrong{0};
  // Requests back to back, each on a new connection made by test::Get, for as long as the root
  // keeps switching.
  std::thread client([&] {
    while (!done.load()) {
      const test::HttpResponse response = test::Get(port, "/page.html");
      // Any non-200 or foreign body counts as wrong, so a refusal during a switch fails the test
      // too.
      if (response.status == 200 && response.body == firstBody) ++fromFirst;
      else if (response.status == 200 && response.body == secondBody) ++fromSecond;
      else ++wrong;
    }
  });
  // Even i gives second and odd i gives first, so 400 switches end on first, at i = 399, before
  // the explicit switch back to second below.
  for (int i = 0; i < 400; ++i) {
    EXPECT_EQ(server->SetRoot(i % 2 ? first : second), 0);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  EXPECT_EQ(server->SetRoot(second), 0);
  done.store(true);
  client.join();

  EXPECT_EQ(wrong.load(), 0);
  // At least one request must have been answered, so the client really ran while the root
  // switched.
  EXPECT_GT(fromFirst.load() + fromSecond.load(), 0);
  EXPECT_EQ(test::Get(port, "/page.html").body, secondBody);
}

// The working folder is site only while Start runs and is restored before the request.
TEST_F(WebServerTest, BeforeSetRootTheWorkingFolderIsServed) {
  const wxString previous = wxGetCwd();
  ASSERT_TRUE(wxSetWorkingDirectory(site));
  CBasicWebServer* server = Start(wxString());
  wxSetWorkingDirectory(previous);
  // The page still comes from site after the restore, so the folder was fixed by the time Start
  // returned and is not read from the working folder at each request.
  EXPECT_EQ(test::Get(PortOf(server), "/page.html").body, kPage);
}

// The port must lie between 32768 and 65535, and the launch line must appear exactly once with
// that port.
TEST_F(WebServerTest, ConstructionTracesThePortAndGetPortPassesItBack) {
  CBasicWebServer* server = Start(site);
  int port = 0;
  EXPECT_EQ(server->GetPort(port), 0);
  EXPECT_GE(port, 32768);
  EXPECT_LE(port, 65535);
  EXPECT_EQ(test::CountLinesContaining(
                trace->Text(),
                wxString::Format(
                    "Web server serving working directory has been launched on port %d", port)),
            1);
}

// Each server keeps its own port and root; a root set on one does not reach the other.
TEST_F(WebServerTest, TwoServersListenOnTwoPortsAndServeTheirOwnRoots) {
  const wxString other = dir / "other";
  wxMkdir(other);
  WriteBytes(Platform::JoinPath(other, "page.html"), "<p>other</p>");
  const int first = PortOf(Start(site));
  const int second = PortOf(Start(other));
  EXPECT_NE(first, second);
  EXPECT_EQ(test::Get(first, "/page.html").body, kPage);
  EXPECT_EQ(test::Get(second, "/page.html").body, "<p>other</p>");
}

// The child branch prints only the port and returns, leaving TearDown to stop its server as in any
// test.
TEST_F(WebServerTest, PortsDifferFromRunToRun) {
  // A page must not know the port in advance, and a second copy of the
  // program must not start by trying the port of the first. Each run is
  // this test in a fresh process, told to print its first port and stop.
  if (std::getenv("LETTERLOOM_PRINT_FIRST_PORT")) {
    std::printf("first-port=%d\n", PortOf(Start(site)));
    return;
  }
  std::vector<int> ports;
  for (int run = 0; run < 3; ++run) {
    // The test runs its own binary again, filtered to this test, with the variable that sends it
    // into the child branch.
    const std::string printed =
        test::RunForOutput({"/proc/self/exe", "--gtest_filter=WebServerTest.PortsDifferFromRunToRun"},
                           {"LETTERLOOM_PRINT_FIRST_PORT=1"});
    const std::size_t at = printed.find("first-port=");
    ASSERT_NE(at, std::string::npos) << printed;
    // 11 is the length of "first-port=", so atoi reads the digits that follow it.
    ports.push_back(std::atoi(printed.c_str() + at + 11));
    ASSERT_GE(ports.back(), PortDraw::kLowest);
    ASSERT_LE(ports.back(), PortDraw::kHighest);
  }
  // Fails only when all three runs drew the same first port; two equal ports out of three still
  // pass.
  EXPECT_FALSE(ports[0] == ports[1] && ports[1] == ports[2])
      << "three runs started on port " << ports[0];
}

// The drawn port is held by another program, on 127.0.0.1 or on every address.
class HeldPortTest : public WebServerTest, public ::testing::WithParamInterface<const char*> {};

// Seeding 11 and drawing once gives the first port the server will try. Seeding 11 again makes the
// server draw that same port, now held by the PortHolder.
TEST_P(HeldPortTest, AnotherPortIsDrawn) {
  // Fixed draws, so that the port the server tries first is known.
  PortDraw::Seed(11);
  const int held = PortDraw::Next();
  PortDraw::Seed(11);
  // The holder binds the drawn port on the parameter's address; IsOpen confirms the port is really
  // taken before the server starts.
  test::PortHolder holder(GetParam(), held);
  ASSERT_TRUE(holder.IsOpen());
  const int port = PortOf(Start(site));
  EXPECT_NE(port, held);
  EXPECT_GE(port, PortDraw::kLowest);
  EXPECT_TRUE(trace->Text().Contains(
      wxString::Format("Web server cannot listen on port %d (try 1 of 16)", held)));
  EXPECT_EQ(test::Get(port, "/page.html").body, kPage);
}

// Runs once with the port held on the loopback address only and once with it held on every
// address.
INSTANTIATE_TEST_SUITE_P(Addresses, HeldPortTest, ::testing::Values("127.0.0.1", "0.0.0.0"));

// Seed 7 fixes the sequence. Holding kMaxPortTries draws and reseeding means every port the server
// tries is already taken.
TEST_F(WebServerTest, WhenEveryTryFailsTheServerHasNoPort) {
  PortDraw::Seed(7);
  // unique_ptrs keep every holder open until the test ends, past the server's last try.
  std::vector<std::unique_ptr<test::PortHolder>> holders;
  for (int i = 0; i < CBasicWebServer::kMaxPortTries; ++i)
    holders.push_back(std::make_unique<test::PortHolder>("127.0.0.1", PortDraw::Next()));
  PortDraw::Seed(7);
  CBasicWebServer* server = Start(site);
  int port = -1;
  // On failure GetPort returns this code and writes 0 into its argument.
  EXPECT_EQ(server->GetPort(port), -14999);
  EXPECT_EQ(port, 0);
  const wxString log = trace->Text();
  // Exactly one refusal line per try, so the server stops after kMaxPortTries and never tries
  // again.
  EXPECT_EQ(test::CountLinesContaining(log, "Web server cannot listen on port"),
            CBasicWebServer::kMaxPortTries);
  EXPECT_TRUE(log.Contains("Error: ") && log.Contains("Web server has no port"));
  // The thread keeps the object alive until it is stopped.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // SetRoot still works on the server without a port, after the short wait above.
  EXPECT_EQ(server->SetRoot(site), 0);
}

TEST_F(WebServerTest, ListensOnLoopbackOnlyAndAnswersOnly127001) {
  const int port = PortOf(Start(site));
  const std::vector<std::string> addresses = test::ListeningAddresses(port);
  EXPECT_EQ(addresses, std::vector<std::string>{"127.0.0.1"});

  // Another loopback address reaches the socket but not past the access list.
  const test::HttpResponse other = test::SendRaw(
      port, "GET /page.html HTTP/1.0\r\n\r\n", 2000, "127.0.0.2");
  // Passes both when nothing is answered and when a non-200 answer comes; only a served page
  // fails.
  EXPECT_FALSE(other.answered && other.status == 200) << other.statusLine;
  EXPECT_EQ(other.body.find(kPage), std::string::npos);
}

// The server first answers one request, then waits unused for 200 ms, so the stop has to end a
// server that is blocked waiting.
TEST_F(WebServerTest, StoppingAnIdleServerIsQuickAndClosesThePort) {
  CBasicWebServer* server = Start(site);
  const int port = PortOf(server);
  EXPECT_EQ(test::Get(port, "/page.html").status, 200);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // idle in its wait
  // Dropped from the list, since this test stops the server itself.
  Forget(server);
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(server->StopAndWait(), 0);
  const auto took = std::chrono::steady_clock::now() - begin;
  EXPECT_LT(took, std::chrono::milliseconds(1000));
  // With a timeout of 1000, so a port that no longer answers fails the check quickly instead of
  // hanging.
  EXPECT_FALSE(test::Get(port, "/page.html", "GET", 1000).answered);
  EXPECT_TRUE(test::ListeningAddresses(port).empty());
  EXPECT_TRUE(trace->Text().Contains(
      wxString::Format("Web server on port %d has been shut down", port)));
}

TEST_F(WebServerTest, OnlyRequestsNamingTheLoopbackWithThisPortAreAnswered) {
  // A page whose name was rebound to 127.0.0.1 sends its own name as Host.
  const int port = PortOf(Start(site));
  const std::string p = std::to_string(port);
  // The next port up, or the one below at kHighest, so the "other port" case stays a valid port
  // number.
  const std::string other = std::to_string(port == PortDraw::kHighest ? port - 1 : port + 1);
  const struct {
    std::string hostLines;  // whole header lines
    int status;
  } cases[] = {
      {"Host: localhost:" + p + "\r\n", 200},
      {"Host: 127.0.0.1:" + p + "\r\n", 200},
      {"Host: [::1]:" + p + "\r\n", 200},
      {"Host: LocalHost:" + p + "\r\n", 200},
      {"Host: evil.example\r\n", 421},
      {"Host: evil.example:" + p + "\r\n", 421},
      {"Host: localhost\r\n", 421},
      {"Host: 127.0.0.1\r\n", 421},
      {"Host: localhost:" + other + "\r\n", 421},
      {"Host: localhost.:" + p + "\r\n", 421},
      {"Host: 127.0.0.1:" + p + ".evil.example\r\n", 421},
      {"Host: evil.example:" + p + "@127.0.0.1:" + p + "\r\n", 421},
      {"Host: 127.0.0.2:" + p + "\r\n", 421},
      {"", 400},
      {"Host: localhost:" + p + "\r\nHost: evil.example\r\n", 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hostLines);
    // Three paths, one present, one missing and one a folder, for every Host value.
    for (const char* target : {"/page.html", "/missing.html", "/"}) {
      const test::HttpResponse response = test::SendRaw(
          port, std::string("GET ") + target + " HTTP/1.1\r\n" + c.hostLines + "Connection: close\r\n\r\n");
      ASSERT_TRUE(response.answered) << response.error;
      // For an accepted Host only the page's body is checked; the answers for the missing file and
      // the folder are covered by other tests.
      if (c.status == 200) {
        if (std::string(target) == "/page.html") EXPECT_EQ(response.body, kPage);
        continue;
      }
      // Refused alike whatever the path: nothing tells whether it exists.
      EXPECT_EQ(response.status, c.status) << target;
      // An empty body with Content-Length 0 for every path, so a refused answer tells nothing
      // about what exists.
      EXPECT_EQ(response.body, "") << target;
      EXPECT_EQ(response.Header("Content-Length"), "0") << target;
      EXPECT_EQ(response.Header("Connection"), "close");
    }
  }
  EXPECT_TRUE(trace->Text().Contains("the Host header does not name this machine's loopback"));
}

// Reads every answer from the same open connection, three rounds of three requests.
TEST_F(WebServerTest, ConnectionsStayOpenForTheNextRequest) {
  const std::string movie = test::ReadBytes(Platform::JoinPath(site, "letterloomdata/font.swf"));
  const int port = PortOf(Start(site));
  test::Connection connection(port);
  ASSERT_TRUE(connection.IsOpen());
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(connection.Send(KeepAliveGet(port, "/page.html")));
    const test::HttpResponse page = connection.Read();
    ASSERT_TRUE(page.answered) << page.error;
    EXPECT_EQ(page.body, kPage);
    EXPECT_EQ(page.Header("Connection"), "keep-alive");
    // Refusals that are ordinary answers keep the connection too.
    ASSERT_TRUE(connection.Send(KeepAliveGet(port, "/missing.html")));
    EXPECT_EQ(connection.Read().status, 404);
    // The HEAD answer must carry the full file's Content-Length although no body follows it.
    ASSERT_TRUE(connection.Send(KeepAliveGet(port, "/letterloomdata/font.swf", "HEAD")));
    const test::HttpResponse head = connection.Read(5000, true);
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.Header("Content-Length"), std::to_string(movie.size()));
  }
  // Several requests sent at once are answered in order.
  ASSERT_TRUE(connection.Send(KeepAliveGet(port, "/logo.svg") + KeepAliveGet(port, "/page.html")));
  EXPECT_EQ(connection.Read().Header("Content-Type"), "image/svg+xml");
  EXPECT_EQ(connection.Read().body, kPage);
}

// Each case opens a new connection and expects the server to close it within 2000 after the
// answer.
TEST_F(WebServerTest, ConnectionsCloseWhenTheClientOrAnErrorAsksForIt) {
  const int port = PortOf(Start(site));
  const std::string p = std::to_string(port);
  const struct {
    const char* what;
    std::string request;
  } cases[] = {
      {"close asked", "GET /page.html HTTP/1.1\r\nHost: localhost:" + p + "\r\nConnection: close\r\n\r\n"},
      {"HTTP/1.0", "GET /page.html HTTP/1.0\r\nHost: localhost:" + p + "\r\n\r\n"},
      {"foreign Host", "GET /page.html HTTP/1.1\r\nHost: evil.example:" + p + "\r\n\r\n"},
      {"malformed path", "GET /%zz HTTP/1.1\r\nHost: localhost:" + p + "\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::Connection connection(port);
    ASSERT_TRUE(connection.Send(c.request));
    const test::HttpResponse answer = connection.Read();
    ASSERT_TRUE(answer.answered) << answer.error;
    EXPECT_EQ(answer.Header("Connection"), "close");
    EXPECT_TRUE(connection.ClosedByServer(2000));
  }
  // HTTP/1.0 with keep-alive asked for is kept open.
  test::Connection kept(port);
  // An HTTP/1.0 request asking for keep-alive is answered as keep-alive.
  ASSERT_TRUE(kept.Send("GET /page.html HTTP/1.0\r\nHost: localhost:" + p +
                        "\r\nConnection: keep-alive\r\n\r\n"));
  EXPECT_EQ(kept.Read().Header("Connection"), "keep-alive");
  // The second HTTP/1.0 request, without the header, is only checked for its body; the connection
  // may close after it.
  ASSERT_TRUE(kept.Send("GET /page.html HTTP/1.0\r\nHost: localhost:" + p + "\r\n\r\n"));
  EXPECT_EQ(kept.Read().body, kPage);
}

// An empty file, one byte, 32 KiB and one byte past it, and an odd size above 3 MiB, so the last
// piece is not a whole block.
TEST_F(WebServerTest, FilesOfEverySizeAreSentWhole) {
  // Small files go out with the head in one write, larger ones after it.
  const std::size_t sizes[] = {0, 1, 5 * 1024, 32 * 1024, 32 * 1024 + 1, 200 * 1024, 3 * 1024 * 1024 + 7};
  std::vector<std::string> contents;
  for (std::size_t size : sizes) {
    std::string bytes(size, '\0');
    // The pattern depends on size, so the files differ. For size 5120, 5120 & 0xff is 0, so byte 0
    // is 0 and byte 1 is 131.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + size) & 0xff);
    WriteBytes(Platform::JoinPath(site, wxString::Format("file%zu.swf", size)), bytes);
    contents.push_back(bytes);
  }
  const int port = PortOf(Start(site));
  test::Connection connection(port);
  // Two passes on one connection, so each file is also requested after larger answers on the same
  // connection.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < contents.size(); ++i) {
      SCOPED_TRACE(sizes[i]);
      ASSERT_TRUE(connection.Send(KeepAliveGet(port, "/file" + std::to_string(sizes[i]) + ".swf")));
      const test::HttpResponse answer = connection.Read(10000);
      ASSERT_TRUE(answer.answered) << answer.error;
      EXPECT_EQ(answer.Header("Content-Length"), std::to_string(sizes[i]));
      // EXPECT_TRUE with == rather than EXPECT_EQ, so a mismatch does not print megabytes of body.
      EXPECT_TRUE(answer.body == contents[i]);
    }
  }
}

// `size` bytes that differ with `seed`.
std::string Bytes(std::size_t size, unsigned seed) {
  // The i / 977 term shifts the pattern every 977 bytes, so it does not repeat every 256. With
  // seed 1, byte 0 is 7 and byte 977 is (30287 + 7 + 1) & 0xff = 87.
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + seed * 7 + i / 977) & 0xff);
  return bytes;
}

// Every answer must have the length and bytes of the file as it is when the request arrives,
// however it changed, so nothing is reused from the previous answer on the same connection.
TEST_F(WebServerTest, AFileChangedBetweenRequestsOnOneConnectionIsServedAsItIsNow) {
  const wxString movie = Platform::JoinPath(site, "letterloomdata/big.swf");
  const wxString replacement = Platform::JoinPath(site, "letterloomdata/big.swf.new");
  WriteBytes(movie, Bytes(300 * 1024, 1));
  const int port = PortOf(Start(site));
  test::Connection connection(port);
  const struct {
    const char* what;
    std::string content;
    bool replaced;  // written beside it and renamed over it, as the preview is
  } changes[] = {
      {"as first written", Bytes(300 * 1024, 1), false},
      {"replaced by another file of the same size", Bytes(300 * 1024, 2), true},
      {"rewritten in place, longer", Bytes(700 * 1024, 3), false},
      {"rewritten in place, shorter", Bytes(90 * 1024, 4), false},
      {"replaced by a small file", Bytes(2 * 1024, 5), true},
      {"replaced by a large file again", Bytes(250 * 1024, 6), true},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.what);
    if (change.replaced) {
      WriteBytes(replacement, change.content);
      // std::rename replaces the existing name in one step, so the server sees either the old file
      // or the new one.
      ASSERT_EQ(std::rename(Std(replacement).c_str(), Std(movie).c_str()), 0);
    } else {
      WriteBytes(movie, change.content);
    }
    ASSERT_TRUE(connection.Send(KeepAliveGet(port, "/letterloomdata/big.swf")));
    const test::HttpResponse answer = connection.Read(10000);
    ASSERT_TRUE(answer.answered) << answer.error;
    EXPECT_EQ(answer.Header("Content-Length"), std::to_string(change.content.size()));
    EXPECT_TRUE(answer.body == change.content);
  }
  // Still the same connection, still answering.
  ASSERT_TRUE(connection.Send(KeepAliveGet(port, "/page.html")));
  // After six changed answers the same connection still serves another file.
  EXPECT_EQ(connection.Read().body, kPage);
}

TEST_F(WebServerTest, ConnectionsAnsweredAtOnceEachGetTheirOwnFiles) {
  // Large files go straight to each connection's socket: none may reach
  // another connection.
  constexpr int kConnections = 8;
  std::vector<std::string> contents;
  for (int i = 0; i < kConnections; ++i) {
    // Sizes step by 4099 and the seed is the index, so no two connections expect the same bytes or
    // length.
    contents.push_back(Bytes(static_cast<std::size_t>(100 * 1024 + i * 4099), static_cast<unsigned>(i)));
    WriteBytes(Platform::JoinPath(site, wxString::Format("movie%d.swf", i)), contents.back());
  }
  const int port = PortOf(Start(site));
  // One slot per thread, each written only by its own thread and read after join.
  std::vector<std::string> failures(kConnections);
  std::vector<std::thread> clients;
  for (int i = 0; i < kConnections; ++i) {
    // i is captured by value, so each thread keeps its own index while the loop goes on.
    clients.emplace_back([&, i] {
      test::Connection connection(port);
      // A thread stops at its first failure, and that failure stays as the message.
      for (int round = 0; round < 20 && failures[i].empty(); ++round) {
        // Every other round two requests at once, answered in order.
        const int count = round % 2 ? 2 : 1;
        std::string requests;
        for (int k = 0; k < count; ++k) requests += KeepAliveGet(port, "/movie" + std::to_string(i) + ".swf");
        // Two requests in one send on odd rounds, whose answers must arrive in order.
        if (!connection.Send(requests)) failures[i] = "send failed";
        for (int k = 0; k < count && failures[i].empty(); ++k) {
          const test::HttpResponse answer = connection.Read(10000);
          if (!answer.answered || answer.body != contents[static_cast<std::size_t>(i)])
            failures[i] = "round " + std::to_string(round) + ": " +
                          (answer.answered ? "wrong body" : answer.error);
        }
      }
    });
  }
  for (std::thread& client : clients) client.join();
  // The failures are reported only after every thread has ended, since gtest checks are made on
  // the main thread.
  for (int i = 0; i < kConnections; ++i) EXPECT_EQ(failures[i], "") << "connection " << i;
}

TEST_F(WebServerTest, AClientThatStopsReadingAFileDoesNotHoldTheServer) {
  // Far more than the socket buffers hold.
  const std::string huge = Bytes(48 * 1024 * 1024, 9);
  WriteBytes(Platform::JoinPath(site, "huge.swf"), huge);
  CBasicWebServer* server = Start(site);
  const int port = PortOf(server);
  test::Connection stalled(port);
  ASSERT_TRUE(stalled.Send(KeepAliveGet(port, "/huge.swf")));
  // The server gives up on it after its time limit and closes it: what
  // arrives then is less than the whole file.
  std::this_thread::sleep_for(std::chrono::milliseconds(CBasicWebServer::kRequestTimeoutMs + 1500));
  const test::HttpResponse cut = stalled.Read(5000);
  // Passes unless the whole file arrived, since the server was to close the connection before the
  // end.
  EXPECT_FALSE(cut.answered && cut.body == huge);
  EXPECT_TRUE(stalled.ClosedByServer(2000));

  // A stop does not wait for a client that has stopped reading.
  test::Connection another(port);
  // A second stalled client, left 300 ms so its answer is under way when the stop comes.
  ASSERT_TRUE(another.Send(KeepAliveGet(port, "/huge.swf")));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Forget(server);
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(server->StopAndWait(), 0);
  // Generous: far below the time limit the send would otherwise wait.
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(1000));
}

// Refused with 403 within the 3000 timeout, with a trace line naming the reason.
TEST_F(WebServerTest, NonRegularFilesAreRefusedWithoutWaiting) {
  // A named pipe would hold a reader until some writer came.
  ASSERT_EQ(::mkfifo(Std(Platform::JoinPath(site, "pipe.html")).c_str(), 0600), 0);
  const int port = PortOf(Start(site));
  const test::HttpResponse response = test::Get(port, "/pipe.html", "GET", 3000);
  ASSERT_TRUE(response.answered) << response.error;
  EXPECT_EQ(response.status, 403);
  EXPECT_TRUE(trace->Text().Contains("refused GET /pipe.html: not a regular file"));
}

// How many of `connections` the server has closed so far.
int ClosedByServer(std::vector<std::unique_ptr<test::Connection>>& connections) {
  int closed = 0;
  for (auto& connection : connections) closed += connection->ClosedByServer(0) ? 1 : 0;
  return closed;
}

// Every one of the 32 idle connections must still be open after the three answers.
TEST_F(WebServerTest, APageIsServedWhileIdleConnectionsAreHeld) {
  const int port = PortOf(Start(site));
  auto idle = test::HoldIdleConnections(port, 32);
  // Each answer within a second, while all 32 are still open.
  for (const char* target : {"/page.html", "/letterloomdata/all.css", "/letterloomdata/font.swf"}) {
    SCOPED_TRACE(target);
    const test::HttpResponse response = test::Get(port, target, "GET", 1000);
    ASSERT_TRUE(response.answered) << response.error;
    EXPECT_EQ(response.status, 200);
  }
  EXPECT_EQ(ClosedByServer(idle), 0);
}

// Waits up to three times the larger time limit for all six idle connections and the trickling one
// to close.
TEST_F(WebServerTest, IdleAndSlowConnectionsAreClosedAfterTheirTimeLimit) {
  const int port = PortOf(Start(site));
  auto idle = test::HoldIdleConnections(port, 6);
  // The larger of the two limits, so the loop lasts long enough whichever limit applies to an idle
  // connection.
  const auto limit = std::max(CBasicWebServer::kRequestTimeoutMs, CBasicWebServer::kKeepAliveTimeoutMs);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(3 * limit);
  // A client that keeps sending its head a byte at a time is held to the
  // same limit for the whole head, not for each byte.
  test::Connection trickle(port);
  const std::string head = "GET /page.html HTTP/1.1\r\nHost: localhost:" + std::to_string(port) +
                           "\r\nX-Padding: " + std::string(4000, 'a');
  std::size_t sent = 0;
  bool trickleClosed = false;
  int closed = 0;
  while (std::chrono::steady_clock::now() < until) {
    closed = ClosedByServer(idle);
    if (!trickleClosed && sent < head.size())
      trickleClosed = !trickle.Send(head.substr(sent++, 1)) || trickle.ClosedByServer(0);
    // Leaves early once all six idle connections and the trickle have been closed.
    if (closed == 6 && trickleClosed) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(closed, 6);
  EXPECT_TRUE(trickleClosed) << sent << " bytes sent";
}

// Holds 32 idle connections, then checks that the stop is fast, that nothing listens on the port,
// and that all 32 are closed.
TEST_F(WebServerTest, StoppingDoesNotWaitForOpenConnections) {
  CBasicWebServer* server = Start(site);
  const int port = PortOf(server);
  auto idle = test::HoldIdleConnections(port, 32);
  Forget(server);
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(server->StopAndWait(), 0);
  const auto took = std::chrono::steady_clock::now() - begin;
  // Generous: CivetWeb's own pace is up to two seconds.
  EXPECT_LT(took, std::chrono::milliseconds(1000));
  EXPECT_TRUE(test::ListeningAddresses(port).empty());
  EXPECT_EQ(ClosedByServer(idle), 32);
}

// One server is never created and one is created but never run; both must still stop with 0.
TEST_F(WebServerTest, StopAndWaitAlsoEndsServersWhoseThreadNeverRan) {
  auto* neverCreated = new CBasicWebServer();
  auto* neverRun = new CBasicWebServer();
  ASSERT_EQ(neverRun->Create(), wxTHREAD_NO_ERROR);
  // Both start at 0, so the listener checks have a port even if GetPort writes nothing.
  int first = 0, second = 0;
  neverCreated->GetPort(first);
  neverRun->GetPort(second);
  EXPECT_EQ(neverCreated->StopAndWait(), 0);
  EXPECT_EQ(neverRun->StopAndWait(), 0);
  EXPECT_TRUE(test::ListeningAddresses(first).empty());
  EXPECT_TRUE(test::ListeningAddresses(second).empty());
}

}  // namespace
