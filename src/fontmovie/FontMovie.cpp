/*
 * Turns font files into SWF font movies: FreeType reads each style's names, metrics, outlines and
 * kerning into a Face (LoadFace), the encoders turn each Face into a DefineFont3 and a
 * DefineFontName body, and BuildMovie wraps them into one compressed movie. Make drives the whole
 * run for one request. It loads every given style first, then names the faces, creates the folder
 * and writes the movie, preview and licence, stopping at the first hard failure. Warnings pile up
 * in the Result, including those from styles loaded before a failure.
 */
#include "fontmovie/FontMovie.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>

#include "platform/AtomicFile.h"
#include "fontmovie/FontKerning.h"
#include "fontmovie/FreeTypeFace.h"
#include "fontmovie/GlyphShape.h"
#include "platform/Paths.h"

namespace FontMovie {

namespace {

// Indexed by Style, so the order must match the enum: kRegular 0 to kBoldItalic 3.
const char* const kStyleTags[kStyleCount] = {"[regular]", "[italic]", "[bold]", "[bolditalic]"};

wxString DecodeName(const FT_SfntName& name) {
  const char* bytes = reinterpret_cast<const char*>(name.string);
  // Both platforms store UTF-16 big-endian. The length is rounded down to an even byte count, so
  // an odd trailing byte is dropped and not half-decoded.
  if (name.platform_id == TT_PLATFORM_MICROSOFT || name.platform_id == TT_PLATFORM_APPLE_UNICODE) {
    wxMBConvUTF16BE utf16;
    return wxString(bytes, utf16, name.string_len & ~1u);
  }
  if (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN) {
    wxCSConv macRoman(wxFONTENCODING_MACROMAN);
    wxString text(bytes, macRoman, name.string_len);
    // An empty result from non-empty bytes means the conversion failed, and control falls through
    // to the ASCII fallback below.
    if (!text.empty() || name.string_len == 0) return text;
  }
  // Anything else: keep the plain ASCII characters.
  wxString text;
  // Each byte maps to one character: printable ASCII is kept and any other byte becomes '?', so
  // "Caf\xE9" reads as "Caf?".
  for (FT_UInt i = 0; i < name.string_len; ++i)
    text += (name.string[i] >= 0x20 && name.string[i] < 0x7F) ? wxUniChar(name.string[i]) : wxUniChar('?');
  return text;
}

// The best English entry of one name of the font's name table.
wxString SfntName(FT_Face face, FT_UShort nameId) {
  if (!FT_IS_SFNT(face)) return wxString();
  int bestScore = 0;
  wxString best;
  const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName name;
    if (FT_Get_Sfnt_Name(face, i, &name) || name.name_id != nameId) continue;
    // Score ranks the entries: Microsoft Unicode (BMP or UCS-4) in US English is 4, in other
    // languages 3, Apple Unicode 2, Mac Roman English 2, other Mac Roman 1. Any other platform
    // scores 0 and is always skipped.
    int score = 0;
    if (name.platform_id == TT_PLATFORM_MICROSOFT &&
        (name.encoding_id == TT_MS_ID_UNICODE_CS || name.encoding_id == TT_MS_ID_UCS_4))
      score = name.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES ? 4 : 3;
    else if (name.platform_id == TT_PLATFORM_APPLE_UNICODE)
      score = 2;
    else if (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN)
      score = name.language_id == TT_MAC_LANGID_ENGLISH ? 2 : 1;
    // Ties keep the earlier entry. A better-scored entry is decoded only when it could win.
    if (score <= bestScore) continue;
    wxString text = DecodeName(name);
    text.Replace(wxString(wxUniChar(0)), "");
    text.Trim(true).Trim(false);
    // A name that is blank after trimming does not raise bestScore, so a lower-scored but
    // non-empty entry can still win.
    if (text.empty()) continue;
    bestScore = score;
    best = text;
  }
  return best;
}

// Name-table entries win. FreeType's family_name and style_name are the fallbacks, and a missing
// full name is composed, e.g. family "Foo" and style "Bold" give "Foo Bold".
void FillInfo(FT_Face face, FontFileInfo& info) {
  info.family = SfntName(face, TT_NAME_ID_FONT_FAMILY);
  if (info.family.empty() && face->family_name) info.family = wxString::FromUTF8(face->family_name);
  info.styleName = SfntName(face, TT_NAME_ID_FONT_SUBFAMILY);
  if (info.styleName.empty() && face->style_name) info.styleName = wxString::FromUTF8(face->style_name);
  info.fullName = SfntName(face, TT_NAME_ID_FULL_NAME);
  if (info.fullName.empty())
    info.fullName = info.styleName.empty() ? info.family : info.family + " " + info.styleName;
  info.copyright = SfntName(face, TT_NAME_ID_COPYRIGHT);
  info.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  info.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  info.scalable = FT_IS_SCALABLE(face);
}

// Conversion of one glyph outline: font units (y up) to movie units (y down).
struct OutlineContext {
  GlyphShape::COutlineBuilder builder;
  // Movie units per font unit: kUnitsPerEm / units_per_EM, e.g. 20.48 for a 1000-unit font.
  double scale = 1;
  bool cubic = false;
  // Scales and flips y, e.g. (500, 700) at scale 20.48 becomes (10240, -14336).
  GlyphShape::Point Map(const FT_Vector* v) const {
    return {static_cast<double>(v->x) * scale, -static_cast<double>(v->y) * scale};
  }
};

// Each callback returns 0 so FT_Outline_Decompose goes on to the next segment.
int OutlineMoveTo(const FT_Vector* to, void* user) {
  auto* c = static_cast<OutlineContext*>(user);
  c->builder.MoveTo(c->Map(to));
  return 0;
}
int OutlineLineTo(const FT_Vector* to, void* user) {
  auto* c = static_cast<OutlineContext*>(user);
  c->builder.LineTo(c->Map(to));
  return 0;
}
int OutlineConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* c = static_cast<OutlineContext*>(user);
  c->builder.QuadTo(c->Map(control), c->Map(to));
  return 0;
}
int OutlineCubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* c = static_cast<OutlineContext*>(user);
  // Marks the face as approximated; the builder replaces the cubic by quadratics within
  // kCubicTolerance units.
  c->cubic = true;
  c->builder.CubicTo(c->Map(c1), c->Map(c2), c->Map(to), kCubicTolerance);
  return 0;
}

