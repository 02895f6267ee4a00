#pragma once
// A tag's typography fields (letter spacing, line height, text transform) as
// CSS values, for every style sheet made of a project: the kit's rules, the
// plain CSS file and the web-font style sheet write them alike.
#include <string>

#include "style/FontProperties.h"

namespace CssTypography {

// Typography values are numbers from the typed fields of the style: only
// digits, a sign and a decimal point reach a style sheet. Every text here is
// plain ASCII.
// "<n>px", at most two decimals.
std::string LetterSpacing(const FontProperties& style);
// "<n>em", at most two decimals.
std::string LineHeight(const FontProperties& style);
// The CSS keyword of a text transform; anything unknown draws the text as typed.
std::string TextTransformKeyword(int transform);

// Whether the style's line height differs from a new tag's.
bool SetsLineHeight(const FontProperties& style);

// A declaration ("\t<property>: <value>;\n") for each field whose value
// differs from a new tag's, in the order letter spacing, line height, text
// transform; untouched fields leave the browser's own. The line height is
// left out without `withLineHeight`, for a sheet that writes one of its own.
std::string SetDeclarations(const FontProperties& style, bool withLineHeight);

}  // namespace CssTypography
