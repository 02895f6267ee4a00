/*
 * Keeps one process-wide tracer guarded by a recursive mutex. Init decides whether a log file is
 * opened (with Plain or Verbose, or with only Shift held for ByShiftKey), makes it the wxLog
 * target and writes a banner; Uninit flushes, restores the earlier target and deletes the file.
 * TraceEntry pushes the operation onto the calling thread's stack and TraceReturn pops it, so
 * FatalAbort can print every thread's stack. Trace prefixes each message with
 * "[thread:file:operation:line]"; TS_TRACE goes only to wxLogTrace and TS_FATALERROR aborts.
 * ms_wantsMessages records whether a message can have any effect and is recomputed by Init and
 * Uninit.
 */
#include "trace/TraceSystem.h"

#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "BuildInfo.h"
#include "platform/KeyState.h"
#include "platform/ModalDialogs.h"
#include "platform/Paths.h"
#include "trace/TraceLogFile.h"

namespace {
// Returned by reference, so GetInstance and DestroyInstance read and reset the same single
// pointer.
TraceSystem*& Instance() {
  static TraceSystem* instance = nullptr;
  return instance;
}

// Chooses the file's label: TS_FATALERROR and TS_ERROR become wxLOG_Error ("Error: "), TS_WARNING
// wxLOG_Warning ("Warning: "), TS_VERBOSE wxLOG_Info and everything else wxLOG_Message, which get
// no label.
wxLogLevel ToolkitLevel(int level) {
  switch (level) {
    case TS_FATALERROR:
    case TS_ERROR: return wxLOG_Error;
    case TS_WARNING: return wxLOG_Warning;
    case TS_VERBOSE: return wxLOG_Info;
    default: return wxLOG_Message;
  }
}

wxString DiskSpaceLine(const wxString& label, const wxString& folder) {
  wxDiskspaceSize_t total = 0, free = 0;
  wxGetDiskSpace(folder, &total, &free);
  // Sizes are whole mebibytes rounded down: 5,000,000 free bytes print as 4MB.
  return wxString::Format("%s (%s) is %lluMB (of a total of %lluMB)", label, folder,
                          static_cast<unsigned long long>((free / 1048576).GetValue()),
                          static_cast<unsigned long long>((total / 1048576).GetValue()));
}
}  // namespace

bool TraceSystem::ms_initialized = false;
// Uninitialised, every call reports that it came too early.
std::atomic<bool> TraceSystem::ms_wantsMessages{true};

void TraceSystem::UpdateWantsMessages() {
  // Example: after Init with no log file and tracing off this is false and TRACE_MSG skips
  // building text; before Init and after Uninit it is true, so each call reaches
  // ReportNotInitialized.
  ms_wantsMessages = !ms_initialized || m_logFile != nullptr || m_tracing;
}

TraceSystem* TraceSystem::GetInstance() {
  // DestroyInstance resets the pointer, so a later call builds a fresh, uninitialised object.
  if (!Instance()) Instance() = new TraceSystem();
  return Instance();
}

void TraceSystem::DestroyInstance() {
  delete Instance();
  Instance() = nullptr;
}

TraceSystem::~TraceSystem() {
  // Uninit restores the previous wxLog target first, so the toolkit is not left logging to a
  // deleted TraceLogFile.
  if (ms_initialized) Uninit();
}

int TraceSystem::ReportNotInitialized() {
  // Goes through wxLogError, so it reaches whatever wxLog target is active at the time.
  wxLogError("TraceSystem is not initialized");
  return TS_NOT_INITIALIZED;
}

wxString TraceSystem::GetLogFilePath() const {
  return m_logFile ? m_logFile->GetPath() : wxString();
}

int TraceSystem::Init(const wxString& appName, const wxString& logFilePath) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  // A second Init undoes the first, so m_previousTarget never ends up holding this object's own
  // log file.
  if (ms_initialized) Uninit();

  ms_initialized = true;
  m_logFile = nullptr;
  // No default target is created on demand, so the previous target saved next may be null, and
  // Uninit restores exactly that.
  wxLog::DontCreateOnDemand();
  m_previousTarget = wxLog::GetActiveTarget();

  m_appName = appName.empty() ? wxString("Undefined app") : appName;
  m_buildNumber = LETTERLOOM_BUILD_NUMBER;
  m_tracing = false;
  wxLog::SetVerbose(false);

  const bool byShift = m_logRequest == LogRequest::ByShiftKey;
  // With ByShiftKey, Shift must be down and both Ctrl and Alt up; Plain and Verbose always log.
  const bool wantsLog = !byShift || (Platform::IsKeyDown(Platform::InputKey::Shift) &&
                                     !Platform::IsKeyDown(Platform::InputKey::Ctrl) &&
                                     !Platform::IsKeyDown(Platform::InputKey::Alt));
  if (wantsLog) {
    // The file is opened first, so that the question names the file that is
    // written (the usual name may be taken, see TraceLogFile::Open).
    wxString path = logFilePath;
    // An explicit path gets no fallback name; otherwise the temporary folder's "<app> log.txt" or
    // a unique variant is used, and `path` receives the name actually taken.
    FILE* file = !path.empty()
                     ? TraceLogFile::Open(path)
                     : TraceLogFile::OpenInFolder(Platform::GetTempDir(), m_appName + " log", path);
    if (byShift) {
      const int answer = Platform::GetDialogs().MessageBox(
          _("Saving log file at: ") + path +
              _("\nPlease, remember this location. \n\nDo you want the log to be verbose?"),
          _("Saving log"), wxYES_NO, nullptr);
      if (answer == wxYES) wxLog::SetVerbose(true);
    } else {
      wxLog::SetVerbose(m_logRequest == LogRequest::Verbose);
      std::fprintf(stderr, "%s\n", static_cast<const char*>(("Saving log file at: " + path).utf8_str()));
    }
    // Only an opened file replaces the wxLog target; otherwise the earlier target stays active.
    if (file) {
      m_logFile = new TraceLogFile(file, path);
      wxLog::SetActiveTarget(m_logFile);
    }
  }
  // Recomputed after m_logFile is set, so WantsMessages reflects whether a log file exists.
  UpdateWantsMessages();
  WriteBanner();
  return 0;
}

