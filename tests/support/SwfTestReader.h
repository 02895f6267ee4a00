#pragma once
// A small SWF reader written for the tests, separately from the program's
// writer: the header, the tag list, DefineFont3 and DefineFontName records,
// and glyph shapes decoded into absolute edges.
#include <cstdint>
#include <string>
#include <vector>

namespace test::swf {

struct Rect {
  std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

struct Tag {
  int code = 0;
  bool longHeader = false;
  std::vector<std::uint8_t> body;
};

struct Movie {
  char signature = 0;  // 'F' or 'C'
  int version = 0;
  std::uint32_t fileLength = 0;     // as stored in the header
  std::size_t decodedLength = 0;    // 8 + the decompressed body
  Rect frame;
  double frameRate = 0;
  int frameCount = 0;
  std::vector<Tag> tags;
};

// Edges hold absolute coordinates.
struct Edge {
  bool curve = false;
  std::int64_t cx = 0, cy = 0;  // control point of a curve
  std::int64_t x = 0, y = 0;
};

struct Contour {
  std::int64_t startX = 0, startY = 0;
  std::vector<Edge> edges;
  bool Closed() const {
    return edges.empty() || (edges.back().x == startX && edges.back().y == startY);
  }
};

struct Shape {
  int fillBits = 0, lineBits = 0;
  int styleChanges = 0;
  bool firstSetsFill0 = false;   // first style change sets FillStyle0 = 1
  bool otherStyles = false;      // any fill1, line style or new styles
  std::vector<Contour> contours;
  std::size_t byteLength = 0;
};

struct KerningRecord {
  std::uint16_t left = 0, right = 0;
  std::int16_t adjustment = 0;
};

struct Font3 {
  std::uint16_t id = 0;
  std::uint8_t flags = 0;
  int language = 0;
  std::string name;
  std::vector<std::uint32_t> offsets;
  std::uint32_t codeTableOffset = 0;
  std::vector<Shape> shapes;
  std::vector<std::uint16_t> codes;
  std::int16_t ascent = 0, descent = 0, leading = 0;
  std::vector<std::int16_t> advances;
  std::vector<Rect> bounds;
  std::vector<KerningRecord> kerning;
  std::size_t unreadBytes = 0;  // left in the body after the kerning table

  bool HasLayout() const { return flags & 0x80; }
  bool WideOffsets() const { return flags & 0x08; }
  bool WideCodes() const { return flags & 0x04; }
  bool Italic() const { return flags & 0x02; }
  bool Bold() const { return flags & 0x01; }
};

struct FontName {
  std::uint16_t id = 0;
  std::string name, copyright;
};

bool ReadMovie(const std::vector<std::uint8_t>& file, Movie& movie, std::string& error);
bool ReadMovieFile(const std::string& path, Movie& movie, std::string& error);
bool ReadFont3(const std::vector<std::uint8_t>& body, Font3& font, std::string& error);
bool ReadFontName(const std::vector<std::uint8_t>& body, FontName& name, std::string& error);
// Decodes one SHAPE starting at `offset`.
bool ReadShape(const std::vector<std::uint8_t>& bytes, std::size_t offset, Shape& shape,
               std::string& error);
// The exact bounds of a shape's edges.
void ShapeBounds(const Shape& shape, double& xMin, double& yMin, double& xMax, double& yMax);

}  // namespace test::swf