// True when contours of the outline (in font units) overlap: filled by the
// non-zero rule it then differs from the even-odd rule, which renderers of
// SWF shapes often use. Judged on a 48-pixel rendering.
bool HasOverlappingContours(FT_Library library, const FT_Outline& source, int unitsPerEm) {
  // A single contour cannot overlap another, so no rendering is needed.
  if (source.n_contours < 2) return false;
  FT_Outline outline;
  if (FT_Outline_New(library, source.n_points, source.n_contours, &outline)) return false;
  bool overlaps = false;
  if (!FT_Outline_Copy(&source, &outline)) {
    // Font units to 26.6 pixels in 16.16 fixed point for an em of 48 pixels, e.g. 2048 units per
    // em gives 1.5 (98304), so 2048 units become 3072/64 = 48 pixels.
    const FT_Fixed scale = static_cast<FT_Fixed>(48.0 * 64.0 * 65536.0 / unitsPerEm);
    FT_Matrix matrix{scale, 0, 0, scale};
    FT_Outline_Transform(&outline, &matrix);
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    // Moves the box's corner to one pixel from the bitmap origin. Width and rows add 3 pixels for
    // that margin, the far margin and rounding.
    FT_Outline_Translate(&outline, -box.xMin + 64, -box.yMin + 64);
    const unsigned width = static_cast<unsigned>((box.xMax - box.xMin) / 64 + 3);
    const unsigned rows = static_cast<unsigned>((box.yMax - box.yMin) / 64 + 3);
    // Glyphs over 4096 pixels a side are not judged and count as not overlapping.
    if (width < 4096 && rows < 4096) {
      std::vector<unsigned char> nonZero(static_cast<std::size_t>(width) * rows), evenOdd(nonZero.size());
      FT_Bitmap bitmap{};
      bitmap.width = width;
      bitmap.rows = rows;
      bitmap.pitch = static_cast<int>(width);
      bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
      bitmap.num_grays = 256;
      // The same copied outline is rendered twice, once per fill rule, into bitmaps of the same
      // size.
      outline.flags &= ~FT_OUTLINE_EVEN_ODD_FILL;
      bitmap.buffer = nonZero.data();
      FT_Outline_Get_Bitmap(library, &outline, &bitmap);
      outline.flags |= FT_OUTLINE_EVEN_ODD_FILL;
      bitmap.buffer = evenOdd.data();
      FT_Outline_Get_Bitmap(library, &outline, &bitmap);
      long difference = 0;
      for (std::size_t i = 0; i < nonZero.size(); ++i) difference += std::abs(nonZero[i] - evenOdd[i]);
      // The sum of gray differences must exceed three fully covered pixels, so anti-aliasing noise
      // along the edges does not count.
      overlaps = difference > 3 * 255;  // more than a few pixels' worth
    }
  }
  FT_Outline_Done(library, &outline);
  return overlaps;
}

