#pragma once
// The desktop program's command line: "letterloom [--log[=verbose]]
// [PROJECT.xml]", "letterloom --help"; "--build" is the console build's.
#include <wx/string.h>

#include "trace/TraceSystem.h"

struct StartOptions {
  bool help = false;
  LogRequest log = LogRequest::ByShiftKey;
  // The project to open once the window is up, made absolute against the
  // folder the program was started from; empty for none.
  wxString projectPath;
};

// Reads argv[1..]. Options of the toolkit itself (--display, --gtk-...,
// --g-fatal-warnings ...) are left for the toolkit. False with the reason
// for anything else it does not know.
bool ParseStartOptions(int argc, char** argv, StartOptions& options, wxString& error);

// The text of "letterloom --help".
wxString StartOptionsHelp();
