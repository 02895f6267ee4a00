// The pieces of a font movie checked against known bytes and against the
// tests' own SWF reader: bit fields and rectangles, tags, the movie header
// and its compression, glyph shapes, cubic approximation, file names and
// library plans.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "fontmovie/FontLibraryPlan.h"
#include "fontmovie/FontMovie.h"
#include "fontmovie/GlyphShape.h"
#include "fontmovie/SwfWriter.h"
#include "support/SwfTestReader.h"
#include "support/TestSupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Formats each byte as two upper-case hex digits joined by single spaces, so that a failing
// comparison prints readable bytes. The buffer of 4 holds two digits, a space and the terminator.
// The trailing space is dropped, and empty input gives an empty string.
std::string Hex(const Bytes& bytes) {
  std::string text;
  char buffer[4];
  for (std::uint8_t b : bytes) {
    std::snprintf(buffer, sizeof buffer, "%02X ", b);
    text += buffer;
  }
  if (!text.empty()) text.pop_back();
  return text;
}

// ---- bit fields, rectangles, tags, header ----------------------------------

struct RectCase {
  Swf::Rect rect;
  // Expected encoding, written in the same spaced hex form that Hex produces.
  const char* bytes;
};

class RectEncodingTest : public ::testing::TestWithParam<RectCase> {};

// The first five bits give the field width that all four values share, and that width is set by
// the value needing the most bits. For {0, 2000, 0, 2000}, 2000 needs 12 bits, so the width field
// is 01100. Adding 4 × 12 value bits makes 53 bits, padded to 7 bytes, and the first byte is 0x60.
TEST_P(RectEncodingTest, WritesTheFewestBitsAndPadsToAByte) {
  Swf::CBitWriter writer;
  Swf::WriteRect(writer, GetParam().rect);
  EXPECT_EQ(Hex(writer.TakeBytes()), GetParam().bytes);
}

// The last case shows that zero still takes one bit: width 1 plus four 1-bit values is 9 bits,
// which pads to two bytes, "08 00".
INSTANTIATE_TEST_SUITE_P(
    KnownRects, RectEncodingTest,
    ::testing::Values(RectCase{{0, 2000, 0, 2000}, "60 00 3E 80 00 3E 80"},
                      RectCase{{0, 11000, 0, 8000}, "78 00 05 5F 00 00 0F A0 00"},
                      // Negative values need their sign bit: -1 fits 1 bit, 1 needs 2.
                      RectCase{{-1, 1, 0, 0}, "16 80"}, RectCase{{0, 0, 0, 0}, "08 00"}));

// The count includes the sign bit, so a positive value needs one bit more than its magnitude: 2047
// fits in 12 bits but 2048 needs 13, while -2048 still fits in 12.
TEST(SwfBitsTest, SignedFieldsCountTheirSignBit) {
  struct Case { std::int64_t value; int bits; };
  for (const Case& c : {Case{0, 1}, Case{-1, 1}, Case{1, 2}, Case{-2, 2}, Case{2, 3}, Case{2047, 12},
                        Case{-2048, 12}, Case{2048, 13}, Case{65535, 17}, Case{-65536, 17}})
    EXPECT_EQ(Swf::SignedBits(c.value), c.bits) << c.value;
}

// The tags are built by hand, so the expected bytes cover the header and the tag framing alone.
TEST(SwfMovieTest, SmallestMovieMatchesTheKnownBytes) {
  Bytes tags;
  Swf::AppendTag(tags, Swf::kTagFileAttributes, {0, 0, 0, 0}, false);
  Swf::AppendTag(tags, Swf::kTagSetBackgroundColor, {0xFF, 0xFF, 0xFF}, false);
  Swf::AppendTag(tags, Swf::kTagShowFrame, {}, false);
  Swf::AppendTag(tags, Swf::kTagEnd, {}, false);
  Swf::MovieHeader header;
  header.version = 10;
  header.frame = {0, 2000, 0, 2000};
  Bytes file;
  wxString error;
  ASSERT_TRUE(Swf::BuildMovie(header, tags, false, file, error)) << error;
  // After the signature and version byte come the little-endian file length 0x22 = 34, the 7-byte
  // frame rectangle, the frame rate bytes 00 0C and a frame count of 1. The tags follow, each with
  // a two-byte short header. The total is 19 header bytes plus 15 tag bytes, giving 34.
  EXPECT_EQ(Hex(file),
            "46 57 53 0A 22 00 00 00 60 00 3E 80 00 3E 80 00 0C 01 00 "
            "44 11 00 00 00 00 43 02 FF FF FF 40 00 00 00");
}

