// Files dropped onto the main window: fonts and effects are imported, a
// project is opened as Open does, and one message sums it all up.
#include <wx/dnd.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/webview.h>

#include <vector>

#include "Interface/ImportFiles.h"
#include "Interface/MessageSets.h"
#include "Interface/OpenResultText.h"
#include "Interface/letterloommainframe.h"
#include "core/FontNames.h"
#include "core/LetterloomCore.h"

namespace {

class FrameDropTarget : public wxFileDropTarget {
 public:
  explicit FrameDropTarget(LetterloomMainFrame* frame) : m_frame(frame) {}
  bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override {
    // Handled once the drop is over: the save question and the summary
    // must not hold up the program the files were dragged from.
    LetterloomMainFrame* frame = m_frame;
    frame->CallAfter([frame, files] { frame->OpenDroppedFiles(files); });
    return true;
  }

 private:
  LetterloomMainFrame* m_frame;
};

void AddLines(wxString& text, const wxString& heading, const wxArrayString& items) {
  if (items.empty()) return;
  if (!text.empty()) text += "\n\n";
  text += heading;
  for (const wxString& item : items) text += "\n - " + item;
}

}  // namespace

void LetterloomMainFrame::InstallDropTargets() { AcceptDropsIn(this); }

void LetterloomMainFrame::AcceptDropsIn(wxWindow* root) {
  // Every window of the frame takes drops but the preview, whose browser
  // handles them itself (see OnPreviewNavigating).
  std::vector<wxWindow*> windows = {root};
  for (size_t i = 0; i < windows.size(); ++i) {
    wxWindow* window = windows[i];
    if (window == m_preview) continue;
    window->SetDropTarget(new FrameDropTarget(this));
    for (wxWindow* child : window->GetChildren())
      if (!child->IsTopLevel()) windows.push_back(child);
  }
}

void LetterloomMainFrame::OnPreviewNavigating(wxWebViewEvent& event) {
  const wxString url = event.GetURL();
  if (!url.StartsWith("file:")) {
    event.Skip();
    return;
  }
  // Only the local preview server's pages belong here; a file the user
  // dropped on the browser is handled as a drop on the window.
  event.Veto();
  const wxString path = wxFileName::URLToFileName(url).GetFullPath();
  wxArrayString files;
  files.Add(path);
  CallAfter([this, files] { OpenDroppedFiles(files); });
}

void LetterloomMainFrame::OpenDroppedFiles(const wxArrayString& files) {
  TRACE_ENTRY();
  TRACE_MSG(TS_MESSAGE, wxString::Format("User drops %zu files", files.size()));
  using Kind = CLetterloomCore::FileKind;
  wxArrayString fonts, effects, projects, unused;
  for (const wxString& file : files) {
    switch (CLetterloomCore::KindOfFile(file)) {
      case Kind::Font: fonts.Add(file); break;
      case Kind::Effect: effects.Add(file); break;
      case Kind::Project: projects.Add(file); break;
      case Kind::FontPreview:
      case Kind::Other: unused.Add(file); break;
    }
  }
  // A font's preview picture comes along with its movie.
  for (size_t i = unused.size(); i-- > 0;) {
    if (CLetterloomCore::KindOfFile(unused[i]) != Kind::FontPreview) continue;
    const wxString movie = FontNames::BaseName(unused[i]) + ".swf";
    bool withMovie = false;
    for (const wxString& font : fonts) withMovie |= font.Lower() == movie.Lower();
    if (withMovie) {
      fonts.Add(unused[i]);
      unused.RemoveAt(i);
    }
  }

  wxString summary;
  bool failures = false;
  if (!fonts.empty()) {
    const ImportOutcome outcome = ImportFontFiles(fonts, this);
    if (outcome.stopped) summary += (summary.empty() ? "" : "\n\n") + _("The font import was stopped.");
    AddLines(summary, _("Fonts imported:"), outcome.imported);
    AddLines(summary, _("These font files could not be imported:"), outcome.failed);
    failures |= !outcome.failed.empty();
  }
  if (!effects.empty()) {
    const ImportOutcome outcome = ImportEffectFiles(effects);
    AddLines(summary, _("Effects imported:"), outcome.imported);
    AddLines(summary, _("These effect files could not be imported:"), outcome.failed);
    failures |= !outcome.failed.empty();
  }
  if (!projects.empty()) {
    // One project is open at a time: the first one dropped.
    const wxString project = projects[0];
    wxString opened;
    if (SaveProject(false, true, false) != 0) {
      opened = wxString::Format(_("%s was not opened: the current project stays open."), project);
    } else {
      CLetterloomCore* core = CLetterloomCore::GetInstance();
      const int result = core->LoadProject(project);
      if (result >= 0) RememberRecentProject(core->GetProjectPath());
      const OpenReport report = DescribeOpenResult(result, project, core->GetLastLoadProblem(),
                                                    DescribeTagsWithMissingFonts());
      opened = wxString::Format(_("Project opened: %s"), project);
      if (result < 0) opened = report.text;
      else if (!report.text.empty()) opened += "\n" + report.text;
      failures |= result < 0;
    }
    if (!summary.empty()) summary += "\n\n";
    summary += opened;
    projects.RemoveAt(0);
    AddLines(summary, _("Only one project can be open at a time; these were not opened:"),
             projects);
  }
  AddLines(summary, _("These files are neither fonts, effects nor projects and were left alone:"),
           unused);
  failures |= !unused.empty() || !projects.empty();
  ShowMessage(summary, _("Dropped files"), failures ? MessageSet::Notice : MessageSet::Information,
              this);
  TRACE_RETURN_VOID();
}
