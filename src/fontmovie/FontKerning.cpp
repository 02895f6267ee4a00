#include "fontmovie/FontKerning.h"

#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <set>

namespace FontKerning {

namespace {

// Big-endian reads that answer 0 outside the table instead of reading past it.
class CTableReader {
 public:
  explicit CTableReader(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}
  std::size_t Size() const { return m_bytes.size(); }
  bool Has(std::size_t offset, std::size_t length) const {
    return offset <= m_bytes.size() && length <= m_bytes.size() - offset;
  }
  std::uint16_t U16(std::size_t offset) const {
    if (!Has(offset, 2)) return 0;
    return static_cast<std::uint16_t>((m_bytes[offset] << 8) | m_bytes[offset + 1]);
  }
  std::int16_t S16(std::size_t offset) const { return static_cast<std::int16_t>(U16(offset)); }
  std::uint32_t U32(std::size_t offset) const {
    return (static_cast<std::uint32_t>(U16(offset)) << 16) | U16(offset + 2);
  }

 private:
  std::vector<std::uint8_t> m_bytes;
};

std::uint32_t Tag(char a, char b, char c, char d) {
  return (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(b) << 16) |
         (static_cast<std::uint32_t>(c) << 8) | static_cast<std::uint32_t>(d);
}

int ValueRecordSize(std::uint16_t format) {
  int count = 0;
  for (int bit = 0; bit < 8; ++bit) count += (format >> bit) & 1;
  return 2 * count;
}

// Offset of XAdvance inside a value record; -1 when the record has none.
int XAdvanceOffset(std::uint16_t format) {
  if (!(format & 0x0004)) return -1;
  return 2 * ((format & 0x0001 ? 1 : 0) + (format & 0x0002 ? 1 : 0));
}

// The range record (start, end, value: 6 bytes each, sorted) of a coverage
// or class table of format 2 that holds the glyph; 0 when none does.
std::size_t FindRangeRecord(const CTableReader& t, std::size_t table, FT_UInt glyph) {
  const std::uint16_t count = t.U16(table + 2);
  int low = 0, high = count - 1;
  while (low <= high) {
    const int mid = (low + high) / 2;
    const std::size_t range = table + 4 + 6 * static_cast<std::size_t>(mid);
    const std::uint16_t start = t.U16(range), end = t.U16(range + 2);
    if (glyph < start) high = mid - 1;
    else if (glyph > end) low = mid + 1;
    else return range;
  }
  return 0;
}

// Coverage index of a glyph, -1 when not covered.
int CoverageIndex(const CTableReader& t, std::size_t coverage, FT_UInt glyph) {
  const std::uint16_t format = t.U16(coverage);
  if (format == 1) {
    const std::uint16_t count = t.U16(coverage + 2);
    int low = 0, high = count - 1;
    while (low <= high) {
      const int mid = (low + high) / 2;
      const std::uint16_t value = t.U16(coverage + 4 + 2 * static_cast<std::size_t>(mid));
      if (value == glyph) return mid;
      if (value < glyph) low = mid + 1; else high = mid - 1;
    }
  } else if (format == 2) {
    if (const std::size_t range = FindRangeRecord(t, coverage, glyph))
      return t.U16(range + 4) + static_cast<int>(glyph - t.U16(range));
  }
  return -1;
}

int GlyphClass(const CTableReader& t, std::size_t classDef, FT_UInt glyph) {
  const std::uint16_t format = t.U16(classDef);
  if (format == 1) {
    const std::uint16_t start = t.U16(classDef + 2), count = t.U16(classDef + 4);
    if (glyph >= start && glyph < static_cast<FT_UInt>(start) + count)
      return t.U16(classDef + 6 + 2 * static_cast<std::size_t>(glyph - start));
  } else if (format == 2) {
    if (const std::size_t range = FindRangeRecord(t, classDef, glyph)) return t.U16(range + 4);
  }
  return 0;
}

// The lookups of the 'kern' feature for Latin text: script 'latn', else
// 'DFLT', else 'dflt'; its default language. `found` tells whether the
// feature exists there at all.
std::vector<std::uint16_t> KernLookups(const CTableReader& t, bool& found) {
  found = false;
  std::vector<std::uint16_t> lookups;
  const std::size_t scriptList = t.U16(4), featureList = t.U16(6);
  if (!scriptList || !featureList) return lookups;
  const std::uint16_t scriptCount = t.U16(scriptList);
  std::size_t script = 0;
  for (std::uint32_t wanted : {Tag('l', 'a', 't', 'n'), Tag('D', 'F', 'L', 'T'), Tag('d', 'f', 'l', 't')}) {
    for (std::uint16_t i = 0; i < scriptCount && !script; ++i) {
      const std::size_t record = scriptList + 2 + 6 * static_cast<std::size_t>(i);
      if (t.U32(record) == wanted) script = scriptList + t.U16(record + 4);
    }
    if (script) break;
  }
  if (!script || !t.U16(script)) return lookups;
  const std::size_t langSys = script + t.U16(script);

  std::vector<std::uint16_t> featureIndices;
  const std::uint16_t required = t.U16(langSys + 2);
  if (required != 0xFFFF) featureIndices.push_back(required);
  const std::uint16_t featureCount = t.U16(langSys + 4);
  for (std::uint16_t i = 0; i < featureCount; ++i)
    featureIndices.push_back(t.U16(langSys + 6 + 2 * static_cast<std::size_t>(i)));

  const std::uint16_t features = t.U16(featureList);
  std::set<std::uint16_t> unique;
  for (std::uint16_t index : featureIndices) {
    if (index >= features) continue;
    const std::size_t record = featureList + 2 + 6 * static_cast<std::size_t>(index);
    if (t.U32(record) != Tag('k', 'e', 'r', 'n')) continue;
    found = true;
    const std::size_t feature = featureList + t.U16(record + 4);
    const std::uint16_t count = t.U16(feature + 2);
    for (std::uint16_t i = 0; i < count; ++i)
      unique.insert(t.U16(feature + 4 + 2 * static_cast<std::size_t>(i)));
  }
  lookups.assign(unique.begin(), unique.end());  // applied in lookup order
  return lookups;
}

// Applies one pair-adjustment subtable to every pair not yet taken by an
// earlier subtable of the same lookup.
void ApplyPairSubtable(const CTableReader& t, std::size_t sub, const std::vector<FT_UInt>& glyphs,
                       const std::set<FT_UInt>& glyphSet,
                       std::set<std::pair<FT_UInt, FT_UInt>>& taken, PairMap& pairs) {
  const std::uint16_t format = t.U16(sub);
  const std::size_t coverage = sub + t.U16(sub + 2);
  const std::uint16_t format1 = t.U16(sub + 4), format2 = t.U16(sub + 6);
  const int size1 = ValueRecordSize(format1), size2 = ValueRecordSize(format2);
  const int advance = XAdvanceOffset(format1);

  if (format == 1) {
    const std::uint16_t setCount = t.U16(sub + 8);
    for (FT_UInt first : glyphs) {
      const int index = CoverageIndex(t, coverage, first);
      if (index < 0 || index >= setCount) continue;
      const std::size_t set = sub + t.U16(sub + 10 + 2 * static_cast<std::size_t>(index));
      const std::uint16_t count = t.U16(set);
      const std::size_t recordSize = 2 + static_cast<std::size_t>(size1 + size2);
      for (std::uint16_t i = 0; i < count; ++i) {
        const std::size_t record = set + 2 + recordSize * i;
        if (!t.Has(record, recordSize)) break;
        const FT_UInt second = t.U16(record);
        if (!glyphSet.count(second)) continue;
        const auto key = std::make_pair(first, second);
        if (!taken.insert(key).second) continue;
        if (advance >= 0) {
          const int value = t.S16(record + 2 + static_cast<std::size_t>(advance));
          if (value) pairs[key] += value;
        }
      }
    }
  } else if (format == 2) {
    const std::size_t classDef1 = sub + t.U16(sub + 8), classDef2 = sub + t.U16(sub + 10);
    const std::uint16_t class1Count = t.U16(sub + 12), class2Count = t.U16(sub + 14);
    const std::size_t recordSize = static_cast<std::size_t>(size1 + size2);
    std::vector<int> secondClass(glyphs.size());
    for (std::size_t j = 0; j < glyphs.size(); ++j) secondClass[j] = GlyphClass(t, classDef2, glyphs[j]);
    for (FT_UInt first : glyphs) {
      if (CoverageIndex(t, coverage, first) < 0) continue;
      const int class1 = GlyphClass(t, classDef1, first);
      if (class1 >= class1Count) continue;
      for (std::size_t j = 0; j < glyphs.size(); ++j) {
        if (secondClass[j] >= class2Count) continue;
        const auto key = std::make_pair(first, glyphs[j]);
        if (!taken.insert(key).second) continue;
        if (advance < 0) continue;
        const std::size_t record =
            sub + 16 + (static_cast<std::size_t>(class1) * class2Count + secondClass[j]) * recordSize;
        const int value = t.S16(record + static_cast<std::size_t>(advance));
        if (value) pairs[key] += value;
      }
    }
  }
}

bool ReadGpos(FT_Face face, const std::vector<FT_UInt>& glyphs, PairMap& pairs) {
  FT_ULong length = 0;
  if (FT_Load_Sfnt_Table(face, TTAG_GPOS, 0, nullptr, &length) || length < 10) return false;
  std::vector<std::uint8_t> bytes(length);
  if (FT_Load_Sfnt_Table(face, TTAG_GPOS, 0, bytes.data(), &length)) return false;
  const CTableReader t(std::move(bytes));
  if (t.U16(0) != 1) return false;

  bool found = false;
  const std::vector<std::uint16_t> lookups = KernLookups(t, found);
  if (!found) return false;

  const std::set<FT_UInt> glyphSet(glyphs.begin(), glyphs.end());
  const std::size_t lookupList = t.U16(8);
  const std::uint16_t lookupCount = t.U16(lookupList);
  for (std::uint16_t index : lookups) {
    if (index >= lookupCount) continue;
    const std::size_t lookup = lookupList + t.U16(lookupList + 2 + 2 * static_cast<std::size_t>(index));
    const std::uint16_t type = t.U16(lookup);
    const std::uint16_t subCount = t.U16(lookup + 4);
    std::set<std::pair<FT_UInt, FT_UInt>> taken;
    for (std::uint16_t i = 0; i < subCount; ++i) {
      std::size_t sub = lookup + t.U16(lookup + 6 + 2 * static_cast<std::size_t>(i));
      std::uint16_t subType = type;
      if (type == 9) {  // extension: the real subtable lies further on
        subType = t.U16(sub + 2);
        sub += t.U32(sub + 4);
      }
      if (subType == 2) ApplyPairSubtable(t, sub, glyphs, glyphSet, taken, pairs);
    }
  }
  return true;
}

// The old 'kern' table: horizontal format-0 subtables of the Microsoft
// (version 0) and Apple (version 1) layouts. A subtable's 16-bit length
// overflows in fonts with many pairs, so its pair count decides, bounded by
// the end of the table.
bool ReadKernTable(FT_Face face, const std::vector<FT_UInt>& glyphs, PairMap& pairs) {
  FT_ULong length = 0;
  if (FT_Load_Sfnt_Table(face, TTAG_kern, 0, nullptr, &length) || length < 4) return false;
  std::vector<std::uint8_t> bytes(length);
  if (FT_Load_Sfnt_Table(face, TTAG_kern, 0, bytes.data(), &length)) return false;
  const CTableReader t(std::move(bytes));
  const bool apple = t.U32(0) == 0x00010000;
  const std::uint32_t tables = apple ? t.U32(4) : t.U16(2);
  std::size_t at = apple ? 8 : 4;
  const std::set<FT_UInt> glyphSet(glyphs.begin(), glyphs.end());
  for (std::uint32_t i = 0; i < tables && t.Has(at, apple ? 8 : 6); ++i) {
    std::size_t headerSize, subLength;
    bool horizontal, crossStream, minimum, replace;
    int format;
    if (apple) {
      subLength = t.U32(at);
      const std::uint16_t coverage = t.U16(at + 4);
      horizontal = !(coverage & 0x8000);
      crossStream = coverage & 0x4000;
      minimum = coverage & 0x2000;  // variation tables are left alone
      replace = false;
      format = coverage & 0xFF;
      headerSize = 8;
    } else {
      subLength = t.U16(at + 2);
      const std::uint16_t coverage = t.U16(at + 4);
      horizontal = coverage & 0x0001;
      minimum = coverage & 0x0002;
      crossStream = coverage & 0x0004;
      replace = coverage & 0x0008;
      format = coverage >> 8;
      headerSize = 6;
    }
    if (format == 0 && horizontal && !crossStream && !minimum) {
      const std::size_t first = at + headerSize + 8;
      const std::size_t available = t.Has(first, 0) ? (t.Size() - first) / 6 : 0;
      const std::size_t count = std::min<std::size_t>(t.U16(at + headerSize), available);
      for (std::size_t p = 0; p < count; ++p) {
        const std::size_t record = first + 6 * p;
        const FT_UInt left = t.U16(record), right = t.U16(record + 2);
        if (!glyphSet.count(left) || !glyphSet.count(right)) continue;
        int& value = pairs[{left, right}];
        value = replace ? t.S16(record + 4) : value + t.S16(record + 4);
      }
    }
    if (subLength < headerSize) break;
    at += subLength;
  }
  return true;
}

}  // namespace

PairMap Read(FT_Face face, const std::vector<FT_UInt>& glyphs, Source& source) {
  PairMap pairs;
  source = Source::None;
  if (ReadGpos(face, glyphs, pairs)) {
    source = Source::Gpos;
  } else if (ReadKernTable(face, glyphs, pairs)) {
    source = Source::KernTable;
  }
  for (auto it = pairs.begin(); it != pairs.end();) {
    if (it->second == 0) it = pairs.erase(it); else ++it;
  }
  return pairs;
}

}  // namespace FontKerning
