#include "core/CssTypography.h"

#include "style/ValueText.h"

namespace CssTypography {

std::string LetterSpacing(const FontProperties& style) {
  return ValueText::DecimalAscii(style.letterspacing, 2) + "px";
}

std::string LineHeight(const FontProperties& style) {
  return ValueText::DecimalAscii(style.lineheight, 2) + "em";
}

std::string TextTransformKeyword(int transform) {
  static const char* const kKeywords[] = {"none", "uppercase", "lowercase", "capitalize"};
  return transform >= 0 && transform <= 3 ? kKeywords[transform] : kKeywords[0];
}

namespace {

// A new tag's typography, made once.
const FontProperties& Defaults() {
  static const FontProperties defaults;
  return defaults;
}

}  // namespace

bool SetsLineHeight(const FontProperties& style) {
  return LineHeight(style) != LineHeight(Defaults());
}

std::string SetDeclarations(const FontProperties& style, bool withLineHeight) {
  const FontProperties& defaults = Defaults();
  std::string text;
  const auto setting = [&text](const char* name, const std::string& value,
                               const std::string& defaultValue) {
    if (value != defaultValue) text.append("\t").append(name).append(": ").append(value).append(";\n");
  };
  setting("letter-spacing", LetterSpacing(style), LetterSpacing(defaults));
  if (withLineHeight) setting("line-height", LineHeight(style), LineHeight(defaults));
  setting("text-transform", TextTransformKeyword(style.texttransform),
          TextTransformKeyword(defaults.texttransform));
  return text;
}

}  // namespace CssTypography
