#pragma once
// Horizontal kerning between glyphs of a font, in font units: from the
// OpenType 'kern' feature of its GPOS table when the font has one for Latin
// text, otherwise from its old 'kern' table. Text shapers make the same
// choice, so a movie kerns as the font does in other programs.
//
// Reading is bounded: every subtable is read once however often lookups
// name it, and the whole reading may look at no more pairs and records than
// a small multiple of the square of the glyph count plus the table's size.
// A table that asks for more (a damaged or hostile font) gives what was read
// until then.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace FontKerning {

typedef std::map<std::pair<FT_UInt, FT_UInt>, int> PairMap;

enum class Source { None, Gpos, KernTable };

// How a reading went.
struct Report {
  Source source = Source::None;  // where the pairs came from
  std::size_t work = 0;          // pairs and records looked at
  std::size_t workLimit = 0;     // what the reading was allowed
  std::size_t subtablesRead = 0; // distinct GPOS pair subtables read
  bool cutShort = false;         // the table asked for more work than allowed
};

// The work a reading of kerning between `glyphCount` glyphs from a table of
// `tableBytes` bytes may do.
std::size_t WorkLimit(std::size_t glyphCount, std::size_t tableBytes);

// Every non-zero adjustment between two glyphs of `glyphs` (left, right),
// added to the left glyph's advance. A damaged table yields what could be
// read of it. Sums of many adjustments saturate at the int range.
PairMap Read(FT_Face face, const std::vector<FT_UInt>& glyphs, Report& report);

}  // namespace FontKerning
