#pragma once
// Writing Flash movie (SWF) files: bit-packed fields, rectangles, tag
// records, and the file header with the zlib-compressed body ("CWS").
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Swf {

// Tag codes of font movies.
enum TagCode {
  kTagEnd = 0,
  kTagShowFrame = 1,
  kTagSetBackgroundColor = 9,
  kTagDefineFont2 = 48,
  kTagFileAttributes = 69,
  kTagDefineFont3 = 75,
  kTagDefineFontName = 88
};

// Little-endian bytes and most-significant-bit-first bit fields, as SWF
// packs them. A byte-aligned write after bit fields starts on the next byte.
class CBitWriter {
 public:
  void WriteUB(std::uint32_t value, int bits);
  void WriteSB(std::int32_t value, int bits);
  // Pads the current byte with zero bits.
  void Align();
  void WriteU8(std::uint8_t value);
  void WriteU16(std::uint16_t value);
  void WriteS16(std::int16_t value) { WriteU16(static_cast<std::uint16_t>(value)); }
  void WriteU32(std::uint32_t value);
  void WriteBytes(const void* data, std::size_t size);
  // UTF-8 bytes and a terminating zero.
  void WriteString(const wxString& text);
  // Bytes written so far, the last partial byte included.
  std::size_t Size() const { return m_bytes.size() + (m_bitCount ? 1 : 0); }
  // Aligns and hands the bytes over.
  std::vector<std::uint8_t> TakeBytes();

 private:
  std::vector<std::uint8_t> m_bytes;
  std::uint32_t m_bits = 0;  // pending bits, lowest m_bitCount bits valid
  int m_bitCount = 0;
};

// The fewest bits that hold `value` as a signed (two's complement) field.
int SignedBits(std::int64_t value);
// The fewest bits that hold `value` as an unsigned field (0 for 0).
int UnsignedBits(std::uint64_t value);

// A rectangle in twips, written as RECT: Nbits, then Xmin, Xmax, Ymin, Ymax.
struct Rect {
  std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};
void WriteRect(CBitWriter& writer, const Rect& rect);

// Appends one tag: the short header for bodies up to 62 bytes unless
// `longForm`, otherwise the long header with a 32-bit length.
void AppendTag(std::vector<std::uint8_t>& out, int code, const std::vector<std::uint8_t>& body,
               bool longForm);

// The fixed part of a movie that precedes its tags.
struct MovieHeader {
  int version = 10;
  Rect frame;              // stage in twips
  double frameRate = 12;   // frames per second (8.8 fixed)
  int frameCount = 1;
};

// The whole file: signature, version and uncompressed length in the clear,
// then frame size, rate, count and the tags, zlib-compressed when
// `compress` ("CWS") or stored as they are ("FWS"). False with `error` set
// when the body cannot be compressed or grows past 4 GB.
bool BuildMovie(const MovieHeader& header, const std::vector<std::uint8_t>& tags, bool compress,
                std::vector<std::uint8_t>& file, wxString& error);

}  // namespace Swf
