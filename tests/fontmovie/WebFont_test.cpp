// Web fonts made from font movies, judged from outside: the tests' own SWF
// reader and writer, FreeType (opening the fonts, rasterising glyphs),
// HarfBuzz (shaping with the kerning) and the OpenType sanitizer that
// browsers use (ots-sanitize).
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include <hb.h>
#include <wx/dir.h>
#include <wx/filefn.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include "fontmovie/FontMovieTestHelpers.h"
#include "fontmovie/WebFont.h"
#include "support/SwfTestReader.h"
#include "support/SwfTestWriter.h"
#include "support/TestSupport.h"

namespace {

// Gives the UTF-8 bytes of a wx string as a std::string, for file paths passed to std streams and
// the shell, and for SCOPED_TRACE labels.
std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

// Every movie of the shipped library, built into the stage folder.
std::vector<wxString> ShippedMovies() {
  // GetAllFiles descends into subfolders, so movies nested under Fonts are found too. A missing
  // folder leaves the list empty, and the first test then fails with its hint about the stage
  // folder.
  wxArrayString files;
  const wxString folder = wxString(LETTERLOOM_STAGE_DIR) + "/Fonts";
  if (wxDirExists(folder)) wxDir::GetAllFiles(folder, &files, "*.swf");
  std::vector<wxString> movies(files.begin(), files.end());
  // The sort fixes the order across runs, so ShippedMovie always picks the same file when several
  // names share a prefix.
  std::sort(movies.begin(), movies.end());
  return movies;
}

// Returns the first movie in sorted order whose file name (the part after the last '/') starts
// with `prefix`, or an empty string when none does. Callers end their prefixes with '[', so
// "DejaVu_Sans[" cannot match a longer family name that merely begins the same way.
wxString ShippedMovie(const wxString& prefix) {
  for (const wxString& movie : ShippedMovies())
    if (movie.AfterLast('/').StartsWith(prefix)) return movie;
  return wxString();
}

// The movie at `path` converted, its warnings aside.
::testing::AssertionResult Converts(const wxString& path, std::vector<FontMovie::WebFont>& fonts) {
  // Warnings are collected but dropped here; only the error text reaches the failure message, so
  // ASSERT_TRUE(Converts(...)) shows why a conversion was refused.
  wxArrayString warnings;
  wxString error;
  if (!FontMovie::ConvertMovie(path, fonts, warnings, error))
    return ::testing::AssertionFailure() << error;
  return ::testing::AssertionSuccess();
}

// The shipped movie whose name starts with `prefix`, found and converted.
::testing::AssertionResult ConvertShippedMovie(const wxString& prefix, wxString& path,
                                               std::vector<FontMovie::WebFont>& fonts) {
  path = ShippedMovie(prefix);
  if (path.empty()) return ::testing::AssertionFailure() << "no shipped movie " << prefix;
  return Converts(path, fonts);
}

// A DefineFont2 or DefineFont3 record read by the tests' own reader.
struct Record : test::swf::Font3 {
  // Record units per em, used to turn record coordinates into pixels (ppem / em). ReadRecords sets
  // it from the tag code, so the default matters only for a Record built by hand.
  double em = 1024;  // 20480 for DefineFont3
};

// Keeps the font records in file order, so records[r] lines up with fonts[r]; callers assert that
// the two counts agree. Parse failures are EXPECTs, not ASSERTs, so a record that failed to parse
// is still pushed and the comparisons that follow report on it.
std::vector<Record> ReadRecords(const std::vector<std::uint8_t>& file) {
  test::swf::Movie movie;
  std::string error;
  EXPECT_TRUE(test::swf::ReadMovie(file, movie, error)) << error;
  std::vector<Record> records;
  for (const test::swf::Tag& tag : movie.tags) {
    // 75 is DefineFont3 and 48 is DefineFont2; every other tag is skipped.
    if (tag.code != 75 && tag.code != 48) continue;
    Record record;
    EXPECT_TRUE(test::swf::ReadFont3(tag.body, record, error)) << error;
    record.em = tag.code == 75 ? 20480 : 1024;
    records.push_back(record);
  }
  return records;
}

// Reads the whole file as bytes; a file that cannot be opened yields an empty vector, which
// ReadMovie then rejects.
std::vector<std::uint8_t> ReadFile(const wxString& path) {
  std::ifstream in(Utf8(path), std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes the bytes into the temporary folder and returns the path, ready for ConvertMovie.
wxString WriteFile(const test::TempDir& dir, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const wxString path = dir.Path() + "/" + name;
  test::PutBytes(path, std::string(bytes.begin(), bytes.end()));
  return path;
}

// A TrueType font opened from memory by FreeType.
class MemoryFace {
 public:
  // FreeType reads the font straight from `bytes`, so the vector must outlive this object; the
  // tests keep the WebFont alive for the whole scope of each face. Failures leave Get() null,
  // which callers ASSERT against.
  explicit MemoryFace(const std::vector<std::uint8_t>& bytes) {
    if (FT_Init_FreeType(&m_library)) return;
    if (FT_New_Memory_Face(m_library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &m_face))
      m_face = nullptr;
  }
  ~MemoryFace() {
    if (m_face) FT_Done_Face(m_face);
    if (m_library) FT_Done_FreeType(m_library);
  }
  MemoryFace(const MemoryFace&) = delete;
  MemoryFace& operator=(const MemoryFace&) = delete;
  FT_Face Get() const { return m_face; }
  FT_Face operator->() const { return m_face; }
  // Returns the first name record with the given id, decoded as UTF-16BE, the encoding of Windows
  // and Unicode platform names. It returns an empty string when no record has that id.
  wxString Name(FT_UShort id) const {
    for (FT_UInt i = 0; i < FT_Get_Sfnt_Name_Count(m_face); ++i) {
      FT_SfntName name;
      if (FT_Get_Sfnt_Name(m_face, i, &name) || name.name_id != id) continue;
      return wxString(reinterpret_cast<const char*>(name.string), wxMBConvUTF16BE(), name.string_len);
    }
    return wxString();
  }

 private:
  FT_Library m_library = nullptr;
  FT_Face m_face = nullptr;
};

// The sanitizer that Chromium and Firefox run on web fonts, on a file.
bool Sanitizes(const test::TempDir& dir, const std::vector<std::uint8_t>& bytes,
               const std::string& name, std::string& output) {
  // Each call writes the font under `name` in the temporary folder, so a later call with the same
  // name overwrites it. The path is single-quoted for the shell.
  const std::string path = Utf8(dir.Path()) + "/" + name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  const std::string log = path + ".log";
  // Standard output and errors both go to the log, so `output` holds the sanitizer's complaints
  // for the failure message. Success means only that the exit status is 0.
  const int status = std::system(("ots-sanitize '" + path + "' > '" + log + "' 2>&1").c_str());
  std::ifstream in(log);
  output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return status == 0;
}

// Pen positions of `text` shaped by HarfBuzz with its default features
// (kerning on), in font units.
std::vector<int> ShapedPositions(const std::vector<std::uint8_t>& font, const std::u32string& text) {
  // The blob refers to the vector's bytes without copying them (read-only mode), so `font` must
  // stay alive until the objects are destroyed at the end, in reverse order of creation.
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(font.data()),
                                   static_cast<unsigned>(font.size()), HB_MEMORY_MODE_READONLY,
                                   nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_font_t* hbFont = hb_font_create(face);
  const int upem = static_cast<int>(hb_face_get_upem(face));
  // Scaling to the font's own units per em makes every returned advance and offset come out in
  // font units, comparable with MoviePositions.
  hb_font_set_scale(hbFont, upem, upem);
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(text.data()),
                      static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
  hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
  // Fixing direction, script and language keeps HarfBuzz from guessing them from the text, so
  // every run applies the same Latin features.
  hb_buffer_set_script(buffer, HB_SCRIPT_LATIN);
  hb_buffer_set_language(buffer, hb_language_from_string("en", -1));
  hb_shape(hbFont, buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
  std::vector<int> pens;
  int pen = 0;
  // Each entry is the pen plus that glyph's x offset, then the pen moves by its advance. The last
  // entry is the total width, so there is one more entry than glyphs: "AV" shaped into two glyphs
  // gives three values.
  for (unsigned i = 0; i < count; ++i) {
    pens.push_back(pen + positions[i].x_offset);
    pen += positions[i].x_advance;
  }
  pens.push_back(pen);
  hb_buffer_destroy(buffer);
  hb_font_destroy(hbFont);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return pens;
}

// The same pen positions worked out from the movie record: advances plus
// the kerning of each pair, scaled to the web font's em as it rounds them.
std::vector<int> MoviePositions(const Record& record, const std::u32string& text,
                                double scale, int& kernedPairs) {
  // Maps each character code to its index in the record's parallel arrays; emplace keeps the first
  // index if a code appears twice. at() throws for a character of `text` that the record lacks, so
  // the test text must only use covered characters.
  std::map<std::uint16_t, std::size_t> glyphOf;
  for (std::size_t i = 0; i < record.codes.size(); ++i) glyphOf.emplace(record.codes[i], i);
  std::map<std::pair<int, int>, int> kerning;
  for (const auto& pair : record.kerning) kerning.emplace(std::make_pair(pair.left, pair.right), pair.adjustment);
  std::vector<int> pens;
  int pen = 0;
  kernedPairs = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    pens.push_back(pen);
    // Advance and kerning are scaled and rounded separately, as the web font stores each value
    // rounded. With scale 0.1, an advance of 13660 becomes 1366 and a kerning of -764 becomes -76,
    // not the -76.4 that a single rounding of their sum would use.
    pen += static_cast<int>(std::lround(record.advances[glyphOf.at(static_cast<std::uint16_t>(text[i]))] * scale));
    if (i + 1 < text.size()) {
      const auto found = kerning.find({static_cast<int>(text[i]), static_cast<int>(text[i + 1])});
      if (found != kerning.end()) {
        pen += static_cast<int>(std::lround(found->second * scale));
        // Counts the pairs that met a kerning entry, so tests can check that the text actually
        // exercises kerning.
        ++kernedPairs;
      }
    }
  }
  pens.push_back(pen);
  return pens;
}

// Whether the sIFR kit fills a glyph by the winding number: when its
// contours turn both ways, or turn one way without nesting.
bool KitFillsNonZero(const test::swf::Shape& shape) {
  // Twice the signed area of each contour, worked out over its on-curve and control points alike;
  // only its sign is used, to tell which way the contour turns. The box likewise spans control
  // points.
  struct Box { double x0, y0, x1, y1; };
  std::vector<Box> boxes;
  bool positive = false, negative = false;
  for (const test::swf::Contour& c : shape.contours) {
    double area = 0, x = static_cast<double>(c.startX), y = static_cast<double>(c.startY);
    Box box{x, y, x, y};
    auto to = [&](double nx, double ny) {
      area += x * ny - nx * y;
      x = nx;
      y = ny;
      box = {std::min(box.x0, nx), std::min(box.y0, ny), std::max(box.x1, nx), std::max(box.y1, ny)};
    };
    for (const test::swf::Edge& e : c.edges) {
      if (e.curve) to(static_cast<double>(e.cx), static_cast<double>(e.cy));
      to(static_cast<double>(e.x), static_cast<double>(e.y));
    }
    positive = positive || area > 0;
    negative = negative || area < 0;
    boxes.push_back(box);
  }
  // Contours that turn both ways mean winding fill. Otherwise any box lying inside another
  // (identical boxes included) counts as nesting and selects even-odd. A shape without contours,
  // or with a single one, ends up with winding fill. In the one-way test, the ring's inner square
  // lies in the outer one, giving even-odd and a hole. The two overlapping boxes of 'X' nest in
  // neither direction, giving winding fill, so their overlap is inked once.
  if (positive && negative) return true;
  for (std::size_t a = 0; a < boxes.size(); ++a)
    for (std::size_t b = 0; b < boxes.size(); ++b)
      if (a != b && boxes[b].x0 >= boxes[a].x0 && boxes[b].y0 >= boxes[a].y0 &&
          boxes[b].x1 <= boxes[a].x1 && boxes[b].y1 <= boxes[a].y1)
        return false;
  return true;
}

// Coverage of a glyph of the web font rasterised by FreeType at `ppem`
// pixels per em, without hinting, on the grid of Rasterise.
std::vector<double> FreeTypeCoverage(FT_Face face, FT_UInt glyph, int ppem, int left, int top,
                                     int width, int height) {
  // A glyph that fails to load yields an all-blank picture, which InkAgreement then scores against
  // the movie's ink.
  std::vector<double> coverage(static_cast<std::size_t>(width) * height, 0.0);
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem));
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) return coverage;
  FT_Outline& outline = face->glyph->outline;
  std::vector<unsigned char> pixels(coverage.size(), 0);
  // The bitmap is drawn into the caller's buffer, not allocated by FreeType. A positive pitch
  // equal to the width puts row 0 at the top, so indices match Rasterise's row-major grid, and
  // gray mode gives anti-aliased coverage from 0 to 255.
  FT_Bitmap bitmap{};
  bitmap.width = static_cast<unsigned>(width);
  bitmap.rows = static_cast<unsigned>(height);
  bitmap.pitch = width;
  bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
  bitmap.num_grays = 256;
  bitmap.buffer = pixels.data();
  // The bitmap's bottom row is y-up 0..1 after the move; our top row lies
  // at y-down `top`.
  FT_Outline_Translate(&outline, -left * 64, (top + height) * 64);
  // Outline coordinates are 26.6 fixed point, hence the factors of 64. Example: with top = -10 and
  // height = 20 the outline rises by 10 pixels, so a y-down point at -10 lands at y-up 20, the
  // bitmap's top edge. Pixel row 0 then covers y-down -10..-9, as it does in Rasterise.
  FT_Outline_Get_Bitmap(face->glyph->library, &outline, &bitmap);
  for (std::size_t i = 0; i < pixels.size(); ++i) coverage[i] = pixels[i] / 255.0;
  return coverage;
}

