// The main window's project commands: the File menu (new, open, save, save
// as, exit), closing the window, the web-page commands (preview of all tags,
// Get Code, preview of an existing page), the help file, the tip of the day
// and the About window.
#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "Interface/MessageSets.h"
#include "Interface/addsifrtohtmldialog.h"
#include "Interface/dailytipdialog.h"
#include "Interface/letterloommainframe.h"
#include "Interface/letterloomsplash.h"
#include "core/LetterloomCore.h"
#include "platform/Launcher.h"
#include "platform/ModalDialogs.h"
#include "platform/Paths.h"

namespace {

// The project file dialogs: an empty default folder and file name.
int AskForProjectFile(wxWindow* parent, const wxString& title, long style, wxString& path) {
  Platform::FileDialogRequest request;
  request.message = title;
  request.wildcard = "*.xml";
  request.style = style;
  wxArrayString paths;
  const int result = Platform::GetDialogs().FileDialog(parent, request, paths);
  path = paths.empty() ? wxString() : paths[0];
  // An OK without a file name cannot be acted on: it counts as a cancel.
  if (result == wxID_OK && path.empty()) return wxID_CANCEL;
  return result;
}

// A message followed, after an empty line, by what the core said went wrong.
wxString WithReason(const wxString& message, const wxString& reason) {
  return reason.empty() ? message : message + "\n\n" + reason;
}

// The manual, relative to the program's folder (the working folder).
wxString ManualPath() {
  return Platform::JoinPath(Platform::JoinPath(wxGetCwd(), "Manuals"), "Letterloom Manual W.pdf");
}

}  // namespace

void LetterloomMainFrame::ConnectProjectCommands() {
  Bind(wxEVT_CLOSE_WINDOW, &LetterloomMainFrame::OnCloseWindow, this);
  const auto command = [this](void (LetterloomMainFrame::*handler)(wxCommandEvent&),
                              std::initializer_list<int> ids) {
    // Menu items and tools both send wxEVT_MENU.
    for (int id : ids) Bind(wxEVT_MENU, handler, this, id);
  };
  command(&LetterloomMainFrame::OnMenuitemNew, {ID_MENUITEM_NEW, ID_TOOL_NEW});
  command(&LetterloomMainFrame::OnMenuitemOpen, {ID_MENUITEM_OPEN, ID_TOOL_OPEN});
  command(&LetterloomMainFrame::OnMenuitemSave, {ID_MENUITEM_SAVE});
  command(&LetterloomMainFrame::OnMenuitemSaveAs, {ID_MENUITEM_SAVEAS});
  command(&LetterloomMainFrame::OnMenuitemExit, {ID_MENUITEM_EXIT});
  command(&LetterloomMainFrame::OnMenuPreviewcurrentprojectClick,
          {ID_MENU_PREVIEWCURRENTPROJECT, ID_TOOL_PREVIEW});
  command(&LetterloomMainFrame::OnMenuAddtomywebClick, {ID_MENU_ADDTOMYWEB, ID_TOOL_GETCODE});
  command(&LetterloomMainFrame::OnMenuPreviewmywebClick, {ID_MENU_PREVIEWMYWEB});
  command(&LetterloomMainFrame::OnMenuitemHelpClick, {ID_MENUITEM_HELP});
  command(&LetterloomMainFrame::OnMenuitemShowdailytipsClick, {ID_MENUITEM_SHOWDAILYTIPS});
  command(&LetterloomMainFrame::OnAboutClick, {ID_MENUITEM_ABOUT});
  command(&LetterloomMainFrame::OnSaveToolClick, {ID_TOOL_SAVE});
}

int LetterloomMainFrame::SaveProject(bool chooseFile, bool askFirst, bool overwrite) {
  TRACE_ENTRY();
  CLetterloomCore* core = CLetterloomCore::GetInstance();
  if (core->IsProjectSaved() && !chooseFile) TRACE_RETURN(0, "Project is already saved");

  wxString path = core->GetProjectPath();
  if (path.empty()) {
    chooseFile = true;
    overwrite = false;
  }

  if (askFirst) {
    const int answer =
        ShowMessage(_("Current project is not saved. Do you want to save it?"),
                    _("Project is not saved"), MessageSet::SaveQuestion, this);
    if (answer == wxNO) TRACE_RETURN(0, "User chooses not to save");
    if (answer != wxYES)
      TRACE_RETURN(LL_ERR_USER_CANCELLED, "Saving cancelled by the user after asking");
  }

  if (chooseFile) {
    const int result = AskForProjectFile(this, _("Save project"), wxFD_SAVE, path);
    if (result == wxID_CANCEL)
      TRACE_RETURN(LL_ERR_USER_CANCELLED, "Saving cancelled by the user when selecting file");
    if (result != wxID_OK) TRACE_RETURN(0, "User chooses not to save");
  }

  for (;;) {
    const int result = core->SaveProject(path, overwrite, false);
    if (result >= 0) break;
    if (result == LL_ERR_FOLDER_EXISTS) {
      const int answer = ShowMessage(_("Some files already exist. Overwrite them?"),
                                     _("Files exist"), MessageSet::SaveQuestion, this);
      if (answer != wxYES)
        TRACE_RETURN(LL_ERR_USER_CANCELLED,
                     "Saving canceled by the user when prompting for some files or dirs "
                     "overwriting");
      overwrite = true;
      continue;
    }
    // The file that could not be written, and why: the user can make room or
    // choose another place. The project stays unsaved.
    ShowMessage(WithReason(_("Unable to save the project."), core->GetLastSaveFailure()),
                _("Unexpected error"), MessageSet::Error, this);
    TRACE_RETURN(LL_ERR_CANNOT_WRITE, "Some error happened when saving");
  }

  if (chooseFile && wxConfigBase::Get()->ReadBool("showhowtoaddaftersave", true))
    ShowHowToAddDialog();
  TRACE_RETURN(0);
}

