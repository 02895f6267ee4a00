/*
 * Turns the DefineFont2 and DefineFont3 tag bodies of a parsed movie into MovieFont values.
 * ReadMovieFonts walks the movie's tag list, hands each font tag to ReadMovieFont, and collects
 * DefineFontName texts by font id, attaching them once every tag has been seen. ReadMovieFont
 * reads the header and offset table with one CBitReader, then decodes each glyph with its own
 * reader that ends at the code table, and finally reads codes, layout and kerning. Records stored
 * without layout get their metrics from LayoutFromOutlines. ReadMovieFontsFile chains reading the
 * file with these steps.
 */
#include "fontmovie/MovieFonts.h"

#include <wx/strconv.h>

#include <algorithm>
#include <limits>

#include "fontmovie/SwfWriter.h"

namespace FontMovie {

namespace {

// UTF-8 as movies since SWF 6 store text; older movies' 8-bit text is taken
// as Latin-1. Trailing zero bytes (counted in some names) are dropped.
wxString DecodeText(const std::uint8_t* bytes, std::size_t length) {
  while (length > 0 && bytes[length - 1] == 0) --length;
  // wxString::FromUTF8 gives an empty string for invalid UTF-8, so an empty result from non-empty
  // bytes sends the text to the byte-by-byte path, where each nonzero byte becomes the code point
  // of the same value.
  const wxString utf8 = wxString::FromUTF8(reinterpret_cast<const char*>(bytes), length);
  if (!utf8.empty() || length == 0) return utf8;
  wxString latin1;
  for (std::size_t i = 0; i < length; ++i)
    if (bytes[i]) latin1 += wxUniChar(bytes[i]);
  return latin1;
}

// Saturates to the int32 range, so 3000000000 becomes 2147483647 instead of wrapping when stored
// in an IntPoint.
std::int32_t Clamp32(std::int64_t value) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(
      std::max<std::int64_t>(value, std::numeric_limits<std::int32_t>::min()),
      std::numeric_limits<std::int32_t>::max()));
}

// One glyph SHAPE: fill and line style bits, then edge and style-change
// records up to the end record. Moves are absolute, edges relative.
bool ReadShape(Swf::CBitReader& bits, std::vector<GlyphShape::Contour>& contours, wxString& error) {
  // These counts size the style indices of later style-change records; glyphs keep no styles, but
  // the bits must still be skipped.
  const int fillBits = static_cast<int>(bits.ReadUB(4));
  const int lineBits = static_cast<int>(bits.ReadUB(4));
  // The pen is kept in 64 bits so a long run of relative edges cannot overflow; it is clamped only
  // when a point is stored.
  std::int64_t x = 0, y = 0;
  GlyphShape::Contour* contour = nullptr;
  auto point = [&]() { return GlyphShape::IntPoint{Clamp32(x), Clamp32(y)}; };
  while (bits.Ok()) {
    if (bits.ReadUB(1) == 0) {
      // Flags, high to low: new styles, line style, fill style 1, fill style 0, move-to. All five
      // clear is the end record.
      const std::uint32_t flags = bits.ReadUB(5);
      // The end record succeeds only if no earlier read ran past the reader's end.
      if (flags == 0) return bits.Ok();
      if (flags & 0x10) {
        error = "a glyph carries style arrays";
        return false;
      }
      if (flags & 0x01) {
        const int moveBits = static_cast<int>(bits.ReadUB(5));
        x = bits.ReadSB(moveBits);
        y = bits.ReadSB(moveBits);
        // Each move starts a new contour. `contour` is re-pointed at the new back element right
        // after each push_back.
        contours.push_back(GlyphShape::Contour{point(), {}});
        contour = &contours.back();
      }
      // Style indices are read only to move past them.
      if (flags & 0x02) bits.ReadUB(fillBits);
      if (flags & 0x04) bits.ReadUB(fillBits);
      if (flags & 0x08) bits.ReadUB(lineBits);
      continue;
    }
    // Edges before any move start at the glyph's origin.
    if (!contour) {
      contours.push_back(GlyphShape::Contour{point(), {}});
      contour = &contours.back();
    }
    const bool straight = bits.ReadUB(1) != 0;
    // The stored field width is 2 less than the real one, so widths run from 2 to 17 bits.
    const int n = static_cast<int>(bits.ReadUB(4)) + 2;
    GlyphShape::Edge edge;
    if (straight) {
      std::int64_t dx = 0, dy = 0;
      // A set general-line bit reads both deltas; otherwise the next bit picks the axis. For
      // example, bits 0 then 1 read only dy.
      if (bits.ReadUB(1)) {
        dx = bits.ReadSB(n);
        dy = bits.ReadSB(n);
      } else if (bits.ReadUB(1)) {
        dy = bits.ReadSB(n);
      } else {
        dx = bits.ReadSB(n);
      }
      x += dx;
      y += dy;
    } else {
      // The control point is a delta from the current point, and the anchor is a delta from the
      // control point.
      edge.curve = true;
      x += bits.ReadSB(n);
      y += bits.ReadSB(n);
      edge.control = point();
      x += bits.ReadSB(n);
      y += bits.ReadSB(n);
    }
    edge.to = point();
    contour->edges.push_back(edge);
  }
  // Reached only when the reader failed before an end record.
  error = "a glyph is cut short";
  return false;
}