// Rounds into the SI16 range; counts values that had to be clamped.
// Clamped before rounding: a value beyond the long range has no rounding.
std::int16_t ToS16(double value, int& clamped) {
  // NaN is counted as clamped and becomes 0.
  if (std::isnan(value)) {
    ++clamped;
    return 0;
  }
  // std::round rounds halves away from zero: -3.5 gives -4 and 40000.4 gives 40000, which the next
  // test clamps to 32767.
  const double rounded = std::round(value);
  if (rounded > std::numeric_limits<std::int16_t>::max()) {
    ++clamped;
    return std::numeric_limits<std::int16_t>::max();
  }
  if (rounded < std::numeric_limits<std::int16_t>::min()) {
    ++clamped;
    return std::numeric_limits<std::int16_t>::min();
  }
  return static_cast<std::int16_t>(rounded);
}

// UTF-8 of `text`, cut at a character boundary to at most `limit` bytes.
std::string Utf8Prefix(const wxString& text, std::size_t limit) {
  std::string utf8 = text.utf8_string();
  if (utf8.size() <= limit) return utf8;
  // Steps back over UTF-8 continuation bytes (10xxxxxx) until the cut falls on the first byte of a
  // character, so no character is split.
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
  return utf8.substr(0, cut);
}

// Letters and digits of any script (judged without the locale: everything
// from U+00C0 on but the multiplication and division signs, spaces and
// general punctuation) and a few harmless marks. Quotes are no such mark:
// the name ends up inside strings of generated web code.
bool IsNameCharacter(wxUniChar c) {
  const wxUint32 v = c.GetValue();
  if (v < 0x80)
    return (v >= 'a' && v <= 'z') || (v >= 'A' && v <= 'Z') || (v >= '0' && v <= '9') ||
           v == '-' || v == '+' || v == '.' || v == ',' || v == '(' || v == ')';
  // U+0080 to U+00BF are Latin-1 controls and symbols. U+00D7 and U+00F7 are the multiplication
  // and division signs.
  if (v < 0xC0 || v == 0xD7 || v == 0xF7) return false;
  // Excludes general punctuation and spaces, the ideographic space, the byte order mark and lone
  // surrogates.
  if ((v >= 0x2000 && v <= 0x206F) || v == 0x3000 || v == 0xFEFF || (v >= 0xD800 && v <= 0xDFFF))
    return false;
  return true;
}

}  // namespace

// `style` must be one of the four styles: the table has no entry for kStyleCount.
wxString StyleTag(Style style) { return kStyleTags[style]; }

Style StyleOf(bool bold, bool italic) {
  if (bold) return italic ? kBoldItalic : kBold;
  return italic ? kItalic : kRegular;
}

