#pragma once
// The button-and-icon sets of the main window's message boxes, and the one
// way every command shows them (through the modal-dialog seam).
#include <wx/string.h>

class wxWindow;

enum class MessageSet {
  Error,         // OK, error icon
  Information,   // OK, information icon
  Notice,        // OK, exclamation icon
  Confirm,       // Yes and No, question icon
  Caution,       // Yes and No, exclamation icon
  Proceed,       // OK and Cancel, exclamation icon
  SaveQuestion   // Yes, No and Cancel, exclamation icon
};

// The toolkit style flags of a set.
long MessageSetStyle(MessageSet set);

// Shows a message box; the answer is wxOK, wxYES, wxNO or wxCANCEL.
// Text and caption are shown as given: callers translate them where needed.
int ShowMessage(const wxString& text, const wxString& caption, MessageSet set,
                wxWindow* parent);
