#include "Interface/ImportFiles.h"

#include <wx/intl.h>
#include <wx/progdlg.h>

#include <memory>

#include "core/LetterloomCore.h"
#include "trace/ErrorCodes.h"
#include "trace/TraceSystem.h"

namespace {

// The import's progress in a dialog with a Cancel button, shown once the
// first font movie is being made (copying movies and pictures is quick).
class CImportProgressDialog : public CLetterloomCore::ImportProgress {
 public:
  explicit CImportProgressDialog(wxWindow* parent) : m_parent(parent) {}
  bool Update(size_t done, size_t total, const wxString& family) override {
    const wxString message = wxString::Format(_("Making the font movie of %s"), family);
    if (!m_dialog)
      m_dialog = std::make_unique<wxProgressDialog>(
          _("Importing fonts"), message, static_cast<int>(total), m_parent,
          wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME);
    return m_dialog->Update(static_cast<int>(done), message);
  }

 private:
  wxWindow* m_parent;
  std::unique_ptr<wxProgressDialog> m_dialog;
};


}  // namespace

ImportOutcome ImportEffectFiles(const wxArrayString& paths) {
  CLetterloomCore* core = CLetterloomCore::GetInstance();
  ImportOutcome outcome;
  for (const wxString& path : paths) {
    wxString name;
    if (core->ImportEffect(path, name) < 0) {
      outcome.failed.Add(path);
      TRACE_MSG(TS_MESSAGE, "Unable to import effect from: " + path);
    } else {
      outcome.imported.Add(name);
      TRACE_MSG(TS_MESSAGE,
                "Effect has been successfully imported from: " + path + " as: " + name);
    }
  }
  return outcome;
}

ImportOutcome ImportFontFiles(const wxArrayString& paths, wxWindow* parent) {
  ImportOutcome outcome;
  int result = 0;
  {
    CImportProgressDialog progress(parent);
    result = CLetterloomCore::GetInstance()->ImportFonts(paths, outcome.failed, &progress);
  }
  if (result == LL_ERR_USER_CANCELLED) {
    outcome.stopped = true;
    return outcome;
  }
  // A refused import (no user font folder) names no file of its own, yet
  // nothing came in: every file is reported as not imported.
  if (result < 0 && outcome.failed.empty()) outcome.failed = paths;
  for (const wxString& path : paths)
    if (outcome.failed.Index(path) == wxNOT_FOUND) outcome.imported.Add(path);
  return outcome;
}
