// Movies made from real fonts, read back with the tests' own SWF reader and
// compared with what FreeType and HarfBuzz say about the same fonts: the code
// table, shapes, bounds, advances, metrics and kerning; rendered glyphs;
// several styles in one movie; and fonts that are broken or unusable.
#include <gtest/gtest.h>

#include <cmath>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/image.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <random>
#include <set>

#include "fontmovie/FontMovie.h"
#include "fontmovie/FontMovieTestHelpers.h"
#include "support/TestSupport.h"
#include "support/TinyFont.h"

namespace {

using fonttest::FtFace;

// Converts a wxString to a UTF-8 std::string for the SWF reader and for gtest messages.
std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

// Makes a movie of one regular font into a temporary folder and reads it back.
struct MadeMovie {
  // Stays false until Make succeeds; fonts and names are then filled in the order their tags
  // appear in the movie.
  bool ok = false;
  wxString error;
  FontMovie::Result result;
  test::swf::Movie movie;
  std::vector<test::swf::Font3> fonts;
  std::vector<test::swf::FontName> names;
};

// Copies the request and points its output folder at the temporary folder. It returns at once when
// Make fails, leaving the parsed fields empty. Read errors are EXPECT rather than ASSERT, so a
// partly read movie is still returned for the caller's checks.
MadeMovie MakeAndRead(const test::TempDir& dir, const FontMovie::Request& request) {
  MadeMovie made;
  FontMovie::Request r = request;
  r.folder = dir.Path();
  made.ok = FontMovie::Make(r, made.result, made.error);
  if (!made.ok) return made;
  std::string error;
  EXPECT_TRUE(test::swf::ReadMovieFile(Utf8(made.result.moviePath), made.movie, error)) << error;
  for (const test::swf::Tag& tag : made.movie.tags) {
    // Tag 75 is DefineFont3 and tag 88 is DefineFontName, as in the library tests.
    if (tag.code == 75) {
      test::swf::Font3 font;
      EXPECT_TRUE(test::swf::ReadFont3(tag.body, font, error)) << error;
      made.fonts.push_back(font);
    } else if (tag.code == 88) {
      test::swf::FontName name;
      EXPECT_TRUE(test::swf::ReadFontName(tag.body, name, error)) << error;
      made.names.push_back(name);
    }
  }
  return made;
}

// A request that fills only the regular style slot, with every other field left at its default.
FontMovie::Request Regular(const wxString& file) {
  FontMovie::Request request;
  request.files[FontMovie::kRegular] = file;
  return request;
}

// ---- real fonts against FreeType and HarfBuzz ------------------------------

struct RealFont {
  const char* name;
  const char* path;
  bool cubic;        // CFF outlines, approximated
  bool hasKerning;   // the font kerns some Latin pairs
};
// Lets gtest print a parameter by its name instead of dumping its bytes.
void PrintTo(const RealFont& f, std::ostream* os) { *os << f.name; }

class RealFontMovieTest : public ::testing::TestWithParam<RealFont> {
 protected:
  void SetUp() override {
    // A missing system font fails setup with a hint about the script that installs it, instead of
    // failing every test later.
    ASSERT_TRUE(wxFileExists(GetParam().path)) << GetParam().path << " (installed by scripts/install-deps.sh)";
    made = MakeAndRead(dir, Regular(GetParam().path));
    ASSERT_TRUE(made.ok) << made.error;
    // A single regular style must give exactly one DefineFont3.
    ASSERT_EQ(made.fonts.size(), 1u);
  }
  test::TempDir dir;
  MadeMovie made;
};

TEST_P(RealFontMovieTest, HeaderAndTagsAreThoseOfAFontMovie) {
  const test::swf::Movie& m = made.movie;
  EXPECT_EQ(m.signature, 'C');
  EXPECT_GE(m.version, 8);
  // The header's length must equal the length after decompression.
  EXPECT_EQ(m.fileLength, m.decodedLength);
  EXPECT_EQ(m.frameCount, 1);
  std::vector<int> codes;
  for (const auto& tag : m.tags) codes.push_back(tag.code);
  // FileAttributes (69), then DefineFont3 (75), DefineFontName (88), ShowFrame (1) and End (0),
  // and nothing else.
  EXPECT_EQ(codes, (std::vector<int>{69, 75, 88, 1, 0}));
  // The FileAttributes body is four zero bytes, so no attribute flag is set.
  EXPECT_EQ(m.tags[0].body, std::vector<std::uint8_t>(4, 0));
}

TEST_P(RealFontMovieTest, CodeTableHoldsExactlyTheSetsCharactersTheFontHas) {
  const test::swf::Font3& f = made.fonts[0];
  FtFace ft(GetParam().path);
  EXPECT_EQ(f.id, 1);
  EXPECT_TRUE(f.HasLayout());
  EXPECT_TRUE(f.WideCodes());
  EXPECT_FALSE(f.Bold());
  EXPECT_FALSE(f.Italic());
  EXPECT_EQ(f.language, 1);
  EXPECT_EQ(f.name, ft->family_name);
  EXPECT_EQ(f.unreadBytes, 0u);
  // Codes must rise strictly, which rules out duplicates and lets the later lookups in the code
  // table use a binary search.
  EXPECT_TRUE(std::adjacent_find(f.codes.begin(), f.codes.end(),
                                 [](auto a, auto b) { return a >= b; }) == f.codes.end())
      << "codes not strictly ascending";
  std::vector<std::uint16_t> expected;
  // Expected codes are the characters of the default set that the font maps to a nonzero glyph,
  // kept in the set's order.
  for (std::uint32_t c : FontMovie::DefaultCharacterSet())
    if (FT_Get_Char_Index(ft.Get(), c)) expected.push_back(static_cast<std::uint16_t>(c));
  EXPECT_EQ(f.codes, expected);
  EXPECT_GT(f.codes.size(), 150u);
}

TEST_P(RealFontMovieTest, ShapesAreClosedFilledOnTheLeftAndBoundedLikeFreeTypesOutlines) {
  const test::swf::Font3& f = made.fonts[0];
  FtFace ft(GetParam().path);
  // Converts font units to movie units; the same factor is applied to advances, bounds and metrics
  // below.
  const double k = ft.Scale();
  // Points are rounded to the grid; approximated cubics may stray by the tolerance.
  const double slack = 1.0 + (GetParam().cubic ? FontMovie::kCubicTolerance : 0.0);
  int inked = 0;
  for (std::size_t i = 0; i < f.codes.size(); ++i) {
    const test::swf::Shape& shape = f.shapes[i];
    const std::uint16_t code = f.codes[i];
    // One fill-style bit and no line-style bits, so every edge only toggles the single fill.
    EXPECT_EQ(shape.fillBits, 1);
    EXPECT_EQ(shape.lineBits, 0);
    EXPECT_FALSE(shape.otherStyles) << code;
    for (const auto& contour : shape.contours) EXPECT_TRUE(contour.Closed()) << code;

    ASSERT_EQ(FT_Load_Glyph(ft.Get(), FT_Get_Char_Index(ft.Get(), code),
                            FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), 0);
    EXPECT_EQ(f.advances[i], std::lround(ft->glyph->metrics.horiAdvance * k)) << code;
    // A glyph with no outline, such as a space, must have an empty shape; it is left out of the
    // bounds checks and the ink count.
    if (ft->glyph->outline.n_contours <= 0) {
      EXPECT_TRUE(shape.contours.empty()) << code;
      continue;
    }
    ++inked;
    EXPECT_TRUE(shape.firstSetsFill0) << code;
    // A negative signed area means the contours wind so that the fill lies on their left.
    EXPECT_LT(fonttest::SignedArea(shape), 0) << "ink not on the left of U+" << std::hex << code;

    // FreeType's bounds of the contours that draw something: a contour of a
    // single point (a hinting anchor some fonts carry) has no ink.
    FT_Outline& all = ft->glyph->outline;
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> ends;
    // `first` holds the start index of the current contour. A contour whose end index minus its
    // start is below 1 has a single point and is skipped: a contour that starts and ends at point
    // 0 is dropped.
    for (int contour = 0, first = 0; contour < all.n_contours; first = all.contours[contour++] + 1) {
      if (all.contours[contour] - first < 1) continue;
      for (int p = first; p <= all.contours[contour]; ++p) {
        points.push_back(all.points[p]);
        tags.push_back(all.tags[p]);
      }
      ends.push_back(static_cast<short>(points.size() - 1));
    }
    // Copies the outline's flags and replaces its arrays with the filtered ones; the vectors must
    // stay alive until FT_Outline_Get_BBox has returned.
    FT_Outline inked = all;
    inked.n_points = static_cast<short>(points.size());
    inked.n_contours = static_cast<short>(ends.size());
    inked.points = points.data();
    inked.tags = tags.data();
    inked.contours = ends.data();
    FT_BBox box;
    FT_Outline_Get_BBox(&inked, &box);
    const test::swf::Rect& r = f.bounds[i];
    EXPECT_NEAR(r.xMin, box.xMin * k, slack) << code;
    EXPECT_NEAR(r.xMax, box.xMax * k, slack) << code;
    // The movie's y axis points down, so the movie's yMin is the negated FreeType yMax, and its
    // yMax the negated yMin.
    EXPECT_NEAR(r.yMin, -box.yMax * k, slack) << code;
    EXPECT_NEAR(r.yMax, -box.yMin * k, slack) << code;
    // The table agrees with the shape itself.
    double xMin, yMin, xMax, yMax;
    test::swf::ShapeBounds(shape, xMin, yMin, xMax, yMax);
    // The stored bounds must be the shape's own extent rounded outwards: floor for the minimum,
    // ceil for the maximum.
    EXPECT_EQ(r.xMin, std::floor(xMin)) << code;
    EXPECT_EQ(r.xMax, std::ceil(xMax)) << code;
    EXPECT_EQ(r.yMin, std::floor(yMin)) << code;
    EXPECT_EQ(r.yMax, std::ceil(yMax)) << code;
  }
  EXPECT_GT(inked, 100);
}

TEST_P(RealFontMovieTest, LineMetricsAreTheFontsScaledToTheMovieEm) {
  const test::swf::Font3& f = made.fonts[0];
  FtFace ft(GetParam().path);
  const double k = ft.Scale();
  // FreeType's descender is negative, so it is negated to give the movie's positive descent.
  EXPECT_EQ(f.ascent, std::lround(ft->ascender * k));
  EXPECT_EQ(f.descent, std::lround(-ft->descender * k));
  // Leading is the line height left over after ascent and descent, never below zero: height 1200,
  // ascender 900, descender -250 gives 50 font units, then times k.
  EXPECT_EQ(f.leading, std::lround(std::max(0, ft->height - ft->ascender + ft->descender) * k));
  ASSERT_EQ(made.names.size(), 1u);
  EXPECT_EQ(made.names[0].id, 1);
  EXPECT_FALSE(made.names[0].name.empty());
}

TEST_P(RealFontMovieTest, KerningEqualsWhatAShaperAppliesForTheSamePairs) {
  const test::swf::Font3& f = made.fonts[0];
  // Pairs must be sorted by left code, then by right code, with strict order so that no pair
  // appears twice.
  for (std::size_t i = 1; i < f.kerning.size(); ++i) {
    const auto& a = f.kerning[i - 1];
    const auto& b = f.kerning[i];
    EXPECT_TRUE(a.left < b.left || (a.left == b.left && a.right < b.right)) << "pairs not sorted";
  }
  std::map<std::pair<int, int>, int> movie;
  for (const auto& pair : f.kerning) {
    // A pair that moves nothing must not be stored.
    EXPECT_NE(pair.adjustment, 0);
    movie[{pair.left, pair.right}] = pair.adjustment;
  }
  // The kerning table is non-empty exactly when the case's parameter says the font kerns.
  EXPECT_EQ(!movie.empty(), GetParam().hasKerning);

  FtFace ft(GetParam().path);
  const double k = ft.Scale();
  fonttest::HbKerning shaper(GetParam().path);
  // The sample mixes letters, punctuation, digits and a few accented and non-ASCII characters; a
  // pair is skipped when the font lacks either character.
  const std::u32string sample = U"AVWYTLPFJKXaceosuvwyr.,:;-!?'\"()7410\u00C0\u00C5\u00C9\u00D6\u0141\u201C";
  int kerned = 0;
  for (char32_t left : sample) {
    for (char32_t right : sample) {
      if (!FT_Get_Char_Index(ft.Get(), left) || !FT_Get_Char_Index(ft.Get(), right)) continue;
      // The shaper's adjustment is in font units; it is scaled and rounded in the same way the
      // movie's values must be.
      const int expected = static_cast<int>(std::lround(shaper.Pair(left, right) * k));
      const auto found = movie.find({static_cast<int>(left), static_cast<int>(right)});
      const int actual = found == movie.end() ? 0 : found->second;
      EXPECT_EQ(actual, expected) << "pair U+" << std::hex << static_cast<int>(left) << " U+"
                                  << static_cast<int>(right);
      if (expected) ++kerned;
    }
  }
  // Only for kerning fonts: at least 11 sample pairs must actually be kerned, so agreement on all
  // zeros does not pass by itself.
  if (GetParam().hasKerning) EXPECT_GT(kerned, 10);
}

// Each case is named after its name field, and that name appears in the test's full name.
INSTANTIATE_TEST_SUITE_P(
    Fonts, RealFontMovieTest,
    ::testing::Values(RealFont{"DejaVuSans_TrueType_GPOS", fonttest::kDejaVuSans, false, true},
                      RealFont{"OpenSans_TrueType_2048", fonttest::kOpenSans, false, true},
                      RealFont{"Tuffy_TrueType_KernTable", fonttest::kTuffy, false, true},
                      RealFont{"Go_TrueType_NoKerning", fonttest::kGo, false, false},
                      RealFont{"NimbusSans_CFF", fonttest::kNimbusSans, true, true},
                      RealFont{"GoudyBookletter_CFF", fonttest::kGoudy, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- rendered glyphs -------------------------------------------------------

struct RenderCase {
  const char* name;
  const char* path;
};
void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.name; }

class RenderedGlyphTest : public ::testing::TestWithParam<RenderCase> {};

// Draws glyphs from the movie's shapes and with FreeType from the font, both
// unhinted at 64 pixels per em, and compares the pictures pixel by pixel.
TEST_P(RenderedGlyphTest, MovieShapesDrawLikeTheFont) {
  test::TempDir dir;
  const MadeMovie made = MakeAndRead(dir, Regular(GetParam().path));
  ASSERT_TRUE(made.ok) << made.error;
  const test::swf::Font3& f = made.fonts[0];
  FtFace ft(GetParam().path);
  const int ppem = 64;
  // 64 pixels per em for FreeType, matching the ppem / kUnitsPerEm scale that is used for the
  // movie's shapes below.
  ASSERT_EQ(FT_Set_Pixel_Sizes(ft.Get(), 0, ppem), 0);

  double totalDifference = 0, totalInk = 0, worstPixel = 0;
  for (char32_t c : std::u32string(U"AgR&@8%e\u0152\u00DF")) {
    // A binary search, which is valid only because the code table rises strictly.
    const auto at = std::lower_bound(f.codes.begin(), f.codes.end(), static_cast<std::uint16_t>(c));
    ASSERT_TRUE(at != f.codes.end() && *at == c);
    const test::swf::Shape& shape = f.shapes[static_cast<std::size_t>(at - f.codes.begin())];

    ASSERT_EQ(FT_Load_Char(ft.Get(), c, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), 0);
    ASSERT_EQ(FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL), 0);
    const FT_Bitmap& bitmap = ft->glyph->bitmap;
    // A two-pixel border around FreeType's bitmap, so ink from the movie's shape that spills just
    // past that bitmap is still counted as a difference.
    const int margin = 2;
    // The rectangle's top is the negated bitmap_top, because the raster's rows run downwards.
    const int left = ft->glyph->bitmap_left - margin, top = -ft->glyph->bitmap_top - margin;
    const int width = static_cast<int>(bitmap.width) + 2 * margin;
    const int height = static_cast<int>(bitmap.rows) + 2 * margin;
    const std::vector<double> mine =
        fonttest::Rasterise(shape, static_cast<double>(ppem) / FontMovie::kUnitsPerEm, left, top, width, height);
    double difference = 0, ink = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const int bx = x - margin, by = y - margin;
        // Pixels outside FreeType's bitmap count as no ink on FreeType's side.
        const double theirs = (bx >= 0 && by >= 0 && bx < static_cast<int>(bitmap.width) &&
                               by < static_cast<int>(bitmap.rows))
                                  ? bitmap.buffer[by * bitmap.pitch + bx] / 255.0
                                  : 0.0;
        // The per-pixel gap is in coverage from 0 to 1; the gaps are summed and divided by
        // FreeType's total ink, which gives a relative difference.
        const double d = std::fabs(theirs - mine[static_cast<std::size_t>(y) * width + x]);
        difference += d;
        ink += theirs;
        worstPixel = std::max(worstPixel, d);
      }
    }
    // Straight-edged glyphs differ by about 0.3% (sampling); curves add
    // FreeType's own flattening of curves.
    EXPECT_LT(difference / ink, 0.03) << "glyph U+" << std::hex << static_cast<int>(c);
    totalDifference += difference;
    totalInk += ink;
  }
  // The relative difference over all sample glyphs together must stay under 2%, and no single
  // pixel may differ by 0.35 or more.
  const double relative = totalDifference / totalInk;
  std::cout << GetParam().name << ": pixel difference " << relative * 100
            << "% of the ink, largest single pixel " << worstPixel * 100 << "%\n";
  // Records the figure in the test report, so the difference can be followed from run to run.
  RecordProperty("pixel_difference_percent", std::to_string(relative * 100));
  EXPECT_LT(relative, 0.02);
  EXPECT_LT(worstPixel, 0.35);
}

