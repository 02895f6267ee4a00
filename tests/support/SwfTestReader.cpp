/*
 * Decodes SWF bytes for tests. ReadMovie checks the signature, inflates a compressed body, reads
 * the frame rect, rate and count, then splits the rest into tags. ReadFont3 parses a font tag's
 * body, decoding each glyph with ReadShape at its table offset and requiring each glyph to end
 * where the next begins. Bits is the one cursor for all of them: bit fields are read most
 * significant bit first, byte fields little-endian after aligning, and running off the data
 * returns 0 and clears Ok, so callers read on and test Ok once afterwards.
 */
#include "support/SwfTestReader.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>

namespace test::swf {

namespace {

class Bits {
 public:
  Bits(const std::vector<std::uint8_t>& data, std::size_t start) : m_data(data), m_bit(start * 8) {}
  bool Ok() const { return m_ok; }
  // A partly consumed byte is rounded up, so after bit reads this names the first byte not yet
  // touched.
  std::size_t BytePos() const { return (m_bit + 7) / 8; }
  void Align() { m_bit = (m_bit + 7) / 8 * 8; }
  std::uint32_t UB(int n) {
    std::uint32_t value = 0;
    for (int i = 0; i < n; ++i) {
      const std::size_t byte = m_bit / 8;
      if (byte >= m_data.size()) {
        m_ok = false;
        return 0;
      }
      value = (value << 1) | ((m_data[byte] >> (7 - m_bit % 8)) & 1);
      ++m_bit;
    }
    return value;
  }
  // For n = 3 and raw bits 110 the top bit is set, so the bits above are filled with ones and the
  // result is -2; a 32-bit field needs no extension.
  std::int32_t SB(int n) {
    if (n == 0) return 0;
    const std::uint32_t raw = UB(n);
    if (n < 32 && (raw >> (n - 1)) & 1) return static_cast<std::int32_t>(raw | (~0u << n));
    return static_cast<std::int32_t>(raw);
  }
  // Bytes 0x34 0x12 read with bytes = 2 give 0x1234.
  std::uint32_t U(int bytes) {
    Align();
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
      const std::size_t at = m_bit / 8;
      if (at >= m_data.size()) {
        m_ok = false;
        return 0;
      }
      value |= static_cast<std::uint32_t>(m_data[at]) << (8 * i);
      m_bit += 8;
    }
    return value;
  }
  // A 5-bit width n precedes four n-bit signed values in xMin, xMax, yMin, yMax order; the closing
  // Align skips the padding bits.
  Rect ReadRect() {
    Align();
    const int n = static_cast<int>(UB(5));
    Rect r;
    r.xMin = SB(n);
    r.xMax = SB(n);
    r.yMin = SB(n);
    r.yMax = SB(n);
    Align();
    return r;
  }

