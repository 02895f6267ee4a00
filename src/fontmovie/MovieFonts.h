#pragma once
// The fonts a movie holds: every DefineFont2 and DefineFont3 record with its
// glyph outlines, codes, layout and kerning, and the full name and copyright
// of its DefineFontName. Reads our own movies and those of other tools alike
// (narrow or wide offsets and codes, with or without layout).
#include <wx/string.h>

#include <cstdint>
#include <vector>

#include "fontmovie/GlyphShape.h"
#include "fontmovie/SwfReader.h"

namespace FontMovie {

struct MovieGlyph {
  std::uint16_t code = 0;  // the character (UCS-2, or an 8-bit code of a narrow record)
  std::vector<GlyphShape::Contour> contours;  // font units, y down
  int advance = 0;
};

struct MovieKerning {
  std::uint16_t left = 0, right = 0;  // character codes
  int adjustment = 0;                 // added to the left glyph's advance
};

// One style record of a movie.
struct MovieFont {
  std::uint16_t id = 0;
  bool font3 = false;  // DefineFont3: 20480 units per em; DefineFont2: 1024
  int unitsPerEm = 1024;
  bool hasLayout = false;  // metrics and advances were stored, not worked out
  bool bold = false, italic = false;
  wxString name;                  // the record's font name
  wxString fullName, copyright;   // from DefineFontName; empty without one
  int ascent = 0, descent = 0, leading = 0;  // descent below the baseline, positive
  std::vector<MovieGlyph> glyphs;            // in the record's order
  std::vector<MovieKerning> kerning;         // in the record's order
};

// Decodes one DefineFont2 (`font3` false) or DefineFont3 tag body.
bool ReadMovieFont(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t length,
                   bool font3, MovieFont& font, wxString& error);

// Every font record of a movie, in file order, each with its DefineFontName
// texts. False with the reason when a record is damaged or there is none.
bool ReadMovieFonts(const Swf::Movie& movie, std::vector<MovieFont>& fonts, wxString& error);
bool ReadMovieFontsFile(const wxString& path, std::vector<MovieFont>& fonts, wxString& error);

}  // namespace FontMovie