void LetterloomMainFrame::OnMenuitemNew(wxCommandEvent&) {
  TRACE_MSG(TS_MESSAGE, "User requests new project");
  if (SaveProject(false, true, false) == 0) CLetterloomCore::GetInstance()->NewProject();
}

void LetterloomMainFrame::OnMenuitemOpen(wxCommandEvent&) { OpenProject(); }

int LetterloomMainFrame::OpenProject() {
  TRACE_ENTRY();
  if (SaveProject(false, true, false) != 0) TRACE_RETURN(0);

  // Nothing replaces the project until a file has been chosen and read.
  wxString path;
  if (AskForProjectFile(this, _("Open..."), wxFD_OPEN | wxFD_FILE_MUST_EXIST, path) != wxID_OK)
    TRACE_RETURN(0);
  OpenProjectFile(path);
  TRACE_RETURN(0);
}

int LetterloomMainFrame::OpenProjectFile(const wxString& path) {
  TRACE_ENTRY();
  TRACE_MSG(TS_MESSAGE, "Opening project " + path);
  CLetterloomCore* core = CLetterloomCore::GetInstance();
  const int result = core->LoadProject(path);
  if (result == LL_ERR_NOT_OUR_FILE) {
    ShowMessage(_("Invalid file format"), _("Unable to open"), MessageSet::Error, this);
  } else if (result == LL_ERR_OLD_PROJECT) {
    ShowMessage(_("The project you are trying to open was saved with a previous version of "
                  "Letterloom.\n\nPlease contact Brasswing Software for support."),
                _("Unable to open"), MessageSet::Error, this);
  } else if (result < 0) {
    ShowMessage(_("Unable to load the project."), _("Unable to open"), MessageSet::Error, this);
  } else if (result == 2 && !core->GetTagsWithMissingFonts().empty()) {
    ShowMessage(_("These tags use fonts that are not installed:") + "\n\n" +
                    DescribeTagsWithMissingFonts() + "\n\n" +
                    _("They stay in the project with their whole style and are stored with it. "
                      "Install the fonts and they come back."),
                _("Fonts are missing"), MessageSet::Notice, this);
  } else if (result == 2) {
    ShowMessage(_("The project has been loaded with some problems (is any font missing?)"),
                _("Some errors happened"), MessageSet::Notice, this);
  } else if (result == 1) {
    ShowMessage(_("The project has been loaded with some warnings (is any file missing?)"),
                _("Some warnings happened"), MessageSet::Notice, this);
  }
  TRACE_RETURN(result);
}

wxString LetterloomMainFrame::DescribeTagsWithMissingFonts() {
  wxArrayString lines;
  for (const auto& [tag, style] : CLetterloomCore::GetInstance()->GetTagsWithMissingFonts()) {
    // The font's name without the style tags that mark its styles.
    wxString font = style.font.BeforeFirst('[');
    if (!style.foundry.empty()) font += " (" + style.foundry + ")";
    lines.Add("<" + tag + ">: " + font);
  }
  return wxJoin(lines, '\n', '\0');
}

void LetterloomMainFrame::OnMenuitemSave(wxCommandEvent&) {
  TRACE_MSG(TS_MESSAGE, "User requests to save the project");
  SaveProject(false, false, true);
}

void LetterloomMainFrame::OnSaveToolClick(wxCommandEvent&) {
  TRACE_MSG(TS_MESSAGE, "User requests to save the project");
  SaveProject(false, false, true);
}

void LetterloomMainFrame::OnMenuitemSaveAs(wxCommandEvent&) {
  TRACE_MSG(TS_MESSAGE, "User requests to save the project as");
  SaveProject(true, false, false);
}

void LetterloomMainFrame::OnMenuitemExit(wxCommandEvent&) {
  TRACE_MSG(TS_MESSAGE, "User requests to exit on Windows");
  Close(false);
}

void LetterloomMainFrame::OnCloseWindow(wxCloseEvent& event) {
  TRACE_MSG(TS_MESSAGE, "Main window is being closed");
  StoreGeometry();
  if (wxConfigBase* config = wxConfigBase::Get()) config->Flush();
  // The default handling destroys the window and so ends the program. A
  // close that cannot be refused (the session ends) goes on whatever the
  // answer: there is no window left to keep the project in.
  if (SaveProject(false, true, false) != 0 && event.CanVeto()) {
    event.Veto();
    return;
  }
  event.Skip();
}

