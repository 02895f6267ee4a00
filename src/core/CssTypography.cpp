#include "core/CssTypography.h"

#include "style/ValueText.h"

namespace CssTypography {

wxString LetterSpacing(const FontProperties& style) {
  return ValueText::FromDecimal(style.letterspacing, 2) + "px";
}

wxString LineHeight(const FontProperties& style) {
  return ValueText::FromDecimal(style.lineheight, 2) + "em";
}

wxString TextTransformKeyword(int transform) {
  static const char* const kKeywords[] = {"none", "uppercase", "lowercase", "capitalize"};
  return transform >= 0 && transform <= 3 ? kKeywords[transform] : kKeywords[0];
}

bool SetsLineHeight(const FontProperties& style) {
  return LineHeight(style) != LineHeight(FontProperties());
}

wxString SetDeclarations(const FontProperties& style, bool withLineHeight) {
  const FontProperties defaults;
  wxString text;
  const auto setting = [&text](const char* name, const wxString& value, const wxString& defaultValue) {
    if (value != defaultValue) text << "\t" << name << ": " << value << ";\n";
  };
  setting("letter-spacing", LetterSpacing(style), LetterSpacing(defaults));
  if (withLineHeight) setting("line-height", LineHeight(style), LineHeight(defaults));
  setting("text-transform", TextTransformKeyword(style.texttransform),
          TextTransformKeyword(defaults.texttransform));
  return text;
}

}  // namespace CssTypography