INSTANTIATE_TEST_SUITE_P(Fonts, RenderedGlyphTest,
                         ::testing::Values(RenderCase{"DejaVuSans_TrueType", fonttest::kDejaVuSans},
                                           RenderCase{"NimbusSans_CFF", fonttest::kNimbusSans}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- several styles --------------------------------------------------------

TEST(FontMovieStylesTest, EachStyleBecomesOneDefineFont3WithItsFlags) {
  test::TempDir dir;
  FontMovie::Request request;
  // The slots are filled out of order, yet the movie still stores the styles in a fixed order.
  request.files[FontMovie::kBoldItalic] = fonttest::kDejaVuSansBoldOblique;
  request.files[FontMovie::kRegular] = fonttest::kDejaVuSans;
  request.files[FontMovie::kBold] = fonttest::kDejaVuSansBold;
  request.files[FontMovie::kItalic] = fonttest::kDejaVuSansOblique;
  request.foundry = "Type House";
  const MadeMovie made = MakeAndRead(dir, request);
  ASSERT_TRUE(made.ok) << made.error;
  // The foundry name becomes a folder with underscores, "Type House" becoming "Type_House", and
  // the file name lists the four styles in the order regular, italic, bold, bold italic.
  EXPECT_EQ(made.result.moviePath,
            dir / "Type_House" + wxFILE_SEP_PATH + "DejaVu_Sans[regular][italic][bold][bolditalic].swf");
  EXPECT_EQ(made.result.previewPath,
            dir / "Type_House" + wxFILE_SEP_PATH + "DejaVu_Sans[regular][italic][bold][bolditalic].png");
  ASSERT_EQ(made.fonts.size(), 4u);
  std::vector<int> codes;
  for (const auto& tag : made.movie.tags) codes.push_back(tag.code);
  // Each style gets its own DefineFont3 followed by its DefineFontName.
  EXPECT_EQ(codes, (std::vector<int>{69, 75, 88, 75, 88, 75, 88, 75, 88, 1, 0}));
  const bool bold[4] = {false, true, false, true}, italic[4] = {false, false, true, true};
  // Stored in the order regular, italic, bold, bold italic; ids 1..4.
  const int order[4] = {0, 2, 1, 3};
  // The flag arrays are indexed regular, bold, italic, bold italic, and order[] maps the stored
  // position to that index: stored font 1 maps to index 2, so it must be italic and not bold.
  for (int i = 0; i < 4; ++i) {
    const test::swf::Font3& f = made.fonts[i];
    EXPECT_EQ(f.id, i + 1);
    EXPECT_EQ(f.name, "DejaVu Sans");
    EXPECT_EQ(f.Bold(), bold[order[i]]) << i;
    EXPECT_EQ(f.Italic(), italic[order[i]]) << i;
    EXPECT_EQ(made.names[i].id, i + 1);
  }
  EXPECT_EQ(made.names[0].name, "DejaVu Sans");
  // The last name is the bold oblique font's full name, not the family name.
  EXPECT_EQ(made.names[3].name, "DejaVu Sans Bold Oblique");
}

TEST(FontMovieStylesTest, FlagsFollowTheStyleAskedForNotTheFontsOwn) {
  test::TempDir dir;
  FontMovie::Request request;
  // The font itself is regular, but it fills the bold slot, so the bold flag must be set anyway.
  request.files[FontMovie::kBold] = fonttest::kDejaVuSans;  // a regular font used as bold
  request.fontName = "My Sans";
  const MadeMovie made = MakeAndRead(dir, request);
  ASSERT_TRUE(made.ok) << made.error;
  // The requested name replaces the family in both the file name and the DefineFont3 name: "My
  // Sans" gives "My_Sans[bold].swf".
  EXPECT_TRUE(made.result.moviePath.EndsWith("My_Sans[bold].swf"));
  ASSERT_EQ(made.fonts.size(), 1u);
  EXPECT_TRUE(made.fonts[0].Bold());
  EXPECT_FALSE(made.fonts[0].Italic());
  EXPECT_EQ(made.fonts[0].name, "My Sans");
}

TEST(FontMovieFilesTest, PreviewIsTheNameInBlackOnClearSizedForAListRow) {
  test::TempDir dir;
  FontMovie::Request request = Regular(fonttest::kDejaVuSans);
  request.licenceText = "Free to use.\nReally.";
  const MadeMovie made = MakeAndRead(dir, request);
  ASSERT_TRUE(made.ok) << made.error;
  EXPECT_EQ(made.result.licencePath, dir / "DejaVu_Sans[regular].licence.txt");
  // The licence text is written out unchanged, line breaks included.
  EXPECT_EQ(test::ReadFileText(made.result.licencePath), "Free to use.\nReally.");
  ASSERT_EQ(made.names.size(), 1u);
  EXPECT_NE(made.names[0].copyright.find("Bitstream"), std::string::npos);
  EXPECT_NE(made.names[0].copyright.find("Free to use.\nReally."), std::string::npos);

  wxImage::AddHandler(new wxPNGHandler);
  wxImage image;
  ASSERT_TRUE(image.LoadFile(made.result.previewPath, wxBITMAP_TYPE_PNG));
  ASSERT_TRUE(image.HasAlpha());
  // The picture must be 20 to 32 pixels high and wider than 80 but no wider than 360, which fits
  // one row of the font list.
  EXPECT_GE(image.GetHeight(), 20);
  EXPECT_LE(image.GetHeight(), 32);
  EXPECT_GT(image.GetWidth(), 80);
  EXPECT_LE(image.GetWidth(), 360);
  int clear = 0, solid = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      const int alpha = image.GetAlpha(x, y);
      if (alpha == 0) ++clear;
      if (alpha == 255) ++solid;
      // Any pixel that is not fully clear must be pure black, so only alpha carries the lettering.
      if (alpha) {
        EXPECT_EQ(image.GetRed(x, y), 0);
        EXPECT_EQ(image.GetGreen(x, y), 0);
        EXPECT_EQ(image.GetBlue(x, y), 0);
      }
    }
  // More clear pixels than solid ones, and more than 50 solid, so the name is actually drawn but
  // does not fill the picture.
  EXPECT_GT(clear, solid);
  EXPECT_GT(solid, 50);
}

// ---- pictures for screens with two pixels per point ----------------------

// Mean squared step of the alpha channel between neighbours: edges drawn at
// a resolution of their own are steeper than the same edges scaled up.
double EdgeEnergy(const wxImage& image) {
  // Each pixel that has a right and a lower neighbour adds both squared alpha steps, and the sum
  // is divided by all pixels. A 2x2 picture with alpha 0 and 255 in its top row and the same in
  // its bottom row gives 255² / 4 = 16256.25.
  double sum = 0;
  for (int y = 0; y + 1 < image.GetHeight(); ++y)
    for (int x = 0; x + 1 < image.GetWidth(); ++x) {
      const double here = image.GetAlpha(x, y);
      sum += std::pow(image.GetAlpha(x + 1, y) - here, 2) + std::pow(image.GetAlpha(x, y + 1) - here, 2);
    }
  return sum / (image.GetWidth() * image.GetHeight());
}

TEST(FontMoviePicturesTest, PreviewAndLogoAt2xAreTwiceTheSizeAndDrawnSharp) {
  test::TempDir dir;
  FontMovie::Request request;
  request.files[FontMovie::kRegular] = fonttest::kDejaVuSans;
  request.folder = dir.Path();
  FontMovie::Result result;
  wxString error;
  ASSERT_TRUE(FontMovie::Make(request, result, error)) << error;
  // The scaled picture's name puts @2x before the extension.
  const wxString scaled = dir / "DejaVu_Sans[regular]@2x.png";
  EXPECT_EQ(result.scaledPreviewPaths, wxArrayString(1, &scaled));
  wxArrayString logos;
  ASSERT_TRUE(FontMovie::WriteFoundryLogos(fonttest::kDejaVuSans, "Type House",
                                           dir / "foundry.png", logos, error)) << error;
  // One logo at the plain size and one at twice the size.
  EXPECT_EQ(logos.size(), 2u);

  // The PNG handler is added only when no handler for PNG is registered yet.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  for (const wxString& picture : {result.previewPath, dir / "foundry.png"}) {
    wxImage one, two;
    ASSERT_TRUE(one.LoadFile(picture, wxBITMAP_TYPE_PNG)) << picture;
    ASSERT_TRUE(two.LoadFile(FontMovie::ScaledPictureName(picture, 2), wxBITMAP_TYPE_PNG)) << picture;
    // Twice the width and twice the height of the plain picture.
    EXPECT_EQ(two.GetSize(), one.GetSize() * 2) << picture;
    // Bilinear scaling of the plain picture is the baseline: the 2x picture must have at least 30%
    // more edge energy, which shows it was drawn at its own resolution.
    const wxImage upscaled = one.Scale(one.GetWidth() * 2, one.GetHeight() * 2, wxIMAGE_QUALITY_BILINEAR);
    EXPECT_GT(EdgeEnergy(two), 1.3 * EdgeEnergy(upscaled)) << picture;
  }
}