// Metrics of a record stored without layout, worked out from the outlines
// as the sIFR kit does: the glyph's right edge plus a twentieth of an em.
void LayoutFromOutlines(MovieFont& font) {
  // With y pointing down, top tracks the most negative y and bottom the most positive across all
  // glyphs. Both start at 0, so the baseline is always inside the range.
  std::int64_t top = 0, bottom = 0;
  for (MovieGlyph& glyph : font.glyphs) {
    bool any = false;
    std::int64_t right = 0;
    auto take = [&](const GlyphShape::IntPoint& p) {
      // The first point seeds `right`, so a glyph lying wholly left of the origin gets a negative
      // right edge.
      right = any ? std::max<std::int64_t>(right, p.x) : p.x;
      top = std::min<std::int64_t>(top, p.y);
      bottom = std::max<std::int64_t>(bottom, p.y);
      any = true;
    };
    for (const GlyphShape::Contour& contour : glyph.contours) {
      take(contour.start);
      for (const GlyphShape::Edge& edge : contour.edges) {
        if (edge.curve) take(edge.control);
        take(edge.to);
      }
    }
    // For example, with 1024 units and a right edge of 500, the advance is 500 + 51 = 551. A glyph
    // with no outline points, such as a space, gets a quarter em: 256.
    glyph.advance = any ? Clamp32(right + font.unitsPerEm / 20) : font.unitsPerEm / 4;
  }
  // If no point lies above or below the baseline, four fifths and one fifth of the em are used
  // instead: 819 and 204 for 1024 units.
  font.ascent = top < 0 ? Clamp32(-top) : font.unitsPerEm * 4 / 5;
  font.descent = bottom > 0 ? Clamp32(bottom) : font.unitsPerEm / 5;
  font.leading = 0;
}

}  // namespace

// Builds into a local MovieFont and moves it into `out` only on success, so `out` is left
// untouched by any failure.
bool ReadMovieFont(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t length,
                   bool font3, MovieFont& out, wxString& error) {
  MovieFont font;
  font.font3 = font3;
  // DefineFont3 outlines use twenty times the resolution of DefineFont2.
  font.unitsPerEm = font3 ? 20480 : 1024;
  Swf::CBitReader r(bytes, offset, offset + length);
  font.id = r.ReadU16();
  // Only bits 0x80, 0x08, 0x04, 0x02 and 0x01 are used; the other flag bits are ignored.
  const std::uint8_t flags = r.ReadU8();
  font.hasLayout = (flags & 0x80) != 0;
  const bool wideOffsets = (flags & 0x08) != 0;
  const bool wideCodes = (flags & 0x04) != 0;
  font.italic = (flags & 0x02) != 0;
  font.bold = (flags & 0x01) != 0;
  r.ReadU8();  // language
  const std::size_t nameLength = r.ReadU8();
  const std::size_t nameAt = r.BytePos();
  // Seeking to the clamped position means a name longer than the tag leaves the reader at End and
  // fails the check below, instead of seeking outside the tag.
  r.Seek(std::min(nameAt + nameLength, r.End()));
  if (!r.Ok() || nameAt + nameLength > r.End()) {
    error = "the font record is cut short";
    return false;
  }
  font.name = DecodeText(bytes.data() + nameAt, nameLength);

  const std::size_t count = r.ReadU16();
  const std::size_t tableAt = r.BytePos();
  // Glyph offsets and the code table offset count from tableAt, the start of this table.
  std::vector<std::size_t> offsets(count);
  for (std::size_t& entry : offsets) entry = wideOffsets ? r.ReadU32() : r.ReadU16();
  // An empty record may leave out the code table offset.
  const std::size_t codeTableOffset =
      count > 0 ? (wideOffsets ? r.ReadU32() : r.ReadU16()) : r.BytePos() - tableAt;
  if (!r.Ok()) {
    error = "the font record's offset table is cut short";
    return false;
  }
  const std::size_t shapesAt = r.BytePos();
  // For example, 3 narrow offsets put shapesAt at tableAt + 8: 3 × 2 bytes plus the 2-byte code
  // table offset.
  const std::size_t codeTableAt = tableAt + codeTableOffset;
  if (codeTableAt < shapesAt || codeTableAt > r.End()) {
    error = "the font record's code table lies outside it";
    return false;
  }

  font.glyphs.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t shapeAt = tableAt + offsets[i];
    // Every offset must land in the shapes region; offsets need not be in increasing order.
    if (shapeAt < shapesAt || shapeAt >= codeTableAt) {
      error = wxString::Format("glyph %zu lies outside its font record", i);
      return false;
    }
    // A shape may run up to the code table, never further.
    Swf::CBitReader shape(bytes, shapeAt, codeTableAt);
    // The glyph index is put in front of ReadShape's reason.
    if (!ReadShape(shape, font.glyphs[i].contours, error)) {
      error = wxString::Format("glyph %zu: ", i) + error;
      return false;
    }
  }

  // codeTableAt was already checked to lie within the record, so this seek cannot fail.
  r.Seek(codeTableAt);
  for (MovieGlyph& glyph : font.glyphs) glyph.code = wideCodes ? r.ReadU16() : r.ReadU8();
  if (font.hasLayout) {
    // Reads past the end return zeros; the single Ok() check below covers codes, layout and
    // kerning.
    font.ascent = r.ReadS16();
    font.descent = r.ReadS16();
    font.leading = r.ReadS16();
    for (MovieGlyph& glyph : font.glyphs) glyph.advance = r.ReadS16();
    // Bounds are not needed: the outlines give exact ones.
    for (std::size_t i = 0; i < count && r.Ok(); ++i) {
      r.Align();
      const int rectBits = static_cast<int>(r.ReadUB(5));
      r.ReadUB(rectBits * 4);
    }
    const std::size_t pairs = r.ReadU16();
    // Each pair takes at least 4 bytes: a count beyond the record is damage.
    if (r.Ok() && pairs * 4 > r.End() - r.BytePos()) {
      error = "the kerning table is cut short";
      return false;
    }
    // The count was checked against the remaining bytes before this allocation. For example, 10
    // bytes left allow at most 2 pairs.
    font.kerning.resize(pairs);
    for (MovieKerning& pair : font.kerning) {
      pair.left = wideCodes ? r.ReadU16() : r.ReadU8();
      pair.right = wideCodes ? r.ReadU16() : r.ReadU8();
      pair.adjustment = r.ReadS16();
    }
  }
  if (!r.Ok()) {
    error = font.hasLayout ? "the font record's layout is cut short"
                           : "the font record's code table is cut short";
    return false;
  }
  if (!font.hasLayout) LayoutFromOutlines(font);
  out = std::move(font);
  return true;
}

