#include "core/Utf8Text.h"

Utf8Text& Utf8Text::operator<<(const wxString& text) {
  const std::size_t start = m_bytes.size();
  for (wxString::const_iterator c = text.begin(); c != text.end(); ++c) {
    const wxUint32 value = (*c).GetValue();
    if (value >= 0x80) {
      m_bytes.resize(start);
      const wxScopedCharBuffer utf8 = text.utf8_str();
      m_bytes.append(utf8.data(), utf8.length());
      return *this;
    }
    m_bytes += static_cast<char>(value);
  }
  return *this;
}
