#pragma once
// Reading Flash movie (SWF) files that come from anywhere: the header, the
// zlib-compressed body ("CWS") and the list of tag records, every read
// checked against the bytes there are.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Swf {

// Little-endian bytes and most-significant-bit-first bit fields, as SWF
// packs them, within [start, end) of a buffer. A read past the end yields
// zeros and clears Ok(); callers check Ok() once after a run of reads.
class CBitReader {
 public:
  CBitReader(const std::vector<std::uint8_t>& bytes, std::size_t start, std::size_t end);

  bool Ok() const { return m_ok; }
  // The byte that the next byte-aligned read starts at.
  std::size_t BytePos() const { return (m_bit + 7) / 8; }
  std::size_t End() const { return m_end; }
  void Align() { m_bit = BytePos() * 8; }
  // Moves to a byte position of the buffer (within [start, end]).
  void Seek(std::size_t byte);

  std::uint32_t ReadUB(int bits);
  std::int32_t ReadSB(int bits);
  std::uint8_t ReadU8() { return static_cast<std::uint8_t>(ReadBytes(1)); }
  std::uint16_t ReadU16() { return static_cast<std::uint16_t>(ReadBytes(2)); }
  std::int16_t ReadS16() { return static_cast<std::int16_t>(ReadU16()); }
  std::uint32_t ReadU32() { return ReadBytes(4); }

 private:
  std::uint32_t ReadBytes(int count);

  const std::vector<std::uint8_t>& m_bytes;
  std::size_t m_start, m_end;
  std::size_t m_bit;
  bool m_ok = true;
};

// One tag record: its code and where its body lies in Movie::body.
struct TagRecord {
  int code = 0;
  std::size_t offset = 0, length = 0;
};

struct Movie {
  int version = 0;
  // The file from its frame size on, decompressed: tag offsets point here.
  std::vector<std::uint8_t> body;
  std::vector<TagRecord> tags;  // up to (not including) the End tag
};

// Movies larger than this once decompressed are refused before inflating.
constexpr std::uint32_t kMaxMovieSize = 64u * 1024 * 1024;

// Reads an uncompressed ("FWS") or zlib-compressed ("CWS") movie. LZMA
// movies ("ZWS") are refused with a reason that says so. A body that ends
// without an End tag is read up to its last whole tag. False with the
// reason for anything that is not a readable movie.
bool ReadMovie(const std::vector<std::uint8_t>& file, Movie& movie, wxString& error);
bool ReadMovieFile(const wxString& path, Movie& movie, wxString& error);

}  // namespace Swf
