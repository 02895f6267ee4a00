/*
 * Turns a FontDesign into a complete TrueType file in memory. Build checks the design, encodes
 * each glyph with EncodeGlyph, lays the results out as glyf with a loca index, and derives head,
 * hhea, hmtx, maxp, OS/2 and post from those outlines and the design's metrics. It also adds name
 * and cmap tables and, when pairs exist, GPOS and kern tables, each built by its own helper. Every
 * table goes through CTableWriter in big-endian order, and one Clamp object is shared across
 * glyphs and metrics so the number of forced values reaches the caller. The tables are then sorted
 * by tag, given a directory with checksums and padded to four bytes, and the head checksum
 * adjustment is patched last, once every other byte is final.
 */
#include "fontmovie/TrueTypeWriter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace TrueType {

namespace {

// Big-endian bytes, as every sfnt table stores them.
class CTableWriter {
 public:
  // The cast keeps only the low 8 bits, so U16 and U32 can pass shifted values without masking:
  // U16(0x1234) writes 0x12, then 0x34.
  void U8(std::uint32_t value) { m_bytes.push_back(static_cast<std::uint8_t>(value)); }
  void U16(std::uint32_t value) {
    U8(value >> 8);
    U8(value);
  }
  // A negative value goes out as its two's complement, so -2 becomes 0xFFFE; a value outside the
  // 16-bit range loses its high bits, which is why callers clamp first.
  void S16(std::int32_t value) { U16(static_cast<std::uint32_t>(static_cast<std::uint16_t>(value))); }
  void U32(std::uint32_t value) {
    U16(value >> 16);
    U16(value & 0xFFFF);
  }
  void Tag(const char* tag) {
    for (int i = 0; i < 4; ++i) U8(static_cast<unsigned char>(tag[i]));
  }
  void Bytes(const std::vector<std::uint8_t>& bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
  }
  // Appends zero bytes until the size is a multiple of `multiple`; does nothing when it already
  // is.
  void PadTo(std::size_t multiple) {
    while (m_bytes.size() % multiple) U8(0);
  }
  // Overwrites a 16-bit value written earlier.
  void Patch16(std::size_t at, std::uint32_t value) {
    // `at` and `at + 1` must already be written; this fills in lengths and offsets that are only
    // known after later data.
    m_bytes[at] = static_cast<std::uint8_t>(value >> 8);
    m_bytes[at + 1] = static_cast<std::uint8_t>(value);
  }
  void Patch32(std::size_t at, std::uint32_t value) {
    Patch16(at, value >> 16);
    Patch16(at + 2, value & 0xFFFF);
  }
  std::size_t Size() const { return m_bytes.size(); }
  // Returns the buffer itself, which callers move out of; the writer should not be written to
  // afterwards.
  std::vector<std::uint8_t>& Bytes() { return m_bytes; }