void TraceSystem::WriteBanner() {
  // The banner only goes to the log file, and gathering it runs helper
  // programs (the system description): without a log it is skipped.
  if (!m_logFile) return;
  const auto plain = [this](const wxString& text) { WriteLine(TS_MESSAGE, text); };
  plain(wxString::Format("%s build%lu log started", m_appName, m_buildNumber));
  plain(wxString("Verbose output is ") + (wxLog::GetVerbose() ? "enabled" : "disabled"));
  plain(wxString("Tracing output is ") + (m_tracing ? "enabled" : "disabled"));
  plain(m_appName + " is running on " + Platform::GetOsDescription() + " (" +
        Platform::GetArchitectureName() + ", " + Platform::GetEndiannessName() + ")");
  int width = 0, height = 0, depth = 0;
  Platform::GetDisplayInfo(width, height, depth);
  plain(wxString::Format("Screen resolution is %dx%d@%d", width, height, depth));
  plain(DiskSpaceLine("Free disk space for working directory", wxGetCwd()));
  plain(DiskSpaceLine("Free disk space for user home directory", Platform::GetHomeDir()));
  plain("FQDN is " + Platform::GetFullHostName());
  plain("================");
  // One sample line per level shows how each is labelled; the TS_VERBOSE sample appears only when
  // verbose output is on, since WriteLine drops it otherwise.
  WriteLine(TS_ERROR, "This is a TS_ERROR or a TS_FATALERROR");
  WriteLine(TS_WARNING, "This is a TS_WARNING");
  WriteLine(TS_MESSAGE, "This is a TS_MESSAGE");
  WriteLine(TS_VERBOSE, "This is a TS_VERBOSE");
  plain("================");
}

// The text goes to the file as it is: it is never used as a format, so a
// "%" in it needs no escaping on this path.
void TraceSystem::WriteLine(int level, const wxString& text) {
  // Filtering here as well as in Trace also covers direct callers such as WriteBanner.
  if (level == TS_VERBOSE && !wxLog::GetVerbose()) return;
  if (m_logFile) m_logFile->WriteLine(ToolkitLevel(level), text);
}

int TraceSystem::Uninit() {
  if (!ms_initialized) return ReportNotInitialized();
  // The active target is flushed before switching back, and the file is deleted only once it is no
  // longer the target.
  if (wxLog* active = wxLog::GetActiveTarget()) active->Flush();
  wxLog::SetActiveTarget(m_previousTarget);
  delete m_logFile;
  m_logFile = nullptr;
  m_previousTarget = nullptr;
  ms_initialized = false;
  UpdateWantsMessages();
  return 0;
}

// Example: "void (anonymous namespace)::F(int)" would be cut at its first "(" to "void ", leaving
// nothing after the space; after the Replace it is cut to "void {anonymous}::F" and then becomes
// "{anonymous}::F".
wxString TraceSystem::TidyOperationName(const wxString& operation) {
  wxString name = operation;
  // clang writes an unnamed namespace as "(anonymous namespace)", gcc as
  // "{anonymous}": only the parameter list may open a parenthesis here.
  name.Replace("(anonymous namespace)", "{anonymous}");
  const int paren = name.Find('(');
  if (paren != wxNOT_FOUND) name.Truncate(paren);
  const int space = name.Find(' ', true);
  if (space != wxNOT_FOUND) name = name.Mid(space + 1);
  return name;
}

wxString TraceSystem::LocationPrefix(std::uint32_t threadId, const char* sourceFile,
                                     const char* operation, int line) {
  // Source paths are cut after the last separator of either kind.
  const char* file = sourceFile;
  // Either separator counts, so "src/a/B.cpp" and "src\a\B.cpp" both give "B.cpp"; example result:
  // "[7:B.cpp:C::D:12]".
  for (const char* at = sourceFile; *at; ++at)
    if (*at == '/' || *at == '\\') file = at + 1;
  return wxString::Format("[%u:%s:%s:%d]", static_cast<unsigned>(threadId),
                          wxString::FromUTF8(file),
                          TidyOperationName(wxString::FromUTF8(operation)), line);
}

