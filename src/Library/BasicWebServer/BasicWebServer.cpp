// The local web server: port choice, the CivetWeb context, the thread that
// keeps it alive until it is asked to stop, and the request handler that
// serves files from below the current root.
#include "Library/BasicWebServer/BasicWebServer.h"

#include <civetweb.h>
#include <wx/filefn.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include "trace/ErrorCodes.h"

namespace fs = std::filesystem;

namespace {

// How long StopAndWait waits for the thread before it reports a failure.
constexpr int kStopTimeoutMs = 15000;
// CivetWeb worker threads per server: enough for a browser's parallel
// connections, few enough that a server per preview stays cheap.
constexpr const char* kWorkerThreads = "8";
// Files up to this size are read whole before the answer starts, so that an
// answer always matches its Content-Length even when the preview is being
// rewritten at the same time; larger files are sent in pieces.
constexpr std::uintmax_t kWholeFileLimit = 4 * 1024 * 1024;
constexpr std::size_t kChunkSize = 64 * 1024;
// Index pages looked for in a requested folder, in this order.
const char* const kIndexPages[] = {"index.html", "index.htm"};

std::once_flag g_libraryInit;

}  // namespace

struct CBasicWebServer::EndSignal {
  std::mutex lock;
  std::condition_variable changed;
  bool ended = false;

  void Notify() {
    {
      std::lock_guard<std::mutex> guard(lock);
      ended = true;
    }
    changed.notify_all();
  }
};

namespace {

// Signals the end of a server when its thread ends, that is after the toolkit
// has deleted the thread object and finished with it.
struct ThreadEndNotifier {
  std::function<void()> notify;
  ~ThreadEndNotifier() {
    if (notify) notify();
  }
};
thread_local ThreadEndNotifier t_threadEnd;

// ---- Request path ------------------------------------------------------------

// A request path split into decoded segments, or the answer that refuses it.
struct RequestPath {
  std::vector<std::string> segments;
  bool trailingSlash = false;
  int status = 0;  // 0 when the path may be looked up
  const char* reason = "";
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

RequestPath Refuse(int status, const char* reason) {
  RequestPath refused;
  refused.status = status;
  refused.reason = reason;
  return refused;
}

// Splits the still-encoded path of a request. Anything that could name a file
// outside the root, or that a file system might read in more than one way, is
// refused: dot segments (also encoded), encoded slashes, backslashes, empty
// segments ("//", absolute paths), drive colons, control characters.
RequestPath SplitRequestPath(const char* raw) {
  if (!raw || raw[0] != '/') return Refuse(400, "the path does not start with a slash");
  RequestPath path;
  std::string segment;
  bool segmentStarted = false;
  const auto closeSegment = [&]() -> const char* {
    if (segment.empty()) return "empty path segment";
    if (segment.find_first_not_of('.') == std::string::npos) return "dot segment";
    if (segment.find(':') != std::string::npos) return "colon in path";
    path.segments.push_back(segment);
    segment.clear();
    return nullptr;
  };
  for (const char* p = raw + 1; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c <= 0x20 || c == 0x7f) return Refuse(400, "control character in path");
    if (c == '/') {
      if (const char* reason = closeSegment()) return Refuse(403, reason);
      segmentStarted = false;
      continue;
    }
    char decoded = static_cast<char>(c);
    if (c == '%') {
      const int high = HexValue(p[1]);
      const int low = high < 0 ? -1 : HexValue(p[2]);
      if (low < 0) return Refuse(400, "malformed escape in path");
      decoded = static_cast<char>(high * 16 + low);
      p += 2;
      const unsigned char d = static_cast<unsigned char>(decoded);
      if (d < 0x20 || d == 0x7f) return Refuse(400, "encoded control character in path");
      if (decoded == '/') return Refuse(403, "encoded slash in path");
    }
    if (decoded == '\\') return Refuse(403, "backslash in path");
    segment += decoded;
    segmentStarted = true;
  }
  if (segmentStarted) {
    if (const char* reason = closeSegment()) return Refuse(403, reason);
  } else {
    path.trailingSlash = true;
  }
  return path;
}

// True when `inner` is `folder` or lies below it (both canonical).
bool IsInside(const fs::path& folder, const fs::path& inner) {
  const auto mismatch = std::mismatch(folder.begin(), folder.end(), inner.begin(), inner.end());
  return mismatch.first == folder.end();
}

// ---- Answers -----------------------------------------------------------------

const char* ContentType(const fs::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static const struct {
    const char* extension;
    const char* type;
  } kTypes[] = {
      {".html", "text/html"},
      {".htm", "text/html"},
      {".css", "text/css"},
      {".js", "text/javascript"},
      {".swf", "application/x-shockwave-flash"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
  };
  for (const auto& entry : kTypes)
    if (extension == entry.extension) return entry.type;
  return mg_get_builtin_mime_type(file.filename().string().c_str());
}

// Writes the status line and headers of an answer. Every answer is written
// here, in full, rather than through CivetWeb's response helpers, which leave
// out the head on some connections (such as a websocket upgrade request). The
// cache headers make a browser fetch the file again on every load: the preview
// files are rewritten under the same names after each edit.
void SendHead(mg_connection* connection, int status, const char* contentType,
              std::uintmax_t contentLength, const std::string& extraHeaders = std::string()) {
  char date[64] = "";
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
#if defined(_WIN32)
  gmtime_s(&utc, &now);
#else
  gmtime_r(&now, &utc);
#endif
  std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", &utc);
  const std::string head =
      "HTTP/1.1 " + std::to_string(status) + " " + mg_get_response_code_text(connection, status) +
      "\r\nDate: " + date + "\r\nContent-Type: " + contentType +
      "\r\nContent-Length: " + std::to_string(contentLength) +
      "\r\nCache-Control: no-cache, no-store, must-revalidate\r\nPragma: no-cache"
      "\r\nExpires: 0\r\n" + extraHeaders + "Connection: close\r\n\r\n";
  mg_write(connection, head.data(), head.size());
}

int SendError(mg_connection* connection, int status, bool withBody,
              const std::string& extraHeaders = std::string()) {
  const std::string text = "Error " + std::to_string(status) + ": " +
                           mg_get_response_code_text(connection, status) + "\n";
  SendHead(connection, status, "text/plain; charset=utf-8", text.size(), extraHeaders);
  if (withBody) mg_write(connection, text.data(), text.size());
  return status;
}

int SendFile(mg_connection* connection, const fs::path& file, bool withBody) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return SendError(connection, 403, withBody);
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size < 0 || !in) return SendError(connection, 403, withBody);

