/*
 * Loads a whole font file into memory, starts a FreeType library and opens the file's first face
 * from that buffer; OpenOutlines then refuses faces that are not scalable, have a zero em size or
 * have no usable character map. FreeType reads a memory face from the caller's buffer without
 * copying it, so m_data must stay alive and unchanged while m_face exists. GlyphOf relies on the
 * map that SelectCharacterMap chose: with a symbol map, codes 0 to 0xFF are looked up at U+F000 +
 * code first, then as given.
 */
#include "fontmovie/FreeTypeFace.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/log.h>

CFreeTypeFace::~CFreeTypeFace() {
  // The face belongs to the library, so it is released before the library.
  if (m_face) FT_Done_Face(m_face);
  if (m_library) FT_Done_FreeType(m_library);
}

bool CFreeTypeFace::OpenOutlines(const wxString& path, wxString& error) {
  if (!Open(path, error)) return false;
  if (!FT_IS_SCALABLE(m_face)) {
    error = "it holds no outlines (a bitmap-only font)";
    return false;
  }
  if (m_face->units_per_EM == 0) {
    error = "its em size is zero";
    return false;
  }
  if (!SelectCharacterMap()) {
    error = "it has no Unicode character map";
    return false;
  }
  return true;
}

bool CFreeTypeFace::Open(const wxString& path, wxString& error) {
  // Silences wx log messages while this runs; every failure is reported only through `error`.
  wxLogNull quiet;
  if (!wxFileExists(path)) {
    error = "the file does not exist";
    return false;
  }
  wxFile file;
  if (!file.Open(path, wxFile::read)) {
    error = "the file cannot be read";
    return false;
  }
  const wxFileOffset length = file.Length();
  if (length < 0) {
    error = "the file cannot be read";
    return false;
  }
  if (static_cast<std::uint64_t>(length) > kMaxFileSize) {
    error = "the file is larger than 256 MB";
    return false;
  }
  // A zero-length file skips the read and is then refused below as not being a font.
  m_data.resize(static_cast<std::size_t>(length));
  if (length > 0 && file.Read(m_data.data(), m_data.size()) != static_cast<ssize_t>(m_data.size())) {
    error = "the file cannot be read";
    return false;
  }
  if (FT_Init_FreeType(&m_library)) {
    // Reset to null so that the destructor never releases a handle that was never created.
    m_library = nullptr;
    error = "the font engine cannot start";
    return false;
  }
  if (m_data.empty() ||
      FT_New_Memory_Face(m_library, m_data.data(), static_cast<FT_Long>(m_data.size()), 0, &m_face)) {
    m_face = nullptr;
    error = "it is not a font file or it is damaged";
    return false;
  }
  return true;
}

bool CFreeTypeFace::SelectCharacterMap() {
  if (!m_face) return false;
  m_symbolMap = false;
  // FT_Select_Charmap returns 0 on success, so a Unicode map wins whenever there is one.
  if (!FT_Select_Charmap(m_face, FT_ENCODING_UNICODE)) return true;
  if (!FT_Select_Charmap(m_face, FT_ENCODING_MS_SYMBOL)) {
    m_symbolMap = true;
    return true;
  }
  return false;
}

FT_UInt CFreeTypeFace::GlyphOf(std::uint32_t code) const {
  if (!m_face) return 0;
  if (m_symbolMap) {
    // Only single-byte codes can be shifted into the F000 block: 'A' (0x41) is tried at 0xF041,
    // then at 0x41.
    if (code > 0xFF) return 0;
    const FT_UInt glyph = FT_Get_Char_Index(m_face, 0xF000 + code);
    return glyph ? glyph : FT_Get_Char_Index(m_face, code);
  }
  return FT_Get_Char_Index(m_face, code);
}