 private:
  std::vector<std::uint8_t> m_bytes;
};

// Values that must fit 16 bits are clamped, and counted.
struct Clamp {
  // Accumulates over every S16 and U16 call, one for each value that had to be replaced.
  int count = 0;
  // S16(40000) returns 32767, S16(-40000) returns -32768, and each adds one to `count`.
  std::int32_t S16(std::int64_t value) {
    if (value < -32768 || value > 32767) {
      ++count;
      return value < 0 ? -32768 : 32767;
    }
    return static_cast<std::int32_t>(value);
  }
  std::uint32_t U16(std::int64_t value) {
    if (value < 0 || value > 65535) {
      ++count;
      return value < 0 ? 0 : 65535;
    }
    return static_cast<std::uint32_t>(value);
  }
};

// The binary-search fields that several tables carry: the largest power of
// two not above `count`, its log2, times `unit`.
struct Search {
  std::uint32_t range = 0, selector = 0, shift = 0;
  // With count 10 and unit 2: power reaches 8 after three doublings, so selector 3, range 16,
  // shift 20 - 16 = 4.
  Search(std::uint32_t count, std::uint32_t unit) {
    std::uint32_t power = 1;
    while (power * 2 <= count) {
      power *= 2;
      ++selector;
    }
    // A count of 0 leaves range, selector and shift at 0 rather than giving range the value of
    // `unit`.
    range = count ? power * unit : 0;
    shift = count * unit - range;
  }
};

// Stays empty until the first point arrives; that point sets all four edges at once.
struct Box {
  std::int32_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  bool empty = true;
  void Add(std::int32_t x, std::int32_t y) {
    if (empty) {
      xMin = xMax = x;
      yMin = yMax = y;
      empty = false;
      return;
    }
    xMin = std::min(xMin, x);
    xMax = std::max(xMax, x);
    yMin = std::min(yMin, y);
    yMax = std::max(yMax, y);
  }
  // Merging an empty box changes nothing; otherwise adding the other box's two corners widens this
  // one to cover it.
  void Add(const Box& other) {
    if (other.empty) return;
    Add(other.xMin, other.yMin);
    Add(other.xMax, other.yMax);
  }
};

// One glyph's 'glyf' entry (empty for a glyph without contours), its box
// over every point, as font tools compute it, and its point count.
struct EncodedGlyph {
  std::vector<std::uint8_t> bytes;
  Box box;
  // Both stay 0 when no bytes were encoded; Build takes the maxp maxima from them.
  std::size_t points = 0, contours = 0;
};

// Skips empty contours and clamps each coordinate into signed 16 bits before it enters the box and
// the deltas, so the box and the stored points agree. `ends` holds the index of each contour's
// last point: contours of 3 and 4 points give 2 and 6.
EncodedGlyph EncodeGlyph(const Glyph& glyph, Clamp& clamp) {
  EncodedGlyph out;
  std::vector<Point> points;
  std::vector<std::size_t> ends;
  for (const auto& contour : glyph.contours) {
    if (contour.empty()) continue;
    for (Point p : contour) {
      p.x = clamp.S16(p.x);
      p.y = clamp.S16(p.y);
      points.push_back(p);
      out.box.Add(p.x, p.y);
    }
    ends.push_back(points.size() - 1);
  }
  // With no points, more than 65535 points or more than 32767 contours, no bytes are produced and
  // the counts stay 0, so the glyph gets no outline.
  if (points.empty() || points.size() > 0xFFFF || ends.size() > 0x7FFF) return out;
  out.points = points.size();
  out.contours = ends.size();

  CTableWriter w;
  // Header order: contour count, box, the end index of each contour, then the instruction length.
  w.S16(static_cast<std::int32_t>(ends.size()));
  w.S16(out.box.xMin);
  w.S16(out.box.yMin);
  w.S16(out.box.xMax);
  w.S16(out.box.yMax);
  for (std::size_t end : ends) w.U16(static_cast<std::uint32_t>(end));
  w.U16(0);  // no instructions

  // Flags with short and repeated forms, then the x and y deltas.
  enum : std::uint8_t { kOnCurve = 1, kXShort = 2, kYShort = 4, kRepeat = 8, kXSame = 16, kYSame = 32 };
  std::vector<std::uint8_t> flags;
  CTableWriter xs, ys;
  std::int32_t lastX = 0, lastY = 0;
  // Each coordinate is stored as a delta from the previous point, the first one from (0, 0).
  for (const Point& p : points) {
    std::uint8_t flag = p.onCurve ? kOnCurve : 0;
    const std::int32_t dx = p.x - lastX, dy = p.y - lastY;
    // A zero delta sets only the "same" bit and takes no byte.
    if (dx == 0) {
      flag |= kXSame;
    } else if (dx >= -255 && dx <= 255) {
      // A magnitude up to 255 takes one byte, and together with the short bit the "same" bit
      // carries the sign, set when positive: dx 7 gives kXShort|kXSame and byte 7, dx -7 gives
      // kXShort and byte 7.
      flag |= kXShort | (dx > 0 ? kXSame : 0);
      xs.U8(static_cast<std::uint32_t>(dx > 0 ? dx : -dx));
    } else {
      // Neither bit set means a signed 16-bit delta follows.
      xs.S16(dx);
    }
    if (dy == 0) {
      flag |= kYSame;
    } else if (dy >= -255 && dy <= 255) {
      flag |= kYShort | (dy > 0 ? kYSame : 0);
      ys.U8(static_cast<std::uint32_t>(dy > 0 ? dy : -dy));
    } else {
      ys.S16(dy);
    }
    flags.push_back(flag);
    lastX = p.x;
    lastY = p.y;
  }
  // A run of equal flags becomes the flag with kRepeat plus the number of further copies; capping
  // `run` at 256 keeps that count within one byte. Five equal flags give two bytes: flag|8, then
  // 4.
  for (std::size_t i = 0; i < flags.size();) {
    std::size_t run = 1;
    while (i + run < flags.size() && flags[i + run] == flags[i] && run < 256) ++run;
    if (run > 1) {
      w.U8(flags[i] | kRepeat);
      w.U8(static_cast<std::uint32_t>(run - 1));
    } else {
      w.U8(flags[i]);
    }
    i += run;
  }
  // All flags come first, then every x delta, then every y delta, as the glyf layout requires.
  w.Bytes(xs.Bytes());
  w.Bytes(ys.Bytes());
  out.bytes = std::move(w.Bytes());
  return out;
}

// Sums the bytes as big-endian 32-bit words, wrapping modulo 2^32. A trailing one to three bytes
// form a word padded with zeros, the same as the file's padding, so the sum is the same before and
// after PadTo.
std::uint32_t Checksum(const std::vector<std::uint8_t>& bytes) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    std::uint32_t word = 0;
    for (std::size_t j = 0; j < 4; ++j)
      word = (word << 8) | (i + j < bytes.size() ? bytes[i + j] : 0);
    sum += word;
  }
  return sum;
}

// UTF-16BE of `text`, at most `limit` code units, never cutting a pair.
std::vector<std::uint8_t> Utf16(const wxString& text, std::size_t limit) {
  std::vector<std::uint8_t> bytes;
  auto unit = [&bytes](std::uint32_t u) {
    bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    bytes.push_back(static_cast<std::uint8_t>(u));
  };
  for (wxUniChar c : text) {
    std::uint32_t value = c.GetValue();
    // A character above U+FFFF needs a surrogate pair. The loop stops before any character that
    // would pass `limit`, so a pair is never split: with limit 3, "ab" followed by U+1F600 stops
    // after "ab", since 2 + 2 > 3.
    const std::size_t need = value > 0xFFFF ? 2 : 1;
    if (bytes.size() / 2 + need > limit) break;
    // Values beyond Unicode and lone surrogate codes become U+FFFD, which takes one unit, as
    // `need` already assumed.
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) value = 0xFFFD;
    // U+1F600 minus 0x10000 is 0xF600, giving 0xD800 + 0x3D = D83D and 0xDC00 + 0x200 = DE00.
    if (value > 0xFFFF) {
      value -= 0x10000;
      unit(0xD800 + (value >> 10));
      unit(0xDC00 + (value & 0x3FF));
    } else {
      unit(value);
    }
  }
  return bytes;
}

