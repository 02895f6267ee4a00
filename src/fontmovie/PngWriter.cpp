/*
 * Keeps an RGBA picture in memory, blends coverage into it, and turns it into PNG bytes with zlib
 * alone. Encode writes the signature, an IHDR chunk, one IDAT chunk of Sub-filtered rows and an
 * IEND chunk. Write encodes the picture and hands the bytes to AtomicFile. ReadSize looks only at
 * the first 24 bytes of a file to get the stored width and height.
 */
#include "fontmovie/PngWriter.h"

#include <zlib.h>

#include <wx/ffile.h>
#include <wx/log.h>

#include <algorithm>
#include <cstring>

#include "platform/AtomicFile.h"

// Negative sizes become 0. Every pixel is reset to transparent black and the old contents are
// dropped.
void RgbaImage::Resize(int newWidth, int newHeight) {
  width = std::max(newWidth, 0);
  height = std::max(newHeight, 0);
  pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
}

// Source-over compositing on straight alpha: the result alpha is a + below·(1−a). For example,
// coverage 128 over an opaque pixel keeps alpha at 1 and mixes each channel about half and half.
void RgbaImage::Blend(int x, int y, std::uint32_t rgb, int coverage) {
  if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0) return;
  coverage = std::min(coverage, 255);
  std::uint8_t* p = At(x, y);
  const double a = coverage / 255.0, below = p[3] / 255.0;
  const double out = a + below * (1 - a);
  const std::uint8_t source[3] = {static_cast<std::uint8_t>(rgb >> 16),
                                  static_cast<std::uint8_t>(rgb >> 8),
                                  static_cast<std::uint8_t>(rgb)};
  for (int c = 0; c < 3; ++c) {
    // Each colour is weighted by its layer's share of the result alpha and then divided back out
    // to stay unpremultiplied. A fully transparent result gets black.
    const double value = out > 0 ? (source[c] * a + p[c] * below * (1 - a)) / out : 0;
    p[c] = static_cast<std::uint8_t>(std::min(255.0, value + 0.5));
  }
  p[3] = static_cast<std::uint8_t>(std::min(255.0, out * 255 + 0.5));
}

namespace Png {

namespace {

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  PutU32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  // The CRC covers the type and the data but not the length, so it starts at `start`.
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  PutU32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

bool Encode(const RgbaImage& image, std::vector<std::uint8_t>& bytes) {
  if (image.width <= 0 || image.height <= 0) return false;
  bytes.clear();
  static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  bytes.insert(bytes.end(), signature, signature + 8);

  std::vector<std::uint8_t> header;
  PutU32(header, static_cast<std::uint32_t>(image.width));
  PutU32(header, static_cast<std::uint32_t>(image.height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace
  PutChunk(bytes, "IHDR", header);

  // Each row starts with its filter type; "Sub" suits text on a clear ground.
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
  std::vector<std::uint8_t> raw;
  raw.reserve((rowBytes + 1) * image.height);
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* row = image.At(0, y);
    raw.push_back(1);
    // Each byte is stored minus the same channel one pixel to the left; the first pixel's bytes
    // are stored as they are. Unsigned wrap-around gives the modulo-256 difference.
    for (std::size_t i = 0; i < rowBytes; ++i)
      raw.push_back(static_cast<std::uint8_t>(row[i] - (i >= 4 ? row[i - 4] : 0)));
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  // Level 9 is zlib's best compression. compress2 writes a zlib stream, the form an IDAT chunk
  // holds.
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    return false;
  packed.resize(packedSize);
  PutChunk(bytes, "IDAT", packed);
  PutChunk(bytes, "IEND", {});
  return true;
}

bool Write(const wxString& path, const RgbaImage& image, wxString& error) {
  std::vector<std::uint8_t> bytes;
  if (!Encode(image, bytes)) {
    error = "the picture is empty";
    return false;
  }
  if (!AtomicFile::WriteBytes(path, bytes.data(), bytes.size(), false)) {
    error = path + " could not be written";
    return false;
  }
  return true;
}

bool ReadSize(const wxString& path, int& width, int& height) {
  wxFFile file;
  {
    // wxLogNull silences the toolkit's message for an unopenable file, but only while opening.
    wxLogNull quiet;
    if (!file.Open(path, "rb")) return false;
  }
  std::uint8_t head[24];
  // 24 bytes: the 8-byte signature, the IHDR length and type, then the big-endian width and
  // height.
  if (file.Read(head, sizeof head) != sizeof head) return false;
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
  const auto big = [&head](int at) {
    return (static_cast<std::uint32_t>(head[at]) << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) |
           head[at + 3];
  };
  const std::uint32_t w = big(16), h = big(20);
  // Zero sizes and sizes above 2^20 are refused, so the values always fit in an int.
  if (w == 0 || h == 0 || w > 1u << 20 || h > 1u << 20) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace Png
