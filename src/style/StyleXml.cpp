/*
 * Puts new elements at the front of a parent's children and reads typed attributes through
 * ValueText, so an absent attribute leaves the caller's value exactly as it was.
 */
#include "style/StyleXml.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "style/ValueText.h"

namespace StyleXml {

wxXmlNode* AddElementFirst(wxXmlNode* parent, const wxString& name) {
  auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, name);
  if (!parent) return element;
  // Inserting before the current first child puts the element at the front; a parent with no
  // children takes it through AddChild. Adding A and then B gives the children B, A.
  if (wxXmlNode* first = parent->GetChildren())
    parent->InsertChild(element, first);
  else
    parent->AddChild(element);
  return element;
}

void ReadString(const wxXmlNode* element, const wxString& name, wxString& value) {
  wxString text;
  // element must not be null; a present but empty attribute still assigns, giving an empty string.
  if (element->GetAttribute(name, &text)) value = text;
}

void ReadInt(const wxXmlNode* element, const wxString& name, int& value) {
  wxString text;
  if (element->GetAttribute(name, &text)) value = ValueText::ToInt(text);
}

void ReadBool(const wxXmlNode* element, const wxString& name, bool& value) {
  wxString text;
  if (element->GetAttribute(name, &text)) value = ValueText::ToBool(text);
}

void ReadReal(const wxXmlNode* element, const wxString& name, float& value) {
  wxString text;
  if (!element->GetAttribute(name, &text)) return;
  // A double beyond float's range has no float value; keep the nearest one.
  const double real = ValueText::ToReal(text);
  const double limit = std::numeric_limits<float>::max();
  // Example: "1e300" reads as 1e300 and is held at about 3.4e38.
  value = static_cast<float>(std::isnan(real) ? 0.0 : std::clamp(real, -limit, limit));
}

void ReadColour(const wxXmlNode* element, const wxString& name, wxColour& value) {
  wxString text;
  if (element->GetAttribute(name, &text)) ValueText::ToColour(text, value);
}

}  // namespace StyleXml
