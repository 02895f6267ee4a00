#pragma once
// The program's single diagnostic channel: entry and return of every traced
// operation, located messages, per-thread call stacks and the optional log
// file that a start with Shift held asks for.
#include <wx/string.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "platform/SystemInfo.h"

class wxLog;
class TraceLogFile;

enum TraceLevel {
  TS_FATALERROR = 0,
  TS_ERROR = 1,
  TS_WARNING = 2,
  TS_MESSAGE = 3,
  TS_VERBOSE = 5,
  TS_TRACE = 7
};

// Codes of the trace protocol itself.
constexpr int TS_RETURN_VOID = -15000;
constexpr int TS_NOT_INITIALIZED = -14998;

// How a start asks for the log file: by holding Shift (without Ctrl and
// Alt) while the program starts, or on the command line, where no key
// needs to reach the program (Wayland reports keys only to a focused window).
enum class LogRequest { ByShiftKey, Plain, Verbose };

class TraceSystem {
 public:
  static TraceSystem* GetInstance();
  // Destroys the process-wide object (at exit, after Uninit).
  static void DestroyInstance();

  int Init(const wxString& appName, const wxString& logFilePath);
  // Read by the next Init. A command-line request writes the log without
  // asking and tells its place on standard error.
  void SetLogRequest(LogRequest request) { m_logRequest = request; }
  int Uninit();
  // The source file and the operation are string literals (the macros pass
  // __FILE__ and the function's signature): they are kept as pointers and
  // turned into text only for a line that is written.
  int TraceEntry(std::uint32_t threadId, const char* sourceFile, const char* operation, int line);
  int TraceReturn(int code, int line, std::uint32_t threadId, const char* sourceFile,
                  const char* operation, const wxString& message);
  int Trace(std::uint32_t threadId, const char* sourceFile, const char* operation, int line,
            int level, const wxString& message);
  int GetThreadStacks(wxString& stacks);

  bool IsInitialized() const { return ms_initialized; }
  // False when a message could have no effect: initialised, no log file and
  // tracing off. The macros then skip building the message text.
  static bool WantsMessages() { return ms_wantsMessages.load(std::memory_order_relaxed); }
  // Path of the log file written by this run, empty when there is none.
  wxString GetLogFilePath() const;

  // A full signature shrinks to the qualified name: "int A::B(int x)" -> "A::B".
  static wxString TidyOperationName(const wxString& operation);

 private:
  TraceSystem() = default;
  ~TraceSystem();
  TraceSystem(const TraceSystem&) = delete;
  TraceSystem& operator=(const TraceSystem&) = delete;

  void WriteLine(int level, const wxString& text);
  void WriteBanner();
  void FatalAbort(const wxString& prefix, const wxString& message);
  static wxString LocationPrefix(std::uint32_t threadId, const char* sourceFile,
                                 const char* operation, int line);
  static int ReportNotInitialized();
  void UpdateWantsMessages();

  static bool ms_initialized;
  static std::atomic<bool> ms_wantsMessages;
  std::recursive_mutex m_lock;
  wxLog* m_previousTarget = nullptr;
  TraceLogFile* m_logFile = nullptr;
  wxString m_appName = "Undefined app";
  unsigned long m_buildNumber = 0;
  bool m_tracing = false;
  LogRequest m_logRequest = LogRequest::ByShiftKey;
  std::map<std::uint32_t, std::vector<const char*>> m_threadStacks;
};

// Entry and return macros used by every traced operation. They pass the
// source file, the full function signature and the line of the call.
#if defined(__GNUC__) || defined(__clang__)
#define LL_FUNCTION_SIGNATURE __PRETTY_FUNCTION__
#else
#define LL_FUNCTION_SIGNATURE __FUNCSIG__
#endif

#define TRACE_ENTRY()                                                                      \
  TraceSystem::GetInstance()->TraceEntry(Platform::CurrentThreadId(), __FILE__,            \
                                         LL_FUNCTION_SIGNATURE, __LINE__)

// A message is built only when it can reach the log (or a fatal error).
#define TRACE_MSG(level, message)                                                          \
  do {                                                                                     \
    const int ll_trace_level_ = (level);                                                   \
    if (ll_trace_level_ == TS_FATALERROR || TraceSystem::WantsMessages())                  \
      TraceSystem::GetInstance()->Trace(Platform::CurrentThreadId(), __FILE__,             \
                                        LL_FUNCTION_SIGNATURE, __LINE__, ll_trace_level_,  \
                                        (message));                                        \
  } while (0)

#define TRACE_RETURN_CODE(code, message)                                                   \
  TraceSystem::GetInstance()->TraceReturn((code), __LINE__, Platform::CurrentThreadId(),   \
                                          __FILE__, LL_FUNCTION_SIGNATURE, (message))

// Traces the return of `code` with an optional message and returns it.
#define TRACE_RETURN(code, ...)                                                            \
  do {                                                                                     \
    const int ll_trace_code_ = (code);                                                     \
    TRACE_RETURN_CODE(ll_trace_code_,                                                      \
                      TraceSystem::WantsMessages() ? wxString(__VA_ARGS__) : wxString());  \
    return ll_trace_code_;                                                                 \
  } while (0)

// Traces the return of a function that returns nothing.
#define TRACE_RETURN_VOID(...)                                                             \
  do {                                                                                     \
    TRACE_RETURN_CODE(TS_RETURN_VOID,                                                      \
                      TraceSystem::WantsMessages() ? wxString(__VA_ARGS__) : wxString());  \
    return;                                                                                \
  } while (0)
