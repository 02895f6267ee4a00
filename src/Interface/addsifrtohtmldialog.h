#pragma once
// Tells in five steps how to put the project's fonts into an existing web
// site, offers the two snippets to paste (the sIFR kit's, or CSS with web
// fonts only) and explains the choice, and opens the project's folder from a
// link in step 2.
#include <wx/dialog.h>

class wxCheckBox;
class wxMouseEvent;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

class CAddSIFRToHTMLDialog : public wxDialog {
 public:
  enum {
    ID_ADDSIFRTOHTMLDIALOG = 10037,
    ID_SNIPPET_TEXTCTRL = 10039,
    ID_OK_BUTTON = 10040,
    ID_SHOWAFTERSAVE_CHECKBOX = 10100,
    ID_KIT_SNIPPET_RADIO = 10114,
    ID_CSS_SNIPPET_RADIO = 10115
  };

  CAddSIFRToHTMLDialog(wxWindow* parent, const wxString& title, const wxSize& size);

  bool Create(wxWindow* parent, wxWindowID id, const wxString& title,
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
              long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER |
                           wxTAB_TRAVERSAL);
  void CreateControls();

  // The sIFR kit's snippet, and the one that links only the web-font style sheet.
  void SetCodeSnippet(const wxString& snippet);
  void SetCssSnippet(const wxString& snippet);
  // Which of the two the snippet box shows; the choice is remembered.
  void ChooseCssSnippet(bool css);
  bool ShowsCssSnippet() const;
  // The project's name; an unsaved project (empty name) is called "foo" and
  // gets no link to its folder.
  void SetProjectName(const wxString& name);
  // The project file's path; the link opens the folder that holds it.
  void SetProjectPath(const wxString& path);

  // The texts of step 1 and of the three parts of step 2, as shown.
  wxString GetStepOneText() const;
  wxString GetStepTwoText() const;
  wxString GetLinkText() const;
  wxString GetStepTwoEndText() const;
  // The folder that the link opens; empty when there is none.
  wxString GetProjectFolder() const;

 private:
  void OnLinkClick(wxMouseEvent& event);
  void OnShowAfterSaveClick(wxCommandEvent& event);
  void OnOkClick(wxCommandEvent& event);
  void OnSnippetRadio(wxCommandEvent& event);
  void ShowChosenSnippet();

  wxStaticText* m_stepOne = nullptr;
  wxStaticText* m_stepTwo = nullptr;
  wxStaticText* m_link = nullptr;
  wxStaticText* m_stepTwoEnd = nullptr;
  wxTextCtrl* m_snippet = nullptr;
  wxRadioButton* m_kitSnippetRadio = nullptr;
  wxRadioButton* m_cssSnippetRadio = nullptr;
  wxString m_kitSnippet, m_cssSnippet;
  wxCheckBox* m_showAfterSave = nullptr;
  wxString m_projectPath;

  wxDECLARE_EVENT_TABLE();
};
