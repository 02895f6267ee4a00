/*
 * Converts style values to their file text and back without the C locale: ints, bools and reals to
 * strings, colours to "#RRGGBB", and lenient parsers the other way. The number parsers skip
 * leading whitespace, read as much as they can and saturate or fall back to zero instead of
 * failing; ToColour reports failure and then leaves the colour untouched.
 */
#include "style/ValueText.h"

#include <wx/gdicmn.h>

#include <charconv>
#include <cmath>
#include <climits>
#include <cstdint>
#include <string>

namespace {

// Only these six ASCII characters count, whatever the locale.
bool IsSpace(wxUniChar c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool IsDigit(wxUniChar c) { return c >= '0' && c <= '9'; }

int HexValue(wxUniChar c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c.GetValue() - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c.GetValue() - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c.GetValue() - 'A' + 10);
  return -1;
}

// Without a GUI application the toolkit has no global colour database; a
// private one holds the same standard names.
wxColour FindNamedColour(const wxString& name) {
  // The global database is used when it exists; otherwise a function-local one is built on first
  // use.
  if (wxTheColourDatabase) return wxTheColourDatabase->Find(name);
  static wxColourDatabase database;
  return database.Find(name);
}

// "rgb(" or "RGB(", three decimal channels separated by commas, ")".
bool ParseRgb(const wxString& text, wxColour& colour) {
  if (!(text.StartsWith("rgb(") || text.StartsWith("RGB(")) || !text.EndsWith(")")) return false;
  // Drops the four-character prefix and the closing parenthesis: "rgb(1, 2, 3)" gives "1, 2, 3".
  const wxString inner = text.Mid(4, text.length() - 5);
  int channels[3];
  size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    const size_t comma = inner.find(',', start);
    // The first two channels need a comma after them and the third must have none, so "rgb(1,2)"
    // and "rgb(1,2,3,4)" are rejected.
    if ((i < 2) != (comma != wxString::npos)) return false;
    wxString part = inner.Mid(start, i < 2 ? comma - start : wxString::npos);
    part.Trim(true).Trim(false);
    size_t pos = 0;
    // Each trimmed part must be an optional sign and then digits only; "rgb(1,,3)" fails on its
    // empty part.
    if (pos < part.length() && (part[pos] == '+' || part[pos] == '-')) ++pos;
    if (pos == part.length()) return false;
    for (; pos < part.length(); ++pos)
      if (!IsDigit(part[pos])) return false;
    const int value = ValueText::ToInt(part);
    // Channels are clamped: "rgb(-5, 300, 7)" gives 0, 255, 7.
    channels[i] = value < 0 ? 0 : (value > 255 ? 255 : value);
    start = comma + 1;
  }
  colour.Set(channels[0], channels[1], channels[2]);
  return true;
}

}  // namespace

namespace ValueText {

wxString FromInt(int value) { return wxString::Format("%d", value); }

wxString FromBool(bool value) { return value ? wxString("1") : wxString("0"); }

wxString FromReal(double value) {
  // std::to_chars ignores the C locale and gives exactly what "%f" gives in "C".
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 6);
  if (result.ec != std::errc()) return wxString::FromAscii("0.000000");
  return wxString::FromAscii(buffer, result.ptr - buffer);
}

std::string DecimalAscii(double value, int decimals) {
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value,
                                    std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return "0";
  std::string text(buffer, result.ptr);
  // Trailing zeros go only when there is a decimal point: 2.5 with 3 decimals gives "2.5", 3 gives
  // "3", and 100 with 0 decimals stays "100".
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // A value that rounds to nothing is written without its sign.
  if (text == "-0") text = "0";
  return text;
}

wxString FromDecimal(double value, int decimals) {
  return wxString::FromAscii(DecimalAscii(value, decimals).c_str());
}

std::string ColourAscii(const wxColour& colour) {
  static const char kHex[] = "0123456789ABCDEF";
  // Starts as seven '#' characters and overwrites the last six with upper-case hex: red 255, green
  // 16, blue 0 gives "#FF1000".
  std::string text(7, '#');
  const unsigned char parts[] = {colour.Red(), colour.Green(), colour.Blue()};
  for (int i = 0; i < 3; ++i) {
    text[1 + 2 * i] = kHex[parts[i] >> 4];
    text[2 + 2 * i] = kHex[parts[i] & 0x0F];
  }
  return text;
}

