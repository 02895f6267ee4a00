/*
 * Reads a plain-text plan of fonts and builds a font library from it. ReadLibraryPlan parses "key
 * = value" lines into entries; each entry starts at a "font" line and is filled by the foundry,
 * licence and style-file keys that follow. BuildLibrary then calls Make for each entry, collects
 * the paths it reports and its warnings, and afterwards writes one logo per distinct foundry. Any
 * failure stops at once with a message naming the file and line, or the font.
 */
#include "fontmovie/FontLibraryPlan.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include "platform/Paths.h"

namespace FontMovie {

namespace {

bool ReadText(const wxString& path, wxString& text) {
  // wxLogNull silences the toolkit's log for this scope, so a missing file only yields false.
  wxLogNull quiet;
  wxFFile file(path, "rb");
  return file.IsOpened() && file.ReadAll(&text, wxConvUTF8);
}

}  // namespace

bool ReadLibraryPlan(const wxString& path, std::vector<LibraryEntry>& entries, wxString& error) {
  entries.clear();
  wxString text;
  if (!ReadText(path, text)) {
    error = path + " cannot be read";
    return false;
  }
  const wxString base = wxFileName(path).GetPath();
  // wxTOKEN_RET_EMPTY_ALL keeps empty lines as tokens, so the count matches the line numbers in
  // the file.
  wxStringTokenizer lines(text, "\n", wxTOKEN_RET_EMPTY_ALL);
  int number = 0;
  while (lines.HasMoreTokens()) {
    wxString line = lines.GetNextToken();
    ++number;
    line.Trim(true).Trim(false);
    if (line.empty() || line.StartsWith("#")) continue;
    const wxString where = wxString::Format("%s:%d: ", path, number);
    if (!line.Contains("=")) {
      error = where + "expected \"key = value\"";
      return false;
    }
    // Only the first "=" splits, so "a = b=c" gives key "a" and value "b=c".
    wxString key = line.BeforeFirst('='), value = line.AfterFirst('=');
    key.Trim(true).Trim(false);
    value.Trim(true).Trim(false);
    if (key == "font") {
      LibraryEntry entry;
      entry.fontName = value;
      entry.line = number;
      entries.push_back(entry);
      continue;
    }
    if (entries.empty()) {
      error = where + "\"" + key + "\" before the first \"font =\" line";
      return false;
    }
    LibraryEntry& entry = entries.back();
    if (key == "foundry") {
      entry.foundry = value;
    } else if (key == "licence") {
      wxFileName file(value);
      // A relative licence path is resolved against the plan's own folder, not the working
      // directory.
      if (file.IsRelative()) file.MakeAbsolute(base);
      entry.licenceFile = file.GetFullPath();
    } else {
      int style = -1;
      for (int s = kRegular; s < kStyleCount; ++s) {
        wxString tag = StyleTag(static_cast<Style>(s));
        // A style key is its style tag without the first and last character, and the last style
        // that matches wins.
        if (key == tag.Mid(1, tag.length() - 2)) style = s;
      }
      if (style < 0) {
        error = where + "unknown key \"" + key + "\"";
        return false;
      }
      // A repeated key overwrites the earlier value for the same entry.
      entry.files[style] = value;
    }
  }
  // Checked only after the whole file is parsed, and reported at the entry's "font =" line.
  for (const LibraryEntry& entry : entries) {
    bool any = false;
    for (const wxString& file : entry.files) any = any || !file.empty();
    if (entry.fontName.empty() || !any) {
      error = wxString::Format("%s:%d: a font needs a name and at least one font file", path, entry.line);
      return false;
    }
  }
  return true;
}

bool BuildLibrary(const std::vector<LibraryEntry>& entries, const wxString& folder,
                  wxArrayString& written, wxArrayString& warnings, wxString& error) {
  written.clear();
  std::vector<std::pair<wxString, wxString>> foundries;  // name, font for its logo
  for (const LibraryEntry& entry : entries) {
    Request request;
    request.folder = folder;
    request.foundry = entry.foundry;
    request.fontName = entry.fontName;
    request.files = entry.files;
    // The licence is read before Make is called, so an unreadable one fails that font before it is
    // built.
    if (!entry.licenceFile.empty() && !ReadText(entry.licenceFile, request.licenceText)) {
      error = entry.licenceFile + " cannot be read";
      return false;
    }
    Result result;
    if (!Make(request, result, error)) {
      error = entry.fontName + ": " + error;
      return false;
    }
    for (const wxString& path : {result.moviePath, result.previewPath, result.licencePath})
      if (!path.empty()) written.Add(path);
    for (const wxString& path : result.scaledPreviewPaths) written.Add(path);
    for (const wxString& warning : result.warnings) warnings.Add(entry.fontName + ": " + warning);

    // Only the first entry of each foundry picks the logo font: its regular file, else its first
    // non-empty file.
    if (!entry.foundry.empty()) {
      bool known = false;
      for (const auto& foundry : foundries) known = known || foundry.first == entry.foundry;
      if (!known) {
        const wxString font = entry.files[kRegular].empty() ? wxString() : entry.files[kRegular];
        wxString logoFont = font;
        for (const wxString& file : entry.files)
          if (logoFont.empty()) logoFont = file;
        foundries.push_back({entry.foundry, logoFont});
      }
    }
  }
  for (const auto& foundry : foundries) {
    const wxString path =
        Platform::JoinPath(Platform::JoinPath(folder, CleanName(foundry.first)), "foundry.png");
    if (!WriteFoundryLogos(foundry.second, foundry.first, path, written, error)) {
      error = foundry.first + " logo: " + error;
      return false;
    }
  }
  return true;
}

}  // namespace FontMovie
