#pragma once
// Bringing effect files and font files into the libraries, as the import
// commands and a drop onto the window both do: every file is tried, and what
// came in and what did not is handed back for one report at the end.
#include <wx/arrstr.h>

class wxWindow;

struct ImportOutcome {
  wxArrayString imported;  // effects: the names stored; fonts: the files taken
  wxArrayString failed;    // the files that could not be imported
  bool stopped = false;    // the user stopped a font import midway
};

ImportOutcome ImportEffectFiles(const wxArrayString& paths);
// Fonts are converted into movies, which takes a moment: a progress dialog
// over `parent` shows it, and its Cancel button stops after the font in hand.
ImportOutcome ImportFontFiles(const wxArrayString& paths, wxWindow* parent);
