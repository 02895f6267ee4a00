#pragma once
// The log file target: one line per message, "%H:%M:%S: " then "Error: " or
// "Warning: " where they apply, flushed to disk as soon as it is written.
#include <wx/log.h>

#include <cstdio>

class TraceLogFile : public wxLog {
 public:
  // Takes ownership of the open file.
  explicit TraceLogFile(FILE* file, const wxString& path) : m_file(file), m_path(path) {}
  ~TraceLogFile() override;

  // Opens `path` for writing from empty without following a link: only a
  // regular file of this user with no other name is reused; a new one is
  // readable by its owner alone. Null when that cannot be had.
  static FILE* Open(const wxString& path);
  // Opens "<stem>.txt" in `folder` as Open does; when that name is taken by
  // anything else (another user's file, a link), a fresh
  // "<stem>-XXXXXX.txt" instead. `path` receives the name used.
  static FILE* OpenInFolder(const wxString& folder, const wxString& stem, wxString& path);

  void WriteLine(wxLogLevel level, const wxString& text);
  const wxString& GetPath() const { return m_path; }
  void Flush() override;

 protected:
  // Messages that other code sends through wxLog land in the same file.
  void DoLogTextAtLevel(wxLogLevel level, const wxString& msg) override;

 private:
  FILE* m_file;
  wxString m_path;
};
