#pragma once
// A small SWF writer for the tests, apart from the program's own: font
// records as other tools wrote them (DefineFont2 in a 1024-unit em, narrow
// offsets, 8-bit codes, fill on the right of the edges, no layout) as well
// as DefineFont3, wrapped in uncompressed or compressed movies.
#include <cstdint>
#include <string>
#include <vector>

namespace test::swf {

// One step of a contour after its start point: a straight edge to (x, y),
// or a quadratic one through (cx, cy). Absolute coordinates, y down.
struct Step {
  bool curve = false;
  std::int32_t cx = 0, cy = 0, x = 0, y = 0;
};

struct WrittenContour {
  std::int32_t x = 0, y = 0;  // start
  std::vector<Step> steps;
};

struct WrittenGlyph {
  std::uint16_t code = 0;
  std::vector<WrittenContour> contours;
  std::int16_t advance = 0;
};

struct WrittenKerning {
  std::uint16_t left = 0, right = 0;
  std::int16_t adjustment = 0;
};

struct FontRecord {
  bool font3 = false;
  std::uint16_t id = 1;
  std::string name = "Third Party";
  bool bold = false, italic = false;
  bool layout = true;
  bool wideOffsets = false, wideCodes = true;
  bool fill1 = true;  // the ink on the right of each edge
  std::int16_t ascent = 0, descent = 0, leading = 0;
  std::vector<WrittenGlyph> glyphs;  // ascending codes
  std::vector<WrittenKerning> kerning;
};

// The whole tag (header and body) of a DefineFont2 or DefineFont3 record.
std::vector<std::uint8_t> FontTag(const FontRecord& record);
// A DefineFontName tag.
std::vector<std::uint8_t> FontNameTag(std::uint16_t id, const std::string& name,
                                      const std::string& copyright);
// A movie holding the given tags between FileAttributes and ShowFrame.
std::vector<std::uint8_t> MovieFile(const std::vector<std::vector<std::uint8_t>>& tags,
                                    bool compressed, int version = 8);

}  // namespace test::swf
