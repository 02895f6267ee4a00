// Bringing fonts into the user font folder, and starting the companion font
// maker (or opening its web page when it is not installed).
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "core/FontNames.h"
#include "core/LetterloomCore.h"
#include "core/ProductInfo.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"

namespace {

// A foundry part names one sub-folder of the user font folder: it must not
// climb out of it ("..") or reach elsewhere through a separator.
bool IsSubFolderName(const wxString& name) {
  if (name.find_first_not_of('.') == wxString::npos) return false;
  return name.find_first_of(wxFileName::GetPathSeparators()) == wxString::npos;
}

// A program path as one argument of a command line, spaces and all.
wxString QuotedProgram(const wxString& path) {
#ifdef _WIN32
  return "\"" + path + "\"";
#else
  wxString escaped = path;
  escaped.Replace("\\", "\\\\");
  escaped.Replace("\"", "\\\"");
  return "\"" + escaped + "\"";
#endif
}

}  // namespace

int CLetterloomCore::ImportFonts(const wxArrayString& files, wxArrayString& failed) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  if (files.empty()) TRACE_RETURN(LL_ERR_INVALID_ARGUMENT);
  if (m_userFontFolder.empty() || !wxDirExists(m_userFontFolder))
    TRACE_RETURN(LL_ERR_FOLDER_MISSING);

  // A copy: the caller may pass one list for both arguments.
  const wxArrayString paths = files;
  failed.clear();
  const wxString userFolder = FontNames::WithoutTrailingSeparators(m_userFontFolder);
  wxLogNull quiet;

  for (const wxString& path : paths) {
    TRACE_MSG(TS_MESSAGE, path + " is being imported");
    const wxString fileName = wxFileName(path).GetFullName();
    const wxString extension = FontNames::Extension(fileName).Lower();
    if (!wxFileExists(path) || fileName.empty() || (extension != "swf" && extension != "png")) {
      TRACE_MSG(TS_ERROR, path + " is not valid");
      failed.Add(path);
      continue;
    }

    wxString foundry, targetName = fileName;
    const size_t split = fileName.find("___");
    if (split != wxString::npos) {
      foundry = fileName.Left(split);
      targetName = fileName.Mid(split + 3);
      if (targetName.length() <= 4) {
        TRACE_MSG(TS_ERROR, path + " has a foundry name but not a font name");
        failed.Add(path);
        continue;
      }
    }
    foundry.Replace(" ", "_");
    targetName.Replace(" ", "_");
    if (!foundry.empty() && !IsSubFolderName(foundry)) {
      TRACE_MSG(TS_ERROR, path + " is not valid");
      failed.Add(path);
      continue;
    }

    const wxString targetFolder =
        foundry.empty() ? userFolder : Platform::JoinPath(userFolder, foundry);
    if (!wxDirExists(targetFolder)) wxMkdir(targetFolder);
    if (!wxDirExists(targetFolder)) {
      TRACE_MSG(TS_ERROR, targetFolder + " dir could not be created");
      failed.Add(path);
      continue;
    }

    // A file already in its place counts as imported without copying it
    // onto itself; a copy that fails is a failure even when an older file
    // of that name is still there.
    const wxString target = Platform::JoinPath(targetFolder, targetName);
    const bool inPlace = wxFileName(path).SameAs(wxFileName(target));
    const bool copied = inPlace || wxCopyFile(path, target, true);
    if (!copied || !wxFileExists(target)) {
      TRACE_MSG(TS_ERROR, target + " does not exist after copying it");
      failed.Add(path);
    }
  }

  if (failed != paths) UpdateFontList(false);
  TRACE_RETURN(0);
}

int CLetterloomCore::LaunchGlyphkiln() {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  const wxString workingFolder = wxGetCwd();
  // Beside the program first, then a sibling installation named after the maker's program.
  const wxString installFolder = FontNames::BaseName(Product::kFontMakerProgram);
  const wxString places[] = {
      Platform::JoinPath(workingFolder, Product::kFontMakerProgram),
      Platform::JoinPath(Platform::JoinPath(FontNames::ParentOf(workingFolder), installFolder),
                         Product::kFontMakerProgram)};

  wxString program;
  for (const wxString& place : places) {
    if (wxFileExists(place)) {
      program = place;
      break;
    }
    TRACE_MSG(TS_MESSAGE, "GKL not found at " + place);
  }

  if (!program.empty()) {
    Platform::GetLauncher().StartProgram(QuotedProgram(program));
    TRACE_MSG(TS_MESSAGE, "GKL found at " + program);
    TRACE_MSG(TS_MESSAGE, "Glyphkiln has been launched with no errors.");
  } else {
    TRACE_MSG(TS_MESSAGE, "Glyphkiln has not been found. Launching web browser.");
    Platform::GetLauncher().OpenAddress(Product::kFontMakerPage);
  }
  TRACE_RETURN(0);
}