// Of the pixels with ink in either picture, the share whose coverage
// differs by at most a quarter.
double InkAgreement(const std::vector<double>& a, const std::vector<double>& b, int& inked) {
  int agree = 0;
  inked = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // A pixel counts as inked when either picture reaches one gray level (1/255); pixels blank in
    // both are ignored, so the score is not diluted by empty margins.
    if (a[i] < 1.0 / 255 && b[i] < 1.0 / 255) continue;
    ++inked;
    if (std::fabs(a[i] - b[i]) <= 0.25) ++agree;
  }
  // With no ink at all the result is 1, so an empty comparison never fails. Example: 200 inked
  // pixels of which 199 agree give 0.995, just meeting the threshold used by ExpectOutlinesMatch.
  return inked ? static_cast<double>(agree) / inked : 1.0;
}

// Every glyph of every style record: the movie's shape as the kit fills it
// against the web font's glyph as FreeType fills it, at 64 pixels per em.
void ExpectOutlinesMatch(const std::vector<std::uint8_t>& movieFile, const std::vector<FontMovie::WebFont>& fonts) {
  const std::vector<Record> records = ReadRecords(movieFile);
  ASSERT_EQ(records.size(), fonts.size());
  const int ppem = 64;
  for (std::size_t r = 0; r < records.size(); ++r) {
    const Record& record = records[r];
    MemoryFace face(fonts[r].trueType);
    ASSERT_NE(face.Get(), nullptr);
    // Pixels per record unit: 64 / 1024 = 0.0625 for DefineFont2, and 64 / 20480 = 0.003125 for
    // DefineFont3.
    const double scale = ppem / record.em;
    int drawn = 0, worst = 0;
    double lowest = 1;
    for (std::size_t i = 0; i < record.shapes.size(); ++i) {
      const test::swf::Shape& shape = record.shapes[i];
      // Glyphs without contours, such as a space, have nothing to compare and are not counted as
      // drawn.
      if (shape.contours.empty()) continue;
      double xMin, yMin, xMax, yMax;
      test::swf::ShapeBounds(shape, xMin, yMin, xMax, yMax);
      // The grid is the scaled bounds widened by a margin, so anti-aliased edges from both
      // renderers fall inside it. Example: x from 0 to 1000 in a 1024 em gives left = -2 and width
      // = ceil(62.5) + 2 + 3 = 68.
      const int left = static_cast<int>(std::floor(xMin * scale)) - 2;
      const int top = static_cast<int>(std::floor(yMin * scale)) - 2;
      const int width = static_cast<int>(std::ceil(xMax * scale)) - left + 3;
      const int height = static_cast<int>(std::ceil(yMax * scale)) - top + 3;
      // The movie side is filled by the rule KitFillsNonZero picks, so the test judges the font
      // against the kit's rendering rather than one fixed fill rule.
      const auto movie = fonttest::Rasterise(shape, scale, left, top, width, height, KitFillsNonZero(shape));
      // Glyph i of the record is glyph i + 1 of the web font; the first test checks this mapping
      // through the character map.
      const auto font = FreeTypeCoverage(face.Get(), static_cast<FT_UInt>(i + 1), ppem, left, top, width, height);
      int inked = 0;
      const double agreement = InkAgreement(movie, font, inked);
      EXPECT_GE(agreement, 0.995) << fonts[r].family << " " << fonts[r].styleName << " U+" << std::hex
                                  << record.codes[i] << std::dec << ": " << inked << " ink pixels";
      // Keeps the weakest glyph of the record and its code for the summary line printed below.
      if (agreement < lowest) {
        lowest = agreement;
        worst = record.codes[i];
      }
      ++drawn;
    }
    std::cout << "[          ] " << fonts[r].family << " " << fonts[r].styleName << ": " << drawn
              << " glyphs, lowest ink agreement " << lowest * 100 << "%";
    if (lowest < 1) std::cout << " (U+" << std::hex << worst << std::dec << ")";
    std::cout << "\n";
    // Keeps a record whose shapes are all empty from passing without any comparison.
    EXPECT_GT(drawn, 0);
  }
}

