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