// A body of 5000 identical bytes makes sure the compressed movie comes out smaller than the plain
// one.
TEST(SwfMovieTest, CompressedMovieKeepsTheFirstEightBytesAndTheUncompressedLength) {
  Bytes tags;
  Swf::AppendTag(tags, Swf::kTagFileAttributes, {0, 0, 0, 0}, false);
  Swf::AppendTag(tags, Swf::kTagDefineFont3, Bytes(5000, 0x41), true);
  Swf::AppendTag(tags, Swf::kTagShowFrame, {}, false);
  Swf::AppendTag(tags, Swf::kTagEnd, {}, false);
  Swf::MovieHeader header;
  header.version = 8;
  Bytes plain, packed;
  wxString error;
  ASSERT_TRUE(Swf::BuildMovie(header, tags, false, plain, error));
  ASSERT_TRUE(Swf::BuildMovie(header, tags, true, packed, error));
  EXPECT_LT(packed.size(), plain.size());
  EXPECT_EQ(Hex(Bytes(packed.begin(), packed.begin() + 3)), "43 57 53");
  // The version byte and the four length bytes match the plain movie, so the length field of a
  // compressed movie holds the uncompressed size.
  EXPECT_EQ(Bytes(packed.begin() + 3, packed.begin() + 8), Bytes(plain.begin() + 3, plain.begin() + 8));

  test::swf::Movie movie;
  std::string readError;
  ASSERT_TRUE(test::swf::ReadMovie(packed, movie, readError)) << readError;
  // The tests' own reader must inflate the body and recover every tag, which checks the compressed
  // stream itself as well as the header.
  EXPECT_EQ(movie.signature, 'C');
  EXPECT_EQ(movie.version, 8);
  EXPECT_EQ(movie.fileLength, plain.size());
  EXPECT_EQ(movie.decodedLength, plain.size());
  // No frame rate was set on the header, so 12 comes from MovieHeader's default.
  EXPECT_DOUBLE_EQ(movie.frameRate, 12.0);
  ASSERT_EQ(movie.tags.size(), 4u);
  EXPECT_EQ(movie.tags[1].code, Swf::kTagDefineFont3);
  EXPECT_EQ(movie.tags[1].body, Bytes(5000, 0x41));
}

// A short header leaves six bits for the length, and the cases pin the edge: 62 stays short while
// 63 already takes a long header. A long header can also be forced for a tiny body.
TEST(SwfMovieTest, TagHeadersAreShortOnlyWhenTheBodyFitsAndNotAskedLong) {
  struct Case { std::size_t size; bool askLong; bool expectLong; };
  for (const Case& c : {Case{0, false, false}, Case{62, false, false}, Case{63, false, true},
                        Case{1000, false, true}, Case{3, true, true}}) {
    Bytes tags;
    Swf::AppendTag(tags, 75, Bytes(c.size, 7), c.askLong);
    Swf::AppendTag(tags, Swf::kTagEnd, {}, false);
    Bytes file;
    wxString error;
    // A default MovieHeader is enough, because only the tag framing is checked.
    ASSERT_TRUE(Swf::BuildMovie(Swf::MovieHeader(), tags, false, file, error));
    test::swf::Movie movie;
    std::string readError;
    ASSERT_TRUE(test::swf::ReadMovie(file, movie, readError)) << readError;
    ASSERT_EQ(movie.tags.size(), 2u);
    EXPECT_EQ(movie.tags[0].longHeader, c.expectLong) << c.size;
    EXPECT_EQ(movie.tags[0].body.size(), c.size);
  }
}

