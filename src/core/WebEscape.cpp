/*
 * Escapes values for each place in generated web code by walking them one code point at a time and
 * replacing characters that could end or change that context. Small helpers classify code points
 * and build CSS hexadecimal escapes, and HtmlAttribute reuses HtmlText's output and adds quote
 * references. Each function returns a new string and leaves its input unchanged.
 */
#include "core/WebEscape.h"

namespace {

// Counts C0 controls and DEL only; code points 0x80 to 0x9F are not counted.
bool IsControl(wxUint32 c) { return c < 0x20 || c == 0x7F; }

// What a path segment of an address cannot hold as it is.
bool IsUrlReserved(wxUint32 c) {
  switch (c) {
    case ' ': case '"': case '#': case '%': case '/': case '<': case '>': case '?':
    case '\\': case '`': case '{': case '}':
      return true;
    default:
      return false;
  }
}

bool IsAsciiAlphanumeric(wxUint32 c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "\" + lower-case hexadecimal + " ", the CSS escape of one code point.
wxString CssCodePoint(wxUint32 c) { return wxString::Format("\\%x ", static_cast<unsigned>(c)); }

}  // namespace

namespace WebEscape {

wxString JsString(const wxString& value) {
  wxString out;
  out.reserve(value.length());
  for (const wxUniChar ch : value) {
    const wxUint32 c = ch.GetValue();
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\'': out += "\\'"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '<': out += "\\x3C"; break;
      case '>': out += "\\x3E"; break;
      // Line terminators to JavaScript, though not to JSON.
      case 0x2028: out += "\\u2028"; break;
      case 0x2029: out += "\\u2029"; break;
      default:
        // Other controls become two-digit hex escapes, so 0x01 gives \x01.
        if (IsControl(c))
          out += wxString::Format("\\x%02X", static_cast<unsigned>(c));
        else
          out += ch;
    }
  }
  return out;
}

wxString CssIdentifier(const wxString& value) {
  wxString out;
  const size_t length = value.length();
  for (size_t i = 0; i < length; ++i) {
    const wxUint32 c = value[i].GetValue();
    const bool digit = c >= '0' && c <= '9';
    // NUL has no escape in CSS, so it becomes U+FFFD.
    if (c == 0) {
      out += wxUniChar(0xFFFD);
    } else if (IsControl(c) || (i == 0 && digit) || (i == 1 && digit && value[0] == '-')) {
      out += CssCodePoint(c);
    } else if (i == 0 && c == '-' && length == 1) {
      out += "\\-";
    } else if (c >= 0x80 || c == '-' || c == '_' || IsAsciiAlphanumeric(c)) {
      out += value[i];
    } else {
      out += '\\';
      out += value[i];
    }
  }
  return out;
}

wxString CssString(const wxString& value) {
  wxString out;
  out.reserve(value.length());
  for (const wxUniChar ch : value) {
    const wxUint32 c = ch.GetValue();
    if (c == 0)
      out += wxUniChar(0xFFFD);
    else if (c == '"' || c == '\'' || c == '\\' || c == '<' || c == '>' || IsControl(c))
      out += CssCodePoint(c);
    else
      out += ch;
  }
  return out;
}

wxString HtmlText(const wxString& value) {
  wxString out;
  out.reserve(value.length());
  for (const wxUniChar ch : value) {
    switch (ch.GetValue()) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += ch;
    }
  }
  return out;
}

wxString HtmlAttribute(const wxString& value) {
  wxString out;
  out.reserve(value.length());
  // Runs on HtmlText's result, so "&" is already "&amp;" and its ampersand is not escaped again
  // here.
  for (const wxUniChar ch : HtmlText(value)) {
    switch (ch.GetValue()) {
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += ch;
    }
  }
  return out;
}

wxString UrlPathSegment(const wxString& value) {
  wxString out;
  out.reserve(value.length());
  for (const wxUniChar ch : value) {
    const wxUint32 c = ch.GetValue();
    if (!IsControl(c) && !IsUrlReserved(c)) {
      out += ch;
      continue;
    }
    // Every character handled here is ASCII: one byte of UTF-8.
    out += wxString::Format("%%%02X", static_cast<unsigned>(c));
  }
  return out;
}

}  // namespace WebEscape
