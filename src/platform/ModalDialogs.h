#pragma once
// Every message box and modal dialog of the program goes through this seam.
// The toolkit's implementation is installed by the window code at start-up;
// tests install a scripted one that answers and records each call. Without
// either (no display) every question gets its default answer: No, Cancel.
#include <wx/arrstr.h>
#include <wx/colour.h>
#include <wx/string.h>

#include <memory>

class wxWindow;
class wxDialog;

namespace Platform {

struct FileDialogRequest {
  wxString message;
  wxString defaultDir;
  wxString defaultFile;
  wxString wildcard;
  long style = 0;  // wxFD_OPEN, wxFD_SAVE, wxFD_MULTIPLE, wxFD_OVERWRITE_PROMPT ...
};

class ModalDialogs {
 public:
  virtual ~ModalDialogs() = default;
  // Same answers as wxMessageBox: wxYES, wxNO, wxOK or wxCANCEL.
  virtual int MessageBox(const wxString& message, const wxString& caption, long style,
                         wxWindow* parent) = 0;
  // wxID_OK with the chosen paths, or wxID_CANCEL with none.
  virtual int FileDialog(wxWindow* parent, const FileDialogRequest& request,
                         wxArrayString& paths) = 0;
  // wxID_OK with the chosen folder, or wxID_CANCEL.
  virtual int FolderDialog(wxWindow* parent, const wxString& message,
                           const wxString& defaultPath, long style, wxString& path) = 0;
  // wxID_OK with the typed text, or wxID_CANCEL.
  virtual int TextPrompt(wxWindow* parent, const wxString& message, const wxString& caption,
                         const wxString& defaultValue, wxString& answer) = 0;
  // wxID_OK with the chosen colour, or wxID_CANCEL.
  virtual int ColourDialog(wxWindow* parent, const wxColour& initial, wxColour& chosen) = 0;
  // Shows a dialog of our own modally and returns its end code.
  virtual int ShowModal(wxDialog& dialog) = 0;
};

ModalDialogs& GetDialogs();
// Installs a replacement; nullptr restores the headless default.
void SetDialogs(std::unique_ptr<ModalDialogs> dialogs);

}  // namespace Platform