TEST(WebFont, EveryShippedMovieConvertsIntoFontsThatFreeTypeOpensAndTheSanitizerAccepts) {
  const std::vector<wxString> movies = ShippedMovies();
  // The shipped library has to be built into the stage folder first; fewer than ten movies fails
  // here with that hint.
  ASSERT_GE(movies.size(), 10u) << "the shipped library is built into " LETTERLOOM_STAGE_DIR "/Fonts";
  test::TempDir dir;
  for (const wxString& path : movies) {
    SCOPED_TRACE(Utf8(path.AfterLast('/')));
    std::vector<FontMovie::WebFont> fonts;
    wxArrayString warnings;
    wxString error;
    ASSERT_TRUE(FontMovie::ConvertMovie(path, fonts, warnings, error)) << error;
    EXPECT_TRUE(warnings.empty()) << warnings[0];
    const std::vector<Record> records = ReadRecords(ReadFile(path));
    ASSERT_EQ(fonts.size(), records.size());
    for (std::size_t r = 0; r < records.size(); ++r) {
      const Record& record = records[r];
      const FontMovie::WebFont& font = fonts[r];
      SCOPED_TRACE(Utf8(font.styleName));
      // Style flags, metrics and advances are compared with the record. The web font's em is 2048
      // against the record's 20480, so each record value is divided by 10 and rounded: an ascent
      // of 19008 must give 1901.
      EXPECT_EQ(font.bold, record.Bold());
      EXPECT_EQ(font.italic, record.Italic());
      MemoryFace face(font.trueType);
      ASSERT_NE(face.Get(), nullptr) << "FreeType cannot open the TrueType font";
      EXPECT_EQ(face->units_per_EM, 2048);
      // One extra glyph beyond the record's codes, which occupy glyphs 1 onwards as checked below.
      EXPECT_EQ(face->num_glyphs, static_cast<FT_Long>(record.codes.size() + 1));
      EXPECT_EQ(std::string(face->family_name), record.name);
      EXPECT_EQ((face->style_flags & FT_STYLE_FLAG_BOLD) != 0, record.Bold());
      EXPECT_EQ((face->style_flags & FT_STYLE_FLAG_ITALIC) != 0, record.Italic());
      EXPECT_EQ(face->ascender, std::lround(record.ascent / 10.0));
      EXPECT_EQ(face->descender, -std::lround(record.descent / 10.0));
      // FreeType's height is ascender - descender + line gap, so this expression isolates the line
      // gap that the record calls leading.
      EXPECT_EQ(face->height - face->ascender + face->descender, std::lround(record.leading / 10.0));
      // The licence text the movie carries, after its copyright.
      EXPECT_FALSE(face.Name(TT_NAME_ID_COPYRIGHT).empty());
      EXPECT_GT(face.Name(TT_NAME_ID_LICENSE).length(), 100u);
      for (std::size_t i = 0; i < record.codes.size(); ++i) {
        EXPECT_EQ(FT_Get_Char_Index(face.Get(), record.codes[i]), i + 1) << record.codes[i];
        FT_Fixed advance = 0;
        FT_Get_Advance(face.Get(), static_cast<FT_UInt>(i + 1), FT_LOAD_NO_SCALE, &advance);
        EXPECT_EQ(advance, std::lround(record.advances[i] / 10.0)) << record.codes[i];
        // Outer contours run clockwise, as TrueType has them.
        ASSERT_EQ(FT_Load_Glyph(face.Get(), static_cast<FT_UInt>(i + 1), FT_LOAD_NO_SCALE), 0);
        // Only glyphs with contours are checked, since an empty outline has no orientation.
        if (face->glyph->outline.n_contours > 0)
          EXPECT_EQ(FT_Outline_Get_Orientation(&face->glyph->outline), FT_ORIENTATION_TRUETYPE)
              << record.codes[i];
      }
      std::string output;
      EXPECT_TRUE(Sanitizes(dir, font.trueType, "font.ttf", output)) << output;
      EXPECT_TRUE(Sanitizes(dir, font.woff2, "font.woff2", output)) << output;
      // WOFF2 compresses the same font, so it must come out smaller than the TrueType file.
      EXPECT_LT(font.woff2.size(), font.trueType.size());
    }
  }
}

