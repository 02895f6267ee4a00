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
// The folder of the program's shipped folders (Data/, Fonts/, Effects/,
// sIFR/, Manuals/): the folder of the running program file in a build tree,
// or share/letterloom of the prefix an installed program lies in.
wxString GetProgramDir();
// The shipped folders' place for a program file in `programFileDir`: that
// folder when it holds Data/, else the installed data folder beside it when
// that holds Data/, else `programFileDir` all the same.
wxString ShippedFoldersFor(const wxString& programFileDir);
// TMPDIR, TMP, TEMP, then the system's temporary folder, then ".".
wxString GetTempDir();
// The user's own folder for files of running programs ($XDG_RUNTIME_DIR) when
// it is set to an existing absolute folder, else the temporary folder.
wxString GetRuntimeDir();
// The user's home folder.
wxString GetHomeDir();

// Tests point the documents, program and runtime folders at folders of
// their own. The runtime folder is overridden here rather than through
// $XDG_RUNTIME_DIR, which child processes such as the browser's web process
// need to find the Wayland display. An empty string removes the override.
void SetDocumentsDirOverride(const wxString& path);
void SetProgramDirOverride(const wxString& path);
void SetRuntimeDirOverride(const wxString& path);

}  // namespace Platform