  std::string whole;
  std::uintmax_t length = static_cast<std::uintmax_t>(size);
  if (length <= kWholeFileLimit) {
    whole.resize(static_cast<std::size_t>(length));
    in.read(&whole[0], static_cast<std::streamsize>(whole.size()));
    whole.resize(static_cast<std::size_t>(in.gcount()));
    length = whole.size();
  }

  SendHead(connection, 200, ContentType(file), length);
  if (!withBody) return 200;

  if (length == whole.size()) {
    if (!whole.empty()) mg_write(connection, whole.data(), whole.size());
    return 200;
  }
  std::vector<char> chunk(kChunkSize);
  std::uintmax_t left = length;
  while (left > 0 && in) {
    in.read(chunk.data(), static_cast<std::streamsize>(std::min<std::uintmax_t>(left, chunk.size())));
    const std::streamsize got = in.gcount();
    if (got <= 0 || mg_write(connection, chunk.data(), static_cast<std::size_t>(got)) <= 0) break;
    left -= static_cast<std::uintmax_t>(got);
  }
  return 200;
}

// Answers one request from the files below `root` and returns the status
// sent. A refused request gets its reason in `refusal`.
int AnswerRequest(mg_connection* connection, const mg_request_info* info, const fs::path& root,
                  const char*& refusal) {
  const char* method = info->request_method ? info->request_method : "";
  const bool withBody = std::strcmp(method, "HEAD") != 0;
  if (withBody && std::strcmp(method, "GET") != 0) {
    refusal = "method not allowed";
    return SendError(connection, 405, true, "Allow: GET, HEAD\r\n");
  }

  const RequestPath path = SplitRequestPath(info->local_uri_raw);
  if (path.status) {
    refusal = path.reason;
    return SendError(connection, path.status, withBody);
  }

  std::error_code error;
  const fs::path folder = root.empty() ? fs::path() : fs::canonical(root, error);
  if (folder.empty() || error) {
    refusal = "the served folder does not exist";
    return SendError(connection, 404, withBody);
  }
  fs::path target = folder;
  for (const std::string& segment : path.segments) target /= fs::u8path(segment);
  // Resolves symbolic links, so that a link leading out of the folder is caught.
  target = fs::canonical(target, error);
  if (error) {
    refusal = "no such file";
    return SendError(connection, 404, withBody);
  }
  if (!IsInside(folder, target)) {
    refusal = "the file lies outside the served folder";
    return SendError(connection, 403, withBody);
  }

  if (fs::is_directory(target, error)) {
    if (!path.trailingSlash) {
      // A folder address gets its slash, so that relative links in its index
      // page resolve inside the folder. The path was checked to be printable.
      const std::string location = std::string(info->local_uri_raw) + "/";
      SendHead(connection, 301, "text/plain; charset=utf-8", 0, "Location: " + location + "\r\n");
      return 301;
    }
    fs::path index;
    for (const char* name : kIndexPages) {
      const fs::path candidate = fs::canonical(target / name, error);
      if (!error && IsInside(folder, candidate) && fs::is_regular_file(candidate, error)) {
        index = candidate;
        break;
      }
    }
    if (index.empty()) {
      refusal = "folder without an index page";
      return SendError(connection, 403, withBody);
    }
    target = index;
  }
  if (!fs::is_regular_file(target, error)) {
    refusal = "not a regular file";
    return SendError(connection, 403, withBody);
  }
  return SendFile(connection, target, withBody);
}