// Inclusive ranges listed in ascending order, so the result is ascending with no duplicates.
std::vector<std::uint32_t> DefaultCharacterSet() {
  static const std::uint32_t ranges[][2] = {
      {0x0020, 0x007E}, {0x00A0, 0x017F}, {0x0192, 0x0192}, {0x0218, 0x021B},
      {0x02C6, 0x02C7}, {0x02C9, 0x02C9}, {0x02D8, 0x02DD}, {0x2013, 0x2014},
      {0x2018, 0x201A}, {0x201C, 0x201E}, {0x2020, 0x2022}, {0x2026, 0x2026},
      {0x2030, 0x2030}, {0x2032, 0x2033}, {0x2039, 0x203A}, {0x2044, 0x2044},
      {0x20AC, 0x20AC}, {0x2122, 0x2122}, {0x2212, 0x2212}, {0xFB01, 0xFB02}};
  std::vector<std::uint32_t> codes;
  for (const auto& range : ranges)
    for (std::uint32_t code = range[0]; code <= range[1]; ++code) codes.push_back(code);
  return codes;
}

bool AddCharacterRanges(const wxString& text, std::vector<std::uint32_t>& codes) {
  // A set merges the new codes with the existing ones, keeping them sorted and unique.
  std::set<std::uint32_t> all(codes.begin(), codes.end());
  wxArrayString parts = wxSplit(text, ',', '\0');
  for (wxString part : parts) {
    part.Trim(true).Trim(false);
    if (part.empty()) continue;
    // A part is a single code or "low-high". Without "-", both ends are the same code, so "20A0"
    // adds just U+20A0.
    wxString first = part.BeforeFirst('-'), last = part.Contains("-") ? part.AfterFirst('-') : first;
    first.Trim(true).Trim(false);
    last.Trim(true).Trim(false);
    unsigned long low = 0, high = 0;
    // Any bad part returns before `codes` is assigned, so a failed call leaves it as it was, even
    // if earlier parts were valid.
    if (first.empty() || last.empty() || !first.ToULong(&low, 16) || !last.ToULong(&high, 16) ||
        low > high || high > 0xFFFF)
      return false;
    for (unsigned long code = low; code <= high; ++code) all.insert(static_cast<std::uint32_t>(code));
  }
  codes.assign(all.begin(), all.end());
  return true;
}

bool ReadFontFileInfo(const wxString& path, FontFileInfo& info, wxString& error) {
  CFreeTypeFace face;
  if (!face.Open(path, error)) return false;
  // Reset only after the file opened, so a failed open leaves `info` unchanged.
  info = FontFileInfo();
  FillInfo(face.Get(), info);
  return true;
}