// Each non-empty name becomes one record. Every record shares the same platform, encoding and
// language, so sorting by name id gives the record order the table needs.
std::vector<std::uint8_t> NameTable(const Names& names) {
  // Windows platform, Unicode BMP, US English: what every engine reads.
  struct Record {
    std::uint16_t id;
    std::vector<std::uint8_t> text;
  };
  std::vector<Record> records;
  std::size_t storage = 0;
  // A name table addresses its strings with 16-bit offsets: long texts
  // (a licence) are shortened to what still fits.
  const std::size_t kStorageLimit = 60000;
  auto add = [&](std::uint16_t id, const wxString& text) {
    if (text.empty()) return;
    // `room` counts UTF-16 units, half the bytes left below the limit; at 60000 bytes used it is
    // 0, and later names are dropped. The cap of 32767 units keeps one string's byte length within
    // its 16-bit length field.
    const std::size_t room = kStorageLimit > storage ? (kStorageLimit - storage) / 2 : 0;
    std::vector<std::uint8_t> utf16 = Utf16(text, std::min<std::size_t>(room, 32767));
    // A text that yields no units, because it has no room left, adds no record.
    if (utf16.empty()) return;
    storage += utf16.size();
    records.push_back({id, std::move(utf16)});
  };
  add(1, names.family);
  add(2, names.subfamily);
  add(3, names.uniqueId);
  add(4, names.fullName);
  add(5, names.version);
  add(6, names.postScriptName);
  add(0, names.copyright);
  add(13, names.licence);
  std::sort(records.begin(), records.end(),
            [](const Record& a, const Record& b) { return a.id < b.id; });

  CTableWriter w;
  w.U16(0);
  w.U16(static_cast<std::uint32_t>(records.size()));
  // String storage starts after the 6-byte header and the 12-byte records; with three records it
  // starts at 42.
  w.U16(static_cast<std::uint32_t>(6 + 12 * records.size()));
  std::size_t offset = 0;
  for (const Record& record : records) {
    w.U16(3);       // Windows
    w.U16(1);       // Unicode BMP
    w.U16(0x0409);  // English (United States)
    w.U16(record.id);
    w.U16(static_cast<std::uint32_t>(record.text.size()));
    // Offsets count from the start of storage. The records and their texts are written in the same
    // order, so the running sum matches where each text lands.
    w.U16(static_cast<std::uint32_t>(offset));
    offset += record.text.size();
  }
  for (const Record& record : records) w.Bytes(record.text);
  return std::move(w.Bytes());
}