// ---- broken and unusable fonts ---------------------------------------------

enum class Outcome { Refused, Movie };

struct BadFontCase {
  // The name is printed by PrintTo below and is also used as the instantiated test's name.
  const char* name;
  std::function<bool(const wxString& path)> write;  // writes the font file
  Outcome outcome;
  const char* message;  // part of the error or of a warning
};
void PrintTo(const BadFontCase& c, std::ostream* os) { *os << c.name; }

// True only when the file opened, every byte was written and the close succeeded; an empty vector
// gives a file of zero length.
bool WriteBytes(const wxString& path, const std::vector<std::uint8_t>& bytes) {
  wxFFile file(path, "wb");
  return file.IsOpened() && file.Write(bytes.data(), bytes.size()) == bytes.size() && file.Close();
}

// Reads the whole file in binary; a file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> ReadBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A font of 20 MB: 50,000 detailed glyphs for CJK characters and box
// glyphs for the Latin letters.
test::TinyFontDesign TwentyMegabyteFont() {
  std::vector<std::uint32_t> latin;
  for (char c = 'A'; c <= 'Z'; ++c) latin.push_back(static_cast<std::uint32_t>(c));
  test::TinyFontDesign design = test::BoxFont(latin);
  std::vector<test::TinyPoint> ring;
  // 80 points on a circle of radius 300 around (400, 350), alternating on-curve and off-curve. The
  // angle falls as i rises, so the ring runs clockwise in the font's y-up units.
  for (int i = 0; i < 80; ++i) {
    const double a = -i * 2 * M_PI / 80;
    ring.push_back({static_cast<int>(400 + 300 * std::cos(a)), static_cast<int>(350 + 300 * std::sin(a)), i % 2 == 0});
  }
  // The CJK glyphs follow the box font's glyphs, so the character 0x4E00 + i maps to glyph first +
  // i.
  const int first = static_cast<int>(design.glyphs.size());
  for (int i = 0; i < 50000; ++i) {
    design.glyphs.push_back(test::TinyGlyph{{ring}, 1000});
    design.cmap[0x4E00 + static_cast<std::uint32_t>(i)] = first + i;
  }
  return design;
}

