/*
 * Builds complete TrueType font files in memory from a TinyFontDesign, plus a fixed BDF font as
 * text. Out is a big-endian byte writer; Glyf, Name and Cmap turn one glyph, the naming strings
 * and the character map into table bytes. BuildTrueType gathers those with the head, hhea, hmtx,
 * maxp, OS/2, post and optional kern and padding tables, sorts them by tag and writes the table
 * directory with offsets and checksums. Box supplies the bounding boxes that glyf, head, hhea and
 * hmtx share, and Log2 supplies the binary-search fields of the cmap, kern and directory headers.
 * WriteTrueType stores the bytes, and BoxFont makes a design with one rectangle glyph per
 * character.
 */
#include "support/TinyFont.h"

#include <wx/ffile.h>

#include <algorithm>
#include <climits>

namespace test {

namespace {

// Appends values most significant byte first, as TrueType stores them; b holds everything written
// so far.
class Out {
 public:
  void U8(unsigned v) { b.push_back(static_cast<std::uint8_t>(v)); }
  void U16(unsigned v) {
    U8((v >> 8) & 0xFF);
    U8(v & 0xFF);
  }
  // Keeps the low 16 bits of the two's complement value, so -200 is written as 0xFF38.
  void S16(int v) { U16(static_cast<unsigned>(v) & 0xFFFF); }
  void U32(std::uint32_t v) {
    U16(v >> 16);
    U16(v & 0xFFFF);
  }
  void Zeros(std::size_t n) { b.insert(b.end(), n, 0); }
  void Tag(const char* t) { b.insert(b.end(), t, t + 4); }
  std::vector<std::uint8_t> b;
};

// Floor of the base-2 logarithm for v of 1 or more, and 0 for v of 0: for 5 the loop stops when 8
// exceeds 5, giving 2.
int Log2(unsigned v) {
  int n = 0;
  while ((2u << n) <= v) ++n;
  return n;
}

// Adds the table as big-endian 32-bit words, filling a short last word with zeros and wrapping
// modulo 2^32; trailing zero padding therefore never changes the sum.
std::uint32_t Checksum(const std::vector<std::uint8_t>& t) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < t.size(); i += 4) {
    std::uint32_t word = 0;
    for (std::size_t j = 0; j < 4; ++j) word = (word << 8) | (i + j < t.size() ? t[i + j] : 0);
    sum += word;
  }
  return sum;
}

