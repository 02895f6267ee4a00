// The font library: which styles an installed font offers.
#include "core/LetterloomCore.h"

int CLetterloomCore::GetFontSupportedStyles(const wxString& fontName, bool& regular,
                                            bool& italic, bool& bold, bool& boldItalic) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  const bool hasRegular = fontName.Contains("[regular]");
  const bool hasItalic = fontName.Contains("[italic]");
  const bool hasBold = fontName.Contains("[bold]");
  const bool hasBoldItalic = fontName.Contains("[bolditalic]");
  if (!hasRegular && !hasItalic && !hasBold && !hasBoldItalic) {
    regular = italic = bold = true;
    boldItalic = false;
  } else {
    regular = hasRegular;
    italic = hasItalic;
    bold = hasBold;
    boldItalic = hasBoldItalic;
  }
  TRACE_RETURN(0);
}
