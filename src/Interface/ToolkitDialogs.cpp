/*
 * Implements each modal-dialog call by building the matching toolkit dialog on the stack, showing
 * it modally and copying the user's answer into the caller's out-parameter. The dialog calls
 * return only wxID_OK or wxID_CANCEL, while MessageBox and ShowModal pass on the toolkit's own
 * result.
 */
#include "Interface/ToolkitDialogs.h"

#include <wx/colordlg.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

int ToolkitDialogs::MessageBox(const wxString& message, const wxString& caption, long style,
                               wxWindow* parent) {
  return wxMessageBox(message, caption, style, parent);
}

int ToolkitDialogs::FileDialog(wxWindow* parent, const Platform::FileDialogRequest& request,
                               wxArrayString& paths) {
  // paths is emptied first, so a cancelled dialog leaves the caller no stale paths from an earlier
  // call.
  paths.clear();
  wxFileDialog dialog(parent, request.message, request.defaultDir, request.defaultFile,
                      request.wildcard, request.style);
  // Any result other than OK, such as closing the window, counts as a cancel.
  if (dialog.ShowModal() != wxID_OK) return wxID_CANCEL;
  // Only a request with wxFD_MULTIPLE collects every chosen path; otherwise paths gets exactly one
  // entry.
  if (request.style & wxFD_MULTIPLE) dialog.GetPaths(paths);
  else paths.Add(dialog.GetPath());
  return wxID_OK;
}

int ToolkitDialogs::FolderDialog(wxWindow* parent, const wxString& message,
                                 const wxString& defaultPath, long style, wxString& path) {
  wxDirDialog dialog(parent, message, defaultPath, style);
  // On cancel the path is cleared, so its previous value cannot be mistaken for a choice.
  if (dialog.ShowModal() != wxID_OK) {
    path.clear();
    return wxID_CANCEL;
  }
  path = dialog.GetPath();
  return wxID_OK;
}

int ToolkitDialogs::TextPrompt(wxWindow* parent, const wxString& message, const wxString& caption,
                               const wxString& defaultValue, wxString& answer) {
  wxTextEntryDialog dialog(parent, message, caption, defaultValue);
  if (dialog.ShowModal() != wxID_OK) {
    answer.clear();
    return wxID_CANCEL;
  }
  answer = dialog.GetValue();
  return wxID_OK;
}

int ToolkitDialogs::ColourDialog(wxWindow* parent, const wxColour& initial, wxColour& chosen) {
  wxColourData data;
  // Asks for the full chooser with its custom-colour controls, starting from initial.
  data.SetChooseFull(true);
  data.SetColour(initial);
  wxColourDialog dialog(parent, &data);
  dialog.SetTitle(_("Choose a color"));
  // Unlike the folder and text dialogs, a cancel leaves chosen untouched.
  if (dialog.ShowModal() != wxID_OK) return wxID_CANCEL;
  chosen = dialog.GetColourData().GetColour();
  return wxID_OK;
}

int ToolkitDialogs::ShowModal(wxDialog& dialog) { return dialog.ShowModal(); }