// Smallest box around every point of every contour; a glyph without points gets an all-zero box
// instead of the INT_MAX/INT_MIN start values.
void Box(const TinyGlyph& g, int& x0, int& y0, int& x1, int& y1) {
  x0 = y0 = INT_MAX;
  x1 = y1 = INT_MIN;
  for (const auto& c : g.contours)
    for (const TinyPoint& p : c) {
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
  if (x0 == INT_MAX) x0 = y0 = x1 = y1 = 0;
}

// An outline glyph with no instructions; a glyph without contours yields no bytes at all, which
// the loca table shows as a zero-length entry.
std::vector<std::uint8_t> Glyf(const TinyGlyph& g) {
  Out o;
  if (g.contours.empty()) return o.b;
  int x0, y0, x1, y1;
  Box(g, x0, y0, x1, y1);
  o.S16(static_cast<int>(g.contours.size()));
  o.S16(x0);
  o.S16(y0);
  o.S16(x1);
  o.S16(y1);
  // Each end index is the last point's position counted over all contours: two 4-point contours
  // give 3 and 7.
  int end = -1;
  for (const auto& c : g.contours) {
    end += static_cast<int>(c.size());
    o.U16(static_cast<unsigned>(end));
  }
  o.U16(0);  // no instructions
  // One flag byte per point with only the on-curve bit; because no short-vector or repeat bits are
  // set, every coordinate below is a full 16-bit value.
  for (const auto& c : g.contours)
    for (const TinyPoint& p : c) o.U8(p.onCurve ? 1 : 0);
  // X coordinates are stored as differences from the previous point, running across contour
  // boundaries and starting from 0; the y coordinates follow the same way.
  int last = 0;
  for (const auto& c : g.contours)
    for (const TinyPoint& p : c) {
      o.S16(p.x - last);
      last = p.x;
    }
  last = 0;
  for (const auto& c : g.contours)
    for (const TinyPoint& p : c) {
      o.S16(p.y - last);
      last = p.y;
    }
  while (o.b.size() % 4) o.U8(0);
  // The zero padding keeps every glyph, and so every long loca offset, on a multiple of four
  // bytes.
  return o.b;
}

std::vector<std::uint8_t> Name(const TinyFontDesign& s) {
  const std::vector<std::pair<int, wxString>> names = {
      {0, s.copyright}, {1, s.family}, {2, s.style}, {4, s.family + " " + s.style},
      {6, s.family + "-" + s.style}};
  Out o, strings;
  o.U16(0);
  o.U16(static_cast<unsigned>(names.size()));
  // String storage starts after the 6-byte header and one 12-byte record per name: 66 bytes for
  // the five names.
  o.U16(static_cast<unsigned>(6 + 12 * names.size()));
  for (const auto& n : names) {
    const std::size_t start = strings.b.size();
    // Each character becomes one 16-bit code unit, so a record's byte length is twice its
    // character count.
    for (wxUniChar c : n.second) strings.U16(c.GetValue());
    o.U16(3);
    o.U16(1);
    o.U16(0x409);
    o.U16(static_cast<unsigned>(n.first));
    o.U16(static_cast<unsigned>(strings.b.size() - start));
    o.U16(static_cast<unsigned>(start));
  }
  o.b.insert(o.b.end(), strings.b.begin(), strings.b.end());
  return o.b;
}

// A format 4 subtable (16-bit characters, segment deltas) reached through one platform 3, encoding
// 1 record.
std::vector<std::uint8_t> Cmap(const TinyFontDesign& s) {
  // Runs of consecutive characters on consecutive glyphs share a segment.
  struct Segment { unsigned start, end; int delta; };
  std::vector<Segment> segments;
  for (const auto& entry : s.cmap) {
    // Characters beyond 0xFFFE cannot be stored in this format and are skipped.
    if (entry.first > 0xFFFE) continue;
    if (!segments.empty() && segments.back().end + 1 == entry.first &&
        static_cast<int>(entry.first) + segments.back().delta == entry.second) {
      segments.back().end = entry.first;
    } else {
      // Glyph = character + delta modulo 65536; mapping 'A' to 1 and 'B' to 2 gives one segment
      // 65..66 with delta -64, because cmap is an ordered map and both steps match.
      segments.push_back({entry.first, entry.first, entry.second - static_cast<int>(entry.first)});
    }
  }
  // The closing 0xFFFF segment maps that character to glyph 0, since 0xFFFF + 1 wraps to 0.
  segments.push_back({0xFFFF, 0xFFFF, 1});
  const unsigned count = static_cast<unsigned>(segments.size());
  Out sub;
  sub.U16(4);
  // Length: 14 header bytes, 2 reserved bytes and four arrays of count 16-bit values.
  sub.U16(16 + 8 * count);
  sub.U16(0);
  sub.U16(2 * count);
  // Twice the largest power of two not above the segment count: for 3 segments Log2 is 1, range is
  // 4 and the shift written next is 6 - 4 = 2.
  const unsigned range = 2u << Log2(count);
  sub.U16(range);
  sub.U16(static_cast<unsigned>(Log2(count)));
  sub.U16(2 * count - range);
  for (const Segment& g : segments) sub.U16(g.end);
  // Reserved value between the end and start arrays.
  sub.U16(0);
  for (const Segment& g : segments) sub.U16(g.start);
  for (const Segment& g : segments) sub.S16(static_cast<std::int16_t>(g.delta & 0xFFFF));
  // Zero range offsets mean every glyph comes from the delta alone.
  for (std::size_t i = 0; i < segments.size(); ++i) sub.U16(0);
  Out o;
  o.U16(0);
  o.U16(1);
  o.U16(3);
  o.U16(1);
  // The subtable follows the 4-byte header and the single 8-byte encoding record.
  o.U32(12);
  o.b.insert(o.b.end(), sub.b.begin(), sub.b.end());
  return o.b;
}

}  // namespace

std::vector<TinyPoint> TinyBox(int x0, int y0, int x1, int y1) {
  return {{x0, y0, true}, {x0, y1, true}, {x1, y1, true}, {x1, y0, true}};
}

