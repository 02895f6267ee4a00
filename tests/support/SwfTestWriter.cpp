/*
 * Builds SWF bytes by hand for tests. FontTag lays out a font body (id, flags, name, offset table,
 * glyph shapes, codes, optional layout and kerning) and wraps it with Tag; MovieFile puts the tags
 * after a fixed header and attributes record, adds a fixed four-byte trailer, and optionally
 * zlib-compresses everything after the first 8 bytes. BitPacker is the shared output: bit fields
 * go in most significant bit first, and byte writers align first, so bit-packed shapes and rects
 * can sit beside plain fields. BitsFor chooses one signed width for values sharing a width field.
 */
#include "support/SwfTestWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>

namespace test::swf {

namespace {

class BitPacker {
 public:
  // m_used counts bits filled in the last byte; when it wraps to 0 the next bit pushes a fresh
  // zero byte.
  void Bits(std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      if (m_used == 0) m_bytes.push_back(0);
      if ((value >> i) & 1u) m_bytes.back() |= static_cast<std::uint8_t>(0x80 >> m_used);
      m_used = (m_used + 1) % 8;
    }
  }
  // Two's complement: the low count bits of a negative value carry its sign.
  void Signed(std::int32_t value, int count) { Bits(static_cast<std::uint32_t>(value), count); }
  // Only resets the count; the unwritten bits of a partial byte stay zero as padding.
  void Align() { m_used = 0; }
  void U8(std::uint32_t v) {
    Align();
    m_bytes.push_back(static_cast<std::uint8_t>(v));
  }
  void U16(std::uint32_t v) {
    U8(v & 0xFF);
    U8(v >> 8);
  }
  void U32(std::uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  std::vector<std::uint8_t>& Bytes() { return m_bytes; }

 private:
  std::vector<std::uint8_t> m_bytes;
  int m_used = 0;
};

// Grows the width until each value fits the signed range: 5 fits in 4 bits (-8..7), -9 needs 5.
// Zeros or an empty list give 1.
int BitsFor(std::initializer_list<std::int64_t> values) {
  int bits = 1;
  for (std::int64_t v : values)
    while (v < -(std::int64_t{1} << (bits - 1)) || v >= (std::int64_t{1} << (bits - 1))) ++bits;
  return bits;
}

std::vector<std::uint8_t> Shape(const WrittenGlyph& glyph, bool fill1) {
  BitPacker w;
  // One fill index bit and no line bits, so the fill fields written below are single bits.
  w.Bits(1, 4);
  w.Bits(0, 4);
  std::int32_t x = 0, y = 0;
  for (std::size_t c = 0; c < glyph.contours.size(); ++c) {
    const WrittenContour& contour = glyph.contours[c];
    w.Bits(0, 1);
    // Style change: the fill on the first contour, a move on each.
    w.Bits(c == 0 ? (fill1 ? 0b00101 : 0b00011) : 0b00001, 5);
    const int n = BitsFor({contour.x, contour.y});
    w.Bits(static_cast<std::uint32_t>(n), 5);
    w.Signed(contour.x, n);
    w.Signed(contour.y, n);
    // The single fill bit, selecting style 1, follows the move of the first contour only.
    if (c == 0) w.Bits(1, 1);
    x = contour.x;
    y = contour.y;
    for (const Step& step : contour.steps) {
      if (step.curve) {
        const std::int32_t d[4] = {step.cx - x, step.cy - y, step.x - step.cx, step.y - step.cy};
        // Widths are stored minus 2 in 4 bits, hence the floor of 2.
        const int n2 = std::max(2, BitsFor({d[0], d[1], d[2], d[3]}));
        w.Bits(0b10, 2);
        w.Bits(static_cast<std::uint32_t>(n2 - 2), 4);
        for (std::int32_t v : d) w.Signed(v, n2);
      } else {
        const std::int32_t dx = step.x - x, dy = step.y - y;
        const int n2 = std::max(2, BitsFor({dx, dy}));
        w.Bits(0b11, 2);
        w.Bits(static_cast<std::uint32_t>(n2 - 2), 4);
        // Both deltas non-zero use the general form; a zero dx is written vertical, otherwise
        // horizontal, each with one delta.
        if (dx && dy) {
          w.Bits(1, 1);
          w.Signed(dx, n2);
          w.Signed(dy, n2);
        } else if (dx == 0) {
          w.Bits(0b01, 2);
          w.Signed(dy, n2);
        } else {
          w.Bits(0b00, 2);
          w.Signed(dx, n2);
        }
      }
      x = step.x;
      y = step.y;
    }
  }
  // A 0 edge flag and five zero style flags end the shape.
  w.Bits(0, 6);
  return std::move(w.Bytes());
}

void Rect(BitPacker& w, std::int32_t xMin, std::int32_t xMax, std::int32_t yMin, std::int32_t yMax) {
  w.Align();
  const int n = BitsFor({xMin, xMax, yMin, yMax});
  w.Bits(static_cast<std::uint32_t>(n), 5);
  for (std::int32_t v : {xMin, xMax, yMin, yMax}) w.Signed(v, n);
  w.Align();
}

// Always the long header form, length field 0x3F then 32 bits, even for short bodies, so readers
// see longHeader set.
std::vector<std::uint8_t> Tag(int code, const std::vector<std::uint8_t>& body) {
  BitPacker w;
  w.U16(static_cast<std::uint32_t>((code << 6) | 0x3F));
  w.U32(static_cast<std::uint32_t>(body.size()));
  std::vector<std::uint8_t> out = std::move(w.Bytes());
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace

std::vector<std::uint8_t> FontTag(const FontRecord& record) {
  BitPacker w;
  w.U16(record.id);
  w.U8((record.layout ? 0x80 : 0) | (record.wideOffsets ? 0x08 : 0) | (record.wideCodes ? 0x04 : 0) |
       (record.italic ? 0x02 : 0) | (record.bold ? 0x01 : 0));
  w.U8(1);
  w.U8(static_cast<std::uint32_t>(record.name.size()));
  for (char c : record.name) w.U8(static_cast<unsigned char>(c));
  w.U16(static_cast<std::uint32_t>(record.glyphs.size()));
  std::vector<std::vector<std::uint8_t>> shapes;
  for (const WrittenGlyph& glyph : record.glyphs) shapes.push_back(Shape(glyph, record.fill1));
  const std::size_t entry = record.wideOffsets ? 4 : 2;
  // Offsets count from the table's start, which holds one entry per glyph plus the code table
  // offset: two glyphs with narrow entries put the first glyph at 6.
  std::size_t offset = (record.glyphs.size() + 1) * entry;
  auto writeOffset = [&](std::size_t value) {
    if (record.wideOffsets) w.U32(static_cast<std::uint32_t>(value));
    else w.U16(static_cast<std::uint32_t>(value));
  };
  for (const auto& shape : shapes) {
    writeOffset(offset);
    offset += shape.size();
  }
  writeOffset(offset);
  for (const auto& shape : shapes)
    for (std::uint8_t byte : shape) w.U8(byte);
  for (const WrittenGlyph& glyph : record.glyphs) {
    if (record.wideCodes) w.U16(glyph.code);
    else w.U8(glyph.code);
  }
  if (record.layout) {
    w.U16(static_cast<std::uint16_t>(record.ascent));
    w.U16(static_cast<std::uint16_t>(record.descent));
    w.U16(static_cast<std::uint16_t>(record.leading));
    for (const WrittenGlyph& glyph : record.glyphs) w.U16(static_cast<std::uint16_t>(glyph.advance));
    // Every glyph's bounds are written as an all-zero rect.
    for (std::size_t i = 0; i < record.glyphs.size(); ++i) Rect(w, 0, 0, 0, 0);
    w.U16(static_cast<std::uint32_t>(record.kerning.size()));
    for (const WrittenKerning& pair : record.kerning) {
      if (record.wideCodes) {
        w.U16(pair.left);
        w.U16(pair.right);
      } else {
        w.U8(pair.left);
        w.U8(pair.right);
      }
      w.U16(static_cast<std::uint16_t>(pair.adjustment));
    }
  }
  return Tag(record.font3 ? 75 : 48, w.Bytes());
}

std::vector<std::uint8_t> FontNameTag(std::uint16_t id, const std::string& name,
                                      const std::string& copyright) {
  std::vector<std::uint8_t> body = {static_cast<std::uint8_t>(id & 0xFF),
                                    static_cast<std::uint8_t>(id >> 8)};
  body.insert(body.end(), name.begin(), name.end());
  body.push_back(0);
  body.insert(body.end(), copyright.begin(), copyright.end());
  body.push_back(0);
  return Tag(88, body);
}

std::vector<std::uint8_t> MovieFile(const std::vector<std::vector<std::uint8_t>>& tags,
                                    bool compressed, int version) {
  BitPacker rest;
  // Frame 0..2000 on both axes, rate 12.0 in 8.8 fixed point, one frame.
  Rect(rest, 0, 2000, 0, 2000);
  rest.U16(12 << 8);
  rest.U16(1);
  std::vector<std::uint8_t> body = std::move(rest.Bytes());
  const std::uint8_t attributes[] = {0x44, 0x11, 0, 0, 0, 0};
  body.insert(body.end(), attributes, attributes + 6);
  for (const auto& tag : tags) body.insert(body.end(), tag.begin(), tag.end());
  const std::uint8_t end[] = {0x40, 0x00, 0x00, 0x00};
  body.insert(body.end(), end, end + 4);

  // The header counts the uncompressed size, 8 plus the body, also when the body is stored
  // compressed.
  const std::uint32_t length = static_cast<std::uint32_t>(8 + body.size());
  std::vector<std::uint8_t> file = {static_cast<std::uint8_t>(compressed ? 'C' : 'F'), 'W', 'S',
                                    static_cast<std::uint8_t>(version)};
  for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
  if (!compressed) {
    file.insert(file.end(), body.begin(), body.end());
    return file;
  }
  uLongf packed = compressBound(static_cast<uLong>(body.size()));
  std::vector<std::uint8_t> out(packed);
  // compress2 sets packed to the compressed size, so only those bytes are copied.
  compress2(out.data(), &packed, body.data(), static_cast<uLong>(body.size()), 9);
  file.insert(file.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(packed));
  return file;
}

}  // namespace test::swf
