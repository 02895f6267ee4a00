#include "fontmovie/FontKerning.h"

#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <climits>
#include <cstdint>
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

// The pairs and records a reading has looked at, against what it may.
class CWork {
 public:
  explicit CWork(std::size_t limit) : m_limit(limit) {}
  // Counts `units` more; false, now and from then on, when that passes the limit.
  bool Spend(std::size_t units) {
    if (m_cutShort || units > m_limit - m_done) {
      m_cutShort = true;
      return false;
    }
    m_done += units;
    return true;
  }
  bool CutShort() const { return m_cutShort; }
  std::size_t Done() const { return m_done; }

 private:
  std::size_t m_limit;
  std::size_t m_done = 0;
  bool m_cutShort = false;
};

// The glyphs kerning is read for, sorted, each with its place in the list.
class CGlyphList {
 public:
  explicit CGlyphList(std::vector<FT_UInt> glyphs) : m_glyphs(std::move(glyphs)) {
    std::sort(m_glyphs.begin(), m_glyphs.end());
    m_glyphs.erase(std::unique(m_glyphs.begin(), m_glyphs.end()), m_glyphs.end());
  }
  std::size_t Size() const { return m_glyphs.size(); }
  FT_UInt operator[](std::size_t i) const { return m_glyphs[i]; }
  // The place of a glyph in the list; -1 when it is not there.
  long IndexOf(FT_UInt glyph) const {
    const auto found = std::lower_bound(m_glyphs.begin(), m_glyphs.end(), glyph);
    return found != m_glyphs.end() && *found == glyph ? found - m_glyphs.begin() : -1;
  }

 private:
  std::vector<FT_UInt> m_glyphs;
};

// Adds an adjustment to a pair's sum; the sum of many stays at the int range.
void AddAdjustment(int& sum, long long adjustment) {
  sum = static_cast<int>(std::clamp<long long>(sum + adjustment, INT_MIN, INT_MAX));
}

std::uint32_t Tag(char a, char b, char c, char d) {
  return (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(b) << 16) |
         (static_cast<std::uint32_t>(c) << 8) | static_cast<std::uint32_t>(d);
}