wxString FromColour(const wxColour& colour) { return wxString::FromAscii(ColourAscii(colour).c_str()); }

// Reads an optional sign and the digits that follow, stopping at the first other character: "
// -42px" gives -42, "abc" gives 0.
int ToInt(const wxString& text) {
  size_t pos = 0;
  const size_t length = text.length();
  while (pos < length && IsSpace(text[pos])) ++pos;
  bool negative = false;
  if (pos < length && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  std::int64_t value = 0;
  for (; pos < length && IsDigit(text[pos]); ++pos) {
    value = value * 10 + (text[pos].GetValue() - '0');
    // Holding the running value at INT_MAX + 1 keeps long digit runs from overflowing the 64-bit
    // value and still lets "-2147483648" reach INT_MIN exactly.
    if (value > static_cast<std::int64_t>(INT_MAX) + 1) value = static_cast<std::int64_t>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// Any non-zero leading integer is true: "2" and "-1" are true, while "yes" and "0.9" are false.
bool ToBool(const wxString& text) { return ToInt(text) != 0; }

double ToReal(const wxString& text) {
  size_t pos = 0;
  const size_t length = text.length();
  while (pos < length && IsSpace(text[pos])) ++pos;
  // Builds an ASCII copy holding only sign, digits, point and exponent for from_chars; a leading
  // '+' is dropped because from_chars does not take one.
  std::string number;
  if (pos < length && (text[pos] == '+' || text[pos] == '-')) {
    if (text[pos] == '-') number += '-';
    ++pos;
  }
  size_t digits = 0;
  for (; pos < length && IsDigit(text[pos]); ++pos, ++digits) number += char(text[pos].GetValue());
  if (pos < length && text[pos] == '.') {
    number += '.';
    for (++pos; pos < length && IsDigit(text[pos]); ++pos, ++digits)
      number += char(text[pos].GetValue());
  }
  // With no digit at all, as in ".", "-" or "abc", the result is 0.
  if (digits == 0) return 0.0;
  // An exponent counts only when at least one digit follows it.
  if (pos < length && (text[pos] == 'e' || text[pos] == 'E')) {
    size_t next = pos + 1;
    std::string exponent = "e";
    // In "2e" or "2e+" the exponent is left out and the value is 2.
    if (next < length && (text[next] == '+' || text[next] == '-'))
      exponent += char(text[next++].GetValue());
    if (next < length && IsDigit(text[next])) {
      for (; next < length && IsDigit(text[next]); ++next) exponent += char(text[next].GetValue());
      number += exponent;
    }
  }
  double value = 0.0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone on overflow and underflow.
    const bool tiny = number.find("e-") != std::string::npos;
    const bool negative = !number.empty() && number[0] == '-';
    if (tiny) return negative ? -0.0 : 0.0;
    return negative ? -HUGE_VAL : HUGE_VAL;
  }
  return value;
}

bool ToColour(const wxString& text, wxColour& colour) {
  // This form needs exactly seven characters and six hex digits of either case; "#12345G" falls
  // through to the other forms.
  if (text.length() == 7 && text[0] == '#') {
    int value[6];
    bool hex = true;
    for (int i = 0; i < 6 && hex; ++i) hex = (value[i] = HexValue(text[i + 1])) >= 0;
    if (hex) {
      colour.Set(value[0] * 16 + value[1], value[2] * 16 + value[3], value[4] * 16 + value[5]);
      return true;
    }
  }
  if (ParseRgb(text, colour)) return true;
  // Empty text and any other text starting with '#', such as "#FFF", are rejected instead of being
  // looked up as names.
  if (text.empty() || text[0] == '#') return false;
  const wxColour named = FindNamedColour(text);
  if (!named.IsOk()) return false;
  colour.Set(named.Red(), named.Green(), named.Blue());
  return true;
}

}  // namespace ValueText
