/*
 * Formats a style's letter spacing, line height and text transform as CSS, and writes a
 * declaration only for a field whose text differs from a default-built FontProperties. The
 * comparison is on the formatted text, so values that print alike at two decimals count as equal.
 * The default texts are function-local statics, built on the first call.
 */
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
  // Any index outside 0 to 3 gives "none", the same as index 0.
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
  // Compares text, not numbers: a value that formats like the default at two decimals counts as
  // unset.
  static const std::string kDefault = LineHeight(Defaults());
  return LineHeight(style) != kDefault;
}

std::string SetDeclarations(const FontProperties& style, bool withLineHeight) {
  // Asked for at every preview rewrite: the defaults' values are made once.
  static const std::string kLetterSpacing = LetterSpacing(Defaults()),
                           kLineHeight = LineHeight(Defaults()),
                           kTextTransform = TextTransformKeyword(Defaults().texttransform);
  std::string text;
  const auto setting = [&text](const char* name, const std::string& value,
                               const std::string& defaultValue) {
    // A declaration is added only when its text differs, so a style with every default gives an
    // empty string.
    if (value != defaultValue) text.append("\t").append(name).append(": ").append(value).append(";\n");
  };
  setting("letter-spacing", LetterSpacing(style), kLetterSpacing);
  if (withLineHeight) setting("line-height", LineHeight(style), kLineHeight);
  setting("text-transform", TextTransformKeyword(style.texttransform), kTextTransform);
  return text;
}

}  // namespace CssTypography
