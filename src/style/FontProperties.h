#pragma once
// The complete style of one HTML tag of a project: font, size, alignment,
// colours, decorations and the four filters (its "effects").
#include <wx/colour.h>
#include <wx/string.h>

#include "style/EffectFilters.h"

class wxXmlNode;

struct FontProperties {
  // The sizes the sIFR kit draws well: smaller text is unreadable, larger
  // text makes drawings that browsers give up on.
  static constexpr int kMinSize = 6;
  static constexpr int kMaxSize = 300;
  // The ranges the window offers for the typography fields.
  static constexpr float kMinLetterSpacing = -20.0f;
  static constexpr float kMaxLetterSpacing = 100.0f;
  static constexpr float kMinLineHeight = 0.5f;
  static constexpr float kMaxLineHeight = 4.0f;

  wxString font;     // display name as listed in the font library
  wxString foundry;  // empty for a font without a foundry
  int size = 40;     // pixels
  int align = 0;     // 0 left, 1 center, 2 right, 3 justify
  wxColour color = wxColour(0x00, 0x00, 0x00);
  wxColour linkcolor = wxColour(0x00, 0x00, 0xFF);
  wxColour backgroundcolor = wxColour(0xFF, 0xFF, 0xFF);
  wxColour hovercolor = wxColour(0xFF, 0x00, 0x00);
  int opacity = 100;  // percent
  bool bold = false;
  bool italic = false;
  bool stroked = false;  // kept in project files only
  bool underline = false;
  // Typography: extra space after every character in pixels, the distance
  // between the baselines of two lines as a multiple of the size, and the
  // case the text is drawn in.
  float letterspacing = 0.0f;
  float lineheight = 1.0f;
  int texttransform = 0;  // 0 as typed, 1 upper case, 2 lower case, 3 capitalized
  BlurFilter blur;
  DropShadowFilter dropshadow;
  GlowFilter glow;
  BevelFilter bevel;

  // Adds an element `name` in front of the parent's children holding the
  // style (only the four filters when `effectOnly`) and returns it, so the
  // caller can add attributes of its own.
  wxXmlNode* WriteXml(wxXmlNode* parent, const wxString& name, bool effectOnly) const;
  // Reads what the element carries (only its filter children when
  // `effectOnly`); false, changing nothing, without an element.
  bool ReadXml(const wxXmlNode* element, bool effectOnly);

  // Takes the four filters of `source`, leaving every other field.
  void CopyEffects(const FontProperties& source);
  // True when all four filters match; a filter that is off in both styles
  // matches whatever its other values.
  bool EffectsEqual(const FontProperties& other) const;

  // Every field equal.
  bool operator==(const FontProperties& other) const;
  bool operator!=(const FontProperties& other) const { return !(*this == other); }
};
