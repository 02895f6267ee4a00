// The pictures beside font movies: a font's name set in the font itself,
// and the foundry logos of the shipped library.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cwctype>

#include "fontmovie/FontKerning.h"
#include "fontmovie/FontMovie.h"
#include "fontmovie/FreeTypeFace.h"

#include <wx/wxcrt.h>

namespace FontMovie {

namespace {

// A preview fits a row of the font list: this tall, at most this wide.
constexpr int kPreviewHeight = 26;
constexpr int kPreviewMaxWidth = 360;
constexpr int kLogoHeight = 34;
constexpr std::uint32_t kLogoMarkColor = 0x2F4A1C;
constexpr std::uint32_t kLogoTextColor = 0x1E2A14;

// A line of text in one face at one pixel size: measured first, then drawn.
class CTextLine {
 public:
  CTextLine(CFreeTypeFace& face, const wxString& text) : m_face(face) {
    for (wxUniChar c : text) {
      const FT_UInt glyph = face.GlyphOf(c.GetValue());
      if (glyph) m_glyphs.push_back(glyph);
    }
    FontKerning::Report report;
    m_kerning = FontKerning::Read(face.Get(), m_glyphs, report);
  }

  bool Empty() const { return m_glyphs.empty(); }

  // The pixel size at which the font's line (ascender to descender) is `height` tall.
  int PixelSizeFor(int height) const {
    FT_Face f = m_face.Get();
    const double line = static_cast<double>(f->ascender) - f->descender;
    const double units = line > 0 ? line : f->units_per_EM;
    return std::max(6, static_cast<int>(std::floor(height * f->units_per_EM / units)));
  }

  // Ascender and descender in whole pixels at the current size.
  void LineMetrics(int& ascent, int& descent) const {
    FT_Face f = m_face.Get();
    const double ppem = f->size->metrics.y_ppem;
    ascent = static_cast<int>(std::ceil(f->ascender * ppem / f->units_per_EM));
    descent = static_cast<int>(std::ceil(-static_cast<double>(f->descender) * ppem / f->units_per_EM));
  }

  // Draws (or only measures, without an image) from pen x at the baseline;
  // returns the width used in pixels.
  int Draw(RgbaImage* image, int x, int baseline, std::uint32_t rgb, int maxWidth) {
    FT_Face f = m_face.Get();
    const double toPixels = static_cast<double>(f->size->metrics.x_ppem) / f->units_per_EM;
    double pen = 0;
    int right = 0;
    for (std::size_t i = 0; i < m_glyphs.size(); ++i) {
      if (i > 0) {
        const auto kern = m_kerning.find({m_glyphs[i - 1], m_glyphs[i]});
        if (kern != m_kerning.end()) pen += kern->second * toPixels;
      }
      if (FT_Load_Glyph(f, m_glyphs[i], FT_LOAD_TARGET_LIGHT) ||
          FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL))
        continue;
      const FT_Bitmap& bitmap = f->glyph->bitmap;
      // Worked out in doubles: the kerning of a damaged font can carry the
      // pen beyond the int range.
      const double leftEdge = std::round(pen) + f->glyph->bitmap_left;
      if (leftEdge + bitmap.width > maxWidth) break;
      if (leftEdge < -static_cast<double>(maxWidth)) {
        pen += f->glyph->advance.x / 64.0;
        continue;
      }
      const int left = static_cast<int>(leftEdge);
      right = std::max(right, left + static_cast<int>(bitmap.width));
      if (image && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        const int top = baseline - f->glyph->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row)
          for (unsigned col = 0; col < bitmap.width; ++col)
            image->Blend(x + left + static_cast<int>(col), top + static_cast<int>(row), rgb,
                         bitmap.buffer[row * bitmap.pitch + col]);
      }
      pen += f->glyph->advance.x / 64.0;
    }
    return right;
  }

 private:
  CFreeTypeFace& m_face;
  std::vector<FT_UInt> m_glyphs;
  FontKerning::PairMap m_kerning;
};

