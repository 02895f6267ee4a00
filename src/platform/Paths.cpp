/*
 * Resolves the folders the program works with. The documents, program and runtime folders each
 * have a test override held in a function-local static, which wins whenever it is not empty;
 * otherwise the value comes from wxStandardPaths or the environment.
 */
#include "platform/Paths.h"

#include "BuildInfo.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

namespace {
wxString& DocumentsOverride() {
  static wxString path;
  return path;
}
wxString& ProgramOverride() {
  static wxString path;
  return path;
}
wxString& RuntimeOverride() {
  static wxString path;
  return path;
}
}  // namespace

namespace Platform {

wxString PathSeparator() { return wxString(wxFILE_SEP_PATH); }

wxString JoinPath(const wxString& first, const wxString& second) {
  // No separator is trimmed, so JoinPath("a/", "b") gives "a//b".
  return first + wxFILE_SEP_PATH + second;
}

wxString GetDocumentsDir() {
  if (!DocumentsOverride().empty()) return DocumentsOverride();
  return wxStandardPaths::Get().GetDocumentsDir();
}

wxString ShippedFoldersFor(const wxString& programFileDir) {
  // A build tree's program folder holds Data/ directly. Otherwise the installed data folder
  // relative to it is normalised to an absolute path without "." or ".." parts, and it is used
  // only when it holds Data/.
  if (wxDirExists(JoinPath(programFileDir, "Data"))) return programFileDir;
  wxFileName installed = wxFileName::DirName(JoinPath(programFileDir, LETTERLOOM_INSTALLED_DATA_DIR));
  installed.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
  const wxString folder = installed.GetPath();
  return wxDirExists(JoinPath(folder, "Data")) ? folder : programFileDir;
}

wxString GetProgramDir() {
  if (!ProgramOverride().empty()) return ProgramOverride();
  return ShippedFoldersFor(wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath());
}

wxString GetTempDir() {
  // The variables are tried in order, and one that is set but empty is skipped, so an empty TMPDIR
  // falls through to TMP.
  for (const char* name : {"TMPDIR", "TMP", "TEMP"}) {
    wxString value;
    if (wxGetEnv(name, &value) && !value.empty()) return value;
  }
  wxString system = wxFileName::GetTempDir();
  // An empty answer from the system becomes the current folder, so callers always get a non-empty
  // path.
  return system.empty() ? wxString(".") : system;
}

wxString GetRuntimeDir() {
  if (!RuntimeOverride().empty()) return RuntimeOverride();
  wxString value;
  // A relative or missing $XDG_RUNTIME_DIR is ignored in favour of the temporary folder.
  if (wxGetEnv("XDG_RUNTIME_DIR", &value) && wxFileName(value).IsAbsolute() && wxDirExists(value))
    return value;
  return GetTempDir();
}

wxString GetHomeDir() { return wxGetHomeDir(); }

void SetDocumentsDirOverride(const wxString& path) { DocumentsOverride() = path; }
void SetProgramDirOverride(const wxString& path) { ProgramOverride() = path; }
void SetRuntimeDirOverride(const wxString& path) { RuntimeOverride() = path; }

}  // namespace Platform
