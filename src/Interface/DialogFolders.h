#pragma once
// Where the file and folder dialogs open: in the folder last used for their
// kind of file, kept in the settings; the first time, in the documents folder.
#include <wx/string.h>

enum class DialogFolder { Project, Effect, Font, WebPage, Export };

// The folder a dialog of this kind starts in.
wxString StartFolder(DialogFolder kind);
// Remembers the folder of a chosen file (or the chosen folder itself).
void RememberFolder(DialogFolder kind, const wxString& chosenPath);
