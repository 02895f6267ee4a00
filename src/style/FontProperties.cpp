/*
 * Turns a tag's whole style into one XML element and back: the plain fields as attributes, the
 * four filters as child elements, with an effects-only mode that handles just the children.
 * CopyEffects, EffectsEqual and operator== give the filter-only and whole-style copy and
 * comparisons that go with that mode.
 */
#include "style/FontProperties.h"

#include <wx/xml/xml.h>

#include "style/StyleXml.h"
#include "style/ValueText.h"

using namespace StyleXml;
using ValueText::FromBool;
using ValueText::FromColour;
using ValueText::FromInt;
using ValueText::FromReal;

namespace {
// Off in both counts as equal; otherwise every field, the flag included.
template <typename Filter>
bool FilterEffectsEqual(const Filter& a, const Filter& b) {
  // Example: two blurs, both disabled, one with blurx 5 and the other 20, match; once either is
  // enabled every field must match, so enabled against disabled never does.
  return (!a.enabled && !b.enabled) || a == b;
}
}  // namespace

wxXmlNode* FontProperties::WriteXml(wxXmlNode* parent, const wxString& name,
                                    bool effectOnly) const {
  wxXmlNode* element = AddElementFirst(parent, name);
  // In effects-only mode no attribute is written, so reading such an element in full mode leaves
  // every field outside the filters at its current value.
  if (!effectOnly) {
    element->AddAttribute("font", font);
    element->AddAttribute("foundry", foundry);
    element->AddAttribute("size", FromInt(size));
    element->AddAttribute("align", FromInt(align));
    element->AddAttribute("color", FromColour(color));
    element->AddAttribute("linkcolor", FromColour(linkcolor));
    element->AddAttribute("backgroundcolor", FromColour(backgroundcolor));
    element->AddAttribute("hovercolor", FromColour(hovercolor));
    element->AddAttribute("opacity", FromInt(opacity));
    element->AddAttribute("bold", FromBool(bold));
    element->AddAttribute("italic", FromBool(italic));
    element->AddAttribute("stroked", FromBool(stroked));
    // The file format has always spelt the underline flag this way.
    element->AddAttribute("undestroked", FromBool(underline));
    // Added later: readers that do not know them skip them, and files
    // without them read as the defaults.
    element->AddAttribute("letterspacing", FromReal(letterspacing));
    element->AddAttribute("lineheight", FromReal(lineheight));
    element->AddAttribute("texttransform", FromInt(texttransform));
  }
  // Each lands in front of the previous one: the file lists bevel, glow,
  // dropshadow, blur.
  blur.WriteXml(element, "blur");
  dropshadow.WriteXml(element, "dropshadow");
  glow.WriteXml(element, "glow");
  bevel.WriteXml(element, "bevel");
  return element;
}

bool FontProperties::ReadXml(const wxXmlNode* element, bool effectOnly) {
  if (!element) return false;
  // Reading over a style already filled in keeps that style's values, not the defaults, for any
  // attribute the element lacks.
  if (!effectOnly) {
    ReadString(element, "font", font);
    ReadString(element, "foundry", foundry);
    ReadInt(element, "size", size);
    ReadInt(element, "align", align);
    ReadColour(element, "color", color);
    ReadColour(element, "linkcolor", linkcolor);
    ReadColour(element, "backgroundcolor", backgroundcolor);
    ReadColour(element, "hovercolor", hovercolor);
    ReadInt(element, "opacity", opacity);
    ReadBool(element, "bold", bold);
    ReadBool(element, "italic", italic);
    ReadBool(element, "stroked", stroked);
    ReadBool(element, "undestroked", underline);
    ReadReal(element, "letterspacing", letterspacing);
    ReadReal(element, "lineheight", lineheight);
    ReadInt(element, "texttransform", texttransform);
  }
  // Only direct element children are looked at, in file order; text and comment nodes and unknown
  // names are skipped, and a second child with the same name reads over the fields the first one
  // set.
  for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
    if (child->GetType() != wxXML_ELEMENT_NODE) continue;
    const wxString& name = child->GetName();
    if (name == "blur")
      blur.ReadXml(child);
    else if (name == "dropshadow")
      dropshadow.ReadXml(child);
    else if (name == "glow")
      glow.ReadXml(child);
    else if (name == "bevel")
      bevel.ReadXml(child);
  }
  return true;
}

void FontProperties::CopyEffects(const FontProperties& source) {
  blur = source.blur;
  dropshadow = source.dropshadow;
  glow = source.glow;
  bevel = source.bevel;
}

// Unlike operator==, this uses the off-in-both rule, so two styles that differ only in the
// settings of disabled filters are EffectsEqual but not equal.
bool FontProperties::EffectsEqual(const FontProperties& other) const {
  return FilterEffectsEqual(blur, other.blur) &&
         FilterEffectsEqual(dropshadow, other.dropshadow) &&
         FilterEffectsEqual(glow, other.glow) && FilterEffectsEqual(bevel, other.bevel);
}

// Floats are compared exactly, and the filters through their own operator==, so the settings of
// disabled filters still count here.
bool FontProperties::operator==(const FontProperties& other) const {
  return font == other.font && foundry == other.foundry && size == other.size &&
         align == other.align && color == other.color && linkcolor == other.linkcolor &&
         backgroundcolor == other.backgroundcolor && hovercolor == other.hovercolor &&
         opacity == other.opacity && bold == other.bold && italic == other.italic &&
         stroked == other.stroked && underline == other.underline &&
         letterspacing == other.letterspacing && lineheight == other.lineheight &&
         texttransform == other.texttransform && blur == other.blur &&
         dropshadow == other.dropshadow && glow == other.glow && bevel == other.bevel;
}
