#pragma once
// Web fonts made from font movies: each style record of a movie becomes a
// TrueType font and its WOFF2 form, with the record's outlines (quadratic
// edges kept as they are, the em scaled with nothing lost beyond rounding),
// advances, line metrics, character map, kerning, names, licence text and
// bold and italic flags.
#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <vector>

#include "fontmovie/MovieFonts.h"

namespace FontMovie {

// The em of the TrueType fonts made from DefineFont3 records (20480 units
// per em, so a tenth; a font of 2048 units comes back exactly). DefineFont2
// records keep their 1024 units.
constexpr int kWebFontUnitsPerEm = 2048;

struct WebFont {
  wxString family;     // the record's font name
  wxString styleName;  // "Regular", "Bold", "Italic" or "Bold Italic"
  bool bold = false, italic = false;
  std::uint16_t recordId = 0;
  int unitsPerEm = 0, ascent = 0, descent = 0;  // as the font has them, descent positive
  std::vector<std::uint8_t> trueType, woff2;
};

// "Regular", "Bold", "Italic" or "Bold Italic".
wxString WebFontStyleName(bool bold, bool italic);

// Converts one style record into its TrueType font, and its WOFF2 form
// with `woff2`. Values that had to be clamped or characters that cannot be
// mapped are added to `warnings`. False with the reason when no font can be
// made (a record without glyphs, a failed WOFF2 encoding).
bool ConvertMovieFont(const MovieFont& font, WebFont& webFont, wxArrayString& warnings,
                      wxString& error, bool woff2 = true);

// The WOFF2 form of a converted font (Brotli at its best, the slow part).
bool EncodeWoff2(WebFont& webFont, wxString& error);

// Every style record of a movie that has glyphs; records without glyphs
// (device fonts) are skipped with a warning. False with the reason when the
// movie cannot be read or no record converts.
bool ConvertMovie(const wxString& moviePath, std::vector<WebFont>& webFonts,
                  wxArrayString& warnings, wxString& error, bool woff2 = true);

// The record of `fonts` that draws text of the given weight and slant, as
// the sIFR kit picks it: the exact style when there is one, else the
// closest (weight counts more than slant), the first of equals. -1 for none.
int ClosestStyle(const std::vector<WebFont>& fonts, bool bold, bool italic);

// `base` + "-" + the style name without spaces ("DejaVu_Sans-BoldItalic").
wxString WebFontFileStem(const wxString& base, const WebFont& font);

// "<stem>.ttf" and, when the font has it, "<stem>.woff2" in `folder`. With
// `durable` the data reaches the disk before the files appear. Every file
// written is added to `written`. False with the file named when one cannot
// be written.
bool WriteWebFont(const WebFont& font, const wxString& folder, const wxString& stem, bool durable,
                  wxArrayString& written, wxString& error);

}  // namespace FontMovie