// A filled square with rounded corners, smoothed at its edge.
void FillRoundedSquare(RgbaImage& image, int size, int radius, std::uint32_t rgb) {
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double cx = std::clamp(x + 0.5, static_cast<double>(radius), static_cast<double>(size - radius));
      const double cy = std::clamp(y + 0.5, static_cast<double>(radius), static_cast<double>(size - radius));
      const double outside = std::hypot(x + 0.5 - cx, y + 0.5 - cy) - radius;
      const double coverage = std::clamp(0.5 - outside, 0.0, 1.0);
      image.Blend(x, y, rgb, static_cast<int>(coverage * 255 + 0.5));
    }
  }
}

// Up to two letters for the logo's mark: the first letters of the words
// that start with a capital ("Bigelow and Holmes" -> "BH"); a single word
// adds its next capital ("DejaVu" -> "DV").
wxString Initials(const wxString& name) {
  wxString initials;
  bool atStart = true;
  for (wxUniChar c : name) {
    const bool separator = c == ' ' || c == '_' || c == '-';
    if (!separator && initials.length() < 2 && (initials.empty() ? atStart : atStart && std::iswupper(static_cast<wint_t>(c.GetValue()))))
      initials += c;
    atStart = separator;
  }
  if (initials.length() == 1) {
    for (size_t i = 1; i < name.length(); ++i) {
      const wxUniChar c = name[i];
      if (c == ' ' || c == '_' || c == '-') break;
      if (std::iswupper(static_cast<wint_t>(c.GetValue()))) {
        initials += c;
        break;
      }
    }
  }
  return initials.Upper();
}

}  // namespace

bool RenderPreview(const wxString& fontFile, const wxString& text, RgbaImage& image,
                   wxString& error) {
  CFreeTypeFace face;
  if (!face.OpenOutlines(fontFile, error)) return false;
  CTextLine line(face, text);
  if (line.Empty()) {
    error = "the font has none of the characters of \"" + text + "\"";
    return false;
  }
  if (FT_Set_Pixel_Sizes(face.Get(), 0, line.PixelSizeFor(kPreviewHeight))) {
    error = "the font cannot be drawn at the preview size";
    return false;
  }
  int ascent = 0, descent = 0;
  line.LineMetrics(ascent, descent);
  const int margin = 1;
  const int width = line.Draw(nullptr, margin, ascent, 0, kPreviewMaxWidth - 2 * margin);
  if (width <= 0) {
    error = "the font draws nothing for \"" + text + "\"";
    return false;
  }
  image.Resize(width + 2 * margin, std::max(1, ascent + descent));
  line.Draw(&image, margin, ascent, 0x000000, kPreviewMaxWidth - 2 * margin);
  return true;
}

bool RenderFoundryLogo(const wxString& fontFile, const wxString& foundry, RgbaImage& image,
                       wxString& error) {
  CFreeTypeFace face;
  if (!face.OpenOutlines(fontFile, error)) return false;
  CTextLine name(face, foundry);
  CTextLine initials(face, Initials(foundry));
  if (name.Empty() || initials.Empty()) {
    error = "the font has none of the characters of \"" + foundry + "\"";
    return false;
  }

  const int gap = 8;
  FT_Set_Pixel_Sizes(face.Get(), 0, name.PixelSizeFor(kLogoHeight - 8));
  int ascent = 0, descent = 0;
  name.LineMetrics(ascent, descent);
  const int textWidth = name.Draw(nullptr, 0, 0, 0, 4 * kPreviewMaxWidth);
  image.Resize(kLogoHeight + gap + textWidth + 4, kLogoHeight);
  FillRoundedSquare(image, kLogoHeight, 6, kLogoMarkColor);
  const int baseline = (kLogoHeight - (ascent + descent)) / 2 + ascent;
  name.Draw(&image, kLogoHeight + gap, baseline, kLogoTextColor, 4 * kPreviewMaxWidth);

  // The initials, white and centred in the mark.
  FT_Set_Pixel_Sizes(face.Get(), 0, initials.PixelSizeFor(kLogoHeight - 10));
  initials.LineMetrics(ascent, descent);
  const int initialsWidth = initials.Draw(nullptr, 0, 0, 0, kLogoHeight);
  const int initialsBaseline = (kLogoHeight - (ascent + descent)) / 2 + ascent;
  initials.Draw(&image, std::max(0, (kLogoHeight - initialsWidth) / 2), initialsBaseline,
                0xFFFFFF, kLogoHeight);
  return true;
}

}  // namespace FontMovie
