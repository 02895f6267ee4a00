/*
 * Builds SWF bytes. CBitWriter collects bit fields and little-endian values into a growing buffer.
 * WriteRect and AppendTag produce RECT fields and tag headers. BuildMovie wraps a finished run of
 * tag bytes with the frame header and the 8-byte file header, compressing everything after that
 * header with zlib when asked.
 */
#include "fontmovie/SwfWriter.h"

#include <zlib.h>

#include <cmath>
#include <limits>

namespace Swf {

// Bits enter m_bits most significant first, and every eighth bit flushes a byte. For example,
// WriteUB(5, 3) then WriteUB(1, 5) gives the byte 0xA1.
void CBitWriter::WriteUB(std::uint32_t value, int bits) {
  for (int bit = bits - 1; bit >= 0; --bit) {
    m_bits = (m_bits << 1) | ((value >> bit) & 1u);
    if (++m_bitCount == 8) {
      m_bytes.push_back(static_cast<std::uint8_t>(m_bits & 0xFF));
      m_bits = 0;
      m_bitCount = 0;
    }
  }
}

// A two's-complement field is just the low bits of the value, so -2 in 4 bits is 1110.
void CBitWriter::WriteSB(std::int32_t value, int bits) {
  WriteUB(static_cast<std::uint32_t>(value), bits);
}

void CBitWriter::Align() {
  // Pads with zero bits up to the byte boundary.
  if (m_bitCount) WriteUB(0, 8 - m_bitCount);
}

void CBitWriter::WriteU8(std::uint8_t value) {
  Align();
  m_bytes.push_back(value);
}

void CBitWriter::WriteU16(std::uint16_t value) {
  Align();
  m_bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
  m_bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void CBitWriter::WriteU32(std::uint32_t value) {
  Align();
  for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void CBitWriter::WriteBytes(const void* data, std::size_t size) {
  Align();
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  m_bytes.insert(m_bytes.end(), bytes, bytes + size);
}

void CBitWriter::WriteString(const wxString& text) {
  const wxScopedCharBuffer utf8 = text.utf8_str();
  WriteBytes(utf8.data(), utf8.length());
  WriteU8(0);
}

// Aligning first flushes the partial byte. The writer is empty afterwards.
std::vector<std::uint8_t> CBitWriter::TakeBytes() {
  Align();
  std::vector<std::uint8_t> bytes;
  bytes.swap(m_bytes);
  return bytes;
}

// For example, -3 gives a magnitude of 2, which needs 2 bits, plus 1 for the sign: 3 bits (101).
// Taking -(value+1) never overflows, not even for the lowest int64.
int SignedBits(std::int64_t value) {
  // n bits hold -2^(n-1) .. 2^(n-1)-1.
  const std::uint64_t magnitude =
      value < 0 ? static_cast<std::uint64_t>(-(value + 1)) : static_cast<std::uint64_t>(value);
  return UnsignedBits(magnitude) + 1;
}

int UnsignedBits(std::uint64_t value) {
  int bits = 0;
  while (value) {
    ++bits;
    value >>= 1;
  }
  return bits;
}

void WriteRect(CBitWriter& writer, const Rect& rect) {
  int bits = 1;
  // For example, a frame from 0 to 11000 twips needs 14 magnitude bits plus a sign bit: 15.
  for (std::int32_t value : {rect.xMin, rect.xMax, rect.yMin, rect.yMax})
    bits = std::max(bits, SignedBits(value));
  // RECT starts and ends on a byte boundary.
  writer.Align();
  writer.WriteUB(static_cast<std::uint32_t>(bits), 5);
  writer.WriteSB(rect.xMin, bits);
  writer.WriteSB(rect.xMax, bits);
  writer.WriteSB(rect.yMin, bits);
  writer.WriteSB(rect.yMax, bits);
  writer.Align();
}

void AppendTag(std::vector<std::uint8_t>& out, int code, const std::vector<std::uint8_t>& body,
               bool longForm) {
  // A length of 63 cannot use the short form, because 0x3F marks the long form.
  const bool isLong = longForm || body.size() >= 0x3F;
  const std::uint16_t head =
      static_cast<std::uint16_t>((code << 6) | (isLong ? 0x3F : static_cast<int>(body.size())));
  out.push_back(static_cast<std::uint8_t>(head & 0xFF));
  out.push_back(static_cast<std::uint8_t>(head >> 8));
  if (isLong) {
    const auto length = static_cast<std::uint32_t>(body.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
  }
  out.insert(out.end(), body.begin(), body.end());
}

bool BuildMovie(const MovieHeader& header, const std::vector<std::uint8_t>& tags, bool compress,
                std::vector<std::uint8_t>& file, wxString& error) {
  CBitWriter rest;
  WriteRect(rest, header.frame);
  // Rate in 8.8 fixed point: 12 fps becomes 3072 and 29.97 becomes 7672, clamped to 16 bits.
  const long rate = std::lround(header.frameRate * 256.0);
  rest.WriteU16(static_cast<std::uint16_t>(std::min(std::max(rate, 0L), 0xFFFFL)));
  rest.WriteU16(static_cast<std::uint16_t>(header.frameCount));
  std::vector<std::uint8_t> body = rest.TakeBytes();
  body.insert(body.end(), tags.begin(), tags.end());

  // The header's length counts the uncompressed file, its 8 header bytes included, even when the
  // body is compressed.
  const std::uint64_t total = 8 + static_cast<std::uint64_t>(body.size());
  if (total > std::numeric_limits<std::uint32_t>::max()) {
    error = "the movie would be larger than 4 GB";
    return false;
  }

  file.clear();
  file.push_back(compress ? 'C' : 'F');
  file.push_back('W');
  file.push_back('S');
  file.push_back(static_cast<std::uint8_t>(header.version));
  for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(total >> (8 * i)));

  if (!compress) {
    file.insert(file.end(), body.begin(), body.end());
    return true;
  }
  uLongf packedSize = compressBound(static_cast<uLong>(body.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, body.data(), static_cast<uLong>(body.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    error = "the movie could not be compressed";
    return false;
  }
  // compress2 has set packedSize to the real compressed size.
  file.insert(file.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packedSize));
  return true;
}

}  // namespace Swf