bool LoadFace(const wxString& fontFile, const std::vector<std::uint32_t>& characters, Face& out,
              wxArrayString& warnings, wxString& error) {
  CFreeTypeFace face;
  if (!face.OpenOutlines(fontFile, error)) return false;
  FT_Face ft = face.Get();

  FontFileInfo info;
  FillInfo(ft, info);
  Face result;
  result.name = info.family;
  result.fullName = info.fullName;
  result.copyright = info.copyright;
  result.fontFile = fontFile;
  result.bold = info.bold;
  result.italic = info.italic;

  // Every metric, point and advance goes through this factor, e.g. a 2048-unit font gives 10.
  const double scale = static_cast<double>(kUnitsPerEm) / ft->units_per_EM;
  int clamped = 0;
  result.ascent = ToS16(ft->ascender * scale, clamped);
  // The descent is stored positive: a descender of -200 at scale 20.48 becomes 4096.
  result.descent = ToS16(-static_cast<double>(ft->descender) * scale, clamped);
  // Line gap = height minus (ascender - descender), floored at 0: height 1200, ascender 800 and
  // descender -200 give 200 units.
  const double gap = static_cast<double>(ft->height) - ft->ascender + ft->descender;
  result.leading = ToS16(std::max(0.0, gap) * scale, clamped);

  std::vector<std::uint32_t> codes = characters;
  // Sorting and removing duplicates makes glyphs come out in ascending code order with each code
  // once, as Face and the code table expect.
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());

  std::map<std::uint16_t, FT_UInt> glyphOfCode;
  int damaged = 0, drawn = 0, latinMissing = 0;
  wxString overlapping;
  const FT_Int32 loadFlags = FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
  for (std::uint32_t code : codes) {
    // Codes above U+FFFF are skipped without being counted as missing.
    if (code > 0xFFFF) continue;
    const FT_UInt index = face.GlyphOf(code);
    // Glyph index 0 means the character map has no glyph for the code.
    if (index == 0) {
      ++result.missingCharacters;
      if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z')) ++latinMissing;
      continue;
    }
    // Loaded unscaled and unhinted, so the outline is in font units and OutlineContext alone does
    // the scaling.
    if (FT_Load_Glyph(ft, index, loadFlags) || ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
      ++damaged;
      continue;
    }
    OutlineContext context;
    context.scale = scale;
    FT_Outline_Funcs funcs{};
    funcs.move_to = OutlineMoveTo;
    funcs.line_to = OutlineLineTo;
    funcs.conic_to = OutlineConicTo;
    funcs.cubic_to = OutlineCubicTo;
    FT_Outline& outline = ft->glyph->outline;
    // A glyph with no contours (a space) is not decomposed. It is kept with an empty shape and its
    // advance, but it does not count as drawn.
    if (outline.n_contours > 0 && FT_Outline_Decompose(&outline, &funcs, &context)) {
      ++damaged;
      continue;
    }
    std::vector<GlyphShape::Contour> contours = context.builder.Finish();
    // Flash fills the left side of each edge (fill style 0): outlines drawn
    // the TrueType way (ink on the right) are turned round.
    if (!contours.empty() && FT_Outline_Get_Orientation(&outline) == FT_ORIENTATION_TRUETYPE)
      for (GlyphShape::Contour& contour : contours) contour = GlyphShape::Reversed(contour);
    // Only glyphs with ink count towards `drawn`.
    if (!contours.empty()) ++drawn;
    if (HasOverlappingContours(face.Library(), outline, ft->units_per_EM))
      overlapping += wxString::Format(" U+%04X", code);
    result.cubic = result.cubic || context.cubic;

    Glyph glyph;
    glyph.code = static_cast<std::uint16_t>(code);
    glyph.shape = GlyphShape::EncodeShape(contours);
    glyph.bounds = GlyphShape::Bounds(contours);
    glyph.advance = ToS16(static_cast<double>(ft->glyph->metrics.horiAdvance) * scale, clamped);
    result.glyphs.push_back(std::move(glyph));
    glyphOfCode[static_cast<std::uint16_t>(code)] = index;
  }

  // Fails when nothing has ink. The message tells apart no characters at all from only blank ones,
  // such as just the space.
  if (drawn == 0) {
    error = result.glyphs.empty() ? "it has none of the characters of the character set"
                                  : "none of its characters of the character set has an outline";
    return false;
  }

  // Kerning between the characters the movie holds.
  std::vector<FT_UInt> glyphs;
  // Several codes can share a glyph, so the glyph list is deduplicated before being handed to
  // FontKerning::Read.
  for (const auto& entry : glyphOfCode) glyphs.push_back(entry.second);
  std::sort(glyphs.begin(), glyphs.end());
  glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
  FontKerning::Report kerning;
  const FontKerning::PairMap pairs = FontKerning::Read(ft, glyphs, kerning);
  if (kerning.cutShort)
    warnings.Add(fontFile + ": its kerning tables ask for more work than a font needs; only "
                 "the kerning read until then is kept");
  if (!pairs.empty()) {
    // Both loops run over codes in ascending order, so the pairs come out sorted by (left, right),
    // as Face requires.
    for (const auto& left : glyphOfCode) {
      for (const auto& right : glyphOfCode) {
        const auto found = pairs.find({left.second, right.second});
        if (found == pairs.end()) continue;
        const std::int16_t adjustment = ToS16(found->second * scale, clamped);
        // Pairs whose adjustment rounds to zero are dropped.
        if (adjustment) result.kerning.push_back({left.first, right.first, adjustment});
      }
    }
  }
  if (result.kerning.size() > kMaxKerningPairs) {
    // Keep the strongest pairs; the rest change a letter's place the least.
    std::stable_sort(result.kerning.begin(), result.kerning.end(),
                     [](const KerningPair& a, const KerningPair& b) {
                       return std::abs(a.adjustment) > std::abs(b.adjustment);
                     });
    // Reports the count before truncation.
    warnings.Add(wxString::Format("%s: %zu kerning pairs, only the %zu strongest are kept",
                                  fontFile, result.kerning.size(), kMaxKerningPairs));
    // The stable sort kept pairs of equal strength in (left, right) order; this sort puts the kept
    // pairs back in full (left, right) order.
    result.kerning.resize(kMaxKerningPairs);
    std::sort(result.kerning.begin(), result.kerning.end(),
              [](const KerningPair& a, const KerningPair& b) {
                return a.left != b.left ? a.left < b.left : a.right < b.right;
              });
  }

  if (result.missingCharacters)
    warnings.Add(wxString::Format("%s: %d of the %zu characters are not in the font%s", fontFile,
                                  result.missingCharacters, codes.size(),
                                  latinMissing ? " (Latin letters among them)" : ""));
  if (!overlapping.empty())
    warnings.Add(fontFile + ": contours overlap in" + overlapping +
                 " (drawn right by the non-zero rule, with holes by the even-odd rule)");
  if (damaged)
    warnings.Add(wxString::Format("%s: %d glyphs could not be read and were left out", fontFile,
                                  damaged));
  if (clamped)
    warnings.Add(wxString::Format("%s: %d values were too large for the movie and were clamped",
                                  fontFile, clamped));
  // `out` is assigned only on success, so every failure path leaves it unchanged.
  out = std::move(result);
  return true;
}