// ---- glyph shapes ----------------------------------------------------------

// The square x = 100..900, y = 0..-700 of a 1024 em, drawn counter-clockwise
// on screen (ink on the left).
std::vector<GlyphShape::Contour> KnownSquare() {
  // The builder's coordinates are 20 times the values in the comment above, for example 2000 for x
  // = 100. The last LineTo returns to the start, so Finish has no gap to close.
  GlyphShape::COutlineBuilder builder;
  builder.MoveTo({2000, 0});
  builder.LineTo({18000, 0});
  builder.LineTo({18000, -14000});
  builder.LineTo({2000, -14000});
  builder.LineTo({2000, 0});
  return builder.Finish();
}

// Known bytes fix the exact bit layout of the style header and the edge records for the square.
TEST(GlyphShapeTest, KnownSquareEncodesToTheKnownBytes) {
  EXPECT_EQ(Hex(GlyphShape::EncodeShape(KnownSquare())),
            "10 0D 8F A0 00 1F 47 D0 1E B2 54 3D 20 C0 7A B6 B0 00");
}

// Only the glyph's code, shape, advance and bounds are filled in, with the face's name, ascent and
// descent.
TEST(GlyphShapeTest, KnownOneGlyphFontEncodesToTheKnownTag) {
  FontMovie::Face face;
  face.name = "Demo";
  face.ascent = 18000;
  face.descent = 4000;
  FontMovie::Glyph glyph;
  glyph.code = 'A';
  glyph.shape = GlyphShape::EncodeShape(KnownSquare());
  glyph.advance = 20000;
  glyph.bounds = GlyphShape::Bounds(KnownSquare());
  face.glyphs.push_back(glyph);
  Bytes tag;
  Swf::AppendTag(tag, Swf::kTagDefineFont3, FontMovie::EncodeDefineFont3(1, face), true);
  // The header word 0x12FF has all six length bits set, so a four-byte length of 0x37 = 55
  // follows. In the body, the name length 05 covers "Demo" plus a trailing zero byte.
  EXPECT_EQ(Hex(tag),
            "FF 12 37 00 00 00 01 00 84 01 05 44 65 6D 6F 00 01 00 04 00 16 00 "
            "10 0D 8F A0 00 1F 47 D0 1E B2 54 3D 20 C0 7A B6 B0 00 41 00 "
            "50 46 A0 0F 00 00 20 4E 80 3E 82 32 86 4A 80 00 00 00 00");
}

// Each point is rounded to the integer grid before edges are compared. That is why (100.4, 0.2)
// equals the previous end (100, 0) and its edge vanishes. A control point lying on the chord still
// gives a curve; a control equal to the end gives a line. Finish closes an open contour with a
// line back to its start and drops a contour that has no edges.
TEST(GlyphShapeTest, BuilderRoundsPointsDropsVanishingEdgesAndClosesContours) {
  GlyphShape::COutlineBuilder builder;
  builder.MoveTo({0.4, 0.4});
  builder.LineTo({100.2, -0.3});
  builder.LineTo({100.4, 0.2});            // vanishes on the grid
  builder.QuadTo({100, 50}, {100.1, 100});  // control on the line's end? no: a curve
  builder.QuadTo({0, 100}, {0, 100});       // control on its end: a line
  // left open: closed back to (0, 0)
  builder.MoveTo({500, 500});              // a contour without edges is dropped
  const std::vector<GlyphShape::Contour> contours = builder.Finish();
  ASSERT_EQ(contours.size(), 1u);
  const GlyphShape::Contour& c = contours[0];
  EXPECT_EQ(c.start, (GlyphShape::IntPoint{0, 0}));
  ASSERT_EQ(c.edges.size(), 4u);
  EXPECT_FALSE(c.edges[0].curve);
  EXPECT_EQ(c.edges[0].to, (GlyphShape::IntPoint{100, 0}));
  EXPECT_TRUE(c.edges[1].curve);
  EXPECT_EQ(c.edges[1].to, (GlyphShape::IntPoint{100, 100}));
  EXPECT_FALSE(c.edges[2].curve);
  EXPECT_EQ(c.edges[2].to, (GlyphShape::IntPoint{0, 100}));
  EXPECT_EQ(c.edges[3].to, c.start);
}

