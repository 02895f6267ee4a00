/*
 * Turns glyph outlines into SWF SHAPE bytes. COutlineBuilder takes pen commands in order, rounds
 * each point to the integer grid, replaces cubics with quadratics from CubicToQuadratics and
 * closes contours; Finish hands the contours out and empties the builder. Reversed and Bounds work
 * on those contours. EncodeShape writes them bit by bit with a CBitWriter, splitting straight
 * edges and halving quadratics whose deltas do not fit a 17-bit signed field.
 */
#include "fontmovie/GlyphShape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace GlyphShape {

namespace {

// Caps the quadratics per cubic, bounding the output when the error is huge or the tolerance is
// zero.
constexpr int kMaxCubicPieces = 256;
// Edge deltas are SB fields of at most 17 bits.
constexpr std::int64_t kMinDelta = -65536;
constexpr std::int64_t kMaxDelta = 65535;

// Bernstein form: t = 0 gives p0 and t = 1 gives p3 exactly.
Point CubicAt(const Point& p0, const Point& p1, const Point& p2, const Point& p3, double t) {
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

// At t = 0 this is 3(p1 - p0), the tangent that the quadratic pieces keep at their ends.
Point CubicDerivative(const Point& p0, const Point& p1, const Point& p2, const Point& p3,
                      double t) {
  const double u = 1 - t;
  const double a = 3 * u * u, b = 6 * u * t, c = 3 * t * t;
  return {a * (p1.x - p0.x) + b * (p2.x - p1.x) + c * (p3.x - p2.x),
          a * (p1.y - p0.y) + b * (p2.y - p1.y) + c * (p3.y - p2.y)};
}

bool Fits(std::int64_t delta) { return delta >= kMinDelta && delta <= kMaxDelta; }

// The sum is formed in double so two large int32 values cannot overflow; halves round away from
// zero, so x 1 and 2 give 2.
IntPoint Mid(const IntPoint& a, const IntPoint& b) {
  return {static_cast<std::int32_t>(std::lround((static_cast<double>(a.x) + b.x) / 2)),
          static_cast<std::int32_t>(std::lround((static_cast<double>(a.y) + b.y) / 2))};
}

// The bit count is stored less 2 in four bits, so widths run from 2 to 17; callers keep deltas
// within Fits so the width stays in that range.
void WriteStraight(Swf::CBitWriter& writer, std::int64_t dx, std::int64_t dy) {
  writer.WriteUB(1, 1);  // edge
  writer.WriteUB(1, 1);  // straight
  if (dx != 0 && dy != 0) {
    const int bits = std::max({2, Swf::SignedBits(dx), Swf::SignedBits(dy)});
    writer.WriteUB(static_cast<std::uint32_t>(bits - 2), 4);
    writer.WriteUB(1, 1);  // general line
    writer.WriteSB(static_cast<std::int32_t>(dx), bits);
    writer.WriteSB(static_cast<std::int32_t>(dy), bits);
  } else {
    const std::int64_t delta = dx != 0 ? dx : dy;
    const int bits = std::max(2, Swf::SignedBits(delta));
    writer.WriteUB(static_cast<std::uint32_t>(bits - 2), 4);
    writer.WriteUB(0, 1);            // not general
    writer.WriteUB(dx == 0 ? 1 : 0, 1);  // vertical
    writer.WriteSB(static_cast<std::int32_t>(delta), bits);
  }
}

// The control delta is relative to the start and the anchor delta to the control, all four sharing
// one field width.
void WriteCurve(Swf::CBitWriter& writer, std::int64_t cdx, std::int64_t cdy, std::int64_t adx,
                std::int64_t ady) {
  const int bits = std::max({2, Swf::SignedBits(cdx), Swf::SignedBits(cdy), Swf::SignedBits(adx),
                             Swf::SignedBits(ady)});
  writer.WriteUB(1, 1);  // edge
  writer.WriteUB(0, 1);  // curved
  writer.WriteUB(static_cast<std::uint32_t>(bits - 2), 4);
  writer.WriteSB(static_cast<std::int32_t>(cdx), bits);
  writer.WriteSB(static_cast<std::int32_t>(cdy), bits);
  writer.WriteSB(static_cast<std::int32_t>(adx), bits);
  writer.WriteSB(static_cast<std::int32_t>(ady), bits);
}

// Long lines are cut into equal pieces computed from `from`, not accumulated, so rounding never
// drifts and the last piece ends exactly on `to`; for dx = 200000, dy = 0 this gives (200000 +
// 65534) / 65535 = 4 pieces of about 50000.
void WriteLine(Swf::CBitWriter& writer, const IntPoint& from, const IntPoint& to) {
  const std::int64_t dx = static_cast<std::int64_t>(to.x) - from.x;
  const std::int64_t dy = static_cast<std::int64_t>(to.y) - from.y;
  if (dx == 0 && dy == 0) return;
  if (Fits(dx) && Fits(dy)) {
    WriteStraight(writer, dx, dy);
    return;
  }
  const std::int64_t longest = std::max(std::llabs(dx), std::llabs(dy));
  const std::int64_t pieces = (longest + kMaxDelta - 1) / kMaxDelta;
  IntPoint previous = from;
  for (std::int64_t i = 1; i <= pieces; ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(pieces);
    const IntPoint next =
        i == pieces ? to
                    : IntPoint{static_cast<std::int32_t>(std::llround(from.x + dx * t)),
                               static_cast<std::int32_t>(std::llround(from.y + dy * t))};
    WriteStraight(writer, static_cast<std::int64_t>(next.x) - previous.x,
                  static_cast<std::int64_t>(next.y) - previous.y);
    previous = next;
  }
}

// Each halving roughly halves the deltas, so splitting the curve repeatedly brings every delta
// within 17 bits.
void WriteQuad(Swf::CBitWriter& writer, const IntPoint& from, const IntPoint& control,
               const IntPoint& to, int depth) {
  const std::int64_t cdx = static_cast<std::int64_t>(control.x) - from.x;
  const std::int64_t cdy = static_cast<std::int64_t>(control.y) - from.y;
  const std::int64_t adx = static_cast<std::int64_t>(to.x) - control.x;
  const std::int64_t ady = static_cast<std::int64_t>(to.y) - control.y;
  if ((Fits(cdx) && Fits(cdy) && Fits(adx) && Fits(ady)) || depth > 40) {
    if (depth > 40) {  // cannot happen for coordinates within 31 bits; stay safe
      WriteLine(writer, from, to);
      return;
    }
    WriteCurve(writer, cdx, cdy, adx, ady);
    return;
  }
  // Halve the curve (de Casteljau) until every delta fits.
  const IntPoint c1 = Mid(from, control), c2 = Mid(control, to), middle = Mid(c1, c2);
  // Both halves share `middle`, so the pieces join without a gap.
  WriteQuad(writer, from, c1, middle, depth + 1);
  WriteQuad(writer, middle, c2, to, depth + 1);
}

void Include(double value, double& low, double& high) {
  low = std::min(low, value);
  high = std::max(high, value);
}

// The extreme of one coordinate of a quadratic inside (0, 1), if any.
void IncludeQuadExtreme(double p0, double c, double p1, double& low, double& high) {
  // The coordinate has a turning point where its derivative is zero, at t = (p0 - c) / (p0 - 2c +
  // p1); for p0 = 0, c = 10, p1 = 0, t = 0.5 and the extreme is 5. A zero denominator means the
  // coordinate has no turning point.
  const double denominator = p0 - 2 * c + p1;
  if (denominator == 0) return;
  const double t = (p0 - c) / denominator;
  // End points are added by the caller, so only strictly interior extremes count here.
  if (t <= 0 || t >= 1) return;
  const double u = 1 - t;
  Include(u * u * p0 + 2 * u * t * c + t * t * p1, low, high);
}

}  // namespace

// Uses the third difference of the control points: for p0 = p1 = p2 = (0,0) and p3 = (36,0) it is
// 36, giving an error of about 1.73.
double SingleQuadraticError(const Point& p0, const Point& p1, const Point& p2, const Point& p3) {
  const double dx = p3.x - 3 * p2.x + 3 * p1.x - p0.x;
  const double dy = p3.y - 3 * p2.y + 3 * p1.y - p0.y;
  return std::sqrt(3.0) / 36.0 * std::hypot(dx, dy);
}

void CubicToQuadratics(const Point& p0, const Point& p1, const Point& p2, const Point& p3,
                       double tolerance, std::vector<Quadratic>& out) {
  // The third difference of a piece of parameter length h is h^3 times the
  // whole cubic's, so every one of n equal pieces has the error e / n^3.
  const double error = SingleQuadraticError(p0, p1, p2, p3);
  // For error 27 and tolerance 1, cbrt gives 3 and 27 / 3^3 = 1 is within tolerance, so 3 pieces;
  // the 1e-9 keeps a cube root of 3.0000000001 from becoming 4, and the loop adds pieces if
  // rounding went low. A non-finite error uses one piece; a zero tolerance uses the cap unless the
  // cubic is already quadratic.
  int pieces = 1;
  if (!std::isfinite(error)) {
    pieces = 1;
  } else if (tolerance <= 0) {
    pieces = error > 0 ? kMaxCubicPieces : 1;
  } else if (error > tolerance) {
    pieces = static_cast<int>(std::ceil(std::cbrt(error / tolerance) - 1e-9));
    while (pieces < kMaxCubicPieces && error / std::pow(pieces, 3) > tolerance) ++pieces;
    pieces = std::min(std::max(pieces, 1), kMaxCubicPieces);
  }

  const double h = 1.0 / pieces;
  for (int i = 0; i < pieces; ++i) {
    // The first and last pieces reuse p0 and p3 and the last t1 is exactly 1, so floating error
    // never moves the curve's end points.
    const double t0 = i * h, t1 = (i + 1 == pieces) ? 1.0 : (i + 1) * h;
    const Point q0 = i == 0 ? p0 : CubicAt(p0, p1, p2, p3, t0);
    const Point q3 = i + 1 == pieces ? p3 : CubicAt(p0, p1, p2, p3, t1);
    const Point d0 = CubicDerivative(p0, p1, p2, p3, t0);
    const Point d1 = CubicDerivative(p0, p1, p2, p3, t1);
    const double length = t1 - t0;
    // q1 and q2 are the control points of this piece as a cubic, the derivative scaled by its
    // parameter length over 3; the single-quadratic formula then gives its control point.
    const Point q1{q0.x + d0.x * length / 3, q0.y + d0.y * length / 3};
    const Point q2{q3.x - d1.x * length / 3, q3.y - d1.y * length / 3};
    const Point control{(3 * (q1.x + q2.x) - (q0.x + q3.x)) / 4,
                        (3 * (q1.y + q2.y) - (q0.y + q3.y)) / 4};
    out.push_back({control, q3});
  }
}

// Clamping to 2^30 - 1 also keeps the difference of any two rounded points within int32, which the
// edge writers rely on after splitting; non-finite values become 0.
IntPoint COutlineBuilder::Round(const Point& p) {
  auto clampRound = [](double v) {
    const double limit = 1073741823.0;  // MoveTo fields stay within 31 bits
    if (!std::isfinite(v)) return std::int32_t{0};
    return static_cast<std::int32_t>(std::lround(std::min(std::max(v, -limit), limit)));
  };
  return {clampRound(p.x), clampRound(p.y)};
}

// Any open contour is closed before the new one starts at the rounded point.
void COutlineBuilder::MoveTo(const Point& p) {
  CloseContour();
  m_current = p;
  m_currentGrid = Round(p);
  m_contours.push_back(Contour{m_currentGrid, {}});
  m_open = true;
}

void COutlineBuilder::LineTo(const Point& p) {
  // A line with no open contour starts one at the current point; an edge that rounds onto the
  // current grid point is dropped while the exact point still advances.
  if (!m_open) MoveTo(m_current);
  const IntPoint to = Round(p);
  if (to != m_currentGrid) m_contours.back().edges.push_back(Edge{false, {}, to});
  m_current = p;
  m_currentGrid = to;
}

void COutlineBuilder::QuadTo(const Point& control, const Point& p) {
  if (!m_open) MoveTo(m_current);
  const IntPoint c = Round(control), to = Round(p);
  if (c == m_currentGrid || c == to) {
    // A control point on an end point draws a straight line.
    if (to != m_currentGrid) m_contours.back().edges.push_back(Edge{false, {}, to});
  } else {
    m_contours.back().edges.push_back(Edge{true, c, to});
  }
  m_current = p;
  m_currentGrid = to;
}

// The approximation starts from the exact current point, not the rounded one, so rounding does not
// bend the cubic.
void COutlineBuilder::CubicTo(const Point& c1, const Point& c2, const Point& p,
                              double tolerance) {
  std::vector<Quadratic> pieces;
  CubicToQuadratics(m_current, c1, c2, p, tolerance, pieces);
  for (const Quadratic& q : pieces) QuadTo(q.control, q.end);
}

// A contour without edges is removed; the closing edge is added only when the last point is off
// the start.
void COutlineBuilder::CloseContour() {
  if (!m_open) return;
  m_open = false;
  Contour& contour = m_contours.back();
  if (contour.edges.empty()) {
    m_contours.pop_back();
    return;
  }
  if (m_currentGrid != contour.start) contour.edges.push_back(Edge{false, {}, contour.start});
}

// The swap leaves the builder empty, ready for the next glyph.
std::vector<Contour> COutlineBuilder::Finish() {
  CloseContour();
  std::vector<Contour> contours;
  contours.swap(m_contours);
  return contours;
}

// Each edge reversed ends at the previous edge's end point, or at the start for the first edge,
// and keeps its control point; the start is kept, which retraces the same path for a closed
// contour.
Contour Reversed(const Contour& contour) {
  Contour reversed;
  reversed.start = contour.start;
  const std::size_t count = contour.edges.size();
  for (std::size_t i = count; i-- > 0;) {
    const IntPoint from = i == 0 ? contour.start : contour.edges[i - 1].to;
    reversed.edges.push_back(Edge{contour.edges[i].curve, contour.edges[i].control, from});
  }
  return reversed;
}

// A contour with no edges still contributes its start point.
Swf::Rect Bounds(const std::vector<Contour>& contours) {
  double xLow = std::numeric_limits<double>::max(), xHigh = -xLow;
  double yLow = xLow, yHigh = -xLow;
  bool any = false;
  for (const Contour& contour : contours) {
    IntPoint current = contour.start;
    Include(current.x, xLow, xHigh);
    Include(current.y, yLow, yHigh);
    any = true;
    for (const Edge& edge : contour.edges) {
      if (edge.curve) {
        IncludeQuadExtreme(current.x, edge.control.x, edge.to.x, xLow, xHigh);
        IncludeQuadExtreme(current.y, edge.control.y, edge.to.y, yLow, yHigh);
      }
      Include(edge.to.x, xLow, xHigh);
      Include(edge.to.y, yLow, yHigh);
      current = edge.to;
    }
  }
  Swf::Rect rect;
  if (!any) return rect;
  rect.xMin = static_cast<std::int32_t>(std::floor(xLow));
  rect.xMax = static_cast<std::int32_t>(std::ceil(xHigh));
  rect.yMin = static_cast<std::int32_t>(std::floor(yLow));
  rect.yMax = static_cast<std::int32_t>(std::ceil(yHigh));
  return rect;
}

// One fill bit is enough for fill index 1; fill style 0 is set once and stays in force for the
// later contours.
std::vector<std::uint8_t> EncodeShape(const std::vector<Contour>& contours) {
  Swf::CBitWriter writer;
  writer.WriteUB(1, 4);  // NumFillBits
  writer.WriteUB(0, 4);  // NumLineBits
  bool first = true;
  for (const Contour& contour : contours) {
    writer.WriteUB(0, 1);             // style change record
    writer.WriteUB(0, 1);             // no new styles
    writer.WriteUB(0, 1);             // no line style
    writer.WriteUB(0, 1);             // no fill style 1
    writer.WriteUB(first ? 1 : 0, 1);  // fill style 0, in the first record only
    writer.WriteUB(1, 1);             // move to
    // The MoveTo width field has five bits, which room for Round's 31-bit range fits.
    const int bits = std::max({1, Swf::SignedBits(contour.start.x), Swf::SignedBits(contour.start.y)});
    writer.WriteUB(static_cast<std::uint32_t>(bits), 5);
    writer.WriteSB(contour.start.x, bits);
    writer.WriteSB(contour.start.y, bits);
    if (first) writer.WriteUB(1, 1);  // FillStyle0 = 1
    first = false;

    IntPoint current = contour.start;
    for (const Edge& edge : contour.edges) {
      if (edge.curve)
        WriteQuad(writer, current, edge.control, edge.to, 0);
      else
        WriteLine(writer, current, edge.to);
      current = edge.to;
    }
  }
  // An end record is a non-edge record with all five flags clear: six zero bits.
  writer.WriteUB(0, 6);  // end of shape
  return writer.TakeBytes();
}

}  // namespace GlyphShape
