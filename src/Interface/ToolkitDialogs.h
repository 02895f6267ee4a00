/*
 * Declares the toolkit-backed implementation of Platform::ModalDialogs, overriding its six dialog
 * calls. Code that holds a ModalDialogs reference gets real toolkit dialogs through this class.
 * The dialog calls answer wxID_OK or wxID_CANCEL and fill their out-parameters.
 */
#pragma once
// The toolkit's own message boxes and dialogs behind the modal-dialog seam.
#include "platform/ModalDialogs.h"

class ToolkitDialogs : public Platform::ModalDialogs {
 public:
  int MessageBox(const wxString& message, const wxString& caption, long style,
                 wxWindow* parent) override;
  int FileDialog(wxWindow* parent, const Platform::FileDialogRequest& request,
                 wxArrayString& paths) override;
  int FolderDialog(wxWindow* parent, const wxString& message, const wxString& defaultPath,
                   long style, wxString& path) override;
  int TextPrompt(wxWindow* parent, const wxString& message, const wxString& caption,
                 const wxString& defaultValue, wxString& answer) override;
  int ColourDialog(wxWindow* parent, const wxColour& initial, wxColour& chosen) override;
  int ShowModal(wxDialog& dialog) override;
};