std::vector<std::uint8_t> BuildTrueType(const TinyFontDesign& design) {
  // Works on a copy so adding the empty glyph below leaves the caller's design unchanged; at least
  // one glyph always exists.
  TinyFontDesign s = design;
  if (s.glyphs.empty()) s.glyphs.push_back(TinyGlyph{});
  const unsigned numGlyphs = static_cast<unsigned>(s.glyphs.size());

  std::vector<std::uint8_t> glyf;
  Out loca;
  int maxPoints = 0, maxContours = 0, fx0 = INT_MAX, fy0 = INT_MAX, fx1 = INT_MIN, fy1 = INT_MIN,
      maxAdvance = 0;
  for (const TinyGlyph& g : s.glyphs) {
    // Each glyph's offset is taken before its bytes are appended; the extra final offset after the
    // loop closes the last glyph, so glyph i spans offsets i to i+1.
    loca.U32(static_cast<std::uint32_t>(glyf.size()));
    const std::vector<std::uint8_t> data = Glyf(g);
    glyf.insert(glyf.end(), data.begin(), data.end());
    int points = 0;
    for (const auto& c : g.contours) points += static_cast<int>(c.size());
    maxPoints = std::max(maxPoints, points);
    maxContours = std::max(maxContours, static_cast<int>(g.contours.size()));
    maxAdvance = std::max(maxAdvance, g.advance);
    if (!g.contours.empty()) {
      int x0, y0, x1, y1;
      Box(g, x0, y0, x1, y1);
      fx0 = std::min(fx0, x0);
      fy0 = std::min(fy0, y0);
      fx1 = std::max(fx1, x1);
      fy1 = std::max(fy1, y1);
    }
  }
  loca.U32(static_cast<std::uint32_t>(glyf.size()));
  // No outline at all: the font box falls back to zeros like Box does for one glyph.
  if (fx0 == INT_MAX) fx0 = fy0 = fx1 = fy1 = 0;

  Out head;
  head.U32(0x00010000);
  head.U32(0x00010000);
  head.U32(0);
  head.U32(0x5F0F3CF5);
  head.U16(0x000B);
  head.U16(static_cast<unsigned>(s.unitsPerEm));
  head.Zeros(16);
  head.S16(fx0);
  head.S16(fy0);
  head.S16(fx1);
  head.S16(fy1);
  // Bold sets bit 0 and italic bit 1 of the style bits.
  head.U16((s.bold ? 1 : 0) | (s.italic ? 2 : 0));
  head.U16(8);
  head.S16(2);
  head.S16(1);  // long loca
  head.S16(0);

  Out hhea;
  hhea.U32(0x00010000);
  hhea.S16(s.ascender);
  hhea.S16(s.descender);
  hhea.S16(s.lineGap);
  // Widest advance, then the smallest left side bearing and largest extent taken from the font
  // box.
  hhea.U16(static_cast<unsigned>(maxAdvance));
  hhea.S16(fx0);
  hhea.S16(0);
  hhea.S16(fx1);
  hhea.S16(1);
  hhea.S16(0);
  hhea.S16(0);
  hhea.Zeros(8);
  hhea.S16(0);
  // Every glyph gets its own horizontal metric, matching the per-glyph hmtx records below.
  hhea.U16(numGlyphs);

  Out hmtx;
  // Advance and left side bearing per glyph; the bearing is the box's left edge, 0 for an empty
  // glyph.
  for (const TinyGlyph& g : s.glyphs) {
    int x0, y0, x1, y1;
    Box(g, x0, y0, x1, y1);
    hmtx.U16(static_cast<unsigned>(g.advance));
    hmtx.S16(x0);
  }

  Out maxp;
  // Counts and maxima gathered in the glyph loop: number of glyphs, most points and most contours
  // in any one glyph.
  maxp.U32(0x00010000);
  maxp.U16(numGlyphs);
  maxp.U16(static_cast<unsigned>(maxPoints));
  maxp.U16(static_cast<unsigned>(maxContours));
  maxp.U16(0);
  maxp.U16(0);
  maxp.U16(2);
  maxp.Zeros(18);

  Out os2;
  os2.U16(1);
  os2.S16(500);
  os2.U16(s.bold ? 700 : 400);
  os2.U16(5);
  os2.U16(0);
  os2.Zeros(20);
  os2.S16(0);
  os2.Zeros(10);
  os2.Zeros(16);
  os2.Tag("TEST");
  // Selection bits: italic is bit 0, bold bit 5, and bit 6 marks a font that is neither.
  os2.U16((s.italic ? 1 : 0) | (s.bold ? 32 : 0) | (!s.bold && !s.italic ? 64 : 0));
  os2.U16(0x20);
  os2.U16(0xFFFF);
  os2.S16(s.ascender);
  os2.S16(s.descender);
  os2.S16(s.lineGap);
  // The Windows descent is stored as a positive number, so the design's -200 becomes 200.
  os2.U16(static_cast<unsigned>(s.ascender));
  os2.U16(static_cast<unsigned>(-s.descender));
  os2.U32(1);
  os2.U32(0);

  Out post;
  // Version 3 of this table carries no glyph names.
  post.U32(0x00030000);
  post.Zeros(28);

  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> tables = {
      {"OS/2", os2.b}, {"cmap", Cmap(s)}, {"glyf", glyf}, {"head", head.b}, {"hhea", hhea.b},
      {"hmtx", hmtx.b}, {"loca", loca.b}, {"maxp", maxp.b}, {"name", Name(s)}, {"post", post.b}};
  if (!s.kerning.empty()) {
    auto pairs = s.kerning;
    // Pairs sorted by left then right glyph, the order the format 0 subtable is searched in.
    std::sort(pairs.begin(), pairs.end());
    Out kern;
    kern.U16(0);
    kern.U16(1);
    kern.U16(0);
    // Subtable length: 6-byte subtable header, 8-byte pair header and 6 bytes per pair.
    kern.U16(static_cast<unsigned>(14 + 6 * pairs.size()));
    kern.U16(0x0001);
    const unsigned n = static_cast<unsigned>(pairs.size());
    // For 3 pairs Log2 is 1, so range is 12 and the shift is 18 - 12 = 6.
    const unsigned range = 6u << Log2(n);
    kern.U16(n);
    kern.U16(range);
    kern.U16(static_cast<unsigned>(Log2(n)));
    kern.U16(6 * n - range);
    for (const auto& p : pairs) {
      kern.U16(static_cast<unsigned>(std::get<0>(p)));
      kern.U16(static_cast<unsigned>(std::get<1>(p)));
      kern.S16(std::get<2>(p));
    }
    tables.push_back({"kern", kern.b});
  }
  // Filler bytes only enlarge the file.
  if (s.paddingBytes) tables.push_back({"zpad", std::vector<std::uint8_t>(s.paddingBytes, 0x5A)});
  for (const auto& table : s.extraTables) tables.push_back(table);
  // The directory lists tables in ascending tag order; "OS/2" sorts first because upper-case
  // letters precede lower-case ones.
  std::sort(tables.begin(), tables.end());

  Out file;
  const unsigned count = static_cast<unsigned>(tables.size());
  file.U32(0x00010000);
  file.U16(count);
  // For 10 tables Log2 is 3, range is 16 × 8 = 128 and the shift is 160 - 128 = 32.
  const unsigned range = 16u << Log2(count);
  file.U16(range);
  file.U16(static_cast<unsigned>(Log2(count)));
  file.U16(16 * count - range);
  // Table data starts after the 12-byte header and one 16-byte record per table.
  std::size_t offset = 12 + 16 * tables.size();
  for (const auto& t : tables) {
    file.Tag(t.first.c_str());
    file.U32(Checksum(t.second));
    file.U32(static_cast<std::uint32_t>(offset));
    file.U32(static_cast<std::uint32_t>(t.second.size()));
    // The recorded length is the true size, but the next offset moves on by the size rounded up to
    // four, exactly as the padding in the write loop below.
    offset += (t.second.size() + 3) / 4 * 4;
  }
  for (const auto& t : tables) {
    file.b.insert(file.b.end(), t.second.begin(), t.second.end());
    while (file.b.size() % 4) file.U8(0);
  }
  return file.b;
}