// The line spans 600000 units, and the curve's control point lies 500000 units away, both far past
// what a 17-bit signed delta can hold. The encoder must therefore split them, and the bytes are
// read back with the tests' reader to check where the pieces land.
TEST(GlyphShapeTest, EdgesTooLongForSeventeenBitsAreSplitWithoutMovingTheOutline) {
  GlyphShape::COutlineBuilder builder;
  builder.MoveTo({-300000, 10});
  builder.LineTo({300000, 10});                       // 600000 across
  builder.QuadTo({400000, -500000}, {0, -400000});    // a wide curve
  builder.LineTo({-300000, 10});
  const std::vector<GlyphShape::Contour> contours = builder.Finish();
  const Bytes bytes = GlyphShape::EncodeShape(contours);

  test::swf::Shape shape;
  std::string error;
  ASSERT_TRUE(test::swf::ReadShape(bytes, 0, shape, error)) << error;
  ASSERT_EQ(shape.contours.size(), 1u);
  const test::swf::Contour& c = shape.contours[0];
  EXPECT_TRUE(c.Closed());
  EXPECT_EQ(c.startX, -300000);
  // The builder made three edges that already end at the start, so any count above three means at
  // least one edge was split.
  EXPECT_GT(c.edges.size(), 3u);
  // Every original end point is still reached, and the curve's pieces stay
  // on the original curve to within a unit or two.
  bool reachedRight = false, reachedTop = false;
  for (const test::swf::Edge& e : c.edges) {
    reachedRight = reachedRight || (e.x == 300000 && e.y == 10);
    reachedTop = reachedTop || (e.x == 0 && e.y == -400000);
  }
  EXPECT_TRUE(reachedRight);
  EXPECT_TRUE(reachedTop);
  // The curve bulges past both of its end points: x peaks near t = 0.2 and y bottoms out near t =
  // 0.83. So xMax and yMin come from points inside the curve, and the split pieces must still
  // reach them.
  double xMin, yMin, xMax, yMax;
  test::swf::ShapeBounds(shape, xMin, yMin, xMax, yMax);
  const Swf::Rect bounds = GlyphShape::Bounds(contours);
  EXPECT_NEAR(xMax, bounds.xMax, 2);
  EXPECT_NEAR(yMin, bounds.yMin, 2);
}

// At t = 0.5 the curve is at y = 0.25·0 + 0.5·(-100) + 0.25·0 = -50, and that is its lowest point.
// A bound taken from the control point would give -100.
TEST(GlyphShapeTest, BoundsHoldTheCurveNotItsControlPoint) {
  GlyphShape::COutlineBuilder builder;
  builder.MoveTo({0, 0});
  builder.QuadTo({50, -100}, {100, 0});  // peaks at y = -50
  builder.LineTo({0, 0});
  const Swf::Rect bounds = GlyphShape::Bounds(builder.Finish());
  EXPECT_EQ(bounds.xMin, 0);
  EXPECT_EQ(bounds.xMax, 100);
  EXPECT_EQ(bounds.yMin, -50);
  EXPECT_EQ(bounds.yMax, 0);
}

