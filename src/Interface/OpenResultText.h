#pragma once
// What the user is told after a project file was opened: nothing after a
// complete open, one message box otherwise. A failure names the file and
// the reason below the general text.
#include <wx/string.h>

#include "Interface/MessageSets.h"
#include "core/LetterloomCore.h"

struct OpenReport {
  wxString text;  // empty: nothing to tell
  wxString caption;
  MessageSet set = MessageSet::Notice;
};

// `tagsWithMissingFonts`: one line per tag that waits for a font that is
// not installed, named in the report of such an open.
OpenReport DescribeOpenResult(int result, const wxString& path,
                              CLetterloomCore::LoadProblem problem,
                              const wxString& tagsWithMissingFonts);

// Why a project file could not be opened, as one sentence.
wxString LoadProblemText(CLetterloomCore::LoadProblem problem);