void LetterloomMainFrame::OnMenuPreviewcurrentprojectClick(wxCommandEvent&) {
  TRACE_MSG(TS_MESSAGE, "User requests to have a web browser preview");
  CLetterloomCore* core = CLetterloomCore::GetInstance();
  if (core->WebBrowserPreview(wxEmptyString, false) == LL_ERR_CANNOT_WRITE)
    ShowMessage(WithReason(_("Unable to write the preview."), core->GetLastSaveFailure()),
                _("Unexpected error"), MessageSet::Error, this);
}

void LetterloomMainFrame::OnMenuAddtomywebClick(wxCommandEvent&) {
  TRACE_MSG(TS_MESSAGE, "User requests to add to an existing web");
  ShowHowToAddDialog();
}

void LetterloomMainFrame::ShowHowToAddDialog() {
  CLetterloomCore* core = CLetterloomCore::GetInstance();
  wxString snippet, cssSnippet;
  core->GetHTMLSnippet(snippet, false);
  core->GetCSSSnippet(cssSnippet);
  const wxString name = core->GetProjectName();
  const wxString path = core->GetProjectPath();

  // Made for this one showing and gone when it ends.
  CAddSIFRToHTMLDialog dialog(this, _("How to add your cool fonts to an existing Website"),
                              wxSize(400, 300));
  dialog.SetCodeSnippet(snippet);
  dialog.SetCssSnippet(cssSnippet);
  dialog.SetProjectName(name);
  dialog.SetProjectPath(path);
  Platform::GetDialogs().ShowModal(dialog);
}

void LetterloomMainFrame::OnMenuPreviewmywebClick(wxCommandEvent&) {
  TRACE_MSG(TS_MESSAGE, "User requests to preview an existing web");
  Platform::FileDialogRequest request;
  request.message = _("Select your web page to preview it");
  request.wildcard = "HTML files (*.html)|*.html|HTM files (*.htm)|*.htm|All files (*.*)|*.*";
  request.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
  wxArrayString paths;
  if (Platform::GetDialogs().FileDialog(this, request, paths) != wxID_OK || paths.empty() ||
      paths[0].empty()) {
    TRACE_MSG(TS_MESSAGE, "Preview has been cancelled");
    return;
  }
  TRACE_MSG(TS_MESSAGE, wxString::Format("User selects %s", paths[0]));
  CLetterloomCore::GetInstance()->WebBrowserPreview(paths[0], false);
}

void LetterloomMainFrame::OnMenuitemHelpClick(wxCommandEvent&) {
  const wxString pdf = ManualPath();
  TRACE_MSG(TS_MESSAGE, wxString::Format("User requests the help PDF located at: %s", pdf));
  if (!wxFileExists(pdf)) {
    TRACE_MSG(TS_ERROR, "The help file does not exist");
    ShowMessage(_("Unable to locate the help file."), _("Error"), MessageSet::Error, this);
    return;
  }

  // The viewer registered for the manual's type, else the one for web pages.
  Platform::Launcher& launcher = Platform::GetLauncher();
  wxString command = launcher.GetOpenCommand(pdf.AfterLast('.'), pdf);
  if (command.empty()) {
    TRACE_MSG(TS_ERROR, "The command to launch PDF is empty");
    command = launcher.GetOpenCommand("html", pdf);
  }
  if (!command.empty()) {
    TRACE_MSG(TS_MESSAGE, command + " is the used command.");
    launcher.StartProgram(command);
    return;
  }

  // Last resort: the default browser on the folder that holds the manual.
  TRACE_MSG(TS_ERROR, "Unable to get a command to open the help pdf.");
  const wxString separator = Platform::PathSeparator();
  wxString folder = pdf;
  folder.Replace(separator + separator, separator);
  folder.Replace("//", "/");
  folder = folder.BeforeLast(separator[0]);
  // As an address: the browser launcher takes a bare path that is not an
  // existing file for a web host name.
  launcher.OpenAddress(wxFileName::FileNameToURL(wxFileName::DirName(folder)));
}

void LetterloomMainFrame::OnMenuitemShowdailytipsClick(wxCommandEvent&) {
  TRACE_MSG(TS_MESSAGE, "User changes showdailytips checkbox");
  auto* tips = new CDailytipDialog(this, _("Daily tip"), wxSize(600, 300));
  // Closing (Close, the close box, Escape) only hides a modeless dialog; this
  // one is made for each use, so it goes once hidden instead of piling up
  // until the main window ends.
  tips->Bind(wxEVT_SHOW, [tips](wxShowEvent& event) {
    if (!event.IsShown()) tips->Destroy();
    event.Skip();
  });
  tips->Show(true);
}

void LetterloomMainFrame::OnAboutClick(wxCommandEvent&) {
  TRACE_MSG(TS_MESSAGE, "User requests About dialog");
  auto* about = new CLetterloomSplash(this, _("LetterloomSplash"), wxSize(640, 480));
  about->Show(true);
}
