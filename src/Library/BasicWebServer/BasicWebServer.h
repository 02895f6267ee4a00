#pragma once
// A small HTTP server that serves one folder of the local disk to the local
// machine only (127.0.0.1), so that a browser can load the generated preview
// pages and the font movies over http. CivetWeb does the network work on its
// own worker threads; every request goes through our handler, which serves
// files below the current root and nothing else.
#include <wx/string.h>
#include <wx/thread.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>

struct mg_context;
struct mg_connection;
struct mg_request_info;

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
  static mg_context* StartContext(int port, void* handlerData);
  // Stops the server quickly: CivetWeb's accept loop only looks at its stop
  // flag between polls of up to two seconds, so it is woken by connections.
  static void StopContext(mg_context* context, int port);
  static int DrawPort();
  // Every request comes here, on CivetWeb's worker threads, before CivetWeb
  // looks at it any further: none of its own file, folder or redirect
  // handling ever runs.
  static int BeginRequest(mg_connection* connection);
  // Answers one request from below the current root.
  int HandleRequest(mg_connection* connection, const mg_request_info* info);

  mg_context* m_context = nullptr;
  int m_port = 0;
  bool m_threadCreated = false;
  // True once the thread has taken over signalling the end (Entry ran).
  bool m_threadSignalsEnd = false;

  // Root as given to SetRoot, and the absolute folder requests are served from.
  std::mutex m_rootLock;
  wxString m_root;
  std::filesystem::path m_servedRoot;

  // Stop request, set by OnDelete and read by the thread between waits.
  std::mutex m_stopLock;
  std::condition_variable m_stopChanged;
  bool m_stopRequested = false;

  std::shared_ptr<EndSignal> m_end;
};
