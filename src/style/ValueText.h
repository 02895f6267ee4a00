#pragma once
// Text forms of the values kept in style records, shared by the XML forms of
// the records and by the generated web code. Numbers never follow the user's
// locale: reals always use "." as the decimal point.
#include <wx/colour.h>
#include <wx/string.h>

#include <string>

namespace ValueText {

// "%d".
wxString FromInt(int value);
// "0" or "1".
wxString FromBool(bool value);
// "%f": six digits after a "." decimal point, whatever the locale.
wxString FromReal(double value);
// At most `decimals` digits after a "." decimal point, without trailing
// zeros: 1.5, -0.25, 2. For values written into style sheets.
wxString FromDecimal(double value, int decimals);
// "#RRGGBB" with upper-case hexadecimal digits, no alpha.
wxString FromColour(const wxColour& colour);

// FromDecimal and FromColour as plain ASCII, for code built byte by byte
// (short enough to need no allocation).
std::string DecimalAscii(double value, int decimals);
std::string ColourAscii(const wxColour& colour);

// The leading decimal integer after optional white space and sign; 0 when the
// text does not start with one. Trailing characters are ignored; values
// beyond the int range saturate.
int ToInt(const wxString& text);
// Read as an int; anything but 0 is true.
bool ToBool(const wxString& text);
// The leading decimal number ("." as the decimal point, optional exponent);
// 0 when the text does not start with one.
double ToReal(const wxString& text);
// "#" and exactly six hexadecimal digits, "rgb(r, g, b)" / "RGB(...)" with
// each channel clipped to 0..255, or a colour name of the toolkit's colour
// database. Returns false and leaves `colour` as it was for anything else.
bool ToColour(const wxString& text, wxColour& colour);

}  // namespace ValueText
