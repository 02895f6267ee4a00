#pragma once
// A glyph outline as Flash draws it: closed contours of straight and
// quadratic edges on an integer grid (1/20480 em, y down), and its SWF
// SHAPE record. Cubic curves are brought in as runs of quadratics.
#include <cstdint>
#include <vector>

#include "fontmovie/SwfWriter.h"

namespace GlyphShape {

struct Point {
  double x = 0, y = 0;
};

// One quadratic of an approximation: its control point and its end point.
struct Quadratic {
  Point control, end;
};

// The largest distance between a cubic and the single quadratic that keeps
// its end tangents, Q1 = (3(P1 + P2) - (P0 + P3)) / 4, at equal parameters.
double SingleQuadraticError(const Point& p0, const Point& p1, const Point& p2, const Point& p3);

// Appends to `out` the quadratics that replace the cubic p0..p3: the cubic
// is cut into the fewest equal parameter pieces whose single quadratics all
// stay within `tolerance` of it (at most 256 pieces).
void CubicToQuadratics(const Point& p0, const Point& p1, const Point& p2, const Point& p3,
                       double tolerance, std::vector<Quadratic>& out);

struct IntPoint {
  std::int32_t x = 0, y = 0;
  bool operator==(const IntPoint& other) const { return x == other.x && y == other.y; }
  bool operator!=(const IntPoint& other) const { return !(*this == other); }
};

struct Edge {
  bool curve = false;
  IntPoint control;  // only for a curve
  IntPoint to;
};

struct Contour {
  IntPoint start;
  std::vector<Edge> edges;
};

// Builds the contours of one glyph from absolute points. Points are rounded
// to the grid as they come, so rounding never adds up along a contour;
// edges that vanish on the grid are dropped and every contour is closed.
class COutlineBuilder {
 public:
  void MoveTo(const Point& p);
  void LineTo(const Point& p);
  void QuadTo(const Point& control, const Point& p);
  // Approximated within `tolerance` grid units.
  void CubicTo(const Point& c1, const Point& c2, const Point& p, double tolerance);
  // The finished contours (an open contour is closed first).
  std::vector<Contour> Finish();

 private:
  void CloseContour();
  static IntPoint Round(const Point& p);

  std::vector<Contour> m_contours;
  bool m_open = false;
  Point m_current;  // exact current point
  IntPoint m_currentGrid;
};

// The same contour run the other way round.
Contour Reversed(const Contour& contour);

// The exact bounds of the contours' edges (curve extremes included), widened
// to whole grid units; all zero for no contours.
Swf::Rect Bounds(const std::vector<Contour>& contours);

// The glyph's SHAPE: one fill style, no line styles, fill style 0 (left of
// each edge) set in the first style change, a move to each contour's start,
// then its edges. Edges whose deltas do not fit 17 signed bits are split.
std::vector<std::uint8_t> EncodeShape(const std::vector<Contour>& contours);

}  // namespace GlyphShape