// Clears `fonts` first. On failure it still holds the records read before the damaged one.
bool ReadMovieFonts(const Swf::Movie& movie, std::vector<MovieFont>& fonts, wxString& error) {
  fonts.clear();
  std::vector<std::pair<std::uint16_t, std::pair<wxString, wxString>>> names;
  for (const Swf::TagRecord& tag : movie.tags) {
    if (tag.code == Swf::kTagDefineFont2 || tag.code == Swf::kTagDefineFont3) {
      MovieFont font;
      wxString why;
      if (!ReadMovieFont(movie.body, tag.offset, tag.length, tag.code == Swf::kTagDefineFont3, font,
                         why)) {
        // Font records are numbered from 1, in file order.
        error = wxString::Format("font record %zu: ", fonts.size() + 1) + why;
        return false;
      }
      fonts.push_back(std::move(font));
    } else if (tag.code == Swf::kTagDefineFontName && tag.length >= 2) {
      // The length test guarantees the 2-byte id; either text may be empty.
      const std::uint8_t* body = movie.body.data() + tag.offset;
      const std::uint16_t id = static_cast<std::uint16_t>(body[0] | (body[1] << 8));
      const std::uint8_t* end = body + tag.length;
      // Each text ends at its zero byte, or at the tag's end if there is none.
      const std::uint8_t* nameEnd = std::find(body + 2, end, 0);
      const wxString fullName = DecodeText(body + 2, static_cast<std::size_t>(nameEnd - body - 2));
      const std::uint8_t* copyrightAt = nameEnd < end ? nameEnd + 1 : end;
      const std::uint8_t* copyrightEnd = std::find(copyrightAt, end, 0);
      const wxString copyright =
          DecodeText(copyrightAt, static_cast<std::size_t>(copyrightEnd - copyrightAt));
      names.push_back({id, {fullName, copyright}});
    }
  }
  if (fonts.empty()) {
    error = "the movie holds no font";
    return false;
  }
  for (MovieFont& font : fonts) {
    // Every matching entry is applied in turn, so when two DefineFontName tags share an id the
    // later one wins.
    for (const auto& name : names) {
      if (name.first != font.id) continue;
      font.fullName = name.second.first;
      font.copyright = name.second.second;
    }
  }
  return true;
}

// Stops at the first failure and leaves that step's reason in `error`.
bool ReadMovieFontsFile(const wxString& path, std::vector<MovieFont>& fonts, wxString& error) {
  Swf::Movie movie;
  return Swf::ReadMovieFile(path, movie, error) && ReadMovieFonts(movie, fonts, error);
}

}  // namespace FontMovie