std::vector<std::uint8_t> EncodeDefineFont3(std::uint16_t fontId, const Face& face) {
  const std::size_t count = face.glyphs.size();
  std::size_t shapesSize = 0;
  for (const Glyph& glyph : face.glyphs) shapesSize += glyph.shape.size();
  // Offsets count from the start of the offset table; the code table offset
  // follows the glyph offsets.
  const bool wide = (count + 1) * 2 + shapesSize > 0xFFFF;
  // Offsets are 16-bit unless the offset table plus shapes pass 0xFFFF bytes; the test is sized
  // with 2-byte offsets.
  const std::size_t offsetSize = wide ? 4 : 2;

  Swf::CBitWriter writer;
  writer.WriteU16(fontId);
  // Flags: 0x80 layout, 0x04 16-bit codes, 0x08 32-bit offsets, 0x02 italic, 0x01 bold.
  std::uint8_t flags = 0x80 | 0x04;  // layout, wide codes
  if (wide) flags |= 0x08;
  if (face.italic) flags |= 0x02;
  if (face.bold) flags |= 0x01;
  writer.WriteU8(flags);
  writer.WriteU8(1);  // Latin
  // The name ends in a zero byte counted in its length, as Flash's own
  // movies have it (some readers drop the last byte for that reason).
  const std::string name = Utf8Prefix(face.name, 254);
  // At most 254 name bytes plus the zero, so the length fits its byte.
  writer.WriteU8(static_cast<std::uint8_t>(name.size() + 1));
  writer.WriteBytes(name.data(), name.size());
  writer.WriteU8(0);
  writer.WriteU16(static_cast<std::uint16_t>(count));

  // The first shape follows the count + 1 offsets. For 3 glyphs with 2-byte offsets and shapes of
  // 10, 20 and 30 bytes, the offsets are 8, 18 and 38, and the code table is at 68.
  std::size_t offset = (count + 1) * offsetSize;
  auto writeOffset = [&](std::size_t value) {
    if (wide) writer.WriteU32(static_cast<std::uint32_t>(value));
    else writer.WriteU16(static_cast<std::uint16_t>(value));
  };
  for (const Glyph& glyph : face.glyphs) {
    writeOffset(offset);
    offset += glyph.shape.size();
  }
  writeOffset(offset);  // code table
  for (const Glyph& glyph : face.glyphs) writer.WriteBytes(glyph.shape.data(), glyph.shape.size());
  for (const Glyph& glyph : face.glyphs) writer.WriteU16(glyph.code);

  // The layout block (ascent, descent, leading, advances, bounds, kerning) follows the code table,
  // each in glyph order.
  writer.WriteS16(face.ascent);
  writer.WriteS16(face.descent);
  writer.WriteS16(face.leading);
  for (const Glyph& glyph : face.glyphs) writer.WriteS16(glyph.advance);
  for (const Glyph& glyph : face.glyphs) Swf::WriteRect(writer, glyph.bounds);
  // The count field is 16 bits, so no more than kMaxKerningPairs are written even if a Face holds
  // more.
  const std::size_t pairs = std::min(face.kerning.size(), kMaxKerningPairs);
  writer.WriteU16(static_cast<std::uint16_t>(pairs));
  for (std::size_t i = 0; i < pairs; ++i) {
    writer.WriteU16(face.kerning[i].left);
    writer.WriteU16(face.kerning[i].right);
    writer.WriteS16(face.kerning[i].adjustment);
  }
  return writer.TakeBytes();
}

