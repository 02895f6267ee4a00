// Kerning read from GPOS and 'kern' tables built byte by byte: lookups and
// subtables named many times are applied as a shaper applies them, a table
// that repeats them without end is read within a bounded amount of work, and
// sums of many adjustments never wrap around.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fontmovie/FontKerning.h"
#include "fontmovie/FontMovie.h"
#include "fontmovie/FontMovieTestHelpers.h"
#include "support/TestSupport.h"
#include "support/TinyFont.h"

namespace {

class Bytes {
 public:
  void U16(unsigned value) {
    m_bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    m_bytes.push_back(static_cast<std::uint8_t>(value));
  }
  void S16(int value) { U16(static_cast<unsigned>(value) & 0xFFFF); }
  void U32(std::uint32_t value) {
    U16(value >> 16);
    U16(value & 0xFFFF);
  }
  void Tag(const char* tag) {
    for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<std::uint8_t>(tag[i]));
  }
  void Append(const Bytes& other) { m_bytes.insert(m_bytes.end(), other.m_bytes.begin(), other.m_bytes.end()); }
  std::size_t Size() const { return m_bytes.size(); }
  const std::vector<std::uint8_t>& Get() const { return m_bytes; }

 private:
  std::vector<std::uint8_t> m_bytes;
};

// A pair-adjustment subtable: format 1 (pairs of glyphs) or format 2 (every
// glyph of one range before every glyph of another).
struct PairSubtable {
  std::map<int, std::vector<std::pair<int, int>>> pairs;  // format 1: first -> (second, value)
  int firstLow = 0, firstHigh = -1, secondLow = 0, secondHigh = -1, value = 0;  // format 2

  Bytes Build() const {
    Bytes b;
    if (!pairs.empty()) {
      const std::size_t sets = pairs.size();
      const unsigned coverage = static_cast<unsigned>(10 + 2 * sets);
      b.U16(1);
      b.U16(coverage);
      b.U16(0x0004);  // XAdvance of the first glyph
      b.U16(0);
      b.U16(static_cast<unsigned>(sets));
      unsigned at = coverage + 4 + 2 * static_cast<unsigned>(sets);
      for (const auto& set : pairs) {
        b.U16(at);
        at += 2 + 4 * static_cast<unsigned>(set.second.size());
      }
      b.U16(1);
      b.U16(static_cast<unsigned>(sets));
      for (const auto& set : pairs) b.U16(static_cast<unsigned>(set.first));
      for (const auto& set : pairs) {
        b.U16(static_cast<unsigned>(set.second.size()));
        for (const auto& pair : set.second) {
          b.U16(static_cast<unsigned>(pair.first));
          b.S16(pair.second);
        }
      }
      return b;
    }
    // Coverage and both class tables are one range each; class 1 meets class 1.
    b.U16(2);
    b.U16(16 + 8);  // coverage after the header and the 2 x 2 records
    b.U16(0x0004);
    b.U16(0);
    b.U16(16 + 8 + 10);
    b.U16(16 + 8 + 10 + 10);
    b.U16(2);
    b.U16(2);
    for (int record = 0; record < 4; ++record) b.S16(record == 3 ? value : 0);
    // The coverage range starts at coverage index 0; the class ranges are class 1.
    const int ranges[3][3] = {{firstLow, firstHigh, 0}, {firstLow, firstHigh, 1}, {secondLow, secondHigh, 1}};
    for (const auto& range : ranges) {
      b.U16(2);
      b.U16(1);
      for (int field : range) b.U16(static_cast<unsigned>(field));
    }
    return b;
  }
};

// A GPOS table whose Latin 'kern' feature names `featureLookups`; lookup i
// of the lookup list is made of the subtables `lookups[tables[i]]` (several
// lookups may share one table), each given by its place in `subtables`.
struct GposDesign {
  std::vector<PairSubtable> subtables;
  std::vector<std::vector<int>> lookupTables;
  std::vector<int> lookupList;  // lookup index -> lookup table
  std::vector<int> featureLookups;