// Format 4 (BMP) for the Windows Unicode platform: one segment for each run
// of consecutive characters, by delta when their glyphs run alike, otherwise
// through the glyph array. Empty when the map is too large for the format.
std::vector<std::uint8_t> CmapTable(const std::map<std::uint32_t, std::uint16_t>& cmap) {
  // `byDelta` segments map by adding a delta; the others read their glyphs from the glyph array.
  struct Segment {
    std::uint32_t start, end;
    bool byDelta;
  };
  std::vector<Segment> segments;
  std::vector<std::pair<std::uint32_t, std::uint16_t>> entries;
  // Only codes below U+FFFF with a nonzero glyph are kept, since unmapped codes fall to glyph 0
  // anyway and U+FFFF is reserved for the closing segment.
  for (const auto& entry : cmap)
    if (entry.first < 0xFFFF && entry.second) entries.push_back(entry);
  // The map is ordered, so entries ascend. `j` advances while codes stay consecutive, and
  // `byDelta` survives only if the glyphs also step by one: codes 0x41 to 0x43 with glyphs 5, 6, 7
  // form one delta segment, while glyphs 5, 9, 6 go through the array.
  for (std::size_t i = 0; i < entries.size();) {
    std::size_t j = i + 1;
    bool byDelta = true;
    while (j < entries.size() && entries[j].first == entries[j - 1].first + 1) {
      if (entries[j].second != entries[j - 1].second + 1) byDelta = false;
      ++j;
    }
    segments.push_back({entries[i].first, entries[j - 1].first, byDelta});
    i = j;
  }
  // The format requires a last segment that ends at 0xFFFF.
  segments.push_back({0xFFFF, 0xFFFF, true});

  const std::uint32_t count = static_cast<std::uint32_t>(segments.size());
  std::vector<std::uint16_t> glyphArray;
  std::vector<std::uint16_t> deltas(count, 0), rangeOffsets(count, 0);
  for (std::uint32_t s = 0; s < count; ++s) {
    const Segment& segment = segments[s];
    if (segment.start == 0xFFFF) {
      deltas[s] = 1;  // maps U+FFFF to glyph 0
      continue;
    }
    if (segment.byDelta) {
      // The delta wraps modulo 65536: code 0x41 with glyph 5 gives (5 - 65) & 0xFFFF = 0xFFC4,
      // which the engine adds back modulo 65536.
      deltas[s] = static_cast<std::uint16_t>(cmap.at(segment.start) - segment.start);
      continue;
    }
    // The offset counts from this segment's idRangeOffset entry to its
    // first glyph in the array that follows the idRangeOffset array.
    rangeOffsets[s] = static_cast<std::uint16_t>(2 * (count - s + glyphArray.size()));
    for (std::uint32_t code = segment.start; code <= segment.end; ++code)
      glyphArray.push_back(cmap.at(code));
  }

  CTableWriter sub;
  const Search search(count, 2);
  sub.U16(4);
  // Placeholder for the subtable length, patched once the whole subtable is written.
  const std::size_t lengthAt = sub.Size();
  sub.U16(0);
  sub.U16(0);  // language
  // segCountX2, then the search fields with a 2-byte unit.
  sub.U16(count * 2);
  sub.U16(search.range);
  sub.U16(search.selector);
  sub.U16(search.shift);
  for (const Segment& segment : segments) sub.U16(segment.end);
  // Reserved padding between the end-code and start-code arrays.
  sub.U16(0);
  for (const Segment& segment : segments) sub.U16(segment.start);
  for (std::uint16_t delta : deltas) sub.U16(delta);
  for (std::uint16_t offset : rangeOffsets) sub.U16(offset);
  for (std::uint16_t glyph : glyphArray) sub.U16(glyph);
  // The subtable length is a 16-bit field, so a larger subtable returns empty and Build rejects
  // the design.
  if (sub.Size() > 0xFFFF) return {};
  sub.Patch16(lengthAt, static_cast<std::uint32_t>(sub.Size()));

  CTableWriter w;
  // cmap header: version 0 and one encoding record whose subtable starts at 12, after the 4-byte
  // header and that 8-byte record.
  w.U16(0);
  w.U16(1);
  w.U16(3);  // Windows
  w.U16(1);  // Unicode BMP
  w.U32(12);
  w.Bytes(sub.Bytes());
  return std::move(w.Bytes());
}

