#pragma once
// Small font files made by the tests themselves: TrueType fonts with exactly
// the glyphs, characters, metrics and kerning a test needs, and a
// bitmap-only BDF font.
#include <wx/string.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace test {

struct TinyPoint {
  int x = 0, y = 0;
  bool onCurve = true;
};

struct TinyGlyph {
  std::vector<std::vector<TinyPoint>> contours;  // TrueType direction: outer clockwise
  int advance = 500;
};

struct TinyFontDesign {
  int unitsPerEm = 1000;
  int ascender = 800, descender = -200, lineGap = 0;
  wxString family = "Tiny Test", style = "Regular", copyright = "Made for the tests";
  bool bold = false, italic = false;
  std::vector<TinyGlyph> glyphs;  // glyph 0 is .notdef
  std::map<std::uint32_t, int> cmap;  // BMP character -> glyph
  std::vector<std::tuple<int, int, int>> kerning;  // left glyph, right glyph, value ('kern' table)
  std::size_t paddingBytes = 0;  // an extra table that makes the file bigger
  std::map<std::string, std::vector<std::uint8_t>> extraTables;  // tag -> bytes, as they are
};

// A clockwise (TrueType outer) rectangle.
std::vector<TinyPoint> TinyBox(int x0, int y0, int x1, int y1);

std::vector<std::uint8_t> BuildTrueType(const TinyFontDesign& design);
bool WriteTrueType(const wxString& path, const TinyFontDesign& design);
// A font with one box glyph for each character of `characters`.
TinyFontDesign BoxFont(const std::vector<std::uint32_t>& characters);

// A BDF font (bitmaps only) with the letter A.
std::string BitmapOnlyBdf();

}  // namespace test