std::vector<std::uint8_t> EncodeDefineFontName(std::uint16_t fontId, const Face& face,
                                               const wxString& licence) {
  Swf::CBitWriter writer;
  writer.WriteU16(fontId);
  writer.WriteString(face.fullName.empty() ? face.name : face.fullName);
  wxString notice = face.copyright;
  if (!licence.empty()) notice += (notice.empty() ? "" : "\n\n") + licence;
  // SWF strings end at a zero byte, so embedded zero characters are removed first.
  notice.Replace(wxString(wxUniChar(0)), "");
  writer.WriteString(notice);
  return writer.TakeBytes();
}

bool BuildMovie(const std::vector<Face>& faces, const wxString& licence,
                std::vector<std::uint8_t>& bytes, wxString& error) {
  if (faces.empty()) {
    error = "no style was given";
    return false;
  }
  // Font ids run from 1 to faces.size() and must fit 16 bits.
  if (faces.size() > 0xFFFE) {
    error = "too many styles";
    return false;
  }
  std::vector<std::uint8_t> tags;
  Swf::AppendTag(tags, Swf::kTagFileAttributes, {0, 0, 0, 0}, false);
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const auto id = static_cast<std::uint16_t>(i + 1);
    Swf::AppendTag(tags, Swf::kTagDefineFont3, EncodeDefineFont3(id, faces[i]), true);
    Swf::AppendTag(tags, Swf::kTagDefineFontName, EncodeDefineFontName(id, faces[i], licence), true);
  }
  Swf::AppendTag(tags, Swf::kTagShowFrame, {}, false);
  Swf::AppendTag(tags, Swf::kTagEnd, {}, false);

  Swf::MovieHeader header;
  header.version = kSwfVersion;
  // The stage is 100 by 100 pixels, given in twips (20 per pixel).
  header.frame.xMax = 100 * 20;
  header.frame.yMax = 100 * 20;
  return Swf::BuildMovie(header, tags, true, bytes, error);
}

wxString CleanName(const wxString& name) {
  wxString clean;
  bool gap = false;
  for (wxUniChar c : name) {
    // Brackets are dropped without opening a gap, so "A[b]" becomes "Ab".
    if (c == '[' || c == ']') continue;
    if (IsNameCharacter(c)) {
      // A run of rejected characters becomes a single '_' before the next kept one, and none at
      // the start: "  My Font!! (Pro) " gives "My_Font_(Pro)".
      if (gap && !clean.empty()) clean += '_';
      gap = false;
      clean += c;
    } else {
      gap = true;
    }
  }
  // No hidden files, and no "." or ".." of any kind.
  while (!clean.empty() && (clean[0] == '.' || clean[0] == '_')) clean.Remove(0, 1);
  while (!clean.empty() && (clean.Last() == '.' || clean.Last() == '_')) clean.RemoveLast();
  // Names such as "..." or "__" end up empty and become "Font".
  return clean.empty() ? wxString("Font") : clean;
}

wxString SafeFileName(const wxString& name) {
  wxString safe;
  // Maps character for character, so the length is kept and runs of '_' are not merged.
  safe.reserve(name.length());
  for (wxUniChar c : name)
    safe += IsNameCharacter(c) || c == '_' || c == '[' || c == ']' ? c : wxUniChar('_');
  return safe;
}

wxString MovieBaseName(const wxString& fontName, const std::vector<Style>& styles) {
  wxString base = CleanName(fontName);
  // The tags follow the fixed style order, not the order of `styles`: "My Font" with {kBold,
  // kRegular} gives "My_Font[regular][bold]".
  for (int style = kRegular; style < kStyleCount; ++style)
    if (std::find(styles.begin(), styles.end(), static_cast<Style>(style)) != styles.end())
      base += kStyleTags[style];
  return base;
}

