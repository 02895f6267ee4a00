#pragma once
// Small helpers for reading XML elements in the style tests.
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <memory>

namespace styletest {

// "name=value name=value ..." in the element's attribute order.
inline wxString Attributes(const wxXmlNode* element) {
  wxString text;
  for (const wxXmlAttribute* a = element->GetAttributes(); a; a = a->GetNext())
    text << (text.empty() ? "" : " ") << a->GetName() << "=" << a->GetValue();
  return text;
}

// Names of the element's child elements in document order, space separated.
inline wxString ChildNames(const wxXmlNode* element) {
  wxString text;
  for (const wxXmlNode* c = element->GetChildren(); c; c = c->GetNext())
    if (c->GetType() == wxXML_ELEMENT_NODE) text << (text.empty() ? "" : " ") << c->GetName();
  return text;
}

// Parses a document from text; the root is null when it does not parse.
inline std::unique_ptr<wxXmlDocument> Parse(const wxString& xml) {
  auto doc = std::make_unique<wxXmlDocument>();
  wxStringInputStream in(xml);
  doc->Load(in);
  return doc;
}

// The document as it would be written to a file.
inline wxString Serialise(wxXmlDocument& doc) {
  wxStringOutputStream out;
  doc.Save(out);
  return out.GetString();
}

}  // namespace styletest