bool WriteTrueType(const wxString& path, const TinyFontDesign& design) {
  const std::vector<std::uint8_t> bytes = BuildTrueType(design);
  wxFFile file(path, "wb");
  // False when the file cannot be opened, the write is short or closing fails; the checks stop at
  // the first failure.
  return file.IsOpened() && file.Write(bytes.data(), bytes.size()) == bytes.size() && file.Close();
}

TinyFontDesign BoxFont(const std::vector<std::uint32_t>& characters) {
  TinyFontDesign design;
  // Glyph 0 is the fallback glyph with advance 500 and no character mapped to it.
  design.glyphs.push_back(TinyGlyph{{TinyBox(50, 0, 450, 700)}, 500});  // .notdef
  for (std::uint32_t c : characters) {
    TinyGlyph g;
    g.advance = 600;
    // A space keeps its advance but gets no outline, so its glyph data is empty.
    if (c != ' ') g.contours = {TinyBox(100, 0, 500, 700)};
    // Glyphs are numbered in the order given, from 1; a character listed twice keeps the later
    // glyph.
    design.cmap[c] = static_cast<int>(design.glyphs.size());
    design.glyphs.push_back(g);
  }
  return design;
}

std::string BitmapOnlyBdf() {
  // A single 8 by 8 bitmap glyph at encoding 65, with ascent 8 and descent 0.
  return "STARTFONT 2.1\n"
         "FONT -test-bitmap-medium-r-normal--8-80-75-75-c-80-iso10646-1\n"
         "SIZE 8 75 75\n"
         "FONTBOUNDINGBOX 8 8 0 0\n"
         "STARTPROPERTIES 4\n"
         "FONT_ASCENT 8\n"
         "FONT_DESCENT 0\n"
         "CHARSET_REGISTRY \"ISO10646\"\n"
         "CHARSET_ENCODING \"1\"\n"
         "ENDPROPERTIES\n"
         "CHARS 1\n"
         "STARTCHAR A\n"
         "ENCODING 65\n"
         "SWIDTH 1000 0\n"
         "DWIDTH 8 0\n"
         "BBX 8 8 0 0\n"
         "BITMAP\n18\n24\n42\n42\n7E\n42\n42\n00\n"
         "ENDCHAR\n"
         "ENDFONT\n";
}

}  // namespace test
