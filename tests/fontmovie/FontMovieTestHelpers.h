#pragma once
// Shared by the font movie tests: the font files they use, FreeType and
// HarfBuzz as outside judges, and a small rasteriser for decoded glyph shapes.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H

#include <hb.h>
#include <wx/string.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/SwfTestReader.h"

namespace fonttest {

// Fonts from Debian packages that scripts/install-deps.sh installs.
inline const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const char* const kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline const char* const kDejaVuSansOblique = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf";
inline const char* const kDejaVuSansBoldOblique =
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf";
inline const char* const kTuffy = "/usr/share/fonts/truetype/tuffy/Tuffy.ttf";
inline const char* const kGo = "/usr/share/fonts/fonts-go/Go-Regular.ttf";
inline const char* const kOpenSans = "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf";
inline const char* const kNimbusSans = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
inline const char* const kGoudy = "/usr/share/fonts/opentype/sortsmill/GoudyBookletter1911.otf";
inline const char* const kDingbats = "/usr/share/fonts/opentype/urw-base35/D050000L.otf";

// A FreeType face opened from a path, closed with its library.
class FtFace {
 public:
  explicit FtFace(const std::string& path) {
    if (FT_Init_FreeType(&m_library)) return;
    if (FT_New_Face(m_library, path.c_str(), 0, &m_face)) m_face = nullptr;
    if (m_face) FT_Select_Charmap(m_face, FT_ENCODING_UNICODE);
  }
  ~FtFace() {
    if (m_face) FT_Done_Face(m_face);
    if (m_library) FT_Done_FreeType(m_library);
  }
  FtFace(const FtFace&) = delete;
  FtFace& operator=(const FtFace&) = delete;
  FT_Face operator->() const { return m_face; }
  FT_Face Get() const { return m_face; }
  double Scale() const { return 20480.0 / m_face->units_per_EM; }

 private:
  FT_Library m_library = nullptr;
  FT_Face m_face = nullptr;
};

// HarfBuzz's kerning of a pair in font units: where the second glyph lands
// (the first glyph's advance plus the second's offset; HarfBuzz shares an
// old 'kern' table value out between the two) with the 'kern' feature minus
// without it. 0 when the pair shapes into anything but two glyphs.
class HbKerning {
 public:
  explicit HbKerning(const std::string& path) {
    hb_blob_t* blob = hb_blob_create_from_file(path.c_str());
    m_face = hb_face_create(blob, 0);
    hb_blob_destroy(blob);
    m_font = hb_font_create(m_face);
    const int upem = static_cast<int>(hb_face_get_upem(m_face));
    hb_font_set_scale(m_font, upem, upem);
  }
  ~HbKerning() {
    hb_font_destroy(m_font);
    hb_face_destroy(m_face);
  }
  HbKerning(const HbKerning&) = delete;
  HbKerning& operator=(const HbKerning&) = delete;

  int Pair(std::uint32_t left, std::uint32_t right) const {
    int with = 0, without = 0;
    if (!Advance(left, right, true, with) || !Advance(left, right, false, without)) return 0;
    return with - without;
  }

 private:
  bool Advance(std::uint32_t left, std::uint32_t right, bool kern, int& advance) const {
    hb_buffer_t* buffer = hb_buffer_create();
    const std::uint32_t text[2] = {left, right};
    hb_buffer_add_utf32(buffer, text, 2, 0, 2);
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, HB_SCRIPT_LATIN);
    hb_buffer_set_language(buffer, hb_language_from_string("en", -1));
    hb_feature_t features[4];
    const char* names[4] = {kern ? "kern" : "-kern", "-liga", "-clig", "-calt"};
    for (int i = 0; i < 4; ++i) hb_feature_from_string(names[i], -1, &features[i]);
    hb_shape(m_font, buffer, features, 4);
    unsigned count = 0;
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    const bool two = count == 2;
    if (two) advance = positions[0].x_advance + positions[1].x_offset;
    hb_buffer_destroy(buffer);
    return two;
  }