 private:
  const std::vector<std::uint8_t>& m_data;
  std::size_t m_bit;
  bool m_ok = true;
};

// Output is appended in 64 KiB chunks until zlib reports the end of the stream or an error;
// success also needs every input byte consumed, so bytes after the stream fail.
bool Inflate(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_in = const_cast<Bytef*>(data);
  stream.avail_in = static_cast<uInt>(size);
  std::uint8_t buffer[65536];
  int result = Z_OK;
  while (result == Z_OK) {
    stream.next_out = buffer;
    stream.avail_out = sizeof buffer;
    result = inflate(&stream, Z_NO_FLUSH);
    out.insert(out.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
  }
  const bool done = result == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  return done;
}

// Widens [low, high] by the interior extremum of a quadratic curve on one axis, where the
// derivative is zero at t = (p0 - c) / (p0 - 2c + p1). For p0 = 0, c = 10, p1 = 0, t = 0.5 and v =
// 5. A zero denominator or t outside (0, 1) means the curve is monotonic there and the end points,
// which the caller adds, suffice.
void QuadExtreme(double p0, double c, double p1, double& low, double& high) {
  const double d = p0 - 2 * c + p1;
  if (d == 0) return;
  const double t = (p0 - c) / d;
  if (t <= 0 || t >= 1) return;
  const double v = (1 - t) * (1 - t) * p0 + 2 * (1 - t) * t * c + t * t * p1;
  low = std::min(low, v);
  high = std::max(high, v);
}

}  // namespace

bool ReadMovie(const std::vector<std::uint8_t>& file, Movie& movie, std::string& error) {
  movie = Movie();
  if (file.size() < 8 || file[1] != 'W' || file[2] != 'S' || (file[0] != 'F' && file[0] != 'C')) {
    error = "not an FWS/CWS file";
    return false;
  }
  movie.signature = static_cast<char>(file[0]);
  movie.version = file[3];
  // The stored length is kept as read; the size actually decoded goes separately into
  // decodedLength.
  movie.fileLength = file[4] | (file[5] << 8) | (file[6] << 16) | (static_cast<std::uint32_t>(file[7]) << 24);
  std::vector<std::uint8_t> body;
  if (movie.signature == 'C') {
    if (!Inflate(file.data() + 8, file.size() - 8, body)) {
      error = "the zlib stream is damaged or has trailing bytes";
      return false;
    }
  } else {
    body.assign(file.begin() + 8, file.end());
  }
  movie.decodedLength = 8 + body.size();

  Bits bits(body, 0);
  movie.frame = bits.ReadRect();
  const std::uint32_t rate = bits.U(2);
  // The rate is 8.8 fixed point: 0x0C00 reads as 12.0 and 0x0C80 as 12.5.
  movie.frameRate = (rate >> 8) + (rate & 0xFF) / 256.0;
  movie.frameCount = static_cast<int>(bits.U(2));
  if (!bits.Ok()) {
    error = "header cut short";
    return false;
  }
  std::size_t at = bits.BytePos();
  while (at < body.size()) {
    if (at + 2 > body.size()) {
      error = "tag header cut short";
      return false;
    }
    // The code sits in the top 10 bits and the length in the low 6; a length of 0x3F announces a
    // following 32-bit length.
    const int head = body[at] | (body[at + 1] << 8);
    at += 2;
    Tag tag;
    tag.code = head >> 6;
    std::size_t length = head & 0x3F;
    if (length == 0x3F) {
      if (at + 4 > body.size()) {
        error = "long tag header cut short";
        return false;
      }
      length = body[at] | (body[at + 1] << 8) | (body[at + 2] << 16) |
               (static_cast<std::size_t>(body[at + 3]) << 24);
      at += 4;
      tag.longHeader = true;
    }
    // Written as length > size - at so that a huge 32-bit length cannot wrap the sum.
    if (length > body.size() - at) {
      error = "tag " + std::to_string(tag.code) + " runs past the end";
      return false;
    }
    tag.body.assign(body.begin() + static_cast<std::ptrdiff_t>(at),
                    body.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
    movie.tags.push_back(std::move(tag));
    // Code 0 stops the loop and anything after it is rejected below; a body without such a tag is
    // still accepted once its bytes run out.
    if (movie.tags.back().code == 0) break;
  }
  if (at != body.size()) {
    error = "bytes after the End tag";
    return false;
  }
  return true;
}

bool ReadMovieFile(const std::string& path, Movie& movie, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ReadMovie(file, movie, error);
}

bool ReadShape(const std::vector<std::uint8_t>& bytes, std::size_t offset, Shape& shape,
               std::string& error) {
  shape = Shape();
  Bits bits(bytes, offset);
  shape.fillBits = static_cast<int>(bits.UB(4));
  shape.lineBits = static_cast<int>(bits.UB(4));
  std::int64_t x = 0, y = 0;
  Contour* contour = nullptr;
  for (;;) {
    if (!bits.Ok()) {
      error = "shape cut short";
      return false;
    }
    const bool edge = bits.UB(1);
    if (!edge) {
      const std::uint32_t flags = bits.UB(5);
      // Five zero flag bits end the shape.
      if (flags == 0) break;
      const bool newStyles = flags & 16, line = flags & 8, fill1 = flags & 4, fill0 = flags & 2,
                 move = flags & 1;
      ++shape.styleChanges;
      // Each move starts a new contour at absolute coordinates; the pointer is retaken after
      // push_back because growing the vector moves its elements.
      if (move) {
        const int n = static_cast<int>(bits.UB(5));
        x = bits.SB(n);
        y = bits.SB(n);
        shape.contours.push_back(Contour{x, y, {}});
        contour = &shape.contours.back();
      }
      std::uint32_t fill0Value = 0;
      if (fill0) fill0Value = bits.UB(shape.fillBits);
      if (fill1) bits.UB(shape.fillBits);
      if (line) bits.UB(shape.lineBits);
      // Only the first style change decides firstSetsFill0; a fill0 change after it, or any fill1,
      // line or new-styles flag, marks otherStyles.
      if (shape.styleChanges == 1) shape.firstSetsFill0 = fill0 && fill0Value == 1;
      if (fill1 || line || newStyles || (shape.styleChanges > 1 && fill0)) shape.otherStyles = true;
      if (newStyles) {
        error = "new styles inside a glyph";
        return false;
      }
      continue;
    }
    // An edge before any move begins a contour at the origin.
    if (!contour) {
      shape.contours.push_back(Contour{0, 0, {}});
      contour = &shape.contours.back();
    }
    const bool straight = bits.UB(1);
    // Widths are stored minus 2, so a field of 0 means 2-bit deltas.
    const int n = static_cast<int>(bits.UB(4)) + 2;
    Edge e;
    if (straight) {
      std::int64_t dx = 0, dy = 0;
      // A general line carries both deltas; otherwise a second flag picks vertical (1, dy only) or
      // horizontal (0, dx only).
      if (bits.UB(1)) {
        dx = bits.SB(n);
        dy = bits.SB(n);
      } else if (bits.UB(1)) {
        dy = bits.SB(n);
      } else {
        dx = bits.SB(n);
      }
      x += dx;
      y += dy;
      e.x = x;
      e.y = y;
    } else {
      e.curve = true;
      // Deltas are relative: control from the current point, anchor from the control. From (0, 0)
      // with deltas 10, 0, 10, 10 the control is (10, 0) and the end (20, 10).
      e.cx = x + bits.SB(n);
      e.cy = y + bits.SB(n);
      e.x = e.cx + bits.SB(n);
      e.y = e.cy + bits.SB(n);
      x = e.x;
      y = e.y;
    }
    contour->edges.push_back(e);
  }
  // Includes the partly used last byte, so it matches the gap between two glyph offsets.
  shape.byteLength = bits.BytePos() - offset;
  return true;
}

bool ReadFont3(const std::vector<std::uint8_t>& body, Font3& font, std::string& error) {
  font = Font3();
  Bits bits(body, 0);
  font.id = static_cast<std::uint16_t>(bits.U(2));
  font.flags = static_cast<std::uint8_t>(bits.U(1));
  font.language = static_cast<int>(bits.U(1));
  const std::uint32_t nameLength = bits.U(1);
  // Trailing NUL bytes of the stored name are dropped.
  for (std::uint32_t i = 0; i < nameLength; ++i) font.name += static_cast<char>(bits.U(1));
  while (!font.name.empty() && font.name.back() == '\0') font.name.pop_back();
  const std::uint32_t count = bits.U(2);
  // Glyph offsets and the code table offset are both measured from the start of the offset table.
  const std::size_t tableStart = bits.BytePos();
  const int offsetSize = font.WideOffsets() ? 4 : 2;
  for (std::uint32_t i = 0; i < count; ++i) font.offsets.push_back(bits.U(offsetSize));
  font.codeTableOffset = bits.U(offsetSize);
  if (!bits.Ok()) {
    error = "offset table cut short";
    return false;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    Shape shape;
    if (!ReadShape(body, tableStart + font.offsets[i], shape, error)) {
      error = "glyph " + std::to_string(i) + ": " + error;
      return false;
    }
    // The last glyph must end at the code table offset, so glyph bytes fill the space between the
    // two tables with no gap or overlap.
    const std::size_t next = i + 1 < count ? font.offsets[i + 1] : font.codeTableOffset;
    if (font.offsets[i] + shape.byteLength != next) {
      error = "glyph " + std::to_string(i) + " does not end where the next begins";
      return false;
    }
    font.shapes.push_back(std::move(shape));
  }
  // A second cursor reads the code table and layout from their own start.
  Bits rest(body, tableStart + font.codeTableOffset);
  const int codeSize = font.WideCodes() ? 2 : 1;
  for (std::uint32_t i = 0; i < count; ++i) font.codes.push_back(static_cast<std::uint16_t>(rest.U(codeSize)));
  // Layout is read only with the layout flag; each bounds rect starts and ends on a byte boundary.
  if (font.HasLayout()) {
    font.ascent = static_cast<std::int16_t>(rest.U(2));
    font.descent = static_cast<std::int16_t>(rest.U(2));
    font.leading = static_cast<std::int16_t>(rest.U(2));
    for (std::uint32_t i = 0; i < count; ++i) font.advances.push_back(static_cast<std::int16_t>(rest.U(2)));
    for (std::uint32_t i = 0; i < count; ++i) font.bounds.push_back(rest.ReadRect());
    const std::uint32_t pairs = rest.U(2);
    for (std::uint32_t i = 0; i < pairs; ++i) {
      KerningRecord k;
      k.left = static_cast<std::uint16_t>(rest.U(codeSize));
      k.right = static_cast<std::uint16_t>(rest.U(codeSize));
      k.adjustment = static_cast<std::int16_t>(rest.U(2));
      font.kerning.push_back(k);
    }
  }
  if (!rest.Ok()) {
    error = "layout tables cut short";
    return false;
  }
  // Counts bytes after the last field read; a failed read has already returned above.
  font.unreadBytes = body.size() - rest.BytePos();
  return true;
}

bool ReadFontName(const std::vector<std::uint8_t>& body, FontName& name, std::string& error) {
  if (body.size() < 4) {
    error = "too short";
    return false;
  }
  name.id = static_cast<std::uint16_t>(body[0] | (body[1] << 8));
  std::size_t at = 2;
  for (std::string* text : {&name.name, &name.copyright}) {
    const auto end = std::find(body.begin() + static_cast<std::ptrdiff_t>(at), body.end(), 0);
    if (end == body.end()) {
      error = "string without its terminator";
      return false;
    }
    text->assign(body.begin() + static_cast<std::ptrdiff_t>(at), end);
    at = static_cast<std::size_t>(end - body.begin()) + 1;
  }
  if (at != body.size()) {
    error = "bytes after the copyright";
    return false;
  }
  return true;
}

// Starting from +max and -max lets any point narrow the range; a shape without contours keeps
// these inverted values.
void ShapeBounds(const Shape& shape, double& xMin, double& yMin, double& xMax, double& yMax) {
  xMin = yMin = std::numeric_limits<double>::max();
  xMax = yMax = -xMin;
  for (const Contour& c : shape.contours) {
    double px = static_cast<double>(c.startX), py = static_cast<double>(c.startY);
    xMin = std::min(xMin, px);
    xMax = std::max(xMax, px);
    yMin = std::min(yMin, py);
    yMax = std::max(yMax, py);
    for (const Edge& e : c.edges) {
      if (e.curve) {
        // The curve's interior extreme is taken before px and py move to its end, since
        // QuadExtreme needs the curve's start.
        QuadExtreme(px, static_cast<double>(e.cx), static_cast<double>(e.x), xMin, xMax);
        QuadExtreme(py, static_cast<double>(e.cy), static_cast<double>(e.y), yMin, yMax);
      }
      px = static_cast<double>(e.x);
      py = static_cast<double>(e.y);
      xMin = std::min(xMin, px);
      xMax = std::max(xMax, px);
      yMin = std::min(yMin, py);
      yMax = std::max(yMax, py);
    }
  }
}

}  // namespace test::swf