TEST(WebFont, HarfBuzzShapesWithTheKerningOfTheMovie) {
  // The text is packed with pairs that kerning usually adjusts (AV, To, LT, Yo, quotes around A),
  // and every character in it must exist in each of the three movies.
  const std::u32string text = U"AVATAR Type; WAVY Tokyo. LT Yo F. P, \u00C5V Wa Ye Vo ry r. y, \u201CA\u201D";
  for (const char* prefix : {"DejaVu_Sans[", "Open_Sans[", "Goudy_Bookletter_1911["}) {
    SCOPED_TRACE(prefix);
    wxString path;
    std::vector<FontMovie::WebFont> fonts;
    ASSERT_TRUE(ConvertShippedMovie(prefix, path, fonts));
    const std::vector<Record> records = ReadRecords(ReadFile(path));
    ASSERT_EQ(fonts.size(), records.size());
    for (std::size_t r = 0; r < records.size(); ++r) {
      int kerned = 0;
      // 0.1 takes the record's 20480-unit em to the 2048 units that the first test requires of the
      // web fonts.
      const std::vector<int> expected = MoviePositions(records[r], text, 0.1, kerned);
      EXPECT_GE(kerned, 5) << "the test string should meet the movie's kerning";
      EXPECT_EQ(ShapedPositions(fonts[r].trueType, text), expected) << Utf8(fonts[r].styleName);
    }
  }
}