  std::vector<std::uint8_t> Build() const {
    Bytes scripts;
    scripts.U16(1);
    scripts.Tag("latn");
    scripts.U16(8);
    scripts.U16(4);  // default language system right after the script table
    scripts.U16(0);
    scripts.U16(0);
    scripts.U16(0xFFFF);
    scripts.U16(1);
    scripts.U16(0);

    Bytes features;
    features.U16(1);
    features.Tag("kern");
    features.U16(8);
    features.U16(0);
    features.U16(static_cast<unsigned>(featureLookups.size()));
    for (int index : featureLookups) features.U16(static_cast<unsigned>(index));

    // The lookup list: offsets, then each lookup table, then each subtable.
    std::vector<Bytes> builtSubtables;
    for (const PairSubtable& s : subtables) builtSubtables.push_back(s.Build());
    Bytes lookups;
    const unsigned listHeader = 2 + 2 * static_cast<unsigned>(lookupList.size());
    std::vector<unsigned> tableAt;
    unsigned at = listHeader;
    for (const auto& table : lookupTables) {
      tableAt.push_back(at);
      at += 6 + 2 * static_cast<unsigned>(table.size());
    }
    std::vector<unsigned> subtableAt;
    for (const Bytes& s : builtSubtables) {
      subtableAt.push_back(at);
      at += static_cast<unsigned>(s.Size());
    }
    lookups.U16(static_cast<unsigned>(lookupList.size()));
    for (int table : lookupList) lookups.U16(tableAt[table]);
    for (std::size_t t = 0; t < lookupTables.size(); ++t) {
      lookups.U16(2);
      lookups.U16(0);
      lookups.U16(static_cast<unsigned>(lookupTables[t].size()));
      for (int s : lookupTables[t]) lookups.U16(subtableAt[s] - tableAt[t]);
    }
    for (const Bytes& s : builtSubtables) lookups.Append(s);

    Bytes gpos;
    gpos.U32(0x00010000);
    gpos.U16(10);
    gpos.U16(static_cast<unsigned>(10 + scripts.Size()));
    gpos.U16(static_cast<unsigned>(10 + scripts.Size() + features.Size()));
    gpos.Append(scripts);
    gpos.Append(features);
    gpos.Append(lookups);
    return gpos.Get();
  }
};

// A box font of `characters` with one more table, written and read back as
// the face of a movie.
struct FontWithTable {
  FontWithTable(const std::vector<std::uint32_t>& characters, const std::string& tag,
                const std::vector<std::uint8_t>& table)
      : design(test::BoxFont(characters)), path(dir / "font.ttf") {
    design.extraTables[tag] = table;
    loaded = test::WriteTrueType(path, design) &&
             FontMovie::LoadFace(path, FontMovie::DefaultCharacterSet(), face, warnings, error);
  }
  std::string Warnings() const { return wxJoin(warnings, '\n').utf8_string(); }

  test::TempDir dir;
  test::TinyFontDesign design;
  wxString path, error;
  FontMovie::Face face;
  wxArrayString warnings;
  bool loaded = false;
};

// Glyph i + 1 draws the i-th character.
std::vector<std::uint32_t> Letters() {
  std::vector<std::uint32_t> letters;
  for (char c = 'A'; c <= 'Z'; ++c) letters.push_back(static_cast<std::uint32_t>(c));
  for (char c = 'a'; c <= 'z'; ++c) letters.push_back(static_cast<std::uint32_t>(c));
  return letters;
}
int GlyphOf(char c) { return c >= 'a' ? 27 + (c - 'a') : 1 + (c - 'A'); }

TEST(FontKerningTest, RepeatedLookupsAndSubtablesKernAsAShaperKerns) {
  GposDesign gpos;
  PairSubtable pairs;
  pairs.pairs[GlyphOf('A')] = {{GlyphOf('V'), -80}};
  pairs.pairs[GlyphOf('T')] = {{GlyphOf('o'), -120}};
  PairSubtable classes;
  classes.firstLow = GlyphOf('A');
  classes.firstHigh = GlyphOf('Z');
  classes.secondLow = GlyphOf('a');
  classes.secondHigh = GlyphOf('z');
  classes.value = -30;
  gpos.subtables = {pairs, classes};
  // One lookup names each subtable twice; the third lookup shares the
  // first one's table; the feature names the third lookup twice.
  gpos.lookupTables = {{0, 1, 0, 1}, {1}};
  gpos.lookupList = {0, 1, 0};
  gpos.featureLookups = {0, 1, 2, 2};

  const FontWithTable font(Letters(), "GPOS", gpos.Build());
  ASSERT_TRUE(font.loaded) << font.error;
  std::map<std::pair<int, int>, int> movie;
  for (const FontMovie::KerningPair& pair : font.face.kerning) movie[{pair.left, pair.right}] = pair.adjustment;

  fonttest::HbKerning shaper(font.path.utf8_string());
  const double scale = 20480.0 / font.design.unitsPerEm;
  int kerned = 0;
  for (std::uint32_t left : Letters()) {
    for (std::uint32_t right : Letters()) {
      const int expected = static_cast<int>(std::lround(shaper.Pair(left, right) * scale));
      const auto found = movie.find({static_cast<int>(left), static_cast<int>(right)});
      EXPECT_EQ(found == movie.end() ? 0 : found->second, expected)
          << static_cast<char>(left) << static_cast<char>(right);
      if (expected) ++kerned;
    }
  }
  // A-V: -80 by both lookups of the shared table; T-o: -120 twice and -30;
  // A-o: -30 by each of the three lookups.
  const auto at = [&](char left, char right) { return movie[std::make_pair(int(left), int(right))]; };
  EXPECT_EQ(at('A', 'V'), static_cast<int>(std::lround(-160 * scale)));
  EXPECT_EQ(at('T', 'o'), static_cast<int>(std::lround(-270 * scale)));
  EXPECT_EQ(at('A', 'o'), static_cast<int>(std::lround(-90 * scale)));
  EXPECT_EQ(kerned, 26 * 26 + 1);
  EXPECT_EQ(font.Warnings().find("kerning"), std::string::npos) << font.Warnings();
}