// GPOS with one 'kern' feature for every script: pair adjustments (format 1)
// reached through extension subtables, so that any number of pairs fits
// despite the 16-bit offsets of the subtables themselves.
std::vector<std::uint8_t> GposTable(std::vector<KerningPair> pairs) {
  // Sorting by left, then right, makes pairs with the same first glyph adjacent, keeps the
  // coverage glyphs ascending and puts duplicate pairs next to each other.
  std::sort(pairs.begin(), pairs.end(), [](const KerningPair& a, const KerningPair& b) {
    return a.left != b.left ? a.left < b.left : a.right < b.right;
  });
  // One pair set for each first glyph (a repeated pair counts once).
  struct PairSet {
    std::uint16_t first;
    std::vector<KerningPair> pairs;
  };
  std::vector<PairSet> sets;
  for (const KerningPair& pair : pairs) {
    if (sets.empty() || sets.back().first != pair.left) sets.push_back({pair.left, {}});
    // A pair with the same right glyph as the one before it in the set is dropped.
    if (!sets.back().pairs.empty() && sets.back().pairs.back().right == pair.right) continue;
    sets.back().pairs.push_back(pair);
  }
  // Subtables stay below 64 KB; a set too large for one goes on in the
  // next, which an engine tries when the pair is not in the first.
  const std::size_t kLimit = 0xFF00;
  std::vector<std::vector<PairSet>> subtables;
  // Starting at the limit forces a new subtable for the first set.
  std::size_t size = kLimit;
  for (const PairSet& set : sets) {
    for (std::size_t at = 0; at < set.pairs.size();) {
      // Per set: its offset, coverage entry and count; 4 bytes per pair.
      if (size + 8 + 4 > kLimit) {
        // A new subtable starts when not even one more pair fits; its size starts at 14, the
        // 10-byte header plus the 4-byte coverage header.
        subtables.emplace_back();
        size = 14;
      }
      // `take` is at least 1, because the check above left room for 12 bytes. A set cut here goes
      // on from `at` in the next subtable under the same first glyph.
      const std::size_t take = std::min((kLimit - size - 8) / 4, set.pairs.size() - at);
      subtables.back().push_back(
          {set.first, std::vector<KerningPair>(set.pairs.begin() + at, set.pairs.begin() + at + take)});
      size += 8 + 4 * take;
      at += take;
    }
  }

  CTableWriter w;
  // GPOS version 1.0 with the script list at 10; the feature and lookup list offsets are patched
  // once their places are known.
  w.U16(1);
  w.U16(0);
  w.U16(10);  // script list
  const std::size_t featureListAt = w.Size();
  w.U16(0);
  const std::size_t lookupListAt = w.Size();
  w.U16(0);
  // Script list: DFLT and latn, each with a default language system that
  // uses feature 0.
  w.U16(2);
  w.Tag("DFLT");
  // Offsets count from the script list: its 2-byte count and two 6-byte records put DFLT's script
  // at 14. Each script takes 12 bytes (a 4-byte script table and an 8-byte language system), so
  // latn's script is at 26.
  w.U16(14);
  w.Tag("latn");
  w.U16(14 + 12);  // after DFLT's script and language system
  for (int script = 0; script < 2; ++script) {
    w.U16(4);  // default language system, right after
    w.U16(0);
    w.U16(0);       // lookup order
    w.U16(0xFFFF);  // no required feature
    w.U16(1);
    w.U16(0);
  }
  const std::size_t featureList = w.Size();
  w.Patch16(featureListAt, static_cast<std::uint32_t>(featureList));
  // Feature list: one 'kern' record whose feature table sits 8 bytes in (2 for the count, 6 for
  // the record) and lists one lookup, index 0.
  w.U16(1);
  w.Tag("kern");
  w.U16(8);
  w.U16(0);  // feature parameters
  w.U16(1);
  w.U16(0);
  const std::size_t lookupList = w.Size();
  w.Patch16(lookupListAt, static_cast<std::uint32_t>(lookupList));
  // Lookup list with one lookup at offset 4, of type 9, so each of its subtables is an extension
  // that carries a 32-bit offset.
  w.U16(1);
  w.U16(4);
  w.U16(9);  // extension
  w.U16(0);
  w.U16(static_cast<std::uint32_t>(subtables.size()));
  std::vector<std::size_t> extensionAt;
  for (std::size_t i = 0; i < subtables.size(); ++i)
    w.U16(static_cast<std::uint32_t>(6 + 2 * subtables.size() + 8 * i));
  for (std::size_t i = 0; i < subtables.size(); ++i) {
    extensionAt.push_back(w.Size());
    w.U16(1);
    w.U16(2);  // pair adjustment
    // Placeholder for the 32-bit offset, patched once its pair subtable's place is known.
    w.U32(0);
  }
  for (std::size_t i = 0; i < subtables.size(); ++i) {
    const std::vector<PairSet>& sets = subtables[i];
    const std::size_t start = w.Size();
    // Counted from the extension subtable itself; being 32-bit, it can reach pair subtables beyond
    // 64 KB.
    w.Patch32(extensionAt[i] + 4, static_cast<std::uint32_t>(start - extensionAt[i]));
    // The header is 10 bytes plus 2 for each pair set offset, and the format 1 coverage is 4 bytes
    // plus 2 for each first glyph. Pair sets follow, each 2 bytes plus 4 per pair: with 2 sets the
    // header is 14, the coverage 8, and the first set starts at 22.
    const std::size_t headerSize = 10 + 2 * sets.size();
    const std::size_t coverageSize = 4 + 2 * sets.size();
    w.U16(1);
    w.U16(static_cast<std::uint32_t>(headerSize));  // coverage right after the header
    w.U16(4);                                       // x advance of the first glyph
    w.U16(0);
    w.U16(static_cast<std::uint32_t>(sets.size()));
    std::size_t setOffset = headerSize + coverageSize;
    for (const PairSet& set : sets) {
      w.U16(static_cast<std::uint32_t>(setOffset));
      setOffset += 2 + 4 * set.pairs.size();
    }
    // Coverage format 1: the first glyphs in ascending order, so a glyph's coverage index is the
    // index of its pair set offset.
    w.U16(1);
    w.U16(static_cast<std::uint32_t>(sets.size()));
    for (const PairSet& set : sets) w.U16(set.first);
    for (const PairSet& set : sets) {
      w.U16(static_cast<std::uint32_t>(set.pairs.size()));
      for (const KerningPair& pair : set.pairs) {
        w.U16(pair.right);
        w.S16(pair.value);
      }
    }
  }
  return std::move(w.Bytes());
}

// The old 'kern' table (one format 0 subtable) for engines without GPOS;
// none when the pairs do not fit its 16-bit length.
std::vector<std::uint8_t> KernTable(std::vector<KerningPair> pairs) {
  std::sort(pairs.begin(), pairs.end(), [](const KerningPair& a, const KerningPair& b) {
    return a.left != b.left ? a.left < b.left : a.right < b.right;
  });
  // After the sort, `unique` drops each later pair with the same two glyphs.
  pairs.erase(std::unique(pairs.begin(), pairs.end(),
                          [](const KerningPair& a, const KerningPair& b) {
                            return a.left == b.left && a.right == b.right;
                          }),
              pairs.end());
  // The subtable length covers its 6-byte header, the 8-byte search header and 6 bytes per pair;
  // with no pairs, no table is made.
  const std::size_t length = 14 + 6 * pairs.size();
  if (pairs.empty() || length > 0xFFFF) return {};
  CTableWriter w;
  // Table version 0 with one subtable, itself version 0.
  w.U16(0);
  w.U16(1);
  w.U16(0);
  w.U16(static_cast<std::uint32_t>(length));
  w.U16(1);  // horizontal kerning values
  // The search fields use 6-byte units: 5 pairs give range 24, selector 2, shift 6.
  const Search search(static_cast<std::uint32_t>(pairs.size()), 6);
  w.U16(static_cast<std::uint32_t>(pairs.size()));
  w.U16(search.range);
  w.U16(search.selector);
  w.U16(search.shift);
  for (const KerningPair& pair : pairs) {
    w.U16(pair.left);
    w.U16(pair.right);
    w.S16(pair.value);
  }
  return std::move(w.Bytes());
}