// The reversed contour keeps the same start. Its first edge goes to the last corner before the
// start, (2000, -14000), and its last edge comes back to the start. Reversing twice must give back
// the original end points in order.
TEST(GlyphShapeTest, ReversedContourVisitsTheSamePointsBackwards) {
  const GlyphShape::Contour c = KnownSquare()[0];
  const GlyphShape::Contour r = GlyphShape::Reversed(c);
  ASSERT_EQ(r.edges.size(), c.edges.size());
  EXPECT_EQ(r.start, c.start);
  EXPECT_EQ(r.edges[0].to, (GlyphShape::IntPoint{2000, -14000}));
  EXPECT_EQ(r.edges.back().to, c.start);
  const GlyphShape::Contour twice = GlyphShape::Reversed(r);
  for (std::size_t i = 0; i < c.edges.size(); ++i) EXPECT_EQ(twice.edges[i].to, c.edges[i].to);
}

// ---- cubic to quadratic ----------------------------------------------------

struct CubicCase {
  const char* name;
  GlyphShape::Point p0, p1, p2, p3;
  // Largest distance allowed between the cubic and its quadratics, in the same units as the
  // points.
  double tolerance;
  int maxPieces;  // what a sensible approximation needs at most
};
// Lets gtest print a failing case by its name instead of dumping its bytes.
void PrintTo(const CubicCase& c, std::ostream* os) { *os << c.name; }

// Evaluates the cubic in Bernstein form, u³p0 + 3u²t p1 + 3ut² p2 + t³p3 with u = 1 - t.
GlyphShape::Point CubicPoint(const CubicCase& c, double t) {
  const double u = 1 - t;
  return {u * u * u * c.p0.x + 3 * u * u * t * c.p1.x + 3 * u * t * t * c.p2.x + t * t * t * c.p3.x,
          u * u * u * c.p0.y + 3 * u * u * t * c.p1.y + 3 * u * t * t * c.p2.y + t * t * t * c.p3.y};
}

class CubicApproximationTest : public ::testing::TestWithParam<CubicCase> {};

// Closeness is checked in both directions. A quadratic that strays from the cubic fails the first
// check, and a stretch of the cubic that no piece covers fails the second.
TEST_P(CubicApproximationTest, QuadraticsStayWithinTheToleranceAndJoinUp) {
  const CubicCase& c = GetParam();
  std::vector<GlyphShape::Quadratic> pieces;
  GlyphShape::CubicToQuadratics(c.p0, c.p1, c.p2, c.p3, c.tolerance, pieces);
  ASSERT_FALSE(pieces.empty());
  EXPECT_LE(static_cast<int>(pieces.size()), c.maxPieces);
  // The last end point must equal p3 to within a few ulps, so the joint with the next outline edge
  // stays exact.
  EXPECT_DOUBLE_EQ(pieces.back().end.x, c.p3.x);
  EXPECT_DOUBLE_EQ(pieces.back().end.y, c.p3.y);

  // Dense samples of the cubic; every sample of every quadratic lies near
  // the cubic, and every sample of the cubic near some quadratic.
  std::vector<GlyphShape::Point> cubic, quads;
  for (int i = 0; i <= 3000; ++i) cubic.push_back(CubicPoint(c, i / 3000.0));
  GlyphShape::Point start = c.p0;
  // Each quadratic is sampled from the previous piece's end, which assumes the pieces join up end
  // to end. The first piece starts at p0.
  for (const GlyphShape::Quadratic& q : pieces) {
    for (int i = 0; i <= 200; ++i) {
      const double t = i / 200.0, u = 1 - t;
      quads.push_back({u * u * start.x + 2 * u * t * q.control.x + t * t * q.end.x,
                       u * u * start.y + 2 * u * t * q.control.y + t * t * q.end.y});
    }
    start = q.end;
  }
  // Distance from each sample to the other curve's polyline.
  auto farthest = [](const std::vector<GlyphShape::Point>& from, const std::vector<GlyphShape::Point>& to) {
    double worst = 0;
    for (const auto& p : from) {
      double best = 1e300;
      for (std::size_t i = 1; i < to.size(); ++i) {
        const double dx = to[i].x - to[i - 1].x, dy = to[i].y - to[i - 1].y;
        const double length = dx * dx + dy * dy;
        double t = length > 0 ? ((p.x - to[i - 1].x) * dx + (p.y - to[i - 1].y) * dy) / length : 0;
        t = std::min(1.0, std::max(0.0, t));
        best = std::min(best, std::hypot(p.x - (to[i - 1].x + t * dx), p.y - (to[i - 1].y + t * dy)));
      }
      worst = std::max(worst, best);
    }
    return worst;
  };
  // Sampled polylines cut the corners of the true curves a little. For a tolerance of 10 the
  // allowance is 0.11.
  const double slack = 0.01 * c.tolerance + 0.01;  // polylines of the curves
  EXPECT_LE(farthest(quads, cubic), c.tolerance + slack);
  EXPECT_LE(farthest(cubic, quads), c.tolerance + slack);
}

