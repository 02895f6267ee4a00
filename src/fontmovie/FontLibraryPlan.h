#pragma once
// The plan of a font library: which font files make which movie in which
// foundry folder, under which licence. The shipped library is built from
// such a plan (data/Fonts/library.txt) at build time.
//
// A plan is a text file of "key = value" lines; "#" starts a comment line.
// Each "font = <name>" line starts an entry; the lines after it give
// "foundry" (shown name; none: directly in the font folder), "licence" (a
// text file, relative to the plan's folder), and one font file for any of
// "regular", "italic", "bold", "bolditalic".
#include <wx/arrstr.h>
#include <wx/string.h>

#include <array>
#include <vector>

#include "fontmovie/FontMovie.h"

namespace FontMovie {

struct LibraryEntry {
  wxString fontName;
  wxString foundry;
  wxString licenceFile;  // absolute
  std::array<wxString, kStyleCount> files;
  int line = 0;  // of its "font =" line
};

// False with the reason (and the line) for an unreadable or malformed plan.
bool ReadLibraryPlan(const wxString& path, std::vector<LibraryEntry>& entries, wxString& error);

// Builds every movie of the plan into `folder` (each with preview and
// licence text), then a "foundry.png" logo for each foundry, set in the
// foundry's first font. Stops at the first failure. `written` receives every
// file written.
bool BuildLibrary(const std::vector<LibraryEntry>& entries, const wxString& folder,
                  wxArrayString& written, wxArrayString& warnings, wxString& error);

}  // namespace FontMovie
