#pragma once
// How font files and folders are named: the pieces of a font path and the
// names shown for them. Shared by the font library and font import.
#include <wx/filefn.h>
#include <wx/string.h>

namespace FontNames {

// The folder without the separators it ends in ("Fonts/" -> "Fonts").
inline wxString WithoutTrailingSeparators(const wxString& folder) {
  wxString trimmed = folder;
  while (!trimmed.empty() && (trimmed.Last() == '/' || trimmed.Last() == wxFILE_SEP_PATH))
    trimmed.RemoveLast();
  return trimmed;
}

// The text after the last native separator (the whole text without one).
inline wxString LastComponent(const wxString& path) { return path.AfterLast(wxFILE_SEP_PATH); }

// The path up to (not including) its last native separator; empty without one.
inline wxString ParentOf(const wxString& path) {
  const int at = path.Find(wxFILE_SEP_PATH, true);
  return at == wxNOT_FOUND ? wxString() : path.Left(at);
}

// A file name without the text from its last "." on (the whole name without a ".").
inline wxString BaseName(const wxString& fileName) {
  const int dot = fileName.Find('.', true);
  return dot == wxNOT_FOUND ? fileName : fileName.Left(dot);
}

// The text after the last "." of a file name; empty without a ".".
inline wxString Extension(const wxString& fileName) {
  const int dot = fileName.Find('.', true);
  return dot == wxNOT_FOUND ? wxString() : fileName.Mid(dot + 1);
}

// File and folder names write a space as "_".
inline wxString ShownName(const wxString& name) {
  wxString shown = name;
  shown.Replace("_", " ");
  return shown;
}

}  // namespace FontNames
