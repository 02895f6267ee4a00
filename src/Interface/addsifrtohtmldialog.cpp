/*
 * Builds a five-step help dialog whose read-only snippet box shows one of two caller-supplied
 * snippets, chosen by a pair of radio buttons. The caller fills the dialog through SetCodeSnippet,
 * SetCssSnippet, SetProjectName and SetProjectPath. Each snippet setter and each radio change runs
 * ShowChosenSnippet, which refills the box from the two stored strings. The radio choice and the
 * "show after save" check box are read from the application's wxConfigBase when the controls are
 * built and written back when they change. The step-2 link opens the folder that is derived from
 * the stored project path.
 */
#include "Interface/addsifrtohtmldialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/intl.h>
#include <wx/settings.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "Interface/DialogCreation.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "trace/TraceSystem.h"

namespace {

// An 8-point font, used only for the "show after save" check box so it is smaller than the steps.
wxFont SmallFont() {
  return wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
}

// The settings key that remembers which snippet was shown last.
const char* const kShowCssKey = "howtoaddcss";

}  // namespace

// Both radio buttons share one handler, which reads which button is set rather than the event's
// id.
wxBEGIN_EVENT_TABLE(CAddSIFRToHTMLDialog, wxDialog)
  EVT_CHECKBOX(CAddSIFRToHTMLDialog::ID_SHOWAFTERSAVE_CHECKBOX,
               CAddSIFRToHTMLDialog::OnShowAfterSaveClick)
  EVT_BUTTON(CAddSIFRToHTMLDialog::ID_OK_BUTTON, CAddSIFRToHTMLDialog::OnOkClick)
  EVT_RADIOBUTTON(CAddSIFRToHTMLDialog::ID_KIT_SNIPPET_RADIO, CAddSIFRToHTMLDialog::OnSnippetRadio)
  EVT_RADIOBUTTON(CAddSIFRToHTMLDialog::ID_CSS_SNIPPET_RADIO, CAddSIFRToHTMLDialog::OnSnippetRadio)
wxEND_EVENT_TABLE()

CAddSIFRToHTMLDialog::CAddSIFRToHTMLDialog(wxWindow* parent, const wxString& title,
                                           const wxSize& size) {
  TRACE_ENTRY();
  Create(parent, ID_ADDSIFRTOHTMLDIALOG, title, wxDefaultPosition, size);
  TRACE_RETURN_VOID();
}

bool CAddSIFRToHTMLDialog::Create(wxWindow* parent, wxWindowID id, const wxString& title,
                                  const wxPoint& pos, const wxSize& size, long style) {
  TRACE_ENTRY();
  // Building the controls is handed to CreateFittedDialog as a lambda; the result is traced as 1
  // or 0, with a message only on failure.
  const bool created = CreateFittedDialog(*this, parent, id, title, pos, size, style,
                                          [this] { CreateControls(); });
  TRACE_RETURN_CODE(created ? 1 : 0,
                    created ? wxString() : wxString("Unable to create the dialog"));
  return created;
}

