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

#include <wx/filefn.h>
#include <wx/utils.h>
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
                   wxString& error, int scale) {
  CFreeTypeFace face;
  if (!face.OpenOutlines(fontFile, error)) return false;
  CTextLine line(face, text);
  if (line.Empty()) {
    error = "the font has none of the characters of \"" + text + "\"";
    return false;
  }
  // The 1x box is laid out first, so that every scale fills exactly
  // `scale` times that box and the font list can show either in its place.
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
  const int boxWidth = width + 2 * margin, boxHeight = std::max(1, ascent + descent);
  scale = std::max(1, scale);
  if (scale > 1 && FT_Set_Pixel_Sizes(face.Get(), 0, line.PixelSizeFor(kPreviewHeight * scale))) {
    error = "the font cannot be drawn at the preview size";
    return false;
  }
  image.Resize(boxWidth * scale, boxHeight * scale);
  // The same glyphs as in the 1x box: a glyph that rounding pushes a pixel
  // further still counts, whatever spills over is cut at the edge.
  line.Draw(&image, margin * scale, ascent * scale, 0x000000,
            (kPreviewMaxWidth - 2 * margin) * scale + scale);
  return true;
}

bool RenderFoundryLogo(const wxString& fontFile, const wxString& foundry, RgbaImage& image,
                       wxString& error, int scale) {
  CFreeTypeFace face;
  if (!face.OpenOutlines(fontFile, error)) return false;
  CTextLine name(face, foundry);
  CTextLine initials(face, Initials(foundry));
  if (name.Empty() || initials.Empty()) {
    error = "the font has none of the characters of \"" + foundry + "\"";
    return false;
  }
  scale = std::max(1, scale);

  // The 1x layout decides the box; larger scales draw into `scale` times it.
  const int gap = 8;
  FT_Set_Pixel_Sizes(face.Get(), 0, name.PixelSizeFor(kLogoHeight - 8));
  const int textWidth = name.Draw(nullptr, 0, 0, 0, 4 * kPreviewMaxWidth);
  const int boxWidth = kLogoHeight + gap + textWidth + 4;
  const int logo = kLogoHeight * scale;
  image.Resize(boxWidth * scale, logo);
  FillRoundedSquare(image, logo, 6 * scale, kLogoMarkColor);

  int ascent = 0, descent = 0;
  FT_Set_Pixel_Sizes(face.Get(), 0, name.PixelSizeFor((kLogoHeight - 8) * scale));
  name.LineMetrics(ascent, descent);
  const int baseline = (logo - (ascent + descent)) / 2 + ascent;
  name.Draw(&image, (kLogoHeight + gap) * scale, baseline, kLogoTextColor,
            4 * kPreviewMaxWidth * scale);

  // The initials, white and centred in the mark.
  FT_Set_Pixel_Sizes(face.Get(), 0, initials.PixelSizeFor((kLogoHeight - 10) * scale));
  initials.LineMetrics(ascent, descent);
  const int initialsWidth = initials.Draw(nullptr, 0, 0, 0, logo);
  const int initialsBaseline = (logo - (ascent + descent)) / 2 + ascent;
  initials.Draw(&image, std::max(0, (logo - initialsWidth) / 2), initialsBaseline, 0xFFFFFF, logo);
  return true;
}

wxString ScaledPictureName(const wxString& path, int scale) {
  if (scale == 1) return path;
  const int dot = path.Find('.', true);
  const int separator = std::max(path.Find('/', true), path.Find(wxFILE_SEP_PATH, true));
  const wxString suffix = wxString::Format("@%dx", scale);
  if (dot == wxNOT_FOUND || dot < separator) return path + suffix;
  return path.Left(dot) + suffix + path.Mid(dot);
}

namespace {
template <class Render>
bool WriteScaled(const wxString& path, wxArrayString& written, wxString& error, Render render) {
  for (const int scale : kPictureScales) {
    RgbaImage image;
    const wxString file = ScaledPictureName(path, scale);
    if (!render(image, scale) || !Png::Write(file, image, error)) return false;
    written.Add(file);
  }
  return true;
}
}  // namespace

bool WritePreviews(const wxString& fontFile, const wxString& text, const wxString& path,
                   wxArrayString& written, wxString& error) {
  return WriteScaled(path, written, error, [&](RgbaImage& image, int scale) {
    return RenderPreview(fontFile, text, image, error, scale);
  });
}

bool WriteFoundryLogos(const wxString& fontFile, const wxString& foundry, const wxString& path,
                       wxArrayString& written, wxString& error) {
  return WriteScaled(path, written, error, [&](RgbaImage& image, int scale) {
    return RenderFoundryLogo(fontFile, foundry, image, error, scale);
  });
}

}  // namespace FontMovie
