#pragma once
// Asks for the name of a new tag, or for a new name of the selected tag. The
// name goes into the caller's string when the dialog is answered; the caller
// checks it.
#include <wx/arrstr.h>
#include <wx/dialog.h>

class wxComboBox;
class wxStaticText;

class CGetNewTagDialog : public wxDialog {
 public:
  enum { ID_GETNEWTAGDIALOG = 10047, ID_TAGNAME_COMBOBOX = 10050 };

  CGetNewTagDialog(wxWindow* parent, const wxString& title);

  bool Create(wxWindow* parent, wxWindowID id, const wxString& title,
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
              long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
  void CreateControls();

  // Offers `tags` in the combo box and attaches `name`, which the first OK or
  // Cancel sets. In rename mode the title and prompt speak of `currentName`.
  int SetTags(const wxArrayString& tags, wxString& name, const wxString& currentName, bool rename);

 private:
  void OnOkClick(wxCommandEvent& event);
  void OnCancelClick(wxCommandEvent& event);

  wxStaticText* m_prompt = nullptr;
  wxComboBox* m_tagName = nullptr;
  wxString* m_name = nullptr;  // the caller's string while attached

  wxDECLARE_EVENT_TABLE();
};