void CAddSIFRToHTMLDialog::CreateControls() {
  TRACE_ENTRY();
  auto* outer = new wxBoxSizer(wxVERTICAL);
  SetSizer(outer);
  auto* steps = new wxBoxSizer(wxVERTICAL);
  // The steps sizer has proportion 1 inside outer, and within it only the snippet box has
  // proportion 1, so resizing the dialog grows the snippet box.
  outer->Add(steps, 1, wxALIGN_CENTER_HORIZONTAL | wxALL, 10);

  // Step 1 and the three parts of step 2 are kept as members because SetProjectName rewrites them
  // and the Get...Text accessors read them back.
  m_stepOne = new wxStaticText(this, wxID_STATIC,
                               _("1. Save your Letterloom project as desired (e.g. as \"foo\")."));
  steps->Add(m_stepOne, 0, wxALL, 10);

  // Step 2 is a row of three texts, so the middle one can act as a link with its own colour,
  // cursor and click handlers.
  auto* stepTwo = new wxBoxSizer(wxHORIZONTAL);
  steps->Add(stepTwo);
  m_stepTwo = new wxStaticText(
      this, wxID_STATIC, _("2. Copy the \"letterloomdata\" folder from \"foo files\" folder"));
  stepTwo->Add(m_stepTwo, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP | wxBOTTOM, 10);
  m_link = new wxStaticText(this, wxID_STATIC, _(" (open it) "));
  m_link->SetForegroundColour(wxColour(0, 0, 255));
  m_link->SetCursor(wxCursor(wxCURSOR_HAND));
  stepTwo->Add(m_link, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM, 10);
  m_stepTwoEnd = new wxStaticText(this, wxID_STATIC, _("to your Website folder."));
  stepTwo->Add(m_stepTwoEnd, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT | wxTOP | wxBOTTOM, 10);

  steps->Add(new wxStaticText(this, wxID_STATIC,
                              _("3. Choose how your visitors' browsers draw the fonts, then copy "
                                "the code snippet below at the end of your Website header (just "
                                "before </head>):")),
             0, wxALL, 10);
  // wxRB_GROUP starts a group, so the kit and CSS buttons exclude each other.
  m_kitSnippetRadio = new wxRadioButton(
      this, ID_KIT_SNIPPET_RADIO,
      _("sIFR kit: draws every filter (shadows, glows, bevels, knockouts); needs JavaScript"),
      wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  steps->Add(m_kitSnippetRadio, 0, wxLEFT | wxRIGHT, 20);
  m_cssSnippetRadio = new wxRadioButton(
      this, ID_CSS_SNIPPET_RADIO,
      _("CSS only: web fonts (WOFF2) and one style sheet, no script; what CSS cannot draw "
        "(knockouts, inner glows, inner bevels) is left out"));
  steps->Add(m_cssSnippetRadio, 0, wxLEFT | wxRIGHT | wxBOTTOM, 20);

  m_snippet = new wxTextCtrl(this, ID_SNIPPET_TEXTCTRL, wxEmptyString, wxDefaultPosition,
                             wxSize(400, 300), wxTE_MULTILINE | wxTE_READONLY);
  steps->Add(m_snippet, 1, wxEXPAND | wxALL, 5);

  steps->Add(new wxStaticText(this, wxID_STATIC,
                              _("4. Upload your modified Website (with the new "
                                "\"letterloomdata\" folder) to your Web server.")),
             0, wxALL, 10);
  steps->Add(new wxStaticText(this, wxID_STATIC, _("5. Enjoy!")), 0, wxALL, 10);

  m_showAfterSave = new wxCheckBox(this, ID_SHOWAFTERSAVE_CHECKBOX,
                                   _("Show this window after saving a project."));
  m_showAfterSave->SetFont(SmallFont());
  steps->Add(m_showAfterSave, 0, wxALIGN_RIGHT | wxALL, 5);

  steps->Add(new wxButton(this, ID_OK_BUTTON, _("&OK!")), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

  // The link is a static text rather than a button, so its mouse-up events are bound directly;
  // left and right clicks both open the folder.
  m_link->Bind(wxEVT_LEFT_UP, &CAddSIFRToHTMLDialog::OnLinkClick, this);
  m_link->Bind(wxEVT_RIGHT_UP, &CAddSIFRToHTMLDialog::OnLinkClick, this);

  // Checked by default. When a config object exists, its stored values replace the defaults:
  // show-after-save defaults to true and the CSS choice to false. With no config the kit snippet
  // is chosen.
  m_showAfterSave->SetValue(true);
  bool css = false;
  if (wxConfigBase* config = wxConfigBase::Get()) {
    m_showAfterSave->SetValue(config->ReadBool("showhowtoaddaftersave", true));
    css = config->ReadBool(kShowCssKey, false);
  }
  (css ? m_cssSnippetRadio : m_kitSnippetRadio)->SetValue(true);
  TRACE_RETURN_VOID();
}

void CAddSIFRToHTMLDialog::SetCodeSnippet(const wxString& snippet) {
  TRACE_ENTRY();
  // The box is refilled at once, so the two setters can be called in either order, before or after
  // the radio choice.
  m_kitSnippet = snippet;
  ShowChosenSnippet();
  TRACE_RETURN_VOID();
}

void CAddSIFRToHTMLDialog::SetCssSnippet(const wxString& snippet) {
  TRACE_ENTRY();
  m_cssSnippet = snippet;
  ShowChosenSnippet();
  TRACE_RETURN_VOID();
}

// Sets the radio button from code, which fires no OnSnippetRadio, then stores the choice and
// refills the box.
void CAddSIFRToHTMLDialog::ChooseCssSnippet(bool css) {
  (css ? m_cssSnippetRadio : m_kitSnippetRadio)->SetValue(true);
  // Written without Flush; OnOkClick flushes the config.
  if (wxConfigBase* config = wxConfigBase::Get()) config->Write(kShowCssKey, css);
  ShowChosenSnippet();
}

bool CAddSIFRToHTMLDialog::ShowsCssSnippet() const { return m_cssSnippetRadio->GetValue(); }

void CAddSIFRToHTMLDialog::OnSnippetRadio(wxCommandEvent& WXUNUSED(event)) {
  TRACE_ENTRY();
  TRACE_MSG(TS_MESSAGE, ShowsCssSnippet() ? "User chooses the CSS snippet"
                                          : "User chooses the sIFR kit snippet");
  // The radio already shows the user's choice; passing it on stores that choice in the settings
  // and refills the box.
  ChooseCssSnippet(ShowsCssSnippet());
  TRACE_RETURN_VOID();
}

void CAddSIFRToHTMLDialog::ShowChosenSnippet() {
  // Clear followed by AppendText replaces the previous snippet instead of adding to it.
  m_snippet->Clear();
  // Code in the desktop's monospace font, so that its indentation lines up.
  const int size = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize();
  // Uses the point size of the default GUI font, so a 9-point desktop font gives a 9-point
  // teletype snippet.
  m_snippet->SetFont(wxFont(wxFontInfo(size).Family(wxFONTFAMILY_TELETYPE)));
  m_snippet->AppendText(ShowsCssSnippet() ? m_cssSnippet : m_kitSnippet);
  // Leaves the whole snippet selected, ready to copy.
  m_snippet->SelectAll();
}

void CAddSIFRToHTMLDialog::SetProjectName(const wxString& name) {
  TRACE_ENTRY();
  TRACE_MSG(TS_MESSAGE, name + " has been set as project name.");
  // An empty name shows the example name "foo", the same text CreateControls starts with.
  const wxString shown = name.empty() ? wxString("foo") : name;
  // Set as plain text: an "&" in a project name is no mnemonic.
  m_stepOne->SetLabelText(
      wxString::Format(_("1. Save your Letterloom project as desired (e.g. as \"%s\")."), shown));
  m_stepTwo->SetLabelText(
      wxString::Format(_("2. Copy the \"letterloomdata\" folder from \"%s files\" folder"), shown));
  // An unsaved project has no folder to open.
  m_link->SetLabel(name.empty() ? wxString() : _(" (open it)"));
  m_stepTwoEnd->SetLabelText(_(" to your Website folder."));
  // The labels change width with the name, so the sizers lay the row out again.
  Layout();
  TRACE_RETURN_VOID();
}

void CAddSIFRToHTMLDialog::SetProjectPath(const wxString& path) {
  TRACE_ENTRY();
  TRACE_MSG(TS_MESSAGE, path + " has been set as project path.");
  // Only stored here; GetProjectFolder derives the folder from it when the link is clicked.
  m_projectPath = path;
  TRACE_RETURN_VOID();
}

wxString CAddSIFRToHTMLDialog::GetStepOneText() const { return m_stepOne->GetLabelText(); }
wxString CAddSIFRToHTMLDialog::GetStepTwoText() const { return m_stepTwo->GetLabelText(); }
wxString CAddSIFRToHTMLDialog::GetLinkText() const { return m_link->GetLabelText(); }
wxString CAddSIFRToHTMLDialog::GetStepTwoEndText() const { return m_stepTwoEnd->GetLabelText(); }

wxString CAddSIFRToHTMLDialog::GetProjectFolder() const {
  // Collapses doubled separators, then keeps everything before the last one. With "/" as
  // separator, "/home//me/foo.xml" becomes "/home/me/foo.xml"; last is 8, so the result is
  // "/home/me". "/foo.xml" gives "/", and "foo.xml" gives an empty string.
  const wxString separator = Platform::PathSeparator();
  wxString path = m_projectPath;
  path.Replace(separator + separator, separator);
  // Pairs of forward slashes are collapsed too, even where the separator is another character.
  path.Replace("//", "/");
  const size_t last = path.rfind(separator);
  // A bare file name has no folder, so the link then opens nothing.
  if (last == wxString::npos) return wxString();
  // A project at the top of the file system lives in the root folder.
  if (last == 0) return separator;
  return path.Left(last);
}

void CAddSIFRToHTMLDialog::OnLinkClick(wxMouseEvent& event) {
  TRACE_ENTRY();
  const wxString folder = GetProjectFolder();
  // An empty folder, from an unsaved project or a bare name, opens nothing.
  if (!folder.empty()) {
    TRACE_MSG(TS_MESSAGE, "Opening the project folder " + folder);
    Platform::GetLauncher().OpenDocument(folder);
  }
  // Skip lets the static text's own handling of the mouse-up continue.
  event.Skip();
  TRACE_RETURN_VOID();
}

void CAddSIFRToHTMLDialog::OnShowAfterSaveClick(wxCommandEvent& event) {
  TRACE_ENTRY();
  // Stored on each toggle, so the choice holds even if the dialog is closed without OK.
  if (wxConfigBase* config = wxConfigBase::Get())
    config->Write("showhowtoaddaftersave", event.IsChecked());
  TRACE_RETURN_VOID();
}

void CAddSIFRToHTMLDialog::OnOkClick(wxCommandEvent& WXUNUSED(event)) {
  TRACE_ENTRY();
  if (wxConfigBase* config = wxConfigBase::Get()) {
    // Written again from the box and flushed, so this setting and the snippet choice reach storage
    // even when nothing was toggled.
    config->Write("showhowtoaddaftersave", m_showAfterSave->GetValue());
    config->Flush();
  }
  SetReturnCode(wxID_OK);
  EndDialog(wxID_OK);
  TRACE_RETURN_VOID();
}
