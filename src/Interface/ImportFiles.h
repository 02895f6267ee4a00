#pragma once
// Bringing effect files and font files into the libraries, as the import
// commands and a drop onto the window both do: every file is tried, and what
// came in and what did not is handed back for one report at the end.
#include <wx/arrstr.h>

struct ImportOutcome {
  wxArrayString imported;  // effects: the names stored; fonts: the files taken
  wxArrayString failed;    // the files that could not be imported
};

ImportOutcome ImportEffectFiles(const wxArrayString& paths);
// Fonts are converted into movies, which takes a moment: a busy cursor shows.
ImportOutcome ImportFontFiles(const wxArrayString& paths);