TEST(WebFont, GlyphsDrawnByFreeTypeMatchTheMovieShapesOfATrueTypeAndACffFont) {
  // DejaVu Sans stands for a TrueType source and Goudy Bookletter 1911 for a CFF source, matching
  // the font paths in the helpers.
  for (const char* prefix : {"DejaVu_Sans[", "Goudy_Bookletter_1911["}) {
    SCOPED_TRACE(prefix);
    wxString path;
    std::vector<FontMovie::WebFont> fonts;
    ASSERT_TRUE(ConvertShippedMovie(prefix, path, fonts));
    ExpectOutlinesMatch(ReadFile(path), fonts);
  }
}

// ---- movies of other tools ----------------------------------------------------

// FreeType's outline of a glyph as written contours, scaled by `k` and
// turned y down.
struct OutlineWriter {
  // Font units are multiplied by `k` and rounded to whole record units; Y is negated to turn
  // FreeType's y-up outline into the movie's y-down one.
  double k = 1;
  std::vector<test::swf::WrittenContour> contours;
  std::int32_t X(const FT_Vector* v) const { return static_cast<std::int32_t>(std::lround(v->x * k)); }
  std::int32_t Y(const FT_Vector* v) const { return static_cast<std::int32_t>(std::lround(-v->y * k)); }
  // Each move starts a new contour with no steps; Line and Conic append to the last one, so a move
  // must come first, as FT_Outline_Decompose guarantees.
  static int Move(const FT_Vector* to, void* user) {
    auto* w = static_cast<OutlineWriter*>(user);
    w->contours.push_back({w->X(to), w->Y(to), {}});
    return 0;
  }
  static int Line(const FT_Vector* to, void* user) {
    auto* w = static_cast<OutlineWriter*>(user);
    w->contours.back().steps.push_back({false, 0, 0, w->X(to), w->Y(to)});
    return 0;
  }
  static int Conic(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* w = static_cast<OutlineWriter*>(user);
    w->contours.back().steps.push_back({true, w->X(control), w->Y(control), w->X(to), w->Y(to)});
    return 0;
  }
  // A non-zero return makes FT_Outline_Decompose stop and return that value, so an outline with
  // cubic curves fails the check in ThirdPartyRecord; the DejaVu Sans source has quadratic curves
  // only.
  static int Cubic(const FT_Vector*, const FT_Vector*, const FT_Vector*, void*) { return 1; }
};

