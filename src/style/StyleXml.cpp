#include "style/StyleXml.h"

#include "style/ValueText.h"

namespace StyleXml {

wxXmlNode* AddElementFirst(wxXmlNode* parent, const wxString& name) {
  auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, name);
  if (!parent) return element;
  if (wxXmlNode* first = parent->GetChildren())
    parent->InsertChild(element, first);
  else
    parent->AddChild(element);
  return element;
}

void ReadString(const wxXmlNode* element, const wxString& name, wxString& value) {
  wxString text;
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
  if (element->GetAttribute(name, &text)) value = static_cast<float>(ValueText::ToReal(text));
}

void ReadColour(const wxXmlNode* element, const wxString& name, wxColour& value) {
  wxString text;
  if (element->GetAttribute(name, &text)) ValueText::ToColour(text, value);
}

}  // namespace StyleXml
