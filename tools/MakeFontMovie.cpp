// Turns font files into a font movie for Letterloom's font library.
//
//   letterloom-fontmovie [options] FONT...
//   letterloom-fontmovie --library PLAN --output FOLDER
//   letterloom-fontmovie --webfont OUT_DIR MOVIE.swf
//
// Each FONT is one style of the font; its style (regular, italic, bold,
// bold italic) is read from the font itself unless given with --regular,
// --italic, --bold or --bolditalic. The movie is named after the font and
// the styles inside it, e.g. Fanwood[regular][italic].swf, and gets a
// preview picture of the same name (.png, and @2x.png twice as large). With
// --webfont every style record of a movie becomes a TrueType font and its
// WOFF2 form, named after the font and the style, e.g. Fanwood-Italic.ttf and
// Fanwood-Italic.woff2.
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <cstdio>
#include <cstring>
#include <set>

#include "fontmovie/FontLibraryPlan.h"
#include "fontmovie/FontMovie.h"
#include "fontmovie/WebFont.h"
#include "platform/Paths.h"

namespace {

// Printed to stdout for --help (exit 0) and to stderr for an unknown option or when no font file
// is given (exit 2).
const char* const kUsage =
    "Usage: letterloom-fontmovie [options] FONT...\n"
    "       letterloom-fontmovie --library PLAN --output FOLDER\n"
    "       letterloom-fontmovie --webfont OUT_DIR MOVIE.swf\n"
    "\n"
    "Turns font files (TrueType or OpenType, one per style) into one font movie\n"
    "with its preview picture, or a font movie into web fonts.\n"
    "\n"
    "  -o, --output FOLDER     font folder to write into (default: the current folder)\n"
    "  -f, --foundry NAME      put the movie into the foundry's sub-folder\n"
    "  -n, --name NAME         font name (default: the family name of the first font)\n"
    "      --regular FILE      a font file for the regular style (likewise --italic,\n"
    "                          --bold, --bolditalic)\n"
    "  -l, --licence FILE      licence text: stored in the movie, written beside it\n"
    "      --chars RANGES      more characters, e.g. 0370-03FF,2190-2193\n"
    "      --logo              also draw the foundry's logo (foundry.png, foundry@2x.png)\n"
    "      --no-preview        no preview picture\n"
    "      --library PLAN      build every movie of a library plan\n"
    "      --webfont OUT_DIR   turn each style of MOVIE.swf into a TrueType font and\n"
    "                          its WOFF2 form in OUT_DIR\n"
    "  -h, --help              this text\n";

// Decodes an argument as UTF-8; FromUTF8 yields an empty string for bytes that are not valid
// UTF-8, and then the bytes are converted with the current locale instead. A truly empty argument
// stays empty.
wxString Arg(const char* text) {
  wxString value = wxString::FromUTF8(text);
  return value.empty() && *text ? wxString(text) : value;
}

// Reads the whole file as UTF-8 text; false if it cannot be opened or read.
bool ReadText(const wxString& path, wxString& text) {
  wxFFile file(path, "rb");
  return file.IsOpened() && file.ReadAll(&text, wxConvUTF8);
}

// Prints the message with the tool's prefix and returns exit status 1, so a caller can end main
// with return Fail(...).
int Fail(const wxString& message) {
  std::fprintf(stderr, "letterloom-fontmovie: %s\n", static_cast<const char*>(message.utf8_str()));
  return 1;
}

void Print(FILE* stream, const wxString& line) {
  std::fprintf(stream, "%s\n", static_cast<const char*>(line.utf8_str()));
}

// Every style of a movie as web fonts in `folder`, one pair of files each;
// two records of one style are told apart by their record number.
int MakeWebFonts(const wxString& folder, const wxString& movie) {
  std::vector<FontMovie::WebFont> fonts;
  wxArrayString warnings, written;
  wxString error;
  // Warnings are printed whether or not the conversion worked, and before its error.
  const bool converted = FontMovie::ConvertMovie(movie, fonts, warnings, error);
  for (const wxString& warning : warnings) Print(stderr, "warning: " + warning);
  if (!converted) return Fail(movie + ": " + error);
  // Creates the output folder together with any missing parents.
  if (!wxFileName::DirExists(folder) && !wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
    return Fail(folder + " could not be created");
  // Stems already used in this run. The first font with a stem keeps it; a later one gets its
  // record number added, so a second italic record numbered 7 becomes Fanwood-Italic-7.
  std::set<wxString> stems;
  for (const FontMovie::WebFont& font : fonts) {
    wxString stem = FontMovie::WebFontFileStem(FontMovie::CleanName(font.family), font);
    if (!stems.insert(stem).second) {
      stem += wxString::Format("-%u", static_cast<unsigned>(font.recordId));
      stems.insert(stem);
    }
    // Stops at the first failed write; the paths in written are printed only when every font has
    // been written.
    if (!FontMovie::WriteWebFont(font, folder, stem, true, written, error)) return Fail(error);
  }
  for (const wxString& path : written) Print(stdout, path);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  wxInitializer initializer;
  if (!initializer.IsOk()) return Fail("wxWidgets could not start");

  FontMovie::Request request;
  // Default when --output is not given.
  request.folder = ".";
  wxString licenceFile, libraryPlan, webFontFolder;
  bool logo = false;
  std::vector<wxString> fonts;
  // Starts from the default set; each --chars adds its ranges to it.
  request.characters = FontMovie::DefaultCharacterSet();

  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    // Takes the next argument as the option's value and advances i so the loop does not read it
    // again; false when the option is the last argument.
    auto value = [&](wxString& target) {
      if (i + 1 >= argc) return false;
      target = Arg(argv[++i]);
      return true;
    };
    // Set by the four style options and handled after the chain, where the next argument is taken
    // as their font file.
    int style = -1;
    if (option == "-h" || option == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (option == "-o" || option == "--output") {
      if (!value(request.folder)) return Fail("--output needs a folder");
    } else if (option == "-f" || option == "--foundry") {
      if (!value(request.foundry)) return Fail("--foundry needs a name");
    } else if (option == "-n" || option == "--name") {
      if (!value(request.fontName)) return Fail("--name needs a name");
    } else if (option == "-l" || option == "--licence") {
      if (!value(licenceFile)) return Fail("--licence needs a file");
    } else if (option == "--library") {
      if (!value(libraryPlan)) return Fail("--library needs a plan file");
    } else if (option == "--webfont") {
      // Only the output folder is the value here; the movie is the single positional argument,
      // checked after parsing.
      if (!value(webFontFolder)) return Fail("--webfont needs a folder and a movie");
    } else if (option == "--chars") {
      wxString ranges;
      if (!value(ranges) || !FontMovie::AddCharacterRanges(ranges, request.characters))
        return Fail("--chars needs hexadecimal ranges such as 0370-03FF,20A0 (up to FFFF)");
    } else if (option == "--logo") {
      logo = true;
    } else if (option == "--no-preview") {
      request.preview = false;
    } else if (option == "--regular") {
      style = FontMovie::kRegular;
    } else if (option == "--italic") {
      style = FontMovie::kItalic;
    } else if (option == "--bold") {
      style = FontMovie::kBold;
    } else if (option == "--bolditalic") {
      style = FontMovie::kBoldItalic;
    } else if (!option.empty() && option[0] == '-') {
      std::fputs(kUsage, stderr);
      return 2;
    } else {
      fonts.push_back(Arg(argv[i]));
    }
    if (style >= 0) {
      wxString file;
      if (!value(file)) return Fail(wxString(option) + " needs a font file");
      // A style may be given only once.
      if (!request.files[style].empty())
        return Fail("two font files for the style " + FontMovie::StyleTag(static_cast<FontMovie::Style>(style)));
      request.files[style] = file;
    }
  }

  // The modes are checked in this order: --webfont, then --library, then building one movie; the
  // webfont mode uses none of the other options, and library mode only --output.
  if (!webFontFolder.empty()) {
    if (fonts.size() != 1) return Fail("--webfont needs exactly one movie");
    return MakeWebFonts(webFontFolder, fonts.front());
  }

  if (!libraryPlan.empty()) {
    std::vector<FontMovie::LibraryEntry> entries;
    wxString error;
    wxArrayString written, warnings;
    if (!FontMovie::ReadLibraryPlan(libraryPlan, entries, error)) return Fail(error);
    const bool built = FontMovie::BuildLibrary(entries, request.folder, written, warnings, error);
    for (const wxString& warning : warnings) Print(stderr, "warning: " + warning);
    if (!built) return Fail(error);
    Print(stdout, wxString::Format("%zu files written into %s", written.size(), request.folder));
    return 0;
  }

  // Fonts given without a style take the style they declare.
  for (const wxString& font : fonts) {
    FontMovie::FontFileInfo info;
    wxString error;
    if (!FontMovie::ReadFontFileInfo(font, info, error)) return Fail(font + ": " + error);
    // A positional font fills the slot of the style it declares; the slot may already hold a file
    // given with a style option or by an earlier font.
    const FontMovie::Style style = FontMovie::StyleOf(info.bold, info.italic);
    if (!request.files[style].empty())
      return Fail(font + " and " + request.files[style] + " are both " +
                  FontMovie::StyleTag(style) + "; give the styles with --regular, --italic, --bold or --bolditalic");
    request.files[style] = font;
  }
  bool any = false;
  // True when at least one style slot holds a file; with none the usage goes to stderr.
  for (const wxString& file : request.files) any = any || !file.empty();
  if (!any) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // Checked only now, after all arguments, so --foundry may come after --logo on the command line.
  if (logo && request.foundry.empty()) return Fail("--logo needs --foundry");
  // The licence is read before Make, so an unreadable file stops the run before the movie is made.
  if (!licenceFile.empty() && !ReadText(licenceFile, request.licenceText))
    return Fail(licenceFile + " cannot be read");

  FontMovie::Result result;
  wxString error;
  const bool made = FontMovie::Make(request, result, error);
  for (const wxString& warning : result.warnings) Print(stderr, "warning: " + warning);
  if (!made) return Fail(error);
  // Prints each of these paths that Make filled in, skipping empty ones.
  for (const wxString& path : {result.moviePath, result.previewPath, result.licencePath})
    if (!path.empty()) Print(stdout, path);
  for (const wxString& path : result.scaledPreviewPaths) Print(stdout, path);

  if (logo) {
    // The logo uses the regular style's file, or else the first non-empty file in style order.
    wxString logoFont = request.files[FontMovie::kRegular];
    for (const wxString& file : request.files)
      if (logoFont.empty()) logoFont = file;
    // foundry.png goes into the folder that holds the movie.
    const wxString path = Platform::JoinPath(wxFileName(result.moviePath).GetPath(), "foundry.png");
    wxArrayString logos;
    if (!FontMovie::WriteFoundryLogos(logoFont, request.foundry, path, logos, error))
      return Fail("logo: " + error);
    for (const wxString& logoPath : logos) Print(stdout, logoPath);
  }
  return 0;
}
