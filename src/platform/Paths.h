#pragma once
// Folders the program works with and the one place where paths are joined.
#include <wx/string.h>

namespace Platform {

// Joins two path pieces with the native separator ("/" here, "\" on Windows).
wxString JoinPath(const wxString& first, const wxString& second);

// The native separator as a string.
wxString PathSeparator();

// The user's documents folder (XDG documents folder on Linux).
wxString GetDocumentsDir();
// The folder of the running program file.
wxString GetProgramDir();
// TMPDIR, TMP, TEMP, then the system's temporary folder, then ".".
wxString GetTempDir();
// The user's own folder for files of running programs ($XDG_RUNTIME_DIR) when
// it is set to an existing absolute folder, else the temporary folder.
wxString GetRuntimeDir();
// The user's home folder.
wxString GetHomeDir();

// Tests point the documents and program folders at folders of their own.
// An empty string removes the override.
void SetDocumentsDirOverride(const wxString& path);
void SetProgramDirOverride(const wxString& path);

}  // namespace Platform