bool Make(const Request& request, Result& result, wxString& error) {
  // The result is cleared first, so a failed call returns no paths or warnings from an earlier
  // call.
  result = Result();
  std::vector<std::uint32_t> characters =
      request.characters.empty() ? DefaultCharacterSet() : request.characters;

  std::vector<Face> faces;
  std::vector<Style> styles;
  for (int s = kRegular; s < kStyleCount; ++s) {
    const wxString& file = request.files[s];
    if (file.empty()) continue;
    Face face;
    wxString why;
    // Styles load before the folder is touched, so a bad file stops the call with nothing created
    // or written.
    if (!LoadFace(file, characters, face, result.warnings, why)) {
      error = file + ": " + why;
      return false;
    }
    const Style style = static_cast<Style>(s);
    // Bold and italic come from the slot the file was given in, not from the file's own style
    // flags.
    face.bold = IsBold(style);
    face.italic = IsItalic(style);
    faces.push_back(std::move(face));
    styles.push_back(style);
  }
  if (faces.empty()) {
    error = "no font file was given";
    return false;
  }

  // The shown name is the cleaned name with spaces in place of '_', e.g. "My_Font_(Pro)" is shown
  // as "My Font (Pro)". Every style stores it.
  const wxString fontName = request.fontName.empty() ? faces.front().name : request.fontName;
  wxString shownName = CleanName(fontName);
  shownName.Replace("_", " ");
  for (Face& face : faces) face.name = shownName;

  wxString folder = request.folder;
  // Trailing separators are trimmed, but a lone root "/" is kept.
  while (folder.length() > 1 && (folder.Last() == '/' || folder.Last() == wxFILE_SEP_PATH))
    folder.RemoveLast();
  if (!request.foundry.empty()) folder = Platform::JoinPath(folder, CleanName(request.foundry));
  {
    // wxLogNull silences wxWidgets' own error messages during creation; success is checked by
    // testing for the folder afterwards.
    wxLogNull quiet;
    if (!wxDirExists(folder)) wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  }
  if (!wxDirExists(folder)) {
    error = folder + " could not be created";
    return false;
  }

  std::vector<std::uint8_t> movie;
  if (!BuildMovie(faces, request.licenceText, movie, error)) return false;
  // The movie, preview and licence share this base path and differ only in their extensions.
  const wxString base = Platform::JoinPath(folder, MovieBaseName(fontName, styles));
  if (!AtomicFile::WriteBytes(base + ".swf", movie.data(), movie.size(), true)) {
    error = base + ".swf could not be written";
    return false;
  }
  result.moviePath = base + ".swf";

  if (request.preview) {
    // The preview uses the regular file when given, otherwise the first loaded style.
    const wxString previewFont =
        request.files[kRegular].empty() ? faces.front().fontFile : request.files[kRegular];
    wxString why;
    wxArrayString previews;
    if (WritePreviews(previewFont, shownName, base + ".png", previews, why)) {
      result.previewPath = base + ".png";
      result.scaledPreviewPaths = previews;
      // The 1x path is removed from the list, so it holds only the larger scales.
      result.scaledPreviewPaths.Remove(result.previewPath);
    } else {
      // An older picture must not stand for this movie.
      wxLogNull quiet;
      // A failed preview removes the pictures at every scale and only adds a warning; the movie
      // stays written.
      for (const int scale : kPictureScales) {
        const wxString old = ScaledPictureName(base + ".png", scale);
        if (wxFileExists(old)) wxRemoveFile(old);
      }
      result.warnings.Add("no preview: " + why);
    }
  }
  // If this write fails, the movie (and preview) already written stay in place, and their paths
  // remain set in `result`.
  if (!request.licenceText.empty()) {
    if (!AtomicFile::WriteText(base + ".licence.txt", request.licenceText, true)) {
      error = base + ".licence.txt could not be written";
      return false;
    }
    result.licencePath = base + ".licence.txt";
  }
  return true;
}

}  // namespace FontMovie