std::size_t ValueRecordSize(std::uint16_t format) {
  std::size_t count = 0;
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
// feature exists there at all. A feature named many times, or many feature
// records sharing one feature table, count once.
std::vector<std::uint16_t> KernLookups(const CTableReader& t, CWork& work, bool& found) {
  found = false;
  std::vector<std::uint16_t> lookups;
  const std::size_t scriptList = t.U16(4), featureList = t.U16(6);
  if (!scriptList || !featureList) return lookups;
  const std::uint16_t scriptCount = t.U16(scriptList);
  std::size_t script = 0;
  for (std::uint32_t wanted : {Tag('l', 'a', 't', 'n'), Tag('D', 'F', 'L', 'T'), Tag('d', 'f', 'l', 't')}) {
    if (!work.Spend(scriptCount)) return lookups;
    for (std::uint16_t i = 0; i < scriptCount && !script; ++i) {
      const std::size_t record = scriptList + 2 + 6 * static_cast<std::size_t>(i);
      if (t.U32(record) == wanted) script = scriptList + t.U16(record + 4);
    }
    if (script) break;
  }
  if (!script || !t.U16(script)) return lookups;
  const std::size_t langSys = script + t.U16(script);

  std::set<std::uint16_t> featureIndices;
  const std::uint16_t required = t.U16(langSys + 2);
  if (required != 0xFFFF) featureIndices.insert(required);
  const std::uint16_t featureCount = t.U16(langSys + 4);
  if (!work.Spend(featureCount)) return lookups;
  for (std::uint16_t i = 0; i < featureCount; ++i)
    featureIndices.insert(t.U16(langSys + 6 + 2 * static_cast<std::size_t>(i)));

  const std::uint16_t features = t.U16(featureList);
  std::set<std::size_t> kernFeatures;
  for (std::uint16_t index : featureIndices) {
    if (index >= features) continue;
    const std::size_t record = featureList + 2 + 6 * static_cast<std::size_t>(index);
    if (t.U32(record) != Tag('k', 'e', 'r', 'n')) continue;
    found = true;
    kernFeatures.insert(featureList + t.U16(record + 4));
  }
  std::set<std::uint16_t> unique;
  for (std::size_t feature : kernFeatures) {
    const std::uint16_t count = t.U16(feature + 2);
    if (!work.Spend(count)) break;
    for (std::uint16_t i = 0; i < count; ++i)
      unique.insert(t.U16(feature + 4 + 2 * static_cast<std::size_t>(i)));
  }
  lookups.assign(unique.begin(), unique.end());  // applied in lookup order
  return lookups;
}

// A pair-adjustment subtable as read once: which glyphs of the list it
// covers and, for class kerning, their classes.
struct PairSubtable {
  std::size_t offset = 0;
  std::uint16_t format = 0;
  std::size_t recordSize = 0;  // format 1: a pair value record; format 2: a class2 record
  int xAdvance = -1;           // offset of XAdvance in the first glyph's value record
  std::vector<int> coverage;   // per glyph of the list: coverage index, -1 when not covered
  std::uint16_t setCount = 0;  // format 1
  std::uint16_t class1Count = 0, class2Count = 0;  // format 2
  std::vector<int> class1, class2;                 // format 2, per glyph of the list
};

class CGposReader {
 public:
  CGposReader(const CTableReader& table, const CGlyphList& glyphs, CWork& work)
      : t(table), m_glyphs(glyphs), m_work(work) {}

  // Applies one lookup made of the pair subtables at these offsets (a
  // subtable named again in the same lookup has nothing left to adjust).
  void ApplyLookup(const std::vector<std::size_t>& offsets, PairMap& pairs) {
    std::vector<const PairSubtable*> subtables;
    std::set<std::size_t> seen;
    for (std::size_t offset : offsets) {
      if (!seen.insert(offset).second) continue;
      const PairSubtable* subtable = Read(offset);
      if (!subtable) return;
      subtables.push_back(subtable);
    }
    // A pair belongs to the first subtable that has it; `taken` marks the
    // second glyphs of one first glyph that are.
    const std::size_t n = m_glyphs.Size();
    std::vector<char> taken(n, 0);
    std::vector<std::size_t> touched;
    for (std::size_t i = 0; i < n; ++i) {
      for (const PairSubtable* sub : subtables)
        if (sub->coverage[i] >= 0 && !Apply(*sub, i, taken, touched, pairs)) return;
      for (std::size_t j : touched) taken[j] = 0;
      touched.clear();
    }
  }

  std::size_t SubtablesRead() const { return m_read.size(); }

 private:
  // The subtable at `offset`, read the first time it is asked for; nullptr
  // once the work is spent.
  const PairSubtable* Read(std::size_t offset) {
    const auto known = m_read.find(offset);
    if (known != m_read.end()) return &known->second;
    const std::size_t n = m_glyphs.Size();
    if (!m_work.Spend(3 * n)) return nullptr;
    PairSubtable& sub = m_read[offset];
    sub.offset = offset;
    sub.format = t.U16(offset);
    const std::size_t coverage = offset + t.U16(offset + 2);
    const std::uint16_t format1 = t.U16(offset + 4), format2 = t.U16(offset + 6);
    const std::size_t values = ValueRecordSize(format1) + ValueRecordSize(format2);
    sub.xAdvance = XAdvanceOffset(format1);
    sub.coverage.resize(n);
    for (std::size_t i = 0; i < n; ++i) sub.coverage[i] = CoverageIndex(t, coverage, m_glyphs[i]);
    if (sub.format == 1) {
      sub.recordSize = 2 + values;
      sub.setCount = t.U16(offset + 8);
    } else if (sub.format == 2) {
      sub.recordSize = values;
      const std::size_t classDef1 = offset + t.U16(offset + 8), classDef2 = offset + t.U16(offset + 10);
      sub.class1Count = t.U16(offset + 12);
      sub.class2Count = t.U16(offset + 14);
      sub.class1.resize(n);
      sub.class2.resize(n);
      for (std::size_t i = 0; i < n; ++i) {
        sub.class1[i] = GlyphClass(t, classDef1, m_glyphs[i]);
        sub.class2[i] = GlyphClass(t, classDef2, m_glyphs[i]);
      }
    } else {
      std::fill(sub.coverage.begin(), sub.coverage.end(), -1);  // not a pair format
    }
    return &sub;
  }

  // The subtable's pairs of the first glyph `i` that no earlier subtable of
  // the lookup took. False once the work is spent.
  bool Apply(const PairSubtable& sub, std::size_t i, std::vector<char>& taken,
             std::vector<std::size_t>& touched, PairMap& pairs) {
    const FT_UInt first = m_glyphs[i];
    const auto take = [&](std::size_t j, std::size_t record) {
      if (taken[j]) return;
      taken[j] = 1;
      touched.push_back(j);
      if (sub.xAdvance < 0) return;
      const int value = t.S16(record + static_cast<std::size_t>(sub.xAdvance));
      if (value) AddAdjustment(pairs[{first, m_glyphs[j]}], value);
    };
    if (sub.format == 1) {
      const int index = sub.coverage[i];
      if (index >= sub.setCount) return true;
      const std::size_t set = sub.offset + t.U16(sub.offset + 10 + 2 * static_cast<std::size_t>(index));
      const std::uint16_t count = t.U16(set);
      if (!m_work.Spend(count)) return false;
      for (std::uint16_t r = 0; r < count; ++r) {
        const std::size_t record = set + 2 + sub.recordSize * r;
        if (!t.Has(record, sub.recordSize)) break;
        const long j = m_glyphs.IndexOf(t.U16(record));
        if (j >= 0) take(static_cast<std::size_t>(j), record + 2);
      }
    } else {
      const int class1 = sub.class1[i];
      if (class1 >= sub.class1Count) return true;
      if (!m_work.Spend(m_glyphs.Size())) return false;
      const std::size_t row = sub.offset + 16 + static_cast<std::size_t>(class1) * sub.class2Count * sub.recordSize;
      for (std::size_t j = 0; j < m_glyphs.Size(); ++j) {
        const int class2 = sub.class2[j];
        if (class2 < sub.class2Count) take(j, row + static_cast<std::size_t>(class2) * sub.recordSize);
      }
    }
    return true;
  }

  const CTableReader& t;
  const CGlyphList& m_glyphs;
  CWork& m_work;
  std::map<std::size_t, PairSubtable> m_read;
};

std::vector<std::uint8_t> LoadTable(FT_Face face, FT_ULong tag, FT_ULong minimum) {
  FT_ULong length = 0;
  if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) || length < minimum) return {};
  std::vector<std::uint8_t> bytes(length);
  if (FT_Load_Sfnt_Table(face, tag, 0, bytes.data(), &length)) return {};
  return bytes;
}

