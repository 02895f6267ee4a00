/*
 * Appends a wxString, copying one byte per character while it is ASCII and converting it whole to
 * UTF-8 otherwise.
 */
#include "core/Utf8Text.h"

Utf8Text& Utf8Text::operator<<(const wxString& text) {
  const std::size_t start = m_bytes.size();
  const std::size_t length = text.length();
  m_bytes.resize(start + length);
  char* out = &m_bytes[start];
  const wchar_t* wide = text.wc_str();
  for (std::size_t i = 0; i < length; ++i) {
    const wxUint32 value = static_cast<wxUint32>(wide[i]);
    if (value >= 0x80) {
      // Drops the partial ASCII copy so the UTF-8 form replaces it.
      m_bytes.resize(start);
      const wxScopedCharBuffer utf8 = text.utf8_str();
      m_bytes.append(utf8.data(), utf8.length());
      return *this;
    }
    out[i] = static_cast<char>(value);
  }
  return *this;
}
