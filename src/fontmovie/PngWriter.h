#pragma once
// Pictures in memory and their PNG files, written with zlib alone so the
// model needs no image library of the window toolkit.
#include <wx/string.h>

#include <cstdint>
#include <vector>

// Straight (not premultiplied) 8-bit RGBA pixels, rows top to bottom.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4

  void Resize(int newWidth, int newHeight);  // transparent
  std::uint8_t* At(int x, int y) { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }
  const std::uint8_t* At(int x, int y) const {
    return &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
  }
  // Lays `color` over the pixel with the given coverage (0..255).
  void Blend(int x, int y, std::uint32_t rgb, int coverage);
};

namespace Png {

// The PNG file's bytes (8-bit RGBA, no interlace). False for an empty image.
bool Encode(const RgbaImage& image, std::vector<std::uint8_t>& bytes);
// Writes the file so that it appears whole or not at all.
bool Write(const wxString& path, const RgbaImage& image, wxString& error);
// The width and height a PNG file gives in its header, without decoding it.
// False when the file cannot be read or is no PNG.
bool ReadSize(const wxString& path, int& width, int& height);

}  // namespace Png
