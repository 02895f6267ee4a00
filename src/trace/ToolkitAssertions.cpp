/*
 * Installs a handler that turns each failed toolkit assertion into one line of text, traced at
 * TS_ERROR once the trace system is initialised and printed in UTF-8 to standard error before
 * that.
 */
#include "trace/ToolkitAssertions.h"

#include <wx/debug.h>
#include <wx/string.h>

#include <cstdio>

#include "trace/TraceSystem.h"

namespace {
void TraceAssertion(const wxString& file, int line, const wxString& function,
                    const wxString& condition, const wxString& message) {
  const wxString text = ToolkitAssertionText(file, line, function, condition, message);
  TraceSystem* trace = TraceSystem::GetInstance();
  // Before Init, Trace would only report that it came too early and drop the text, so standard
  // error takes it instead.
  if (trace->IsInitialized()) {
    TRACE_MSG(TS_ERROR, text);
  } else {
    std::fprintf(stderr, "%s\n", static_cast<const char*>(text.utf8_str()));
  }
}
}  // namespace

wxString ToolkitAssertionText(const wxString& file, int line, const wxString& function,
                              const wxString& condition, const wxString& message) {
  // The toolkit passes the condition as its source text, quotes included.
  wxString text =
      wxString::Format("Toolkit assertion %s failed in %s (%s:%d)", condition, function, file, line);
  // Example: condition "x > 0" in F at a.cpp:12 with no message gives "Toolkit assertion "x > 0"
  // failed in F (a.cpp:12)"; a message is appended after ": ".
  if (!message.empty()) text += ": " + message;
  return text;
}

void RouteToolkitAssertionsToTrace() { wxSetAssertHandler(&TraceAssertion); }