// ExactQuadratic is the cubic form of the quadratic with control (300, 600), since 2/3 of the way
// from each end toward (300, 600) gives (200, 400) and (400, 400). A correct split needs just one
// piece for it. StraightLine and Tiny also fit in one piece, while the maxPieces values limit
// oversplitting on the harder shapes.
INSTANTIATE_TEST_SUITE_P(
    Shapes, CubicApproximationTest,
    ::testing::Values(
        CubicCase{"StraightLine", {0, 0}, {100, 0}, {200, 0}, {300, 0}, 10, 1},
        CubicCase{"ExactQuadratic", {0, 0}, {200, 400}, {400, 400}, {600, 0}, 10, 1},
        CubicCase{"QuarterCircle", {10240, 0}, {10240, 5655}, {5655, 10240}, {0, 10240}, 10, 4},
        CubicCase{"SCurve", {0, 0}, {3000, -4000}, {6000, 4000}, {9000, 0}, 10, 12},
        CubicCase{"Loop", {0, 0}, {9000, 6000}, {-3000, 6000}, {6000, 0}, 10, 16},
        CubicCase{"Cusp", {0, 0}, {8000, 8000}, {0, 8000}, {8000, 0}, 10, 16},
        CubicCase{"TightTolerance", {10240, 0}, {10240, 5655}, {5655, 10240}, {0, 10240}, 0.5, 16},
        CubicCase{"Tiny", {0, 0}, {1, 2}, {2, 2}, {3, 0}, 10, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A tolerance of 1e9 forces a single piece, so the piece's worst sampled distance from the cubic
// must agree with SingleQuadraticError to within 1%.
TEST(CubicApproximationTest, ErrorBoundIsTheLargestDistanceOfTheSingleQuadratic) {
  // For one piece the bound is reached: compare with the sampled maximum.
  const GlyphShape::Point p0{0, 0}, p1{1000, 3000}, p2{4000, -2000}, p3{5000, 0};
  std::vector<GlyphShape::Quadratic> one;
  GlyphShape::CubicToQuadratics(p0, p1, p2, p3, 1e9, one);
  ASSERT_EQ(one.size(), 1u);
  double worst = 0;
  // Built only so that CubicPoint can be reused; its name, tolerance and piece limit go unused.
  const CubicCase c{"", p0, p1, p2, p3, 0, 0};
  for (int i = 0; i <= 1000; ++i) {
    const double t = i / 1000.0, u = 1 - t;
    // The piece is sampled from p0 to p3, which relies on a single piece spanning the whole cubic.
    const GlyphShape::Point q{u * u * p0.x + 2 * u * t * one[0].control.x + t * t * p3.x,
                              u * u * p0.y + 2 * u * t * one[0].control.y + t * t * p3.y};
    const GlyphShape::Point k = CubicPoint(c, t);
    worst = std::max(worst, std::hypot(q.x - k.x, q.y - k.y));
  }
  EXPECT_NEAR(GlyphShape::SingleQuadraticError(p0, p1, p2, p3), worst, worst * 0.01);
}

// ---- names -----------------------------------------------------------------

struct NameCase {
  const char* in;
  const char* out;
};

class CleanNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(CleanNameTest, NamesAreSafeForTheFontFolder) {
  // Both sides are decoded from UTF-8, so the accented case compares as the same characters.
  EXPECT_EQ(FontMovie::CleanName(wxString::FromUTF8(GetParam().in)), wxString::FromUTF8(GetParam().out));
}

// Runs of spaces and underscores collapse to one underscore, and the ends are trimmed. Path
// separators, colons and quotes become underscores or vanish at the ends. Leading dots and square
// brackets are removed, so a cleaned name holds none of the [style] tags that MovieBaseName
// appends. Inner dots, parentheses and non-ASCII letters are kept. A name with nothing left
// becomes "Font".
INSTANTIATE_TEST_SUITE_P(
    Names, CleanNameTest,
    ::testing::Values(NameCase{"Old Style", "Old_Style"}, NameCase{"  Old   Style  ", "Old_Style"},
                      NameCase{"../../etc/passwd", "etc_passwd"}, NameCase{"A/B\\C:D", "A_B_C_D"},
                      NameCase{"Sans[bold]", "Sansbold"}, NameCase{".hidden", "hidden"},
                      NameCase{"..", "Font"}, NameCase{"", "Font"}, NameCase{"***", "Font"},
                      NameCase{"Sans___Serif", "Sans_Serif"}, NameCase{"Caf\xC3\xA9 Noir", "Caf\xC3\xA9_Noir"},
                      NameCase{"<b>\"Q\"&amp;", "b_Q_amp"}, NameCase{"Go Mono 1.0 (beta)", "Go_Mono_1.0_(beta)"},
                      // No quote survives to end a string of the generated code.
                      NameCase{"X'+alert(document.domain)+'", "X_+alert(document.domain)+"},
                      NameCase{"Tom's \"Hand\"", "Tom_s_Hand"}));

// The name is cleaned as in CleanName. The style tags come out in the fixed order regular, italic,
// bold, bolditalic, whatever order they are passed in.
TEST(MovieNameTest, StyleTagsFollowInTheLibraryOrder) {
  using namespace FontMovie;
  EXPECT_EQ(MovieBaseName("Old Style", {kRegular}), "Old_Style[regular]");
  EXPECT_EQ(MovieBaseName("Old Style", {kBoldItalic, kBold, kRegular, kItalic}),
            "Old_Style[regular][italic][bold][bolditalic]");
  EXPECT_EQ(MovieBaseName("Sans", {kBold, kItalic}), "Sans[italic][bold]");
}

TEST(CharacterSetTest, DefaultSetCoversLatinOneExtendedAAndCommonSymbols) {
  const std::vector<std::uint32_t> set = FontMovie::DefaultCharacterSet();
  // Sorted order with no duplicates is required, and the binary_search lookups below depend on it.
  EXPECT_TRUE(std::is_sorted(set.begin(), set.end()));
  EXPECT_EQ(std::adjacent_find(set.begin(), set.end()), set.end());
  auto has = [&](std::uint32_t c) { return std::binary_search(set.begin(), set.end(), c); };
  for (std::uint32_t c = 0x20; c <= 0x7E; ++c) EXPECT_TRUE(has(c)) << c;
  for (std::uint32_t c = 0xA0; c <= 0x17F; ++c) EXPECT_TRUE(has(c)) << c;
  for (std::uint32_t c : {0x20ACu, 0x2122u, 0x2013u, 0x2014u, 0x201Cu, 0x201Du, 0x2026u, 0x2022u, 0x2030u})
    EXPECT_TRUE(has(c)) << c;
  // 0x7F and 0x9F lie just outside the two printable ranges, so the set stops at their edges.
  EXPECT_FALSE(has(0x7F));
  EXPECT_FALSE(has(0x9F));
}

TEST(CharacterSetTest, RangesAreAddedSortedAndBadTextIsRefused) {
  std::vector<std::uint32_t> codes = {0x41, 0x42};
  // Hex codes and ranges are separated by commas with optional spaces. New codes are merged into
  // the existing ones in sorted order.
  EXPECT_TRUE(FontMovie::AddCharacterRanges("0391-0393, 41 ,20AC", codes));
  EXPECT_EQ(codes, (std::vector<std::uint32_t>{0x41, 0x42, 0x391, 0x392, 0x393, 0x20AC}));
  // A reversed range, a dangling dash, text that is not hex and the five-digit code 1F600 are all
  // refused. Refusal must leave the vector as it was, so nothing from a partly parsed text is
  // kept.
  for (const char* bad : {"xyz", "0393-0391", "1F600", "41-", "-41"}) {
    std::vector<std::uint32_t> kept = {0x41};
    EXPECT_FALSE(FontMovie::AddCharacterRanges(bad, kept)) << bad;
    EXPECT_EQ(kept, std::vector<std::uint32_t>{0x41}) << bad;
  }
}

// ---- library plans ---------------------------------------------------------

struct PlanCase {
  const char* text;
  // A case counts as valid when this string's first character is the terminator.
  const char* error;  // empty: valid
};

class LibraryPlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(LibraryPlanTest, MalformedPlansNameTheirLine) {
  test::TempDir dir;
  ASSERT_TRUE(test::WriteFileText(dir / "plan.txt", GetParam().text));
  std::vector<FontMovie::LibraryEntry> entries;
  wxString error;
  const bool read = FontMovie::ReadLibraryPlan(dir / "plan.txt", entries, error);
  if (*GetParam().error) {
    EXPECT_FALSE(read);
    // Errors start with the plan's file name and the line number, so a substring match pins both
    // the line and the message.
    EXPECT_TRUE(error.Contains(GetParam().error)) << error;
  } else {
    EXPECT_TRUE(read) << error;
  }
}

// Comments and blank lines alone make a valid empty plan. The last case shows that a font with no
// style file is reported at its "font" line, even though that is only known after its later lines
// are read.
INSTANTIATE_TEST_SUITE_P(
    Plans, LibraryPlanTest,
    ::testing::Values(PlanCase{"# nothing\n\n", ""},
                      PlanCase{"font = A\nregular = /a.ttf\n", ""},
                      PlanCase{"foundry = X\nfont = A\n", "plan.txt:1: \"foundry\" before"},
                      PlanCase{"font = A\nregular = /a.ttf\nweight = 3\n", "plan.txt:3: unknown key"},
                      PlanCase{"font = A\nno equals sign\n", "plan.txt:2: expected"},
                      PlanCase{"font = A\nfoundry = X\n", "plan.txt:1: a font needs"}));

// A blank line separates the entries, and each "font =" line starts a new entry.
TEST(LibraryPlanTest, EntriesKeepTheirStylesAndLicencesRelativeToThePlan) {
  test::TempDir dir;
  ASSERT_TRUE(test::WriteFileText(dir / "plan.txt",
                                  "font = Old Style\nfoundry = Type House\nlicence = lic/Old.txt\n"
                                  "italic = /f/i.ttf\nbolditalic = /f/bi.ttf\n\nfont = Plain\nregular = /f/p.otf\n"));
  std::vector<FontMovie::LibraryEntry> entries;
  wxString error;
  ASSERT_TRUE(FontMovie::ReadLibraryPlan(dir / "plan.txt", entries, error)) << error;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].fontName, "Old Style");
  EXPECT_EQ(entries[0].foundry, "Type House");
  // The licence path is joined to the plan's directory, while the font files keep the absolute
  // paths written in the plan.
  EXPECT_EQ(entries[0].licenceFile, dir / "lic/Old.txt");
  EXPECT_EQ(entries[0].files[FontMovie::kItalic], "/f/i.ttf");
  EXPECT_EQ(entries[0].files[FontMovie::kBoldItalic], "/f/bi.ttf");
  // A style the plan never names stays an empty path, and a missing foundry stays an empty string.
  EXPECT_TRUE(entries[0].files[FontMovie::kRegular].empty());
  EXPECT_EQ(entries[1].foundry, "");
  EXPECT_EQ(entries[1].files[FontMovie::kRegular], "/f/p.otf");
}

}  // namespace
