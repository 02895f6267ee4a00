#pragma once
// The toolkit checks its own use with assertions, which by default stop the
// program with a dialog that offers to end it. A release build of the
// program sends them to the trace as errors instead, so that a user never
// sees one and never loses unsaved work to it.
#include <wx/string.h>

// From now on every failed toolkit assertion is traced at TS_ERROR (or
// written to standard error while the trace system is not running).
void RouteToolkitAssertionsToTrace();

// The trace text of one failed assertion.
wxString ToolkitAssertionText(const wxString& file, int line, const wxString& function,
                              const wxString& condition, const wxString& message);
