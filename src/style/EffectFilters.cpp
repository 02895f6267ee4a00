/*
 * Writes, reads and compares the four filter records. Each WriteXml makes its element through
 * AddElementFirst and puts one attribute per field into it, named after the field; each ReadXml
 * takes back only the attributes it finds, through the StyleXml readers; each operator== compares
 * every field exactly. Each field goes through the converter that fits its type.
 */
#include "style/EffectFilters.h"

#include <wx/xml/xml.h>

#include "style/StyleXml.h"
#include "style/ValueText.h"

using namespace StyleXml;
using ValueText::FromBool;
using ValueText::FromColour;
using ValueText::FromInt;
using ValueText::FromReal;

// ---- BlurFilter ------------------------------------------------------------

wxXmlNode* BlurFilter::WriteXml(wxXmlNode* parent, const wxString& name) const {
  // AddElementFirst places the new element before the parent's existing children, so writing
  // several filters under one parent lists them in the reverse order of the calls.
  wxXmlNode* element = AddElementFirst(parent, name);
  element->AddAttribute("enabled", FromBool(enabled));
  element->AddAttribute("quality", FromInt(quality));
  element->AddAttribute("blurx", FromInt(blurx));
  element->AddAttribute("blury", FromInt(blury));
  return element;
}

bool BlurFilter::ReadXml(const wxXmlNode* element) {
  if (!element) return false;
  // A reader leaves its field alone when the attribute is absent, so a partial element keeps the
  // current values for the rest; a present but non-numeric text such as quality="abc" reads as 0
  // through ToInt.
  ReadBool(element, "enabled", enabled);
  ReadInt(element, "quality", quality);
  ReadInt(element, "blurx", blurx);
  ReadInt(element, "blury", blury);
  return true;
}

// The enabled flag takes part, so two disabled filters with different settings are unequal here;
// FontProperties::EffectsEqual is where being off in both counts as equal.
bool BlurFilter::operator==(const BlurFilter& other) const {
  return enabled == other.enabled && quality == other.quality && blurx == other.blurx &&
         blury == other.blury;
}

// ---- DropShadowFilter ------------------------------------------------------

wxXmlNode* DropShadowFilter::WriteXml(wxXmlNode* parent, const wxString& name) const {
  wxXmlNode* element = AddElementFirst(parent, name);
  element->AddAttribute("enabled", FromBool(enabled));
  element->AddAttribute("quality", FromInt(quality));
  element->AddAttribute("angle", FromInt(angle));
  element->AddAttribute("knockout", FromBool(knockout));
  // Reals are written in fixed form with six decimals: distance 4 becomes "4.000000", and
  // 0.1234567 reads back as 0.123457, which then compares unequal to the value it came from.
  element->AddAttribute("distance", FromReal(distance));
  // Colours are written as "#RRGGBB" in upper-case hex; only red, green and blue are stored.
  element->AddAttribute("color", FromColour(color));
  element->AddAttribute("strength", FromReal(strength));
  return element;
}

bool DropShadowFilter::ReadXml(const wxXmlNode* element) {
  if (!element) return false;
  ReadBool(element, "enabled", enabled);
  ReadInt(element, "quality", quality);
  ReadInt(element, "angle", angle);
  ReadBool(element, "knockout", knockout);
  ReadReal(element, "distance", distance);
  // ReadColour accepts "#RRGGBB", rgb(r,g,b) or a colour name; text it cannot parse leaves color
  // as it was.
  ReadColour(element, "color", color);
  ReadReal(element, "strength", strength);
  return true;
}

bool DropShadowFilter::operator==(const DropShadowFilter& other) const {
  return enabled == other.enabled && quality == other.quality && angle == other.angle &&
         knockout == other.knockout && distance == other.distance && color == other.color &&
         strength == other.strength;
}

// ---- GlowFilter ------------------------------------------------------------

wxXmlNode* GlowFilter::WriteXml(wxXmlNode* parent, const wxString& name) const {
  wxXmlNode* element = AddElementFirst(parent, name);
  element->AddAttribute("enabled", FromBool(enabled));
  // Here strength is an int while blurx and blury are floats, the opposite of BlurFilter's int
  // blurs, so each is written with a different converter.
  element->AddAttribute("strength", FromInt(strength));
  element->AddAttribute("blurx", FromReal(blurx));
  element->AddAttribute("blury", FromReal(blury));
  element->AddAttribute("knockout", FromBool(knockout));
  element->AddAttribute("inner", FromBool(inner));
  element->AddAttribute("quality", FromInt(quality));
  element->AddAttribute("alpha", FromReal(alpha));
  element->AddAttribute("color", FromColour(color));
  return element;
}

bool GlowFilter::ReadXml(const wxXmlNode* element) {
  if (!element) return false;
  ReadBool(element, "enabled", enabled);
  ReadInt(element, "strength", strength);
  // ReadReal holds the value inside float's range: "1e400" comes back as the largest float.
  ReadReal(element, "blurx", blurx);
  ReadReal(element, "blury", blury);
  ReadBool(element, "knockout", knockout);
  ReadBool(element, "inner", inner);
  ReadInt(element, "quality", quality);
  ReadReal(element, "alpha", alpha);
  ReadColour(element, "color", color);
  return true;
}

bool GlowFilter::operator==(const GlowFilter& other) const {
  return enabled == other.enabled && strength == other.strength && blurx == other.blurx &&
         blury == other.blury && knockout == other.knockout && inner == other.inner &&
         quality == other.quality && alpha == other.alpha && color == other.color;
}

// ---- BevelFilter -----------------------------------------------------------

wxXmlNode* BevelFilter::WriteXml(wxXmlNode* parent, const wxString& name) const {
  wxXmlNode* element = AddElementFirst(parent, name);
  element->AddAttribute("enabled", FromBool(enabled));
  element->AddAttribute("angle", FromInt(angle));
  element->AddAttribute("distance", FromReal(distance));
  element->AddAttribute("strength", FromInt(strength));
  element->AddAttribute("quality", FromInt(quality));
  element->AddAttribute("highlightcolor", FromColour(highlightcolor));
  element->AddAttribute("shadowcolor", FromColour(shadowcolor));
  // type is written as its raw number; a value outside 0 to 2 goes out and comes back unchanged.
  element->AddAttribute("type", FromInt(type));
  return element;
}

bool BevelFilter::ReadXml(const wxXmlNode* element) {
  if (!element) return false;
  ReadBool(element, "enabled", enabled);
  ReadInt(element, "angle", angle);
  ReadReal(element, "distance", distance);
  ReadInt(element, "strength", strength);
  ReadInt(element, "quality", quality);
  ReadColour(element, "highlightcolor", highlightcolor);
  ReadColour(element, "shadowcolor", shadowcolor);
  ReadInt(element, "type", type);
  return true;
}

bool BevelFilter::operator==(const BevelFilter& other) const {
  return enabled == other.enabled && angle == other.angle && distance == other.distance &&
         strength == other.strength && quality == other.quality &&
         highlightcolor == other.highlightcolor && shadowcolor == other.shadowcolor &&
         type == other.type;
}