// OS/2 Unicode range bits for the blocks a Latin movie holds.
void UnicodeRanges(const std::map<std::uint32_t, std::uint16_t>& cmap, std::uint32_t ranges[4]) {
  struct Block {
    std::uint32_t first, last;
    int bit;
  };
  static const Block kBlocks[] = {
      {0x0000, 0x007F, 0},  {0x0080, 0x00FF, 1},  {0x0100, 0x017F, 2},  {0x0180, 0x024F, 3},
      {0x0250, 0x02AF, 4},  {0x02B0, 0x02FF, 5},  {0x0300, 0x036F, 6},  {0x0370, 0x03FF, 7},
      {0x0400, 0x04FF, 9},  {0x0590, 0x05FF, 11}, {0x0600, 0x06FF, 13}, {0x1E00, 0x1EFF, 29},
      {0x2000, 0x206F, 31}, {0x20A0, 0x20CF, 33}, {0x2100, 0x214F, 37}, {0x2190, 0x21FF, 37},
      {0x2200, 0x22FF, 38}, {0x2500, 0x257F, 43}, {0x25A0, 0x25FF, 45}, {0x2600, 0x26FF, 46},
      {0xE000, 0xF8FF, 60}, {0xFB00, 0xFB4F, 62}};
  // The four words are cleared first. Each mapped code then sets the bit of every block that
  // contains it, and bit 33 lands in ranges[1] as bit 1.
  ranges[0] = ranges[1] = ranges[2] = ranges[3] = 0;
  for (const auto& entry : cmap)
    for (const Block& block : kBlocks)
      if (entry.first >= block.first && entry.first <= block.last)
        ranges[block.bit / 32] |= 1u << (block.bit % 32);
}

}  // namespace

wxString PostScriptName(const wxString& text) {
  wxString name;
  for (wxUniChar c : text) {
    const wxUint32 v = c.GetValue();
    // Characters outside 33..126, and the listed ones, are skipped rather than replaced.
    if (v < 33 || v > 126 || wxString("[](){}<>/%").Find(c) != wxNOT_FOUND) continue;
    if (name.length() == 63) break;
    name += c;
  }
  // The length is checked before each append, so the name keeps at most 63 characters.
  return name.empty() ? wxString("Font") : name;
}

