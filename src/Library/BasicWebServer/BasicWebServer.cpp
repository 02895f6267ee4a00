// The local web server: port choice, the CivetWeb context, the thread that
// keeps it alive until it is asked to stop, and the request handler that
// serves files from below the current root.
#include "Library/BasicWebServer/BasicWebServer.h"

#include <civetweb.h>
#include <wx/filefn.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "Library/BasicWebServer/Answer.h"
#include "Library/BasicWebServer/ConnectionSocket.h"
#include "Library/BasicWebServer/PortDraw.h"
#include "Library/BasicWebServer/RequestCheck.h"
#include "Library/BasicWebServer/ServedFolder.h"
#include "trace/ErrorCodes.h"

namespace fs = std::filesystem;

namespace {

// How long StopAndWait waits for the thread before it reports a failure.
constexpr int kStopTimeoutMs = 15000;
// How often a stopping server wakes CivetWeb's threads again: a thread may
// have been just about to start a wait when the previous signal came.
constexpr auto kWakeInterval = std::chrono::milliseconds(5);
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

// The request head as the checks read it; views into CivetWeb's parse.
WebRequest::Head HeadOf(const mg_request_info* info) {
  WebRequest::Head head;
  head.method = info->request_method ? info->request_method : "";
  head.path = info->local_uri_raw ? info->local_uri_raw : "";
  head.version = info->http_version ? info->http_version : "";
  head.headers.reserve(static_cast<std::size_t>(info->num_headers));
  for (int i = 0; i < info->num_headers; ++i) {
    const mg_header& header = info->http_headers[i];
    head.headers.emplace_back(header.name ? header.name : "", header.value ? header.value : "");
  }
  return head;
}

// The socket of the connection, looked up on its first request that needs it
// and remembered with the connection; -1 when it cannot be found.
int SocketOf(mg_connection* connection, const mg_request_info* info, int port) {
  int socket = -1;
  if (ConnectionSocket::Recall(mg_get_user_connection_data(connection), info->remote_port, socket))
    return socket;
  socket = ConnectionSocket::Find(port, info->remote_addr, info->remote_port);
  mg_set_user_connection_data(connection, ConnectionSocket::Remember(info->remote_port, socket));
  return socket;
}

// Answers a checked request from the files below `folder` and returns the
// status sent. A refused request gets its reason in `refusal`. `stopping`
// cuts a long send short when the server stops.
int AnswerRequest(mg_connection* connection, const mg_request_info* info,
                  const WebRequest::Decision& decision, const CServedFolder& folder, int port,
                  const std::atomic<bool>& stopping, const char*& refusal) {
  const WebAnswer::Manner manner{decision.withBody, decision.keepAlive};
  if (decision.status) {
    refusal = decision.reason;
    return WebAnswer::SendStatus(connection, decision.status, manner, decision.refusalText,
                                 decision.status == 405 ? "Allow: GET, HEAD\r\n" : "");
  }

  const std::string relative = WebRequest::RelativePath(decision.segments);
  ServedFile file = folder.Open(relative);
  if (file.status) {
    refusal = file.reason;
    return WebAnswer::SendStatus(connection, file.status, manner);
  }
  std::string name = decision.segments.empty() ? std::string() : decision.segments.back();

  if (file.folder) {
    if (!decision.trailingSlash) {
      // A folder address gets its slash, so that relative links in its index
      // page resolve inside the folder. The path was checked to be printable.
      return WebAnswer::SendRedirect(connection, std::string(info->local_uri_raw) + "/", manner);
    }
    ServedFile index;
    for (const char* page : kIndexPages) {
      ServedFile candidate = folder.Open(relative.empty() ? page : relative + "/" + page);
      if (candidate.IsOpen() && candidate.regular) {
        index = std::move(candidate);
        name = page;
        break;
      }
    }
    if (!index.IsOpen()) {
      refusal = "folder without an index page";
      return WebAnswer::SendStatus(connection, 403, manner);
    }
    file = std::move(index);
  }
  if (!file.regular) {
    refusal = "not a regular file";
    return WebAnswer::SendStatus(connection, 403, manner);
  }
  const char* type = WebAnswer::ContentType(name);
  const int socket = manner.withBody && WebAnswer::SentFromFile(file.size)
                         ? SocketOf(connection, info, port)
                         : -1;
  if (socket < 0) return WebAnswer::SendFile(connection, file, type, manner);
  ConnectionSocket::Writer direct(socket, CBasicWebServer::kRequestTimeoutMs, stopping);
  return WebAnswer::SendFile(connection, file, type, manner, &direct);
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
  m_folder = std::make_shared<const CServedFolder>(std::string(wxGetCwd().fn_str().data()));

  for (int attempt = 1; attempt <= kMaxPortTries && !m_context; ++attempt) {
    // Stored before CivetWeb starts, so that its threads see it.
    m_port = PortDraw::Next();
    m_context = StartContext(m_port);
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
  StopContext();
  if (!m_threadSignalsEnd) m_end->Notify();
}

mg_context* CBasicWebServer::StartContext(int port) {
  std::call_once(g_libraryInit, [] { mg_init_library(0); });
  const std::string listening = "127.0.0.1:" + std::to_string(port);
  const std::string threads = std::to_string(kWorkerThreads);
  const std::string requestTimeout = std::to_string(kRequestTimeoutMs);
  const std::string keepAliveTimeout = std::to_string(kKeepAliveTimeoutMs);
  const char* options[] = {"listening_ports", listening.c_str(),
                           "enable_directory_listing", "no",
                           "access_control_list", "-0.0.0.0/0,+127.0.0.1",
                           // Paths reach the handler still encoded; it decodes them itself.
                           "decode_url", "no",
                           "num_threads", threads.c_str(),
                           "enable_keep_alive", "yes",
                           "request_timeout_ms", requestTimeout.c_str(),
                           "keep_alive_timeout_ms", keepAliveTimeout.c_str(),
                           // A head written apart from its body must not wait for an acknowledgement.
                           "tcp_nodelay", "1",
                           nullptr};
  mg_callbacks callbacks;
  std::memset(&callbacks, 0, sizeof callbacks);
  callbacks.begin_request = BeginRequest;
  callbacks.log_message = LogMessage;
  callbacks.init_thread = ThreadStarted;
  callbacks.exit_thread = ThreadEnded;
  callbacks.init_connection = ConnectionStarted;
  return mg_start(&callbacks, this, options);
}

void CBasicWebServer::StopContext() {
  if (!m_context) return;
  m_stopping.store(true);
  std::atomic<bool> stopped{false};
  std::thread waker([this, &stopped] {
    while (!stopped.load()) {
      m_threads.WakeAll();
      std::this_thread::sleep_for(kWakeInterval);
    }
  });
  mg_stop(m_context);
  stopped.store(true);
  waker.join();
  m_context = nullptr;
}

void* CBasicWebServer::ThreadStarted(const mg_context* context, int) {
  static_cast<CBasicWebServer*>(mg_get_user_data(context))->m_threads.AddCurrent();
  return nullptr;
}

void CBasicWebServer::ThreadEnded(const mg_context* context, int, void*) {
  static_cast<CBasicWebServer*>(mg_get_user_data(context))->m_threads.RemoveCurrent();
}

int CBasicWebServer::ConnectionStarted(const mg_connection*, void** connectionData) {
  *connectionData = nullptr;
  return 0;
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
  auto folder = std::make_shared<const CServedFolder>(served.string());
  {
    std::lock_guard<std::mutex> lock(m_rootLock);
    m_root = root;
    m_folder = std::move(folder);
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
    StopContext();
    TRACE_MSG(TS_MESSAGE, wxString::Format("Web server on port %d has been shut down", m_port));
  }
  TRACE_RETURN_CODE(0, wxString());
  return nullptr;
}

int CBasicWebServer::BeginRequest(mg_connection* connection) {
  const mg_request_info* info = mg_get_request_info(connection);
  auto* server = static_cast<CBasicWebServer*>(info ? info->user_data : nullptr);
  if (!server) return WebAnswer::SendStatus(connection, 500, WebAnswer::Manner{});
  return server->HandleRequest(connection, info);
}

int CBasicWebServer::HandleRequest(mg_connection* connection, const mg_request_info* info) {
  TRACE_ENTRY();
  std::shared_ptr<const CServedFolder> folder;
  {
    std::lock_guard<std::mutex> lock(m_rootLock);
    folder = m_folder;
  }
  const WebRequest::Decision decision = WebRequest::Check(HeadOf(info), m_port);
  const char* refusal = nullptr;
  const int status = AnswerRequest(connection, info, decision, *folder, m_port, m_stopping, refusal);
  if (refusal) {
    wxString shown = wxString::FromUTF8(info->local_uri_raw ? info->local_uri_raw : "");
    if (shown.length() > 200) shown = shown.Left(200) + "...";
    TRACE_MSG(TS_VERBOSE, wxString::Format("Web server on port %d refused %s %s: %s", m_port,
                                           info->request_method ? info->request_method : "",
                                           shown, refusal));
  }
  TRACE_RETURN(status);
}