  hb_face_t* m_face = nullptr;
  hb_font_t* m_font = nullptr;
};

// Coverage (0..1) of a decoded glyph shape on a pixel grid, 16 x 16 samples
// per pixel, filled by the even-odd rule or, with `nonZero`, by the winding
// number. Shape units are scaled by `scale` into pixels; pixel (0, 0) has its
// top left corner at (left, top).
inline std::vector<double> Rasterise(const test::swf::Shape& shape, double scale, int left, int top,
                                     int width, int height, bool nonZero = false) {
  struct Segment { double x0, y0, x1, y1; };
  std::vector<Segment> segments;
  for (const test::swf::Contour& c : shape.contours) {
    double x = c.startX * scale, y = c.startY * scale;
    const double startX = x, startY = y;
    for (const test::swf::Edge& e : c.edges) {
      const double ex = e.x * scale, ey = e.y * scale;
      if (!e.curve) {
        segments.push_back({x, y, ex, ey});
      } else {
        const double cx = e.cx * scale, cy = e.cy * scale;
        double px = x, py = y;
        const int steps = 32;
        for (int i = 1; i <= steps; ++i) {
          const double t = static_cast<double>(i) / steps, u = 1 - t;
          const double qx = u * u * x + 2 * u * t * cx + t * t * ex;
          const double qy = u * u * y + 2 * u * t * cy + t * t * ey;
          segments.push_back({px, py, qx, qy});
          px = qx;
          py = qy;
        }
      }
      x = ex;
      y = ey;
    }
    // A contour left open is filled as if closed.
    if (x != startX || y != startY) segments.push_back({x, y, startX, startY});
  }
  const int samples = 16;
  std::vector<double> coverage(static_cast<std::size_t>(width) * height, 0.0);
  std::vector<std::pair<double, int>> crossings;
  for (int row = 0; row < height * samples; ++row) {
    const double sy = top + (row + 0.5) / samples;
    crossings.clear();
    for (const Segment& s : segments) {
      if ((s.y0 <= sy) == (s.y1 <= sy)) continue;
      crossings.push_back({s.x0 + (sy - s.y0) * (s.x1 - s.x0) / (s.y1 - s.y0), s.y1 > s.y0 ? 1 : -1});
    }
    std::sort(crossings.begin(), crossings.end());
    int winding = 0;
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += nonZero ? crossings[i].second : 1;
      const bool inside = nonZero ? winding != 0 : winding % 2 == 1;
      if (!inside) continue;
      // Sample columns whose centres lie in [crossing i, crossing i + 1).
      const double a = (crossings[i].first - left) * samples - 0.5;
      const double b = (crossings[i + 1].first - left) * samples - 0.5;
      const int from = std::max(0, static_cast<int>(std::ceil(a)));
      const int to = std::min(width * samples, static_cast<int>(std::ceil(b)));
      for (int col = from; col < to; ++col)
        coverage[static_cast<std::size_t>(row / samples) * width + col / samples] +=
            1.0 / (samples * samples);
    }
  }
  return coverage;
}

// The signed area of a decoded shape (curves included exactly); negative
// when the ink lies on the left of the edges on screen (y down).
inline double SignedArea(const test::swf::Shape& shape) {
  double area = 0;
  for (const test::swf::Contour& c : shape.contours) {
    double x = static_cast<double>(c.startX), y = static_cast<double>(c.startY);
    for (const test::swf::Edge& e : c.edges) {
      const double ex = static_cast<double>(e.x), ey = static_cast<double>(e.y);
      area += (x * ey - ex * y) / 2;
      if (e.curve) {
        // The region between a quadratic and its chord is 2/3 of the control triangle.
        const double cx = static_cast<double>(e.cx), cy = static_cast<double>(e.cy);
        area += 2.0 / 3.0 * ((cx - x) * (ey - y) - (ex - x) * (cy - y)) / 2;
      }
      x = ex;
      y = ey;
    }
  }
  return area;
}

}  // namespace fonttest
