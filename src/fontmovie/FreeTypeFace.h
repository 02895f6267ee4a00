#pragma once
// A FreeType face read from a font file held in memory, with its library;
// both are released together. Shared by the movie builder and the previews.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <wx/string.h>

#include <cstdint>
#include <vector>

class CFreeTypeFace {
 public:
  // Font files larger than this are refused before they are read.
  static constexpr std::uint64_t kMaxFileSize = 256ull * 1024 * 1024;

  CFreeTypeFace() = default;
  ~CFreeTypeFace();
  CFreeTypeFace(const CFreeTypeFace&) = delete;
  CFreeTypeFace& operator=(const CFreeTypeFace&) = delete;

  // Reads the file and opens its first face. False with the reason.
  bool Open(const wxString& path, wxString& error);
  // Open, then refuses a font that cannot give outlines of Unicode
  // characters: bitmap-only, a zero em size, no usable character map.
  bool OpenOutlines(const wxString& path, wxString& error);
  FT_Face Get() const { return m_face; }
  FT_Library Library() const { return m_library; }
  FT_Face operator->() const { return m_face; }

  // Selects a Unicode character map, or a symbol map whose characters are
  // reached at U+F000 + code (as symbol fonts are used). False when the
  // font has neither.
  bool SelectCharacterMap();
  // The glyph of a character; 0 when the font has none.
  FT_UInt GlyphOf(std::uint32_t code) const;

 private:
  FT_Library m_library = nullptr;
  FT_Face m_face = nullptr;
  std::vector<std::uint8_t> m_data;
  bool m_symbolMap = false;
};
