#pragma once
// Horizontal kerning between glyphs of a font, in font units: from the
// OpenType 'kern' feature of its GPOS table when the font has one for Latin
// text, otherwise from its old 'kern' table. Text shapers make the same
// choice, so a movie kerns as the font does in other programs.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace FontKerning {

typedef std::map<std::pair<FT_UInt, FT_UInt>, int> PairMap;

enum class Source { None, Gpos, KernTable };

// Every non-zero adjustment between two glyphs of `glyphs` (left, right),
// added to the left glyph's advance. `source` tells where they came from.
// A damaged table yields what could be read of it.
PairMap Read(FT_Face face, const std::vector<FT_UInt>& glyphs, Source& source);

}  // namespace FontKerning
