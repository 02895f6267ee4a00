#include "trace/TraceLogFile.h"

#include <wx/datetime.h>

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
