/*
 * Asks for a tag name in an editable combo box pre-filled with the existing tags; with rename set
 * it serves for renaming a tag. Before showing the dialog, the caller passes a string by reference
 * to SetTags. OK writes the combo's text into that string and Cancel clears it. Either handler
 * then drops the pointer, so the string is written at most once per SetTags call.
 */
#include "Interface/getnewtagdialog.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "Interface/DialogCreation.h"
#include "trace/TraceSystem.h"

wxBEGIN_EVENT_TABLE(CGetNewTagDialog, wxDialog)
  EVT_BUTTON(wxID_OK, CGetNewTagDialog::OnOkClick)
  EVT_BUTTON(wxID_CANCEL, CGetNewTagDialog::OnCancelClick)
wxEND_EVENT_TABLE()

CGetNewTagDialog::CGetNewTagDialog(wxWindow* parent, const wxString& title) {
  TRACE_ENTRY();
  Create(parent, ID_GETNEWTAGDIALOG, title);
  TRACE_RETURN_VOID();
}

bool CGetNewTagDialog::Create(wxWindow* parent, wxWindowID id, const wxString& title,
                              const wxPoint& pos, const wxSize& size, long style) {
  TRACE_ENTRY();
  const bool created = CreateFittedDialog(*this, parent, id, title, pos, size, style,
                                          [this] { CreateControls(); });
  TRACE_RETURN_CODE(created ? 1 : 0,
                    created ? wxString() : wxString("Unable to create the dialog"));
  return created;
}

void CGetNewTagDialog::CreateControls() {
  TRACE_ENTRY();
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);

  m_prompt = new wxStaticText(this, wxID_STATIC, _("Choose a name for the new tag:"));
  top->Add(m_prompt, 0, wxALIGN_LEFT | wxALL, 10);

  // wxCB_DROPDOWN lets the user type a name that is not in the list.
  m_tagName = new wxComboBox(this, ID_TAGNAME_COMBOBOX, wxEmptyString, wxDefaultPosition,
                             wxSize(300, -1), 0, nullptr, wxCB_DROPDOWN);
  top->Add(m_tagName, 0, wxEXPAND | wxALL, 10);

  auto* buttons = new wxStdDialogButtonSizer;
  buttons->AddButton(new wxButton(this, wxID_OK, _("&OK")));
  buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
  buttons->Realize();
  top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
  TRACE_RETURN_VOID();
}

// Keeps the address of name, so that string must outlive the OK or Cancel click; always returns 0.
int CGetNewTagDialog::SetTags(const wxArrayString& tags, wxString& name,
                              const wxString& currentName, bool rename) {
  TRACE_ENTRY();
  m_name = &name;
  // The first existing tag is preselected, so OK without typing returns it; with no tags the box
  // starts empty.
  if (!tags.IsEmpty()) {
    m_tagName->Append(tags);
    m_tagName->SetSelection(0);
  }
  if (rename) {
    // Only renaming changes the title and the prompt; a new tag keeps the texts from
    // CreateControls.
    SetTitle(_("Rename current tag"));
    // The name is shown as it is: an "&" in it is no mnemonic.
    m_prompt->SetLabelText(wxString::Format(_("Choose a new name for %s tag:"), currentName));
    // A longer prompt must not be cut off.
    GetSizer()->SetSizeHints(this);
    Layout();
  }
  TRACE_RETURN(0);
}

void CGetNewTagDialog::OnOkClick(wxCommandEvent& WXUNUSED(event)) {
  TRACE_ENTRY();
  // Skipped when SetTags was never called or the string was already written.
  if (m_name) {
    *m_name = m_tagName->GetValue();
    m_name = nullptr;
  }
  SetReturnCode(wxID_OK);
  EndDialog(wxID_OK);
  TRACE_RETURN_VOID();
}

// The close box and Escape arrive here too, as a click of the Cancel button.
void CGetNewTagDialog::OnCancelClick(wxCommandEvent& WXUNUSED(event)) {
  TRACE_ENTRY();
  if (m_name) {
    // Cancel empties the caller's string, so an empty name also follows from a cancel.
    m_name->clear();
    m_name = nullptr;
  }
  SetReturnCode(wxID_CANCEL);
  EndDialog(wxID_CANCEL);
  TRACE_RETURN_VOID();
}
