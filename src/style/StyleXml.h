#pragma once
// XML plumbing shared by the style records and the files that hold them
// (project files, effect files).
#include <wx/colour.h>
#include <wx/string.h>
#include <wx/xml/xml.h>

namespace StyleXml {

// Adds a new element named `name` in front of the parent's existing children
// and returns it. Our files list siblings in the reverse order of adding, so
// every writer of project and effect files adds its elements through here.
// With no parent the element is returned on its own, owned by the caller.
wxXmlNode* AddElementFirst(wxXmlNode* parent, const wxString& name);

// Attribute readers: each changes `value` only when the element carries the
// attribute, converting it with the rules of ValueText.
void ReadString(const wxXmlNode* element, const wxString& name, wxString& value);
void ReadInt(const wxXmlNode* element, const wxString& name, int& value);
void ReadBool(const wxXmlNode* element, const wxString& name, bool& value);
void ReadReal(const wxXmlNode* element, const wxString& name, float& value);
void ReadColour(const wxXmlNode* element, const wxString& name, wxColour& value);

}  // namespace StyleXml