// Hundreds of lookups, each naming one class subtable hundreds of times: a
// reader that follows every reference looks at billions of pairs.
TEST(FontKerningTest, EndlesslyRepeatedReferencesAreReadOnceWithinTheWorkLimit) {
  std::vector<std::uint32_t> characters;
  for (std::uint32_t c = 0x21; c <= 0x7E; ++c) characters.push_back(c);
  for (std::uint32_t c = 0xA1; c <= 0xFF; ++c) characters.push_back(c);
  const int glyphs = static_cast<int>(characters.size());
  PairSubtable everyPair;
  everyPair.firstLow = everyPair.secondLow = 1;
  everyPair.firstHigh = everyPair.secondHigh = glyphs;
  everyPair.value = -10;
  GposDesign gpos;
  gpos.subtables = {everyPair};
  gpos.lookupTables = {std::vector<int>(300, 0)};
  gpos.lookupList = std::vector<int>(600, 0);
  for (int i = 0; i < 600; ++i) gpos.featureLookups.push_back(i);
  const std::vector<std::uint8_t> table = gpos.Build();

  const FontWithTable font(characters, "GPOS", table);
  // The movie is made, with a warning that names the font.
  ASSERT_TRUE(font.loaded) << font.error;
  EXPECT_NE(font.Warnings().find((font.path + ": its kerning tables ask for more work").utf8_string()),
            std::string::npos)
      << font.Warnings();

  fonttest::FtFace ft(font.path.utf8_string());
  ASSERT_TRUE(ft.Get());
  std::vector<FT_UInt> list;
  for (int g = 1; g <= glyphs; ++g) list.push_back(static_cast<FT_UInt>(g));
  FontKerning::Report report;
  const FontKerning::PairMap pairs = FontKerning::Read(ft.Get(), list, report);
  EXPECT_EQ(report.source, FontKerning::Source::Gpos);
  EXPECT_EQ(report.subtablesRead, 1u);
  EXPECT_TRUE(report.cutShort);
  EXPECT_EQ(report.workLimit, FontKerning::WorkLimit(list.size(), table.size()));
  EXPECT_LE(report.work, report.workLimit);
  // What was read until then is kept: every pair, kerned by the lookups read.
  ASSERT_EQ(pairs.size(), list.size() * list.size());
  for (const auto& pair : pairs) EXPECT_LE(pair.second, -10);
}

// An old 'kern' table (Apple's layout, with 32-bit lengths) whose two
// subtables repeat one pair 65535 times each: the sum goes past the int
// range and must stay on its side.
TEST(FontKerningTest, ManyRepeatsOfAPairSaturateInsteadOfWrappingAround) {
  Bytes kern;
  kern.U32(0x00010000);
  kern.U32(2);
  for (int subtable = 0; subtable < 2; ++subtable) {
    kern.U32(8 + 8 + 6 * 0xFFFF);
    kern.U16(0x0000);  // horizontal, format 0
    kern.U16(0);
    kern.U16(0xFFFF);
    kern.U16(0);
    kern.U16(0);
    kern.U16(0);
    for (int p = 0; p < 0xFFFF; ++p) {
      kern.U16(1);
      kern.U16(2);
      kern.S16(32767);
    }
  }
  const FontWithTable font({'A', 'V'}, "kern", kern.Get());
  ASSERT_TRUE(font.loaded) << font.error;
  const FontMovie::Face& face = font.face;
  ASSERT_EQ(face.kerning.size(), 1u);
  EXPECT_EQ(face.kerning[0].left, 'A');
  EXPECT_EQ(face.kerning[0].right, 'V');
  EXPECT_EQ(face.kerning[0].adjustment, 32767);
  EXPECT_NE(font.Warnings().find("were too large for the movie and were clamped"), std::string::npos);
}

}  // namespace
