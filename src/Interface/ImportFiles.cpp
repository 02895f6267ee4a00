#include "Interface/ImportFiles.h"

#include <wx/utils.h>

#include "core/LetterloomCore.h"
#include "trace/TraceSystem.h"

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

ImportOutcome ImportFontFiles(const wxArrayString& paths) {
  ImportOutcome outcome;
  int result = 0;
  {
    wxBusyCursor busy;
    result = CLetterloomCore::GetInstance()->ImportFonts(paths, outcome.failed);
  }
  // A refused import (no user font folder) names no file of its own, yet
  // nothing came in: every file is reported as not imported.
  if (result < 0 && outcome.failed.empty()) outcome.failed = paths;
  for (const wxString& path : paths)
    if (outcome.failed.Index(path) == wxNOT_FOUND) outcome.imported.Add(path);
  return outcome;
}
