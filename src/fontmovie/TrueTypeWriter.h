#pragma once
// Writing TrueType font files: quadratic glyph outlines, metrics, character
// map, names and pair kerning become the tables that font sanitizers of
// browsers ask for (cmap, glyf, head, hhea, hmtx, loca, maxp, name, OS/2,
// post) and the kerning of today's and older text engines (GPOS 'kern'
// feature, 'kern' table).
#include <wx/string.h>

#include <cstdint>
#include <map>
#include <vector>

namespace TrueType {

// A point of a contour in font units, y up.
struct Point {
  std::int32_t x = 0, y = 0;
  bool onCurve = true;
};

struct Glyph {
  // Closed contours, outer ones clockwise and holes counter-clockwise.
  std::vector<std::vector<Point>> contours;
  int advance = 0;
};

struct KerningPair {
  std::uint16_t left = 0, right = 0;  // glyph indices
  std::int16_t value = 0;             // added to the left glyph's advance
};

struct Names {
  wxString family, subfamily, fullName, postScriptName, uniqueId, version;
  wxString copyright, licence;  // either may be empty
};

struct FontDesign {
  int unitsPerEm = 2048;
  int ascender = 0, descender = 0, lineGap = 0;  // descender negative
  int underlinePosition = 0, underlineThickness = 0;
  bool bold = false, italic = false;
  Names names;
  std::vector<Glyph> glyphs;                     // glyph 0 is .notdef
  std::map<std::uint32_t, std::uint16_t> cmap;   // BMP character -> glyph
  std::vector<KerningPair> kerning;
};

// The font file's bytes. Coordinates and metrics beyond 16 bits are clamped
// and counted in `clamped`. False with the reason for a design no font file
// can hold (no glyphs, more than 65535 of them, an em outside 16..16384).
bool Build(const FontDesign& design, std::vector<std::uint8_t>& bytes, int& clamped,
           wxString& error);

// A PostScript name made of `text`: printable ASCII without spaces and
// "[](){}<>/%", at most 63 characters; "Font" when nothing is left.
wxString PostScriptName(const wxString& text);

}  // namespace TrueType
