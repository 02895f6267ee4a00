// Bringing fonts into the user font folder, and starting the companion font
// maker (or opening its web page when it is not installed).
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <chrono>
#include <future>
#include <map>
#include <vector>

#include "fontmovie/FontMovie.h"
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

// One TrueType or OpenType file picked for import, with what it says about itself.
struct PickedFont {
  size_t index;  // in the picked list
  FontMovie::FontFileInfo info;
};

// Makes one movie on a worker thread, telling `progress` every tenth of a
// second while it waits. False when `progress` asked to stop (the movie is
// still finished: a half-written one would be worse).
bool MakeMovieWhileReporting(const FontMovie::Request& request, FontMovie::Result& result,
                             wxString& error, bool& made,
                             CLetterloomCore::ImportProgress* progress, size_t done, size_t total) {
  auto job = std::async(std::launch::async, [request, &result, &error] {
    return FontMovie::Make(request, result, error);
  });
  bool goOn = true;
  do {
    if (progress && !progress->Update(done, total, request.fontName)) goOn = false;
  } while (job.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready);
  made = job.get();
  return goOn;
}

// Turns the picked font files into movies in the user font folder: the files
// of one family become one movie named after the family, each file one of
// its styles. Marks in `bad` every file that did not make it into a movie.
// False when `progress` stopped it; the files of the families not made are
// marked too.
bool MakeMoviesOfFamilies(const wxArrayString& paths, const std::vector<PickedFont>& picked,
                          const wxString& userFolder, std::vector<bool>& bad,
                          CLetterloomCore::ImportProgress* progress) {
  std::vector<wxString> order;
  std::map<wxString, std::vector<const PickedFont*>> families;
  for (const PickedFont& font : picked) {
    if (!families.count(font.info.family)) order.push_back(font.info.family);
    families[font.info.family].push_back(&font);
  }
  size_t done = 0;
  bool goOn = true;
  for (const wxString& family : order) {
    if (!goOn) {
      TRACE_MSG(TS_MESSAGE, "Import stopped by the user before " + family);
      for (const PickedFont* font : families[family]) bad[font->index] = true;
      continue;
    }
    FontMovie::Request request;
    request.folder = userFolder;
    request.fontName = family;
    std::vector<size_t> members;
    for (const PickedFont* font : families[family]) {
      const FontMovie::Style style = FontMovie::StyleOf(font->info.bold, font->info.italic);
      if (!request.files[style].empty()) {
        TRACE_MSG(TS_ERROR, paths[font->index] + " is a second " + FontMovie::StyleTag(style) +
                                " style of " + family + "; only the first one is used");
        bad[font->index] = true;
        continue;
      }
      request.files[style] = paths[font->index];
      members.push_back(font->index);
    }
    FontMovie::Result result;
    wxString error;
    bool made = false;
    goOn = MakeMovieWhileReporting(request, result, error, made, progress, done++, order.size());
    if (!made) {
      TRACE_MSG(TS_ERROR, "No font movie could be made of " + family + ": " + error);
      for (size_t index : members) bad[index] = true;
      continue;
    }
    for (const wxString& warning : result.warnings) TRACE_MSG(TS_WARNING, warning);
    TRACE_MSG(TS_MESSAGE, "Font movie made: " + result.moviePath);
  }
  return goOn;
}

}  // namespace

int CLetterloomCore::ImportFonts(const wxArrayString& files, wxArrayString& failed,
                                 ImportProgress* progress) {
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
  std::vector<bool> bad(paths.size(), false);
  std::vector<PickedFont> picked;

  for (size_t i = 0; i < paths.size(); ++i) {
    const wxString& path = paths[i];
    TRACE_MSG(TS_MESSAGE, path + " is being imported");
    const wxString fileName = wxFileName(path).GetFullName();
    const wxString extension = FontNames::Extension(fileName).Lower();
    const bool fontFile = extension == "ttf" || extension == "otf";
    if (!wxFileExists(path) || fileName.empty() ||
        (extension != "swf" && extension != "png" && !fontFile)) {
      TRACE_MSG(TS_ERROR, path + " is not valid");
      bad[i] = true;
      continue;
    }
    if (fontFile) {
      // Converted below, together with the other styles of its family.
      PickedFont font{i, {}};
      wxString why;
      if (!FontMovie::ReadFontFileInfo(path, font.info, why) || !font.info.scalable) {
        TRACE_MSG(TS_ERROR, path + " is not valid: " + (why.empty() ? wxString("it holds no outlines") : why));
        bad[i] = true;
        continue;
      }
      if (font.info.family.empty()) font.info.family = FontNames::BaseName(fileName);
      picked.push_back(font);
      continue;
    }

    wxString foundry, targetName = fileName;
    const size_t split = fileName.find("___");
    if (split != wxString::npos) {
      foundry = fileName.Left(split);
      targetName = fileName.Mid(split + 3);
      if (targetName.length() <= 4) {
        TRACE_MSG(TS_ERROR, path + " has a foundry name but not a font name");
        bad[i] = true;
        continue;
      }
    }
    // The names become file names and strings of the generated web code.
    foundry = FontMovie::SafeFileName(foundry);
    targetName = FontMovie::SafeFileName(targetName);
    if (!foundry.empty() && !IsSubFolderName(foundry)) {
      TRACE_MSG(TS_ERROR, path + " is not valid");
      bad[i] = true;
      continue;
    }

    const wxString targetFolder =
        foundry.empty() ? userFolder : Platform::JoinPath(userFolder, foundry);
    if (!wxDirExists(targetFolder)) wxMkdir(targetFolder);
    if (!wxDirExists(targetFolder)) {
      TRACE_MSG(TS_ERROR, targetFolder + " dir could not be created");
      bad[i] = true;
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
      bad[i] = true;
    }
  }

  const bool finished = MakeMoviesOfFamilies(paths, picked, userFolder, bad, progress);
  for (size_t i = 0; i < paths.size(); ++i)
    if (bad[i]) failed.Add(paths[i]);

  if (failed != paths) UpdateFontList(false);
  if (!finished) TRACE_RETURN(LL_ERR_USER_CANCELLED, "Import stopped by the user");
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
