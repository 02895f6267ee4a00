/*
 * Parses number-box text into an int or a double and refuses anything beyond plain digits.
 */
#include "Interface/NumberText.h"

#include <climits>

bool ReadWholeNumber(const wxString& text, int& number) {
  long value = 0;
  // ToLong reads into a long, which can be wider than int, so the range check keeps the cast from
  // truncating. For example, 3000000000 is refused.
  if (text.empty() || !text.ToLong(&value, 10) || value < INT_MIN || value > INT_MAX) return false;
  number = static_cast<int>(value);
  return true;
}

bool ReadDecimal(const wxString& text, double& number) {
  wxString plain = text;
  plain.Trim(true).Trim(false);
  plain.Replace(",", ".");
  // ToCDouble takes "1e3", "inf" and "nan" too: only digits, one mark, a sign.
  if (plain.empty()) return false;
  bool digits = false;
  for (size_t i = 0; i < plain.length(); ++i) {
    const wxUniChar c = plain[i];
    if (c >= '0' && c <= '9') digits = true;
    else if (!(c == '.' || (i == 0 && c == '-'))) return false;
  }
  return digits && plain.ToCDouble(&number);
}
