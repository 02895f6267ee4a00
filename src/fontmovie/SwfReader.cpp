/*
 * Turns the bytes of an SWF file into a Movie: its version, its decompressed body and the list of
 * its tag bodies. CBitReader is the bounded cursor used by ReadMovie and the font reader; a read
 * past its end returns zeros and clears Ok(). ReadMovieFile loads the file under a size cap.
 * ReadMovie checks the signature, inflates or copies the body, skips the frame header, then walks
 * the tag headers until the End tag, a broken header or a tag that runs past the body.
 */
#include "fontmovie/SwfReader.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <zlib.h>

#include <algorithm>

namespace Swf {

CBitReader::CBitReader(const std::vector<std::uint8_t>& bytes, std::size_t start, std::size_t end)
    : m_bytes(bytes), m_start(start), m_end(std::min(end, bytes.size())), m_bit(start * 8) {
  if (m_start > m_end) m_ok = false;
}

void CBitReader::Seek(std::size_t byte) {
  if (byte < m_start || byte > m_end) {
    m_ok = false;
    // A failed seek parks the cursor at the end, so every later read fails as well.
    m_bit = m_end * 8;
    return;
  }
  m_bit = byte * 8;
}

std::uint32_t CBitReader::ReadUB(int bits) {
  std::uint32_t value = 0;
  for (int i = 0; i < bits; ++i) {
    const std::size_t byte = m_bit / 8;
    // Bits are taken most significant first; for example, ReadUB(5) over bits 10110 gives 22.
    if (byte >= m_end) {
      m_ok = false;
      return 0;
    }
    value = (value << 1) | ((m_bytes[byte] >> (7 - m_bit % 8)) & 1u);
    ++m_bit;
  }
  return value;
}

std::int32_t CBitReader::ReadSB(int bits) {
  if (bits <= 0) return 0;
  const std::uint32_t raw = ReadUB(bits);
  // Sign-extends the top bit: for example, 5 bits 11110 (30) become -2. A 32-bit field is already
  // full width.
  if (bits < 32 && ((raw >> (bits - 1)) & 1u)) return static_cast<std::int32_t>(raw | (~0u << bits));
  return static_cast<std::int32_t>(raw);
}

std::uint32_t CBitReader::ReadBytes(int count) {
  // A byte read first skips the unread bits of a partly read byte.
  Align();
  const std::size_t at = m_bit / 8;
  // The whole span is checked before reading, so a read never returns part of a value.
  if (at + static_cast<std::size_t>(count) > m_end) {
    m_ok = false;
    m_bit = m_end * 8;
    return 0;
  }
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) value |= static_cast<std::uint32_t>(m_bytes[at + i]) << (8 * i);
  m_bit += 8 * static_cast<std::size_t>(count);
  return value;
}

namespace {

// Inflates a zlib stream into exactly `expected` bytes or fewer; bytes past
// a complete stream are ignored, as players do.
bool Inflate(const std::uint8_t* data, std::size_t size, std::size_t expected,
             std::vector<std::uint8_t>& out) {
  // The output is fixed at `expected` bytes, which caps what the single inflate call can produce.
  out.assign(expected, 0);
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_in = const_cast<Bytef*>(data);
  // avail_in is a 32-bit uInt, so larger inputs are capped.
  stream.avail_in = static_cast<uInt>(std::min<std::size_t>(size, 0xFFFFFFFFu));
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(expected);
  const int result = inflate(&stream, Z_FINISH);
  const std::size_t produced = expected - stream.avail_out;
  inflateEnd(&stream);
  // A stream cut short still gives the tags it holds whole.
  if (result != Z_STREAM_END && result != Z_BUF_ERROR && result != Z_OK) return false;
  out.resize(produced);
  // An empty result counts as failure.
  return produced > 0;
}

}  // namespace