// ---- Sockets -----------------------------------------------------------------

#if defined(_WIN32)
using SocketHandle = SOCKET;
constexpr SocketHandle kNoSocket = INVALID_SOCKET;
void CloseSocket(SocketHandle s) { closesocket(s); }
void SetNonBlocking(SocketHandle s) {
  u_long on = 1;
  ioctlsocket(s, FIONBIO, &on);
}
#else
using SocketHandle = int;
constexpr SocketHandle kNoSocket = -1;
void CloseSocket(SocketHandle s) { ::close(s); }
void SetNonBlocking(SocketHandle s) { ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL, 0) | O_NONBLOCK); }
#endif

// Opens and closes one connection to 127.0.0.1:port, which makes the server's
// accept loop return from its poll. Never blocks for more than 50 ms.
void KnockOnPort(int port) {
  const SocketHandle s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s == kNoSocket) return;
  SetNonBlocking(s);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<unsigned short>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(s, &writable);
    timeval wait{0, 50 * 1000};
    ::select(static_cast<int>(s) + 1, nullptr, &writable, nullptr, &wait);
  }
  CloseSocket(s);
}

// ---- CivetWeb callbacks ---------------------------------------------------------

int LogMessage(const mg_connection*, const char* message) {
  TRACE_MSG(TS_WARNING, wxString("Web server: ") + wxString::FromUTF8(message ? message : ""));
  return 1;
}

}  // namespace

CBasicWebServer::CBasicWebServer()
    : wxThread(wxTHREAD_DETACHED), m_end(std::make_shared<EndSignal>()) {
  TRACE_ENTRY();
  m_context = nullptr;
  m_root.clear();
  m_servedRoot = fs::path(wxGetCwd().fn_str().data());

  for (int attempt = 1; attempt <= kMaxPortTries && !m_context; ++attempt) {
    // Stored before CivetWeb starts, so that its threads see it.
    m_port = DrawPort();
    m_context = StartContext(m_port, this);
    if (!m_context) {
      TRACE_MSG(TS_WARNING, wxString::Format("Web server cannot listen on port %d (try %d of %d)",
                                             m_port, attempt, kMaxPortTries));
      m_port = 0;
    }
  }
  if (m_context) {
    TRACE_MSG(TS_MESSAGE, wxString::Format(
                              "Web server serving working directory has been launched on port %d",
                              m_port));
  } else {
    TRACE_MSG(TS_ERROR, wxString::Format("Web server has no port: none of %d tries could listen",
                                         kMaxPortTries));
  }
  TRACE_RETURN_VOID();
}

CBasicWebServer::~CBasicWebServer() {
  // Only a server whose thread never ran still has its context here.
  if (m_context) StopContext(m_context, m_port);
  m_context = nullptr;
  if (!m_threadSignalsEnd) m_end->Notify();
}

int CBasicWebServer::DrawPort() {
  // The runtime's generator, never seeded: every run draws the same ports.
  int port = 0;
  while (port < 1024 || port > 65535) port = 32768 + std::rand() % 32768;
  return port;
}

mg_context* CBasicWebServer::StartContext(int port, void* handlerData) {
  std::call_once(g_libraryInit, [] { mg_init_library(0); });
  const std::string listening = "127.0.0.1:" + std::to_string(port);
  const char* options[] = {"listening_ports", listening.c_str(),
                           "enable_directory_listing", "no",
                           "access_control_list", "-0.0.0.0/0,+127.0.0.1",
                           // Paths reach the handler still encoded; it decodes them itself.
                           "decode_url", "no",
                           "num_threads", kWorkerThreads,
                           nullptr};
  mg_callbacks callbacks;
  std::memset(&callbacks, 0, sizeof callbacks);
  callbacks.begin_request = BeginRequest;
  callbacks.log_message = LogMessage;
  return mg_start(&callbacks, handlerData, options);
}