bool Build(const FontDesign& design, std::vector<std::uint8_t>& bytes, int& clamped,
           wxString& error) {
  // Set to 0 before any check, so a failed build also reports 0.
  clamped = 0;
  if (design.glyphs.empty() || design.glyphs.size() > 0xFFFF) {
    error = design.glyphs.empty() ? "the font has no glyphs" : "the font has more than 65535 glyphs";
    return false;
  }
  if (design.unitsPerEm < 16 || design.unitsPerEm > 16384) {
    error = "the em size lies outside 16..16384 units";
    return false;
  }
  // The character map is built before any glyph work, so an oversized map fails early.
  std::vector<std::uint8_t> cmap = CmapTable(design.cmap);
  if (cmap.empty()) {
    error = "the character map is too large for a TrueType font";
    return false;
  }
  Clamp clamp;
  const std::size_t glyphCount = design.glyphs.size();

  // glyf and loca.
  std::vector<EncodedGlyph> encoded;
  encoded.reserve(glyphCount);
  Box fontBox;
  std::size_t maxPoints = 0, maxContours = 0;
  for (const Glyph& glyph : design.glyphs) {
    encoded.push_back(EncodeGlyph(glyph, clamp));
    // The font box is the union of every glyph box, and those include off-curve points.
    fontBox.Add(encoded.back().box);
    maxPoints = std::max(maxPoints, encoded.back().points);
    maxContours = std::max(maxContours, encoded.back().contours);
  }
  CTableWriter glyf;
  std::vector<std::size_t> offsets;
  for (const EncodedGlyph& glyph : encoded) {
    // Each glyph's offset is recorded before its bytes, and every glyph is padded to 4, so all
    // offsets are multiples of 4.
    offsets.push_back(glyf.Size());
    glyf.Bytes(glyph.bytes);
    glyf.PadTo(4);
  }
  // The extra final entry lets glyph i's length be offsets[i + 1] - offsets[i]; a glyph without
  // outline has length 0.
  offsets.push_back(glyf.Size());
  // Short offsets store half the offset in 16 bits, up to 0x1FFFE; since offsets are multiples of
  // 4, 0x1FFFC is the largest that fits.
  const bool longOffsets = glyf.Size() > 0x1FFFC;
  CTableWriter loca;
  for (std::size_t offset : offsets) {
    if (longOffsets) loca.U32(static_cast<std::uint32_t>(offset));
    else loca.U16(static_cast<std::uint32_t>(offset / 2));
  }

  // hmtx, and what hhea and OS/2 say about it.
  CTableWriter hmtx;
  int advanceMax = 0, minLeft = 0, minRight = 0, maxExtent = 0;
  long long advanceSum = 0;
  int advanceCount = 0;
  bool first = true;
  for (std::size_t i = 0; i < glyphCount; ++i) {
    // Advances are clamped into 0..65535, and every clamp is counted.
    const int advance = static_cast<int>(clamp.U16(design.glyphs[i].advance));
    const Box& box = encoded[i].box;
    // The left side bearing is the box's xMin, or 0 for a glyph without outline.
    const int left = box.empty ? 0 : box.xMin;
    hmtx.U16(static_cast<std::uint32_t>(advance));
    hmtx.S16(left);
    advanceMax = std::max(advanceMax, advance);
    if (advance > 0) {
      advanceSum += advance;
      ++advanceCount;
    }
    // Glyphs without outline take no part in the bearing and extent extremes. `first` marks
    // whether an outlined glyph has been seen, so all three stay 0 without one.
    if (box.empty) continue;
    // The right bearing is the advance minus xMax: advance 1000 and xMax 900 give 100.
    const int right = advance - box.xMax;
    if (first || left < minLeft) minLeft = left;
    if (first || right < minRight) minRight = right;
    if (first || box.xMax > maxExtent) maxExtent = box.xMax;
    first = false;
  }

  const int ascender = clamp.S16(design.ascender);
  const int descender = clamp.S16(design.descender);
  // A negative line gap becomes 0.
  const int lineGap = clamp.S16(std::max(0, design.lineGap));
  const int em = design.unitsPerEm;
  const bool hasKerning = !design.kerning.empty();

  CTableWriter head;
  head.U32(0x00010000);
  head.U32(0x00010000);  // font revision 1.0
  head.U32(0);           // checksum adjustment, set at the end
  // The fixed magic number of the head table.
  head.U32(0x5F0F3CF5);
  head.U16(0x000B);  // baseline and left side bearing at 0, integer scaling
  head.U16(static_cast<std::uint32_t>(em));
  // Four zero words make the two 64-bit timestamps.
  for (int i = 0; i < 4; ++i) head.U32(0);  // created, modified: unknown
  head.S16(fontBox.xMin);
  head.S16(fontBox.yMin);
  head.S16(fontBox.xMax);
  head.S16(fontBox.yMax);
  head.U16((design.bold ? 1u : 0u) | (design.italic ? 2u : 0u));
  head.U16(8);  // smallest readable size
  head.S16(2);
  // The index-to-location format must match how loca was written: 1 for long offsets, 0 for short.
  head.S16(longOffsets ? 1 : 0);
  head.S16(0);

  CTableWriter hhea;
  hhea.U32(0x00010000);
  hhea.S16(ascender);
  hhea.S16(descender);
  hhea.S16(lineGap);
  hhea.U16(static_cast<std::uint32_t>(advanceMax));
  hhea.S16(clamp.S16(minLeft));
  hhea.S16(clamp.S16(minRight));
  hhea.S16(clamp.S16(maxExtent));
  hhea.S16(1);  // caret slope: upright (a movie does not tell an italic's angle)
  hhea.S16(0);
  hhea.S16(0);
  for (int i = 0; i < 4; ++i) hhea.S16(0);
  hhea.S16(0);
  // One full metric per glyph, matching hmtx, which holds no list of bearings alone.
  hhea.U16(static_cast<std::uint32_t>(glyphCount));

  CTableWriter maxp;
  maxp.U32(0x00010000);
  maxp.U16(static_cast<std::uint32_t>(glyphCount));
  // maxp 1.0 needs the point and contour maxima of simple glyphs; the composite fields are 0
  // because no composite glyph is written.
  maxp.U16(static_cast<std::uint32_t>(maxPoints));
  maxp.U16(static_cast<std::uint32_t>(maxContours));
  maxp.U16(0);
  maxp.U16(0);
  maxp.U16(2);  // zones
  for (int i = 0; i < 8; ++i) maxp.U16(0);

  // OS/2 version 4, metrics the same as hhea's so every engine spaces lines alike.
  std::uint32_t ranges[4];
  UnicodeRanges(design.cmap, ranges);
  // The top of the glyph mapped to `code`, or 0 when the code is unmapped or its glyph has no
  // outline; it gives the x-height and cap height.
  auto heightOf = [&](std::uint32_t code) {
    const auto found = design.cmap.find(code);
    if (found == design.cmap.end() || encoded[found->second].box.empty) return 0;
    return encoded[found->second].box.yMax;
  };
  std::uint32_t firstChar = 0xFFFF, lastChar = 0;
  for (const auto& entry : design.cmap) {
    firstChar = std::min<std::uint32_t>(firstChar, entry.first);
    lastChar = std::max<std::uint32_t>(lastChar, entry.first);
  }
  // With an empty map, the min and max loop leaves 0xFFFF and 0, so both are reset to 0.
  if (design.cmap.empty()) firstChar = lastChar = 0;
  CTableWriter os2;
  os2.U16(4);
  // The mean of the nonzero advances: 500, 0 and 700 give 600.
  os2.S16(advanceCount ? static_cast<std::int32_t>(advanceSum / advanceCount) : 0);
  os2.U16(design.bold ? 700 : 400);
  os2.U16(5);  // normal width
  os2.U16(0);  // installable
  // Subscript, superscript and strikeout sizes are fixed fractions of the em: at 2048 units, 65%
  // is 1331 and 60% is 1228.
  os2.S16(em * 65 / 100);
  os2.S16(em * 60 / 100);
  os2.S16(0);
  os2.S16(em * 7 / 100);
  os2.S16(em * 65 / 100);
  os2.S16(em * 60 / 100);
  os2.S16(0);
  os2.S16(em * 35 / 100);
  os2.S16(std::max(1, em / 20));
  os2.S16(em * 26 / 100);
  os2.S16(0);  // family class
  for (int i = 0; i < 10; ++i) os2.U8(0);
  for (std::uint32_t range : ranges) os2.U32(range);
  os2.Tag("NONE");
  std::uint32_t selection = 0x80;  // lines spaced by the typographic metrics
  // Italic sets bit 0 and bold bit 5; bit 6 (regular) is set only when neither is.
  if (design.italic) selection |= 0x01;
  if (design.bold) selection |= 0x20;
  if (!design.bold && !design.italic) selection |= 0x40;
  os2.U16(selection);
  os2.U16(firstChar);
  os2.U16(lastChar);
  os2.S16(ascender);
  os2.S16(descender);
  os2.S16(lineGap);
  // The Windows ascent is at least both the typographic ascender and the font box's top; the
  // descent is a positive distance: descender -400 and yMin -450 give 450.
  os2.U16(clamp.U16(std::max<std::int64_t>(ascender, fontBox.yMax)));
  os2.U16(clamp.U16(std::max<std::int64_t>(-descender, -static_cast<std::int64_t>(fontBox.yMin))));
  std::uint32_t codePages = 0;
  // A code page bit is set as soon as one of its listed characters is mapped.
  if (design.cmap.count(0xE9) || design.cmap.count(0xC0)) codePages |= 1;  // Latin 1
  if (design.cmap.count(0x0150) || design.cmap.count(0x0151)) codePages |= 2;  // Latin 2
  os2.U32(codePages);
  os2.U32(0);
  os2.S16(heightOf('x'));
  os2.S16(heightOf('H'));
  os2.U16(0);
  // Default character 0, break character space; the context is 2 with kerning, which looks at
  // pairs, and 1 otherwise.
  os2.U16(0x20);
  os2.U16(hasKerning ? 2 : 1);

  CTableWriter post;
  post.U32(0x00030000);  // no glyph names
  post.U32(0);           // italic angle unknown
  post.S16(clamp.S16(design.underlinePosition));
  post.S16(clamp.S16(design.underlineThickness));
  // Not fixed-pitch, then four zero memory hint words.
  post.U32(0);
  for (int i = 0; i < 4; ++i) post.U32(0);

  struct Table {
    const char* tag;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Table> tables = {
      {"OS/2", std::move(os2.Bytes())},       {"cmap", std::move(cmap)},
      {"glyf", std::move(glyf.Bytes())},      {"head", std::move(head.Bytes())},
      {"hhea", std::move(hhea.Bytes())},      {"hmtx", std::move(hmtx.Bytes())},
      {"loca", std::move(loca.Bytes())},      {"maxp", std::move(maxp.Bytes())},
      {"name", NameTable(design.names)},      {"post", std::move(post.Bytes())}};
  // GPOS is added whenever pairs exist; the kern table only when its subtable fits.
  if (hasKerning) {
    tables.push_back({"GPOS", GposTable(design.kerning)});
    std::vector<std::uint8_t> kern = KernTable(design.kerning);
    if (!kern.empty()) tables.push_back({"kern", std::move(kern)});
  }
  // The directory must list tags in ascending byte order; memcmp puts uppercase tags such as GPOS
  // and OS/2 before lowercase ones.
  std::sort(tables.begin(), tables.end(),
            [](const Table& a, const Table& b) { return std::memcmp(a.tag, b.tag, 4) < 0; });

  CTableWriter file;
  const std::uint32_t count = static_cast<std::uint32_t>(tables.size());
  // Search fields in 16-byte units: 11 tables give range 128, selector 3, shift 48.
  const Search search(count, 16);
  file.U32(0x00010000);
  file.U16(count);
  file.U16(search.range);
  file.U16(search.selector);
  file.U16(search.shift);
  // The first table starts after the 12-byte header and the 16-byte records. Each later offset is
  // rounded up to 4, just as PadTo aligns the bodies written below.
  std::size_t offset = 12 + 16 * tables.size();
  std::size_t headAt = 0;
  for (const Table& table : tables) {
    file.Tag(table.tag);
    // Checksums are taken on the unpadded bytes, and for head while its adjustment is still 0.
    file.U32(Checksum(table.bytes));
    file.U32(static_cast<std::uint32_t>(offset));
    file.U32(static_cast<std::uint32_t>(table.bytes.size()));
    if (std::memcmp(table.tag, "head", 4) == 0) headAt = offset;
    offset += (table.bytes.size() + 3) / 4 * 4;
  }
  for (const Table& table : tables) {
    file.Bytes(table.bytes);
    file.PadTo(4);
  }
  // The checksum adjustment sits at byte 8 of head: the format's constant minus the sum of the
  // whole file, taken while the field is still 0. It must come last, since any later byte change
  // would alter that sum.
  file.Patch32(headAt + 8, 0xB1B0AFBAu - Checksum(file.Bytes()));
  bytes = std::move(file.Bytes());
  // The count of clamped values is reported only on success.
  clamped = clamp.count;
  return true;
}

}  // namespace TrueType