int TraceSystem::Trace(std::uint32_t threadId, const char* sourceFile, const char* operation,
                       int line, int level, const wxString& message) {
  if (!ms_initialized) return ReportNotInitialized();
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  // TS_TRACE and TS_FATALERROR return before the log-file check, so a fatal error aborts even when
  // there is no log file.
  switch (level) {
    case TS_TRACE:
      // Formatted only while tracing is on, and never written to the file.
      if (m_tracing)
        wxLogTrace("letterloom", "%s: %s",
                   LocationPrefix(threadId, sourceFile, operation, line), message);
      return 0;
    case TS_FATALERROR:
      FatalAbort(LocationPrefix(threadId, sourceFile, operation, line), message);
      return 0;
    case TS_VERBOSE:
      // Verbose messages return before the prefix is built, so they cost little while verbose
      // output is off.
      if (!wxLog::GetVerbose()) return 0;
      break;
    default:
      break;
  }
  if (!m_logFile) return 0;
  WriteLine(level, LocationPrefix(threadId, sourceFile, operation, line) + ": " + message);
  return 0;
}

void TraceSystem::FatalAbort(const wxString& prefix, const wxString& message) {
  wxString stacks;
  // GetThreadStacks locks m_lock again while Trace already holds it, which the recursive mutex
  // allows.
  GetThreadStacks(stacks);
  const wxString text = "Aborting due to faltal error at " + prefix + "\nError message: " +
                        message + "\nThread call stacks:\n" + stacks;
  WriteLine(TS_ERROR, text);
  // The text is flushed to disk before the dialogs, which wait for the user, so the log already
  // holds it while they are shown.
  if (m_logFile) m_logFile->Flush();
  Platform::GetDialogs().MessageBox(text, _("Aborting"), wxOK | wxICON_ERROR, nullptr);
  wxSafeShowMessage(_("Fatal Error"), message);
  std::abort();
}

int TraceSystem::GetThreadStacks(wxString& stacks) {
  if (!ms_initialized) return ReportNotInitialized();
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  stacks.clear();
  // Each thread's names are listed innermost first: pushes A then B on thread 3 give "\tThread id
  // 3 stack:\n\t\tB\n\t\tA\n".
  for (const auto& [threadId, names] : m_threadStacks) {
    stacks += wxString::Format("\tThread id %u stack:", static_cast<unsigned>(threadId));
    for (auto it = names.rbegin(); it != names.rend(); ++it)
      stacks += "\n\t\t" + wxString::FromUTF8(*it);
    stacks += "\n";
  }
  return 0;
}

int TraceSystem::TraceEntry(std::uint32_t threadId, const char* sourceFile,
                            const char* operation, int line) {
  if (!ms_initialized) return ReportNotInitialized();
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (m_tracing) Trace(threadId, sourceFile, operation, line, TS_TRACE, "Entry point");
  // The map's operator[] creates a thread's stack on its first entry; only the pointer is stored,
  // so the text must outlive the stack.
  m_threadStacks[threadId].push_back(operation);
  return 0;
}

int TraceSystem::TraceReturn(int code, int line, std::uint32_t threadId, const char* sourceFile,
                             const char* operation, const wxString& message) {
  if (!ms_initialized) return ReportNotInitialized();
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  // Without a log file or tracing the text would go nowhere.
  if (m_logFile || m_tracing) {
    wxString text;
    int level;
    const bool hasMessage = !message.empty();
    // TS_RETURN_VOID is negative, so it must be tested before the error branch. Example: code 5
    // with "ok" gives "Returning successfully with value 5 and message: ok" at TS_MESSAGE; without
    // a message the line is TS_TRACE and never reaches the file, while every other negative code
    // is traced as TS_ERROR.
    if (code == TS_RETURN_VOID) {
      text = hasMessage ? "Returning void with message: " + message : wxString("Returning void");
      level = hasMessage ? TS_MESSAGE : TS_TRACE;
    } else if (code >= 0) {
      text = wxString::Format("Returning successfully with value %d", code);
      if (hasMessage) text += " and message: " + message;
      level = hasMessage ? TS_MESSAGE : TS_TRACE;
    } else {
      text = wxString::Format("Returning with error %d", code);
      if (hasMessage) text += " and message: " + message;
      level = TS_ERROR;
    }
    Trace(threadId, sourceFile, operation, line, level, text);
  }

  // Pops down to and including the latest entry whose text equals `operation`, so entries whose
  // functions returned without tracing are dropped with it; if no entry matches, the whole stack
  // is emptied.
  auto entry = m_threadStacks.find(threadId);
  if (entry != m_threadStacks.end()) {
    std::vector<const char*>& names = entry->second;
    while (!names.empty()) {
      const bool found = std::strcmp(names.back(), operation) == 0;
      names.pop_back();
      if (found) break;
    }
    // An emptied stack is erased, so threads with nothing open leave no entry in GetThreadStacks.
    if (names.empty()) m_threadStacks.erase(entry);
  }
  return 0;
}
