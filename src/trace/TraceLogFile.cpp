/*
 * Opens the log file without writing through a link or through another user's file, then writes
 * each line in UTF-8 with a time stamp and flushes it at once. Open checks the opened descriptor
 * itself before truncating it. OpenInFolder falls back to a fresh unique name when that check
 * fails. The wxLog override sends other code's messages through the same WriteLine.
 */
#include "trace/TraceLogFile.h"

#include <wx/datetime.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/Paths.h"

namespace {
FILE* Writable(int fd) {
  // When fdopen fails the descriptor is closed here; on success the FILE owns it and fclose closes
  // both.
  FILE* file = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
  if (!file && fd >= 0) ::close(fd);
  return file;
}
}  // namespace

FILE* TraceLogFile::Open(const wxString& path) {
  // Not blocking: a FIFO planted at the name would otherwise hold the start.
  const int fd = ::open(path.fn_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                        0600);
  if (fd < 0) return nullptr;
  struct stat info;
  // Checked on the descriptor, not the path, so the object tested is the one written; a link count
  // of 1 rules out a hard link to some other file.
  const bool ours = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                    info.st_uid == ::geteuid() && info.st_nlink == 1;
  // Truncation waits until the checks pass, so a file that is not ours is never emptied; blocking
  // mode is then restored so writes wait instead of failing.
  if (!ours || ::ftruncate(fd, 0) != 0 ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return nullptr;
  }
  return Writable(fd);
}

FILE* TraceLogFile::OpenInFolder(const wxString& folder, const wxString& stem, wxString& path) {
  path = Platform::JoinPath(folder, stem + ".txt");
  if (FILE* file = Open(path)) return file;
  std::string unique(Platform::JoinPath(folder, stem + "-XXXXXX.txt").fn_str());
  // mkstemps makes a new file (never an existing name) readable by its owner alone.
  const int fd = ::mkstemps(unique.data(), 4);
  if (fd < 0) return nullptr;
  path = wxString(unique.c_str(), *wxConvFileName);
  return Writable(fd);
}

TraceLogFile::~TraceLogFile() {
  if (m_file) std::fclose(m_file);
}

void TraceLogFile::WriteLine(wxLogLevel level, const wxString& text) {
  if (!m_file) return;
  wxString line = wxDateTime::Now().Format("%H:%M:%S") + ": ";
  if (level == wxLOG_Error || level == wxLOG_FatalError) line += "Error: ";
  else if (level == wxLOG_Warning) line += "Warning: ";
  line += text;
  line += "\n";
  const wxScopedCharBuffer utf8 = line.utf8_str();
  std::fwrite(utf8.data(), 1, utf8.length(), m_file);
  std::fflush(m_file);
}

void TraceLogFile::Flush() {
  if (m_file) std::fflush(m_file);
  wxLog::Flush();
}

void TraceLogFile::DoLogTextAtLevel(wxLogLevel level, const wxString& msg) {
  WriteLine(level, msg);
}
