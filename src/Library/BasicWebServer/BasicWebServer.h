#pragma once
// A small HTTP server that serves one folder of the local disk to the local
// machine only (127.0.0.1), so that a browser can load the generated preview
// pages and the font movies over http. CivetWeb does the network work on its
// own worker threads and keeps connections open between requests; every
// request goes through our handler, which answers only requests addressed to
// the loopback by name and serves files below the current root and nothing
// else.
#include <wx/string.h>
#include <wx/thread.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "Library/BasicWebServer/CivetThreads.h"

struct mg_context;
struct mg_connection;
struct mg_request_info;
class CServedFolder;

// A detached thread object: once its thread has run, the thread deletes the
// object when it ends. The thread only waits for the request to stop and then
// shuts the server down; the owner ends it with StopAndWait.
//
// Owner's order: new; Create() and, on success, Run(); GetPort; SetRoot before
// each page it serves; StopAndWait when it is done with the server.
class CBasicWebServer : public wxThread {
 public:
  // How many ports are drawn before the server gives up listening.
  static constexpr int kMaxPortTries = 16;
  // Longest single wait of the thread between checks of the stop request.
  static constexpr int kPollMs = 8000;
  // CivetWeb worker threads: one per open connection. Enough that a page's
  // own requests are served while a few dozen other connections sit idle.
  static constexpr int kWorkerThreads = 64;
  // How long a connection may take to send a whole request head, and how
  // long a send may stall, before it is closed.
  static constexpr int kRequestTimeoutMs = 5000;
  // How long a connection is kept open, idle, waiting for its next request.
  static constexpr int kKeepAliveTimeoutMs = 5000;

  // Draws a port, starts listening on 127.0.0.1 and traces the launch. When the
  // drawn port is taken, draws again (each try is traced) up to kMaxPortTries.
  CBasicWebServer();

  // Creates the operating-system thread (and records that one exists, so that
  // StopAndWait knows whether the thread or the owner deletes the object).
  wxThreadError Create(unsigned int stackSize = 0);

  // Passes back the listening port and returns 0; -14999 with port 0 when no
  // port could be opened.
  int GetPort(int& port);

  // Makes `root` the folder served from the next request on. Returns 0.
  int SetRoot(const wxString& root);

  // Asks the thread to end, waits until the server is shut down and the object
  // deleted, and returns 0 (-14999 when the thread did not end in time). Also
  // right for a server whose thread was never created or never run. The object
  // no longer exists when this returns.
  int StopAndWait();

 protected:
  ExitCode Entry() override;
  // Wakes the thread at once when the toolkit's deletion request arrives.
  void OnDelete() override;

 private:
  // Set once the server is gone: when its thread has ended, or, for a thread
  // that never ran, by the destructor. Shared with StopAndWait, which may not
  // touch the object once the thread can end.
  struct EndSignal;

  // Deleted by its own thread or by StopAndWait, never by the owner directly.
  ~CBasicWebServer() override;

  // Starts CivetWeb on 127.0.0.1:port; null when the port cannot be opened.
  mg_context* StartContext(int port);
  // Stops CivetWeb, waking its threads out of their waits meanwhile, so that
  // open connections do not hold the stop up.
  void StopContext();
  // Every request comes here, on CivetWeb's worker threads, before CivetWeb
  // looks at it any further: none of its own file, folder or redirect
  // handling ever runs.
  static int BeginRequest(mg_connection* connection);
  // CivetWeb's threads register as they start and end, so that a stop can
  // wake them.
  static void* ThreadStarted(const mg_context* context, int threadType);
  static void ThreadEnded(const mg_context* context, int threadType, void* threadData);
  // A new connection starts with its socket not yet looked up.
  static int ConnectionStarted(const mg_connection* connection, void** connectionData);
  // Answers one request from below the current root.
  int HandleRequest(mg_connection* connection, const mg_request_info* info);

  mg_context* m_context = nullptr;
  int m_port = 0;
  bool m_threadCreated = false;
  // True once the thread has taken over signalling the end (Entry ran).
  bool m_threadSignalsEnd = false;

  // Root as given to SetRoot, and the folder requests are served from. A
  // request keeps the folder it started with, even when the root changes.
  std::mutex m_rootLock;
  wxString m_root;
  std::shared_ptr<const CServedFolder> m_folder;

  CCivetThreads m_threads;
  // Set while CivetWeb is being stopped: a handler waiting to write gives up.
  std::atomic<bool> m_stopping{false};

  // Stop request, set by OnDelete and read by the thread between waits.
  std::mutex m_stopLock;
  std::condition_variable m_stopChanged;
  bool m_stopRequested = false;

  std::shared_ptr<EndSignal> m_end;
};