bool ReadMovie(const std::vector<std::uint8_t>& file, Movie& movie, wxString& error) {
  movie = Movie();
  // Bytes 1 and 2 must be 'W' and 'S'; byte 0 tells the compression.
  if (file.size() < 8 || file[1] != 'W' || file[2] != 'S') {
    error = "it is not a Flash movie";
    return false;
  }
  if (file[0] == 'Z') {
    error = "it is an LZMA-compressed movie, which is not supported";
    return false;
  }
  if (file[0] != 'F' && file[0] != 'C') {
    error = "it is not a Flash movie";
    return false;
  }
  movie.version = file[3];
  // The declared length is little-endian and includes the 8 header bytes.
  const std::uint32_t declared = file[4] | (file[5] << 8) | (file[6] << 16) |
                                 (static_cast<std::uint32_t>(file[7]) << 24);
  if (declared > kMaxMovieSize) {
    error = "it is larger than 64 MB";
    return false;
  }
  if (file[0] == 'C') {
    // The body is the declared length minus 8; for example, a declared 1000 inflates at most 992
    // bytes.
    if (declared <= 8 || !Inflate(file.data() + 8, file.size() - 8, declared - 8, movie.body)) {
      error = "its compressed body is damaged";
      return false;
    }
  } else {
    // A file longer than it declares is read up to the declared length.
    const std::size_t end = declared > 8 ? std::min<std::size_t>(file.size(), declared) : file.size();
    movie.body.assign(file.begin() + 8, file.begin() + static_cast<std::ptrdiff_t>(end));
  }

  CBitReader header(movie.body, 0, movie.body.size());
  // The frame RECT is a 5-bit width followed by four fields and is skipped. The frame rate and
  // count are byte-aligned because ReadU16 aligns first.
  const int frameBits = static_cast<int>(header.ReadUB(5));
  header.ReadUB(frameBits * 4);
  header.ReadU16();  // frame rate
  header.ReadU16();  // frame count
  if (!header.Ok()) {
    error = "its header is cut short";
    return false;
  }
  std::size_t at = header.BytePos();
  const std::size_t size = movie.body.size();
  // Each tag header is 16 bits, with the code in the top 10 bits and the length in the low 6. A
  // length of 0x3F means a 32-bit length follows. For example, 0x0101 is code 4 with length 1.
  while (at + 2 <= size) {
    const unsigned head = movie.body[at] | (movie.body[at + 1] << 8);
    std::size_t bodyAt = at + 2;
    std::size_t length = head & 0x3F;
    if (length == 0x3F) {
      if (bodyAt + 4 > size) break;
      length = movie.body[bodyAt] | (movie.body[bodyAt + 1] << 8) | (movie.body[bodyAt + 2] << 16) |
               (static_cast<std::size_t>(movie.body[bodyAt + 3]) << 24);
      bodyAt += 4;
    }
    const int code = static_cast<int>(head >> 6);
    // The End tag ends the list and is not recorded.
    if (code == 0) break;
    // bodyAt never exceeds size here, so the subtraction cannot wrap.
    if (length > size - bodyAt) break;  // the last tag is cut short
    movie.tags.push_back(TagRecord{code, bodyAt, length});
    at = bodyAt + length;
  }
  return true;
}

bool ReadMovieFile(const wxString& path, Movie& movie, wxString& error) {
  // Silences the toolkit's log messages for the whole read.
  wxLogNull quiet;
  wxFile file;
  if (!wxFileExists(path) || !file.Open(path, wxFile::read)) {
    error = "the file cannot be read";
    return false;
  }
  const wxFileOffset length = file.Length();
  // The size is checked before the buffer is allocated.
  if (length < 0 || static_cast<std::uint64_t>(length) > kMaxMovieSize) {
    error = length < 0 ? "the file cannot be read" : "it is larger than 64 MB";
    return false;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  // An empty file skips the read and is refused by ReadMovie's length test.
  if (length > 0 && file.Read(bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    error = "the file cannot be read";
    return false;
  }
  return ReadMovie(bytes, movie, error);
}

}  // namespace Swf