bool ReadGpos(const CTableReader& t, const CGlyphList& glyphs, CWork& work, PairMap& pairs,
              std::size_t& subtablesRead) {
  if (t.Size() < 10 || t.U16(0) != 1) return false;
  bool found = false;
  const std::vector<std::uint16_t> lookups = KernLookups(t, work, found);
  if (!found) return false;

  CGposReader reader(t, glyphs, work);
  const std::size_t lookupList = t.U16(8);
  const std::uint16_t lookupCount = t.U16(lookupList);
  for (std::uint16_t index : lookups) {
    if (index >= lookupCount) continue;
    const std::size_t lookup = lookupList + t.U16(lookupList + 2 + 2 * static_cast<std::size_t>(index));
    const std::uint16_t type = t.U16(lookup);
    const std::uint16_t subCount = t.U16(lookup + 4);
    if (!work.Spend(subCount)) break;
    std::vector<std::size_t> subtables;
    for (std::uint16_t i = 0; i < subCount; ++i) {
      std::size_t sub = lookup + t.U16(lookup + 6 + 2 * static_cast<std::size_t>(i));
      std::uint16_t subType = type;
      if (type == 9) {  // extension: the real subtable lies further on
        subType = t.U16(sub + 2);
        sub += t.U32(sub + 4);
      }
      if (subType == 2) subtables.push_back(sub);
    }
    reader.ApplyLookup(subtables, pairs);
    if (work.CutShort()) break;
  }
  subtablesRead = reader.SubtablesRead();
  return true;
}

// The old 'kern' table: horizontal format-0 subtables of the Microsoft
// (version 0) and Apple (version 1) layouts. A subtable's 16-bit length
// overflows in fonts with many pairs, so its pair count decides, bounded by
// the end of the table.
bool ReadKernTable(const CTableReader& t, const CGlyphList& glyphs, CWork& work, PairMap& pairs) {
  if (t.Size() < 4) return false;
  const bool apple = t.U32(0) == 0x00010000;
  const std::uint32_t tables = apple ? t.U32(4) : t.U16(2);
  std::size_t at = apple ? 8 : 4;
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
      if (!work.Spend(count)) break;
      for (std::size_t p = 0; p < count; ++p) {
        const std::size_t record = first + 6 * p;
        const FT_UInt left = t.U16(record), right = t.U16(record + 2);
        if (glyphs.IndexOf(left) < 0 || glyphs.IndexOf(right) < 0) continue;
        int& value = pairs[{left, right}];
        if (replace) value = 0;
        AddAdjustment(value, t.S16(record + 4));
      }
    }
    if (subLength < headerSize) break;
    at += subLength;
  }
  return true;
}

}  // namespace

std::size_t WorkLimit(std::size_t glyphCount, std::size_t tableBytes) {
  // Real fonts need a few passes over every pair; 32 leave room for
  // fonts with many lookups and subtables that overlap.
  constexpr std::size_t kPassesOverEveryPair = 32;
  return kPassesOverEveryPair * glyphCount * glyphCount + 4 * tableBytes + 65536;
}

PairMap Read(FT_Face face, const std::vector<FT_UInt>& glyphList, Report& report) {
  report = Report();
  PairMap pairs;
  const CGlyphList glyphs(glyphList);
  const CTableReader gpos(LoadTable(face, TTAG_GPOS, 10));
  const CTableReader kern(LoadTable(face, TTAG_kern, 4));
  report.workLimit = WorkLimit(glyphs.Size(), gpos.Size() + kern.Size());
  CWork work(report.workLimit);
  if (ReadGpos(gpos, glyphs, work, pairs, report.subtablesRead))
    report.source = Source::Gpos;
  else if (ReadKernTable(kern, glyphs, work, pairs))
    report.source = Source::KernTable;
  report.work = work.Done();
  report.cutShort = work.CutShort();
  for (auto it = pairs.begin(); it != pairs.end();) {
    if (it->second == 0) it = pairs.erase(it); else ++it;
  }
  return pairs;
}

}  // namespace FontKerning
