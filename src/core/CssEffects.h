#pragma once
// A tag's filters drawn by CSS, for the web-font delivery: the drop shadow,
// the outer glow and the bevel as text shadows, the blur as a filter, with
// the sizes and colours the sIFR kit gives the same filters. What CSS cannot
// draw (knockouts, an inner glow, an inner bevel) is named instead.
#include <wx/arrstr.h>
#include <wx/string.h>

#include "style/FontProperties.h"

namespace CssEffects {

// The declarations (each "\t<property>: <value>;\n") that draw the style's
// enabled filters; empty when none is enabled.
wxString Declarations(const FontProperties& style);

// The parts of the style's enabled filters that only the sIFR kit draws,
// as words for a comment or a label ("knockout of the drop shadow", "inner
// glow", ...); empty when CSS draws all of them.
wxArrayString KitOnlyParts(const FontProperties& style);

// A CSS length in pixels: at most two decimals, "." as the decimal point,
// no trailing zeros ("2.5px", "0px").
wxString Pixels(double value);

}  // namespace CssEffects
