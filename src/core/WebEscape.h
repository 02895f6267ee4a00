#pragma once
// Values written into generated web code, each made fit for the place it
// lands in, so that no name or text can end its string, rule or element and
// add code of its own. Letters, digits and the usual punctuation of names
// come out as they went in.
#include <wx/string.h>

namespace WebEscape {

// The inside of a '...' or "..." JavaScript string in a <script> element:
// quotes, backslashes, line breaks and other control characters as escapes,
// and "<" and ">" as \x3C and \x3E, so "</script>" or "]]>" cannot occur.
wxString JsString(const wxString& value);

// A CSS identifier (an element name in a selector, a keyword), escaped as
// CSS.escape() does it.
wxString CssIdentifier(const wxString& value);

// The inside of a "..." CSS string: quotes, backslashes, "<", ">" and
// control characters as hexadecimal escapes.
wxString CssString(const wxString& value);

// Text between HTML tags: "&", "<" and ">" as character references.
wxString HtmlText(const wxString& value);

// A double- or single-quoted HTML attribute value: as HtmlText, and both
// quote characters as character references.
wxString HtmlAttribute(const wxString& value);

// One segment of a relative URL path: the characters that would end the
// path, start a query or fragment, or be read as an escape or a separator
// ("%", "#", "?", "\", "/", spaces, quotes, "<", ">", control characters)
// percent-encoded as UTF-8. Other characters stay as they are.
wxString UrlPathSegment(const wxString& value);

}  // namespace WebEscape
