#pragma once
// Font movies made from font files: each style of a font (a TrueType or
// OpenType/CFF file) becomes one DefineFont3 record of a zlib-compressed SWF
// movie, with every glyph of a character set, the code table, the line
// metrics, advances, bounds and kerning; beside the movie go its preview
// picture and, for shipped fonts, the licence text. Used by the font import
// of the core, the command-line tool and the build of the shipped library.
#include <wx/arrstr.h>
#include <wx/string.h>

#include <array>
#include <cstdint>
#include <vector>

#include "fontmovie/PngWriter.h"
#include "fontmovie/SwfWriter.h"

namespace FontMovie {

enum Style { kRegular = 0, kItalic = 1, kBold = 2, kBoldItalic = 3, kStyleCount = 4 };

// "[regular]", "[italic]", "[bold]" or "[bolditalic]".
wxString StyleTag(Style style);
Style StyleOf(bool bold, bool italic);
inline bool IsBold(Style style) { return style == kBold || style == kBoldItalic; }
inline bool IsItalic(Style style) { return style == kItalic || style == kBoldItalic; }

// Glyph coordinates, metrics and kerning use 1024 x 20 units per em.
constexpr int kUnitsPerEm = 20480;
// Cubic outlines (CFF fonts) are replaced by quadratics that stay within
// this many units of them: 10 / 20480 em, half a unit of a 1000-unit font.
constexpr double kCubicTolerance = 10.0;
// The movies' SWF version: DefineFont3 needs 8.
constexpr int kSwfVersion = 8;
// A DefineFont3 holds at most this many kerning pairs (a 16-bit count).
constexpr std::size_t kMaxKerningPairs = 65535;

// Basic Latin, Latin-1, Latin Extended-A, the Romanian comma letters, the
// spacing accents, and the punctuation and symbols of the common Western
// code pages (quotes, dashes, bullets, euro, trade mark, fi/fl ...), in
// ascending order.
std::vector<std::uint32_t> DefaultCharacterSet();
// Adds ranges written as "0370-03FF,20A0" (hexadecimal) to `codes`, kept
// sorted and unique. Characters above U+FFFF cannot be stored and are
// refused. False (and `codes` untouched) on bad text.
bool AddCharacterRanges(const wxString& text, std::vector<std::uint32_t>& codes);

// What a font file says about itself.
struct FontFileInfo {
  wxString family;     // the family its style-linked files share (name 1)
  wxString styleName;  // name 2
  wxString fullName;   // name 4
  wxString copyright;  // name 0
  bool bold = false;
  bool italic = false;
  bool scalable = false;
};
bool ReadFontFileInfo(const wxString& path, FontFileInfo& info, wxString& error);

struct Glyph {
  std::uint16_t code = 0;
  std::vector<std::uint8_t> shape;  // SHAPE record
  std::int16_t advance = 0;
  Swf::Rect bounds;
};

struct KerningPair {
  std::uint16_t left = 0, right = 0;
  std::int16_t adjustment = 0;
};

// One style of the movie: the content of one DefineFont3.
struct Face {
  wxString name;  // the font name stored in the record
  wxString fullName, copyright;
  wxString fontFile;
  bool bold = false, italic = false;
  std::int16_t ascent = 0, descent = 0, leading = 0;
  std::vector<Glyph> glyphs;          // ascending codes
  std::vector<KerningPair> kerning;   // ascending (left, right)
  int missingCharacters = 0;          // characters of the set the font lacks
  bool cubic = false;                 // outlines were approximated
};

// Converts the characters of `characters` (ascending) that the font has.
// Problems that still leave a movie (missing characters, damaged glyphs,
// values that had to be clamped) are added to `warnings`. False with the
// reason when the font cannot be used at all: not a font, damaged, bitmap
// only, no character map, or none of the characters drawn.
bool LoadFace(const wxString& fontFile, const std::vector<std::uint32_t>& characters, Face& face,
              wxArrayString& warnings, wxString& error);

// The DefineFont3 tag body for one face.
std::vector<std::uint8_t> EncodeDefineFont3(std::uint16_t fontId, const Face& face);
// The DefineFontName tag body: the full name, and the copyright followed by
// the licence text.
std::vector<std::uint8_t> EncodeDefineFontName(std::uint16_t fontId, const Face& face,
                                               const wxString& licence);
// The compressed movie: FileAttributes, then a DefineFont3 and a
// DefineFontName for each face (font ids 1, 2, ...), ShowFrame, End.
bool BuildMovie(const std::vector<Face>& faces, const wxString& licence,
                std::vector<std::uint8_t>& bytes, wxString& error);

// A name made fit for a file or folder of a font folder: spaces and
// characters that are not letters, digits or "-+.,()" become "_" (never
// more than one in a row), no "." or "_" at either end; "Font" when
// nothing is left. Brackets are dropped, since they mark style tags.
wxString CleanName(const wxString& name);
// The name of a movie or picture file brought into a font folder as it is:
// every character that CleanName would not keep becomes "_", except "_"
// (the foundry mark "___" and spaces) and the brackets of style tags.
wxString SafeFileName(const wxString& name);
// The movie's base name: the cleaned font name and the tags of its styles
// in the order regular, italic, bold, bold italic.
wxString MovieBaseName(const wxString& fontName, const std::vector<Style>& styles);

// The preview beside a movie: `text` set in the font, black on
// transparent, sized for a row of the font list. At `scale` 2 the same
// picture is exactly twice as wide and tall, drawn from the outlines for
// screens that show two pixels per point. False when the font has none of
// the text's characters.
bool RenderPreview(const wxString& fontFile, const wxString& text, RgbaImage& image,
                   wxString& error, int scale = 1);
// A foundry's heading picture: a mark with its initials and its name set in
// one of its fonts; `scale` as for the preview.
bool RenderFoundryLogo(const wxString& fontFile, const wxString& foundry, RgbaImage& image,
                       wxString& error, int scale = 1);

// The pictures beside movies come at these scales; the larger one's file
// name carries "@2x" before its extension ("Font.png", "Font@2x.png").
constexpr int kPictureScales[] = {1, 2};
wxString ScaledPictureName(const wxString& path, int scale);
// Writes the preview of `fontFile` at every scale to `path` (the 1x file)
// and its scaled names. False with the reason when one cannot be made.
bool WritePreviews(const wxString& fontFile, const wxString& text, const wxString& path,
                   wxArrayString& written, wxString& error);
// Writes the foundry logo at every scale, likewise.
bool WriteFoundryLogos(const wxString& fontFile, const wxString& foundry, const wxString& path,
                       wxArrayString& written, wxString& error);

// One movie from font files, written into a font folder.
struct Request {
  wxString folder;    // the font folder
  wxString foundry;   // shown foundry name; empty: directly in the folder
  wxString fontName;  // shown font name; empty: the family of the first style
  std::array<wxString, kStyleCount> files;  // one font file per style, empty when not given
  wxString licenceText;  // stored in the movie and written beside it; may be empty
  std::vector<std::uint32_t> characters;  // empty: the default set
  bool preview = true;
};

struct Result {
  wxString moviePath, previewPath, licencePath;
  wxArrayString scaledPreviewPaths;  // the preview at the scales above 1x
  wxArrayString warnings;
};

// Converts every given style, then writes the movie, its preview (unless
// the font cannot show its own name) and the licence text. Nothing is
// written when a style cannot be converted. False with the reason.
bool Make(const Request& request, Result& result, wxString& error);

}  // namespace FontMovie
