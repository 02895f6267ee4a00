/*
 * Maps each message set to its toolkit button and icon flags, and shows message boxes through the
 * platform's shared dialog object rather than calling the toolkit directly.
 */
#include "Interface/MessageSets.h"

#include <wx/defs.h>

#include "platform/ModalDialogs.h"

long MessageSetStyle(MessageSet set) {
  switch (set) {
    case MessageSet::Error: return wxOK | wxICON_ERROR;
    case MessageSet::Information: return wxOK | wxICON_INFORMATION;
    case MessageSet::Notice: return wxOK | wxICON_EXCLAMATION;
    case MessageSet::Confirm: return wxYES_NO | wxICON_QUESTION;
    case MessageSet::Caution: return wxYES_NO | wxICON_EXCLAMATION;
    case MessageSet::Proceed: return wxOK | wxCANCEL | wxICON_EXCLAMATION;
    case MessageSet::SaveQuestion: return wxYES_NO | wxCANCEL | wxICON_EXCLAMATION;
  }
  // A value outside the listed sets gets a plain OK button with no icon.
  return wxOK;
}

int ShowMessage(const wxString& text, const wxString& caption, MessageSet set,
                wxWindow* parent) {
  return Platform::GetDialogs().MessageBox(text, caption, MessageSetStyle(set), parent);
}
