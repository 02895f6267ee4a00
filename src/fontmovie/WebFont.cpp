/*
 * Turns the font records of a movie file into web fonts. ConvertMovie reads the records and passes
 * each one that has glyphs to ConvertMovieFont. That function closes and reorients each glyph's
 * contours, scales them from movie units (y down) to TrueType units (y up), fills in names,
 * character map and kerning pairs in a TrueType::FontDesign, and has TrueType::Build produce the
 * file, optionally followed by EncodeWoff2. Problems that still leave a usable font are appended
 * to `warnings`; any other problem ends the call with `error`. WriteWebFont then saves the WOFF2
 * and TrueType forms under a stem like the one WebFontFileStem gives, and ClosestStyle picks among
 * the converted fonts by style.
 */
#include "fontmovie/WebFont.h"

#include <woff2/encode.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "fontmovie/TrueTypeWriter.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"

namespace FontMovie {

namespace {

using GlyphShape::Contour;
using GlyphShape::IntPoint;

// Twice the signed area of a contour with its control points taken as
// corners (y down): positive for a contour turning clockwise on screen.
double TurnArea(const Contour& contour) {
  // A shoelace sum: each step adds the cross product of `from` and `to`, and the last add closes
  // back to the start. The square (0,0), (10,0), (10,10), (0,10) gives 0 + 100 + 100 + 0 = 200,
  // positive, clockwise on a y-down screen.
  double area = 0;
  IntPoint from = contour.start;
  auto add = [&](const IntPoint& to) {
    area += static_cast<double>(from.x) * to.y - static_cast<double>(to.x) * from.y;
    from = to;
  };
  for (const GlyphShape::Edge& edge : contour.edges) {
    if (edge.curve) add(edge.control);
    add(edge.to);
  }
  add(contour.start);
  return area;
}

struct Extent {
  std::int64_t xMin, yMin, xMax, yMax;
};

Extent ExtentOf(const Contour& contour) {
  // The box covers the start, control and end points, so it holds each quadratic curve, which lies
  // within its control triangle.
  Extent e{contour.start.x, contour.start.y, contour.start.x, contour.start.y};
  auto add = [&e](const IntPoint& p) {
    e.xMin = std::min<std::int64_t>(e.xMin, p.x);
    e.yMin = std::min<std::int64_t>(e.yMin, p.y);
    e.xMax = std::max<std::int64_t>(e.xMax, p.x);
    e.yMax = std::max<std::int64_t>(e.yMax, p.y);
  };
  for (const GlyphShape::Edge& edge : contour.edges) {
    if (edge.curve) add(edge.control);
    add(edge.to);
  }
  return e;
}

// Whether `p` lies inside the contour by the even-odd rule, curves
// followed in eight straight steps.
bool Inside(const Contour& contour, double px, double py) {
  bool inside = false;
  double x0 = contour.start.x, y0 = contour.start.y;
  auto cross = [&](double x1, double y1) {
    // Casts a ray to the right of (px, py) and flips `inside` for each edge that straddles py and
    // crosses to the right of px; the straddle test also keeps y1 - y0 from being 0.
    if ((y0 > py) != (y1 > py) && px < x0 + (py - y0) * (x1 - x0) / (y1 - y0)) inside = !inside;
    x0 = x1;
    y0 = y1;
  };
  for (const GlyphShape::Edge& edge : contour.edges) {
    if (edge.curve) {
      const double sx = x0, sy = y0;
      // Samples the quadratic at t = 1/8 through 1 from the saved start sx, sy, because `cross`
      // moves x0 and y0 with every step.
      for (int step = 1; step <= 8; ++step) {
        const double t = step / 8.0, u = 1 - t;
        cross(u * u * sx + 2 * u * t * edge.control.x + t * t * edge.to.x,
              u * u * sy + 2 * u * t * edge.control.y + t * t * edge.to.y);
      }
    } else {
      cross(edge.to.x, edge.to.y);
    }
  }
  cross(contour.start.x, contour.start.y);
  return inside;
}

// Turns the contours so that TrueType's non-zero filling draws what the
// sIFR kit draws: contours that turn both ways keep their relations (the
// largest becomes clockwise); contours that all turn one way and nest mark
// their holes by nesting (even-odd), so each turns by its depth; others
// all turn clockwise.
void OrientForTrueType(std::vector<Contour>& contours) {
  std::vector<double> areas;
  bool clockwise = false, counter = false;
  for (const Contour& contour : contours) {
    areas.push_back(TurnArea(contour));
    if (areas.back() > 0) clockwise = true;
    if (areas.back() < 0) counter = true;
  }
  std::vector<bool> wantClockwise(contours.size(), true);
  if (clockwise && counter) {
    std::size_t largest = 0;
    for (std::size_t i = 1; i < areas.size(); ++i)
      if (std::fabs(areas[i]) > std::fabs(areas[largest])) largest = i;
    // `flip` is set when the largest contour turns counter-clockwise; contours turning like the
    // largest then become clockwise and the rest counter-clockwise. Areas +50, -400, +20 give
    // false, true, false.
    const bool flip = areas[largest] < 0;
    for (std::size_t i = 0; i < areas.size(); ++i) wantClockwise[i] = (areas[i] > 0) != flip;
  } else {
    std::vector<Extent> extents;
    for (const Contour& contour : contours) extents.push_back(ExtentOf(contour));
    bool nested = false;
    // Nesting is judged by boxes alone: one contour's box within another's, identical boxes
    // included.
    for (std::size_t a = 0; a < extents.size() && !nested; ++a)
      for (std::size_t b = 0; b < extents.size() && !nested; ++b)
        nested = a != b && extents[b].xMin >= extents[a].xMin && extents[b].yMin >= extents[a].yMin &&
                 extents[b].xMax <= extents[a].xMax && extents[b].yMax <= extents[a].yMax;
    if (nested) {
      for (std::size_t i = 0; i < contours.size(); ++i) {
        int depth = 0;
        // A contour's depth is the number of other contours that hold its start point; even depth
        // means clockwise (outer), odd means counter-clockwise (hole).
        for (std::size_t j = 0; j < contours.size(); ++j)
          if (i != j && Inside(contours[j], contours[i].start.x, contours[i].start.y)) ++depth;
        wantClockwise[i] = depth % 2 == 0;
      }
    }
  }
  for (std::size_t i = 0; i < contours.size(); ++i) {
    // Contours without area are left alone, and the others are reversed only when their direction
    // differs. Without nesting and with a single direction, every wanted value is clockwise, so
    // either all contours are reversed or none.
    if (areas[i] == 0 || (areas[i] > 0) == wantClockwise[i]) continue;
    contours[i] = GlyphShape::Reversed(contours[i]);
  }
}

// Movie units (y down) to TrueType units (y up), rounded once per point.
struct Scaler {
  double factor = 1;
  // lround rounds halves away from zero: with factor 0.5, X(3) is 2 and Y(3) is -2.
  std::int32_t X(std::int64_t x) const { return static_cast<std::int32_t>(std::lround(x * factor)); }
  std::int32_t Y(std::int64_t y) const { return static_cast<std::int32_t>(std::lround(-y * factor)); }
  int Length(double value) const { return static_cast<int>(std::lround(value * factor)); }
};

// One contour's points: on-curve ends, off-curve controls; the closing
// point, repeated points and contours without area are left out.
std::vector<TrueType::Point> ContourPoints(const Contour& contour, const Scaler& scale) {
  std::vector<TrueType::Point> points;
  auto add = [&](const IntPoint& p, bool onCurve) {
    const TrueType::Point point{scale.X(p.x), scale.Y(p.y), onCurve};
    // Consecutive identical on-curve points, such as the end of a zero-length edge, collapse into
    // one; off-curve points are always kept.
    if (onCurve && !points.empty() && points.back().onCurve && points.back().x == point.x &&
        points.back().y == point.y)
      return;
    points.push_back(point);
  };
  add(contour.start, true);
  for (const GlyphShape::Edge& edge : contour.edges) {
    if (edge.curve) add(edge.control, false);
    add(edge.to, true);
  }
  // TrueType closes contours by itself, so trailing points equal to the first go, including the
  // closing edge ConvertMovieFont adds.
  while (points.size() > 1 && points.back().onCurve && points.back().x == points.front().x &&
         points.back().y == points.front().y)
    points.pop_back();
  // Fewer than 3 points enclose no area, so the contour comes back empty and the caller drops it.
  if (points.size() < 3) points.clear();
  return points;
}

// The movie's notice: the copyright, then after a blank line the licence
// text, as our own movies store them; other movies carry only a copyright.
void SplitNotice(const wxString& notice, wxString& copyright, wxString& licence) {
  // Only the first blank line splits the notice; later ones stay inside the licence.
  const int gap = notice.Find("\n\n");
  copyright = gap == wxNOT_FOUND ? notice : notice.Left(gap);
  licence = gap == wxNOT_FOUND ? wxString() : notice.Mid(gap + 2);
  copyright.Trim(true).Trim(false);
  licence.Trim(true).Trim(false);
}

}  // namespace

wxString WebFontStyleName(bool bold, bool italic) {
  if (bold) return italic ? "Bold Italic" : "Bold";
  return italic ? "Italic" : "Regular";
}

bool ConvertMovieFont(const MovieFont& font, WebFont& webFont, wxArrayString& warnings,
                      wxString& error, bool woff2) {
  if (font.glyphs.empty()) {
    error = "the font record holds no glyphs";
    return false;
  }
  WebFont out;
  out.family = font.name;
  out.family.Trim(true).Trim(false);
  // The trimmed name comes first, then the full name as given, then "Font".
  if (out.family.empty()) out.family = font.fullName.empty() ? wxString("Font") : font.fullName;
  out.bold = font.bold;
  out.italic = font.italic;
  out.styleName = WebFontStyleName(font.bold, font.italic);
  out.recordId = font.id;

  TrueType::FontDesign design;
  // Records with `font3` set are scaled to kWebFontUnitsPerEm; the others keep their own em, so
  // their factor is 1.
  design.unitsPerEm = font.font3 ? kWebFontUnitsPerEm : font.unitsPerEm;
  Scaler scale;
  scale.factor = static_cast<double>(design.unitsPerEm) / font.unitsPerEm;
  design.ascender = scale.Length(font.ascent);
  design.descender = -scale.Length(font.descent);
  // A negative leading becomes a zero line gap.
  design.lineGap = std::max(0, scale.Length(font.leading));
  out.unitsPerEm = design.unitsPerEm;
  out.ascent = design.ascender;
  out.descent = -design.descender;
  // Where the sIFR kit draws an underline: its middle a tenth and a fortieth
  // of an em below the baseline, a twentieth of an em thick.
  design.underlinePosition = -(design.unitsPerEm / 10 + design.unitsPerEm / 40);
  // At 2048 units the position is -(204 + 51) = -255 and the thickness 102.
  design.underlineThickness = design.unitsPerEm / 20;
  design.bold = font.bold;
  design.italic = font.italic;

  TrueType::Names& names = design.names;
  names.family = out.family;
  names.subfamily = out.styleName;
  // Without a full name of its own, it is the family plus the style unless that style is Regular,
  // such as "Foo Bold".
  names.fullName = font.fullName.empty()
                       ? out.family + (out.styleName == "Regular" ? wxString() : " " + out.styleName)
                       : font.fullName;
  // Spaces go before PostScriptName sees the text: "Foo Sans-Bold Italic" becomes
  // "FooSans-BoldItalic".
  wxString compact = out.family + "-" + out.styleName;
  compact.Replace(" ", "");
  names.postScriptName = TrueType::PostScriptName(compact);
  names.uniqueId = names.postScriptName + " (from a font movie)";
  names.version = "Version 1.000";
  SplitNotice(font.copyright, names.copyright, names.licence);

  // Glyph 0 has no outline and a half-em advance, so the movie's glyph k gets index k + 1.
  design.glyphs.push_back(TrueType::Glyph{{}, design.unitsPerEm / 2});  // .notdef
  int unmapped = 0;
  for (const MovieGlyph& glyph : font.glyphs) {
    std::vector<Contour> contours;
    for (Contour contour : glyph.contours) {
      if (contour.edges.empty()) continue;
      // A straight edge back to the start is added when the last edge ends elsewhere, so the area
      // and inside tests see closed contours.
      if (contour.edges.back().to != contour.start)
        contour.edges.push_back(GlyphShape::Edge{false, {}, contour.start});
      contours.push_back(std::move(contour));
    }
    OrientForTrueType(contours);
    TrueType::Glyph converted;
    for (const Contour& contour : contours) {
      std::vector<TrueType::Point> points = ContourPoints(contour, scale);
      if (!points.empty()) converted.contours.push_back(std::move(points));
    }
    converted.advance = scale.Length(glyph.advance);
    // The index is taken from the size before the push, so it names the glyph pushed next.
    const std::uint16_t index = static_cast<std::uint16_t>(design.glyphs.size());
    design.glyphs.push_back(std::move(converted));
    // Code 0 and lone surrogate halves are no characters; a repeated code
    // keeps its first glyph, as the sIFR kit reads it.
    if (glyph.code == 0 || (glyph.code >= 0xD800 && glyph.code <= 0xDFFF) ||
        !design.cmap.emplace(glyph.code, index).second)
      ++unmapped;
  }
  if (unmapped)
    warnings.Add(wxString::Format("%s %s: %d glyphs have no character of their own", out.family,
                                  out.styleName, unmapped));

  // Pairs name characters, which the map turns into glyphs. Pairs with an unmapped character, or
  // whose value rounds to 0, are dropped, and values are clamped into signed 16 bits.
  for (const MovieKerning& pair : font.kerning) {
    const auto left = design.cmap.find(pair.left), right = design.cmap.find(pair.right);
    const int value = scale.Length(pair.adjustment);
    if (left == design.cmap.end() || right == design.cmap.end() || value == 0) continue;
    design.kerning.push_back(TrueType::KerningPair{
        left->second, right->second,
        static_cast<std::int16_t>(std::min(32767, std::max(-32768, value)))});
  }

  int clamped = 0;
  // Build's error passes straight through; `webFont` is assigned only at the end, so it is
  // untouched by any failure.
  if (!TrueType::Build(design, out.trueType, clamped, error)) return false;
  if (clamped)
    warnings.Add(wxString::Format("%s %s: %d values were too large for a TrueType font and were "
                                  "clamped",
                                  out.family, out.styleName, clamped));

  if (woff2 && !EncodeWoff2(out, error)) return false;
  webFont = std::move(out);
  return true;
}

bool EncodeWoff2(WebFont& webFont, wxString& error) {
  // `size` starts as the upper bound for the buffer; ConvertTTFToWOFF2 lowers it to the real
  // length, and the resize trims the rest.
  std::size_t size =
      woff2::MaxWOFF2CompressedSize(webFont.trueType.data(), webFont.trueType.size());
  std::vector<std::uint8_t> encoded(size);
  if (!woff2::ConvertTTFToWOFF2(webFont.trueType.data(), webFont.trueType.size(), encoded.data(),
                                &size)) {
    error = "the WOFF2 form could not be made";
    return false;
  }
  encoded.resize(size);
  webFont.woff2 = std::move(encoded);
  return true;
}

bool ConvertMovie(const wxString& moviePath, std::vector<WebFont>& webFonts,
                  wxArrayString& warnings, wxString& error, bool woff2) {
  // Cleared first; if a record fails, the fonts converted before it stay in `webFonts`.
  webFonts.clear();
  std::vector<MovieFont> fonts;
  if (!ReadMovieFontsFile(moviePath, fonts, error)) return false;
  for (const MovieFont& font : fonts) {
    // Empty records are warned about and skipped here, so ConvertMovieFont's own empty check is
    // not reached from this path.
    if (font.glyphs.empty()) {
      warnings.Add(wxString::Format("font record %u holds no glyphs and was left out",
                                    static_cast<unsigned>(font.id)));
      continue;
    }
    WebFont webFont;
    wxString why;
    if (!ConvertMovieFont(font, webFont, warnings, why, woff2)) {
      // The first failing record ends the whole conversion, and the record's id prefixes the
      // reason.
      error = wxString::Format("font record %u: ", static_cast<unsigned>(font.id)) + why;
      return false;
    }
    webFonts.push_back(std::move(webFont));
  }
  if (webFonts.empty()) {
    error = "the movie holds no font with glyphs";
    return false;
  }
  return true;
}

int ClosestStyle(const std::vector<WebFont>& fonts, bool bold, bool italic) {
  int best = -1, bestScore = -1;
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    // A bold match scores 2 and an italic match 1, so weight outranks slant, and the strict
    // comparison keeps the earliest font among ties. Asking for bold italic among Regular, Bold
    // and Italic picks Bold; an empty list gives -1.
    const int score = (fonts[i].bold == bold ? 2 : 0) + (fonts[i].italic == italic ? 1 : 0);
    if (score > bestScore) {
      best = static_cast<int>(i);
      bestScore = score;
    }
  }
  return best;
}

wxString WebFontFileStem(const wxString& base, const WebFont& font) {
  wxString style = font.styleName;
  // "Bold Italic" becomes base + "-BoldItalic".
  style.Replace(wxS(" "), wxString());
  return base + wxS("-") + style;
}

bool WriteWebFont(const WebFont& font, const wxString& folder, const wxString& stem, bool durable,
                  wxArrayString& written, wxString& error) {
  const wxString base = Platform::JoinPath(folder, stem);
  // WOFF2 is written before TrueType, and empty forms are skipped, so a font without WOFF2 bytes
  // writes only its .ttf file.
  for (const auto& [extension, bytes] :
       {std::make_pair(".woff2", &font.woff2), std::make_pair(".ttf", &font.trueType)}) {
    if (bytes->empty()) continue;
    const wxString path = base + extension;
    // The first failed write stops the loop; paths written before it stay in `written`.
    if (!AtomicFile::WriteBytes(path, bytes->data(), bytes->size(), durable)) {
      error = path + " could not be written";
      return false;
    }
    written.Add(path);
  }
  return true;
}

}  // namespace FontMovie
