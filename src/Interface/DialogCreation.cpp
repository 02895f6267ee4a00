/*
 * Creates a dialog window, lets the caller's callback add its controls, sizes the window to fit
 * its sizer and centres it on its parent.
 */
#include "Interface/DialogCreation.h"

#include <wx/sizer.h>

bool CreateFittedDialog(wxDialog& dialog, wxWindow* parent, wxWindowID id, const wxString& title,
                        const wxPoint& pos, const wxSize& size, long style,
                        const std::function<void()>& createControls) {
  // The dialog's buttons never reach the main window's handlers.
  dialog.SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
  if (!dialog.Create(parent, id, title, pos, size, style, "dialog")) return false;
  createControls();
  // Without a sizer, the dialog keeps the size it was given.
  if (dialog.GetSizer()) dialog.GetSizer()->SetSizeHints(&dialog);
  dialog.CentreOnParent();
  return true;
}