void CBasicWebServer::StopContext(mg_context* context, int port) {
  std::atomic<bool> stopped{false};
  std::thread knocker([&stopped, port] {
    while (!stopped.load()) {
      KnockOnPort(port);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  mg_stop(context);
  stopped.store(true);
  knocker.join();
}

wxThreadError CBasicWebServer::Create(unsigned int stackSize) {
  const wxThreadError result = wxThread::Create(stackSize);
  if (result == wxTHREAD_NO_ERROR) m_threadCreated = true;
  return result;
}

int CBasicWebServer::GetPort(int& port) {
  TRACE_ENTRY();
  if (m_port == 0) {
    port = 0;
    TRACE_RETURN(LL_ERR_GENERAL, "Web server has no port");
  }
  port = m_port;
  TRACE_RETURN(0);
}

int CBasicWebServer::SetRoot(const wxString& root) {
  TRACE_ENTRY();
  fs::path served;
  if (!root.empty()) {
    std::error_code error;
    served = fs::absolute(fs::path(root.fn_str().data()), error);
    if (error) served.clear();
  }
  {
    std::lock_guard<std::mutex> lock(m_rootLock);
    m_root = root;
    m_servedRoot = served;
  }
  TRACE_RETURN(0, "Web server root has been changed to " + root);
}

int CBasicWebServer::StopAndWait() {
  TRACE_ENTRY();
  const std::shared_ptr<EndSignal> end = m_end;
  const int port = m_port;
  if (m_threadCreated) {
    // For a detached thread this only asks it to end (OnDelete wakes it); the
    // thread deletes the object, so nothing here may touch it afterwards.
    Delete();
  } else {
    delete this;
  }
  std::unique_lock<std::mutex> lock(end->lock);
  if (!end->changed.wait_for(lock, std::chrono::milliseconds(kStopTimeoutMs),
                             [&end] { return end->ended; })) {
    TRACE_RETURN(LL_ERR_GENERAL,
                 wxString::Format("Web server on port %d did not stop within %d ms", port,
                                  kStopTimeoutMs));
  }
  TRACE_RETURN(0);
}

void CBasicWebServer::OnDelete() {
  // Notified under the lock: once the thread sees the request it may end and
  // delete the object, which must not happen while this still uses it.
  std::lock_guard<std::mutex> lock(m_stopLock);
  m_stopRequested = true;
  m_stopChanged.notify_all();
}

wxThread::ExitCode CBasicWebServer::Entry() {
  TRACE_ENTRY();
  t_threadEnd.notify = [end = m_end] { end->Notify(); };
  m_threadSignalsEnd = true;
  for (;;) {
    bool stop;
    {
      std::unique_lock<std::mutex> lock(m_stopLock);
      stop = m_stopChanged.wait_for(lock, std::chrono::milliseconds(kPollMs),
                                    [this] { return m_stopRequested; });
    }
    if (stop || TestDestroy()) break;
  }
  if (m_context) {
    StopContext(m_context, m_port);
    m_context = nullptr;
    TRACE_MSG(TS_MESSAGE, wxString::Format("Web server on port %d has been shut down", m_port));
  }
  TRACE_RETURN_CODE(0, wxString());
  return nullptr;
}

int CBasicWebServer::BeginRequest(mg_connection* connection) {
  const mg_request_info* info = mg_get_request_info(connection);
  auto* server = static_cast<CBasicWebServer*>(info ? info->user_data : nullptr);
  if (!server) return SendError(connection, 500, true);
  return server->HandleRequest(connection, info);
}

int CBasicWebServer::HandleRequest(mg_connection* connection, const mg_request_info* info) {
  TRACE_ENTRY();
  fs::path root;
  {
    std::lock_guard<std::mutex> lock(m_rootLock);
    root = m_servedRoot;
  }
  const char* refusal = nullptr;
  const int status = AnswerRequest(connection, info, root, refusal);
  if (refusal) {
    wxString shown = wxString::FromUTF8(info->local_uri_raw ? info->local_uri_raw : "");
    if (shown.length() > 200) shown = shown.Left(200) + "...";
    TRACE_MSG(TS_VERBOSE, wxString::Format("Web server on port %d refused %s %s: %s", m_port,
                                           info->request_method ? info->request_method : "",
                                           shown, refusal));
  }
  TRACE_RETURN(status);
}
