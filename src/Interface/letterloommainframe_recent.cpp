// The File menu's recent projects: the eight projects stored or opened last,
// newest first, kept in the settings. Projects whose files are gone are
// taken off the list, and the user is told which.
#include <wx/filefn.h>
#include <wx/menu.h>

#include "Interface/MessageSets.h"
#include "Interface/OpenResultText.h"
#include "Interface/letterloommainframe.h"
#include "core/LetterloomCore.h"
#include "core/RecentProjects.h"

namespace {

// "1 Shop.xml  (/home/me/Sites)": the number is the item's mnemonic.
wxString RecentLabel(size_t index, const wxString& path) {
  // The name is what follows the last separator and the folder is what comes before it, so
  // "/home/me/Sites/Shop.xml" gives "Shop.xml" and "/home/me/Sites".
  const wxString name = path.AfterLast(wxFILE_SEP_PATH);
  wxString folder = path.BeforeLast(wxFILE_SEP_PATH);
  // A path at the root, such as "/Shop.xml", or a path with no separator at all leaves the folder
  // empty, so the separator itself is shown in its place.
  if (folder.empty()) folder = wxFILE_SEP_PATH;
  // The index counts from zero, so the first item reads "&1 …".
  return wxString::Format("&%zu %s  (%s)", index + 1, name, folder);
}

void TellMissing(wxWindow* parent, const wxArrayString& missing) {
  // Callers may pass an empty list: nothing is shown then.
  if (missing.empty()) return;
  wxString text = missing.size() == 1
                      ? _("This project no longer exists and has been taken off the recent "
                          "projects:")
                      : _("These projects no longer exist and have been taken off the recent "
                          "projects:");
  for (const wxString& path : missing) text += "\n - " + path;
  ShowMessage(text, _("Recent projects"), MessageSet::Notice, parent);
}

}  // namespace

void LetterloomMainFrame::RebuildRecentMenu() {
  if (!m_recentMenu) return;
  // Every item goes, including the separator and the clear item or the placeholder, by destroying
  // position 0 until none is left.
  while (m_recentMenu->GetMenuItemCount() > 0)
    m_recentMenu->Destroy(m_recentMenu->FindItemByPosition(0));
  const RecentProjects recent;
  const wxArrayString& paths = recent.Paths();
  for (size_t i = 0; i < paths.size(); ++i) {
    // Labels are the toolkit's mnemonic text: a "&" of a path is doubled.
    wxString path = paths[i];
    path.Replace("&", "&&");
    // The item's id is ID_MENUITEM_RECENT_FIRST plus its position, and OnRecentProject turns that
    // back into a position. The help string gets the path without the doubled "&".
    m_recentMenu->Append(ID_MENUITEM_RECENT_FIRST + static_cast<int>(i), RecentLabel(i, path),
                         paths[i]);
  }
  if (paths.empty()) {
    // The placeholder is disabled, so choosing it cannot send any command.
    m_recentMenu->Append(wxID_ANY, _("(no projects yet)"))->Enable(false);
  } else {
    m_recentMenu->AppendSeparator();
    m_recentMenu->Append(ID_MENUITEM_CLEAR_RECENT, _("&Clear this list"));
  }
}

void LetterloomMainFrame::RememberRecentProject(const wxString& path) {
  if (path.empty()) return;
  RecentProjects recent;
  recent.Add(path);
  RebuildRecentMenu();
}

void LetterloomMainFrame::RemoveMissingRecentProjects() {
  RecentProjects recent;
  // The menu is rebuilt before the message, so it is already current while the message box is
  // open.
  const wxArrayString missing = recent.RemoveMissing();
  RebuildRecentMenu();
  TellMissing(this, missing);
}

void LetterloomMainFrame::OnRecentProject(wxCommandEvent& event) {
  // An id below the first one becomes a huge size_t through the cast and fails the bound check.
  // The check also covers a list that has shrunk since the menu was built.
  const size_t index = static_cast<size_t>(event.GetId() - ID_MENUITEM_RECENT_FIRST);
  RecentProjects recent;
  if (index >= recent.Paths().size()) return;
  const wxString path = recent.Paths()[index];
  TRACE_MSG(TS_MESSAGE, "User requests to open the recent project " + path);
  // A file gone since the menu was built is taken off and reported the same way, and nothing is
  // opened.
  if (!wxFileExists(path)) {
    recent.Remove(path);
    RebuildRecentMenu();
    wxArrayString missing;
    missing.Add(path);
    TellMissing(this, missing);
    return;
  }
  // Any nonzero result from saving the current project stops the open and leaves that project
  // loaded.
  if (SaveProject(false, true, false) != 0) return;
  OpenProjectFile(path);
}

void LetterloomMainFrame::OnClearRecentProjects(wxCommandEvent&) {
  TRACE_MSG(TS_MESSAGE, "User clears the recent projects");
  RecentProjects recent;
  recent.Clear();
  RebuildRecentMenu();
}

int LetterloomMainFrame::OpenProjectFile(const wxString& path) {
  TRACE_ENTRY();
  TRACE_MSG(TS_MESSAGE, "Opening project " + path);
  CLetterloomCore* core = CLetterloomCore::GetInstance();
  const int result = core->LoadProject(path);
  ReportOpenResult(result, path);
  TRACE_RETURN(result);
}

void LetterloomMainFrame::ReportOpenResult(int result, const wxString& path) {
  CLetterloomCore* core = CLetterloomCore::GetInstance();
  // A result of zero or more counts as loaded. The path listed is the core's project path, not the
  // path asked for.
  if (result >= 0) RememberRecentProject(core->GetProjectPath());
  const OpenReport report = DescribeOpenResult(result, path, core->GetLastLoadProblem(),
                                                DescribeTagsWithMissingFonts());
  // An empty report text means there is nothing to tell, and no message is shown.
  if (!report.text.empty()) ShowMessage(report.text, report.caption, report.set, this);
}