// A DefineFont2 record as Flash-era tools wrote it, made of DejaVu Sans's
// outlines for the characters given: 1024 units per em, narrow offsets, the
// fill on the right of each edge, kerning as HarfBuzz applies it.
test::swf::FontRecord ThirdPartyRecord(const std::u32string& characters) {
  fonttest::FtFace ft(fonttest::kDejaVuSans);
  fonttest::HbKerning shaper(fonttest::kDejaVuSans);
  // Scales the source font's em to 1024 units; for a 2048-unit em, k is 0.5.
  const double k = 1024.0 / ft->units_per_EM;
  test::swf::FontRecord record;
  record.name = "Third Party Sans";
  record.ascent = static_cast<std::int16_t>(std::lround(ft->ascender * k));
  // The record stores descent as a positive distance, while FreeType's descender is negative.
  record.descent = static_cast<std::int16_t>(std::lround(-ft->descender * k));
  // The set sorts the characters and drops repeats, so glyphs appear in code order and each code
  // appears once.
  const std::set<char32_t> sorted(characters.begin(), characters.end());
  FT_Outline_Funcs funcs{};
  funcs.move_to = &OutlineWriter::Move;
  funcs.line_to = &OutlineWriter::Line;
  funcs.conic_to = &OutlineWriter::Conic;
  funcs.cubic_to = &OutlineWriter::Cubic;
  for (char32_t c : sorted) {
    // NO_SCALE keeps the outline in font units, so `k` alone sets the size; NO_HINTING keeps the
    // points unmoved.
    EXPECT_EQ(FT_Load_Char(ft.Get(), c, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
    OutlineWriter writer;
    writer.k = k;
    EXPECT_EQ(FT_Outline_Decompose(&ft->glyph->outline, &funcs, &writer), 0);
    test::swf::WrittenGlyph glyph;
    glyph.code = static_cast<std::uint16_t>(c);
    glyph.advance = static_cast<std::int16_t>(std::lround(ft->glyph->metrics.horiAdvance * k));
    glyph.contours = std::move(writer.contours);
    record.glyphs.push_back(glyph);
  }
  // Every ordered pair is shaped twice (with and without kerning), so 71 characters cost 5041
  // pairs; only non-zero values become kerning entries, scaled to the 1024 em and rounded.
  for (char32_t left : sorted)
    for (char32_t right : sorted)
      if (const int value = shaper.Pair(left, right))
        record.kerning.push_back({static_cast<std::uint16_t>(left), static_cast<std::uint16_t>(right),
                                  static_cast<std::int16_t>(std::lround(value * k))});
  return record;
}

TEST(WebFont, AThirdPartyDefineFont2MovieConvertsWithItsOutlinesKerningAndMetrics) {
  const std::u32string characters = U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,;!?&@%";
  test::swf::FontRecord record = ThirdPartyRecord(characters);
  ASSERT_FALSE(record.kerning.empty());
  // The second argument false gives an uncompressed movie; the damaged cases below rely on the
  // same flag.
  const std::vector<std::uint8_t> movie =
      test::swf::MovieFile({test::swf::FontTag(record)}, false, 6);
  test::TempDir dir;
  const wxString path = WriteFile(dir, "thirdparty.swf", movie);

  std::vector<FontMovie::WebFont> fonts;
  ASSERT_TRUE(Converts(path, fonts));
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(fonts[0].family, "Third Party Sans");
  EXPECT_EQ(fonts[0].styleName, "Regular");
  MemoryFace face(fonts[0].trueType);
  ASSERT_NE(face.Get(), nullptr);
  // A 1024-unit em is kept as it is: nothing is rounded twice.
  EXPECT_EQ(face->units_per_EM, 1024);
  // The 1024-unit em is kept, so the ascent and descent must match the record exactly, with
  // FreeType's descender negative.
  EXPECT_EQ(face->ascender, record.ascent);
  EXPECT_EQ(face->descender, -record.descent);
  std::string output;
  EXPECT_TRUE(Sanitizes(dir, fonts[0].trueType, "third.ttf", output)) << output;
  EXPECT_TRUE(Sanitizes(dir, fonts[0].woff2, "third.woff2", output)) << output;

  const std::vector<Record> records = ReadRecords(movie);
  ASSERT_EQ(records.size(), 1u);
  // The record is small enough that the writer uses 16-bit glyph offsets, so this covers the
  // narrow layout.
  EXPECT_FALSE(records[0].WideOffsets());
  int kerned = 0;
  const std::u32string text = U"AVATAR Type; WAVY Tokyo.";
  // Scale 1.0, since record and web font share the 1024 em.
  EXPECT_EQ(ShapedPositions(fonts[0].trueType, text), MoviePositions(records[0], text, 1.0, kerned));
  EXPECT_GE(kerned, 5);
  ExpectOutlinesMatch(movie, fonts);
}

TEST(WebFont, RecordsWithoutLayoutOrWithEightBitCodesTakeTheMetricsTheKitWorksOut) {
  // Without layout data the record carries no ascent, descent or advances, and with 8-bit codes
  // every character must be below 256; the five letters here are.
  test::swf::FontRecord record = ThirdPartyRecord(U"AHOgo");
  record.layout = false;
  record.wideCodes = false;
  record.fill1 = false;
  record.kerning.clear();
  const std::vector<std::uint8_t> movie = test::swf::MovieFile({test::swf::FontTag(record)}, true, 5);
  test::TempDir dir;
  const wxString path = WriteFile(dir, "old.swf", movie);
  std::vector<FontMovie::WebFont> fonts;
  ASSERT_TRUE(Converts(path, fonts));
  MemoryFace face(fonts.at(0).trueType);
  ASSERT_NE(face.Get(), nullptr);
  // The highest point and the lowest one of the outlines.
  int top = 0, bottom = 0, oRight = 0;
  // Scans steps and their control points (the start point is also each contour's closing point).
  // Top begins at 0, so the baseline always lies within the range.
  for (const auto& glyph : record.glyphs)
    for (const auto& contour : glyph.contours) {
      for (const auto& step : contour.steps) {
        for (std::int32_t y : {step.y, step.curve ? step.cy : step.y}) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
        if (glyph.code == 'O') oRight = std::max({oRight, step.x, step.curve ? step.cx : step.x});
      }
    }
  // In y-down units the highest point is the smallest y, so the expected ascender is its negation;
  // the expected descender is the negated lowest point.
  EXPECT_EQ(face->ascender, -top);
  EXPECT_EQ(face->descender, -bottom);
  FT_Fixed advance = 0;
  FT_Get_Advance(face.Get(), FT_Get_Char_Index(face.Get(), 'O'), FT_LOAD_NO_SCALE, &advance);
  // The kit's advance is the rightmost point of the outline plus a twentieth of the em, 1024 / 20
  // = 51 in integer arithmetic.
  EXPECT_EQ(advance, oRight + 1024 / 20);
  ExpectOutlinesMatch(movie, fonts);
}

TEST(WebFont, ContoursThatAllTurnOneWayAreFilledAsTheKitFillsThem) {
  // A ring whose hole turns the same way as its outside (a hole by nesting,
  // even-odd), and two overlapping boxes turning alike (filled as one).
  auto square = [](std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    // Each square starts at its top-left corner and runs along the top, down the right side and
    // back, so every contour in this test turns the same way.
    return test::swf::WrittenContour{x0, y0, {{false, 0, 0, x1, y0}, {false, 0, 0, x1, y1},
                                              {false, 0, 0, x0, y1}, {false, 0, 0, x0, y0}}};
  };
  test::swf::FontRecord record;
  record.ascent = 900;
  record.descent = 200;
  // Ascent and descent are set by hand, since no source font supplies them here.
  record.glyphs.push_back({'O', {square(100, -700, 900, 0), square(300, -500, 700, -200)}, 1000});
  record.glyphs.push_back({'X', {square(100, -700, 600, 0), square(400, -500, 900, -200)}, 1000});
  const std::vector<std::uint8_t> movie = test::swf::MovieFile({test::swf::FontTag(record)}, false, 6);
  test::TempDir dir;
  std::vector<FontMovie::WebFont> fonts;
  wxArrayString warnings;
  wxString error;
  ASSERT_TRUE(FontMovie::ConvertMovie(WriteFile(dir, "oneway.swf", movie), fonts, warnings, error)) << error;
  ExpectOutlinesMatch(movie, fonts);
}

TEST(WebFont, KerningBeyondOneSubtableReachesEveryPair) {
  // 17000 partners of one letter, and 150 x 150 pairs besides: more than a
  // 'kern' table or one GPOS subtable can hold.
  test::swf::FontRecord record;
  // A DefineFont3 record with 32-bit offsets, needed for 17001 glyphs.
  record.font3 = true;
  record.wideOffsets = true;
  auto box = [](std::uint16_t code) {
    test::swf::WrittenGlyph glyph;
    glyph.code = code;
    // 10000 units in the 20480 em become 1000 in the web font's 2048, the base of the pen checked
    // below.
    glyph.advance = 10000;
    glyph.contours.push_back({2000, 0, {{false, 0, 0, 2000, -14000}, {false, 0, 0, 8000, -14000},
                                        {false, 0, 0, 8000, 0}, {false, 0, 0, 2000, 0}}});
    return glyph;
  };
  record.glyphs.push_back(box('A'));
  // Codes 0x4E00 to 0x8267 all get glyphs, and the 150 by 150 grid starting at 0x5000 lies inside
  // that range, so every kerned code has a glyph.
  for (std::uint16_t code = 0x4E00; code < 0x4E00 + 17000; ++code) record.glyphs.push_back(box(code));
  for (std::uint16_t code = 0x4E00; code < 0x4E00 + 17000; ++code)
    record.kerning.push_back({'A', code, static_cast<std::int16_t>(-10 * (1 + code % 50))});
  for (std::uint16_t a = 0; a < 150; ++a)
    for (std::uint16_t b = 0; b < 150; ++b)
      record.kerning.push_back({static_cast<std::uint16_t>(0x5000 + a), static_cast<std::uint16_t>(0x5000 + b),
                                static_cast<std::int16_t>(-20 * (1 + (a + b) % 7))});
  // In this order the 17000 pairs of 'A' (code 0x41) fill indices 0 to 16999 and the grid pairs
  // start at 17000. The samples below take both ends and the middle of the first run, and the
  // first and last grid pairs.
  std::sort(record.kerning.begin(), record.kerning.end(), [](const auto& x, const auto& y) {
    return x.left != y.left ? x.left < y.left : x.right < y.right;
  });
  const std::vector<std::uint8_t> movie = test::swf::MovieFile({test::swf::FontTag(record)}, true);
  test::TempDir dir;
  const wxString path = WriteFile(dir, "wide.swf", movie);
  std::vector<FontMovie::WebFont> fonts;
  ASSERT_TRUE(Converts(path, fonts));
  std::string output;
  EXPECT_TRUE(Sanitizes(dir, fonts.at(0).trueType, "wide.ttf", output)) << output;
  for (const auto& pair : {record.kerning.front(), record.kerning[8000], record.kerning[16999],
                           record.kerning[17000], record.kerning.back()}) {
    const std::u32string text = {pair.left, pair.right};
    const std::vector<int> pens = ShapedPositions(fonts[0].trueType, text);
    ASSERT_EQ(pens.size(), 3u);
    // pens[1] is the first advance plus the second glyph's offset, so it must be 1000 plus the
    // pair's adjustment in web font units.
    EXPECT_EQ(pens[1], 1000 + pair.adjustment / 10) << std::hex << pair.left << " " << pair.right;
  }
}

// ---- damaged movies ---------------------------------------------------------------

struct DamagedCase {
  // Becomes the test's name suffix through the generator at the end of the instantiation.
  const char* name;
  std::vector<std::uint8_t> (*make)();
  // Only this part of the error text must appear, so the full wording can change freely.
  const char* reason;  // a part of the error
};
// Lets gtest print the case by its name instead of dumping the struct's bytes.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

// Two glyphs and no kerning, so the record ends with a zero kerning count; the kerning case below
// relies on that.
std::vector<std::uint8_t> ValidRecordTag() {
  test::swf::FontRecord record = ThirdPartyRecord(U"AB");
  record.kerning.clear();
  return test::swf::FontTag(record);
}

class DamagedMovieTest : public ::testing::TestWithParam<DamagedCase> {};

// A refused movie must return false, give an error naming the reason and leave no partial fonts
// behind.
TEST_P(DamagedMovieTest, IsRefusedWithItsReason) {
  test::TempDir dir;
  const wxString path = WriteFile(dir, "damaged.swf", GetParam().make());
  std::vector<FontMovie::WebFont> fonts;
  wxArrayString warnings;
  wxString error;
  EXPECT_FALSE(FontMovie::ConvertMovie(path, fonts, warnings, error));
  EXPECT_TRUE(error.Contains(GetParam().reason)) << error;
  EXPECT_TRUE(fonts.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Movies, DamagedMovieTest,
    ::testing::Values(
        DamagedCase{"NotAMovie", [] { return std::vector<std::uint8_t>{'P', 'N', 'G', 0, 1, 2, 3, 4, 5}; },
                    "not a Flash movie"},
        DamagedCase{"Lzma",
                    [] {
                      // The file is written uncompressed and only its signature is changed to 'Z',
                      // the letter SWF uses for LZMA, so the converter has to recognise it and
                      // name LZMA in its refusal.
                      auto file = test::swf::MovieFile({ValidRecordTag()}, false);
                      file[0] = 'Z';
                      return file;
                    },
                    "LZMA"},
        DamagedCase{"CompressedBodyDamaged",
                    [] {
                      // Bytes from offset 10 on are flipped every third byte, past the 8-byte SWF
                      // header and the 2-byte zlib header, so the failure comes from the
                      // compressed data itself.
                      auto file = test::swf::MovieFile({ValidRecordTag()}, true);
                      for (std::size_t i = 10; i < file.size(); i += 3) file[i] ^= 0x5A;
                      return file;
                    },
                    "damaged"},
        DamagedCase{"NoFontRecord", [] { return test::swf::MovieFile({}, false); }, "no font"},
        DamagedCase{"GlyphOffsetOutsideTheRecord",
                    [] {
                      auto tag = ValidRecordTag();
                      // Header (6), id, flags, language, name length + name, count: the
                      // first offset follows.
                      const std::size_t at = 6 + 2 + 1 + 1 + 1 + std::string("Third Party Sans").size() + 2;
                      // Writes 0x7FFF (little-endian) as the first glyph offset, far beyond the
                      // end of this small two-glyph record.
                      tag[at] = 0xFF;
                      tag[at + 1] = 0x7F;
                      return test::swf::MovieFile({tag}, false);
                    },
                    "outside"},
        DamagedCase{"KerningCountBeyondTheRecord",
                    [] {
                      auto tag = ValidRecordTag();
                      // The count becomes 0x7FFF pairs (little-endian), while no pair data
                      // follows.
                      tag[tag.size() - 1] = 0x7F;  // no pairs: the count is the last field
                      tag[tag.size() - 2] = 0xFF;
                      return test::swf::MovieFile({tag}, false);
                    },
                    "kerning"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
