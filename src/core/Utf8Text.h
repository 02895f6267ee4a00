#pragma once
// Generated web code built straight in UTF-8, the form its files take. Text
// written into the toolkit's wide strings piece by piece and converted at the
// end costs a conversion for every literal; here literals are copied as they
// are, and a wxString is converted once, on its own.
#include <wx/string.h>

#include <charconv>
#include <cstddef>
#include <string>

class Utf8Text {
 public:
  // `text` in UTF-8 (every literal of the generated code is plain ASCII).
  Utf8Text& operator<<(const char* text) {
    m_bytes += text;
    return *this;
  }
  Utf8Text& operator<<(char c) {
    m_bytes += c;
    return *this;
  }
  Utf8Text& operator<<(const std::string& bytes) {
    m_bytes += bytes;
    return *this;
  }
  Utf8Text& operator<<(const Utf8Text& other) {
    m_bytes += other.m_bytes;
    return *this;
  }
  // In decimal, as "%d" writes it.
  Utf8Text& operator<<(int value) {
    char digits[16];
    m_bytes.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    return *this;
  }
  // As its utf8_str(), ASCII without a detour.
  Utf8Text& operator<<(const wxString& text);

  void Clear() { m_bytes.clear(); }
  void Reserve(std::size_t size) { m_bytes.reserve(size); }
  bool Empty() const { return m_bytes.empty(); }
  std::size_t Size() const { return m_bytes.size(); }
  const char* Data() const { return m_bytes.data(); }
  const std::string& Bytes() const { return m_bytes; }
  wxString ToWxString() const { return wxString::FromUTF8(m_bytes.data(), m_bytes.size()); }

 private:
  std::string m_bytes;
};