class BadFontTest : public ::testing::TestWithParam<BadFontCase> {};

TEST_P(BadFontTest, ClearErrorOrAMovieOfWhatExistsNeverACrash) {
  test::TempDir dir;
  const wxString font = dir / "input.font";
  // The missing-file writer writes nothing and returns true, so the path stays absent.
  ASSERT_TRUE(GetParam().write(font));
  FontMovie::Request request = Regular(font);
  // Output goes to a subfolder, so leftovers from a refused font can be looked for in that
  // subfolder alone.
  request.folder = dir / "out";
  FontMovie::Result result;
  wxString error;
  const bool made = FontMovie::Make(request, result, error);
  if (GetParam().outcome == Outcome::Refused) {
    EXPECT_FALSE(made);
    // The error must begin with the font's path and ": ", naming the file the user chose.
    EXPECT_TRUE(error.StartsWith(font + ": ")) << error;
    EXPECT_TRUE(error.Contains(GetParam().message)) << error;
    // Nothing half-made is left behind.
    EXPECT_TRUE(test::ListTree(dir / "out").empty());
    return;
  }
  ASSERT_TRUE(made) << error;
  wxString warnings = wxJoin(result.warnings, '\n');
  EXPECT_TRUE(warnings.Contains(GetParam().message)) << warnings;
  test::swf::Movie movie;
  std::string readError;
  ASSERT_TRUE(test::swf::ReadMovieFile(Utf8(result.moviePath), movie, readError)) << readError;
  // The second tag is the DefineFont3, following the tag order checked for real fonts.
  ASSERT_GE(movie.tags.size(), 2u);
  test::swf::Font3 f;
  ASSERT_TRUE(test::swf::ReadFont3(movie.tags[1].body, f, readError)) << readError;
  const std::vector<std::uint32_t> set = FontMovie::DefaultCharacterSet();
  // binary_search relies on the default character set being sorted; every code in the movie must
  // come from that set.
  for (std::uint16_t code : f.codes) EXPECT_TRUE(std::binary_search(set.begin(), set.end(), code));
  for (const auto& shape : f.shapes)
    for (const auto& contour : shape.contours) EXPECT_TRUE(contour.Closed());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, BadFontTest,
    ::testing::Values(
        BadFontCase{"RandomBytes",
                    [](const wxString& p) {
                      // A fixed seed, so the same 50,000 bytes are written on every run.
                      std::mt19937 random(7);
                      std::vector<std::uint8_t> bytes(50000);
                      for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
                      return WriteBytes(p, bytes);
                    },
                    Outcome::Refused, "not a font file or it is damaged"},
        BadFontCase{"EmptyFile", [](const wxString& p) { return WriteBytes(p, {}); }, Outcome::Refused,
                    "not a font file"},
        BadFontCase{"MissingFile", [](const wxString&) { return true; }, Outcome::Refused,
                    "does not exist"},
        BadFontCase{"TruncatedTrueType",
                    [](const wxString& p) {
                      std::vector<std::uint8_t> bytes = ReadBytes(fonttest::kDejaVuSans);
                      // Real TrueType data cut off after 4000 bytes.
                      bytes.resize(4000);
                      return WriteBytes(p, bytes);
                    },
                    Outcome::Refused, "not a font file or it is damaged"},
        BadFontCase{"BitmapOnlyFont",
                    [](const wxString& p) { return test::WriteFileText(p, test::BitmapOnlyBdf()); },
                    Outcome::Refused, "bitmap-only"},
        BadFontCase{"NoCharacterOfTheSet",
                    [](const wxString& p) {
                      // Only Greek and Hebrew letters, none of which are in the default set.
                      return test::WriteTrueType(p, test::BoxFont({0x3B1, 0x3B2, 0x3B3, 0x5D0}));
                    },
                    Outcome::Refused, "none of the characters"},
        BadFontCase{"OnlyBlankCharacters",
                    [](const wxString& p) { return test::WriteTrueType(p, test::BoxFont({' '})); },
                    Outcome::Refused, "none of its characters"},
        BadFontCase{"DigitsWithoutLatinLetters",
                    [](const wxString& p) {
                      return test::WriteTrueType(p, test::BoxFont({' ', '0', '1', '2', 0x3B1}));
                    },
                    Outcome::Movie, "Latin letters among them"},
        // Its character map puts ornaments on many Latin codes; the rest is missing.
        BadFontCase{"DingbatsFont",
                    [](const wxString& p) { return wxCopyFile(fonttest::kDingbats, p); },
                    Outcome::Movie, "are not in the font"},
        BadFontCase{"TwentyMegabytes",
                    [](const wxString& p) {
                      const std::vector<std::uint8_t> bytes = test::BuildTrueType(TwentyMegabyteFont());
                      // The case writes nothing and fails if the built font is under 20,000,000
                      // bytes, so it cannot pass with a smaller font.
                      return bytes.size() >= 20u * 1000 * 1000 && WriteBytes(p, bytes);
                    },
                    Outcome::Movie, "are not in the font"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FontMovieLimitsTest, HugeGlyphsAreSplitAndOversizedValuesClampedWithAWarning) {
  // 16 units per em: one font unit is 1280 movie units, so this glyph is
  // far wider than a 17-bit edge and its advance far beyond 16 bits.
  test::TinyFontDesign design;
  // The movie em of 20480 units divided by 16 units per em gives 1280 movie units per font unit.
  design.unitsPerEm = 16;
  design.ascender = 12;
  design.descender = -4;
  design.glyphs.push_back(test::TinyGlyph{});
  test::TinyGlyph big;
  big.advance = 2000;
  big.contours = {{{-1000, -300, true}, {-1000, 900, true}, {0, 1400, false}, {1000, 900, true}, {1000, -300, true}}};
  design.glyphs.push_back(big);
  design.cmap['A'] = 1;
  test::TempDir dir;
  ASSERT_TRUE(test::WriteTrueType(dir / "big.ttf", design));

  FontMovie::Face face;
  wxArrayString warnings;
  wxString error;
  ASSERT_TRUE(FontMovie::LoadFace(dir / "big.ttf", FontMovie::DefaultCharacterSet(), face, warnings, error)) << error;
  ASSERT_EQ(face.glyphs.size(), 1u);
  // The advance of 2000 × 1280 = 2,560,000 is clamped to 32767, the largest signed 16-bit value.
  EXPECT_EQ(face.glyphs[0].advance, 32767);
  EXPECT_TRUE(wxJoin(warnings, '\n').Contains("clamped")) << wxJoin(warnings, '\n');

  test::swf::Shape shape;
  std::string readError;
  ASSERT_TRUE(test::swf::ReadShape(face.glyphs[0].shape, 0, shape, readError)) << readError;
  ASSERT_EQ(shape.contours.size(), 1u);
  EXPECT_TRUE(shape.contours[0].Closed());
  double xMin, yMin, xMax, yMax;
  test::swf::ShapeBounds(shape, xMin, yMin, xMax, yMax);
  EXPECT_NEAR(xMin, -1000 * 1280, 2);
  EXPECT_NEAR(xMax, 1000 * 1280, 2);
  EXPECT_NEAR(yMax, 300 * 1280, 2);
  EXPECT_NEAR(yMin, -1150 * 1280, 2);  // the curve's top, half way to its control point
  // The stored bounds keep the full values: -1000 × 1280 = -1,280,000 and -1150 × 1280 =
  // -1,472,000, with y negated.
  EXPECT_EQ(face.glyphs[0].bounds.xMin, -1280000);
  EXPECT_EQ(face.glyphs[0].bounds.yMin, -1472000);
}

TEST(FontMovieLimitsTest, OverlappingContoursAreNamedInAWarning) {
  test::TinyFontDesign design = test::BoxFont({'A', 'B', 'O'});
  // Glyph i + 1 of the box font draws the i-th character, so glyph 1 is A and glyph 3 is O.
  design.glyphs[1].contours.push_back(test::TinyBox(300, 300, 650, 900));  // crosses A's box
  design.glyphs[3].contours = {test::TinyBox(100, 0, 600, 700), test::TinyBox(300, 200, 400, 500)};
  // Reversing the inner box makes it wind the other way, so it cuts a hole instead of overlapping.
  std::reverse(design.glyphs[3].contours[1].begin(), design.glyphs[3].contours[1].end());  // a hole
  test::TempDir dir;
  ASSERT_TRUE(test::WriteTrueType(dir / "overlap.ttf", design));
  FontMovie::Face face;
  wxArrayString warnings;
  wxString error;
  ASSERT_TRUE(FontMovie::LoadFace(dir / "overlap.ttf", FontMovie::DefaultCharacterSet(), face, warnings, error)) << error;
  const wxString text = wxJoin(warnings, '\n');
  EXPECT_TRUE(text.Contains("contours overlap in U+0041 (")) << text;  // not B, not the O with its hole
}

TEST(FontMovieLimitsTest, KerningTableOfATinyFontIsCarriedOverPairByPair) {
  test::TinyFontDesign design = test::BoxFont({'A', 'V', 'T', 'o'});
  // Glyphs: 1 A, 2 V, 3 T, 4 o.
  design.kerning = {{1, 2, -80}, {2, 1, -75}, {3, 4, -120}, {4, 3, 0}};
  test::TempDir dir;
  ASSERT_TRUE(test::WriteTrueType(dir / "kern.ttf", design));
  FontMovie::Face face;
  wxArrayString warnings;
  wxString error;
  ASSERT_TRUE(FontMovie::LoadFace(dir / "kern.ttf", FontMovie::DefaultCharacterSet(), face, warnings, error)) << error;
  ASSERT_EQ(face.kerning.size(), 3u);
  EXPECT_EQ(face.kerning[0].left, 'A');
  EXPECT_EQ(face.kerning[0].right, 'V');
  EXPECT_EQ(face.kerning[0].adjustment, -1638);  // -80 * 20.48 = -1638.4
  EXPECT_EQ(face.kerning[1].left, 'T');
  EXPECT_EQ(face.kerning[1].adjustment, -2458);  // -120 * 20.48 = -2457.6
  EXPECT_EQ(face.kerning[2].left, 'V');
  // -75 × 20.48 = -1536 exactly, so no rounding is involved here.
  EXPECT_EQ(face.kerning[2].adjustment, -1536);
}

}  // namespace
