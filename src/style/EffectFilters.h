#pragma once
// The four Flash filters a tag's style can carry. Each is a plain value with
// its defaults, an XML element form and an exact comparison; nothing here
// clamps a value.
#include <wx/colour.h>
#include <wx/string.h>

class wxXmlNode;

// Blurs the text.
struct BlurFilter {
  bool enabled = false;
  int quality = 2;  // blur passes
  int blurx = 5;
  int blury = 5;

  // Adds an element `name` in front of the parent's children and writes the
  // fields into it as attributes; returns the element.
  wxXmlNode* WriteXml(wxXmlNode* parent, const wxString& name) const;
  // Reads the attributes that are present; false, changing nothing, without
  // an element.
  bool ReadXml(const wxXmlNode* element);
  bool operator==(const BlurFilter& other) const;
  bool operator!=(const BlurFilter& other) const { return !(*this == other); }
};

// A shadow behind the text.
struct DropShadowFilter {
  bool enabled = false;
  int quality = 2;
  int angle = 45;  // degrees
  bool knockout = false;
  float distance = 4.0f;  // pixels
  wxColour color = wxColour(0x00, 0x00, 0x00);
  float strength = 1.0f;

  wxXmlNode* WriteXml(wxXmlNode* parent, const wxString& name) const;
  bool ReadXml(const wxXmlNode* element);
  bool operator==(const DropShadowFilter& other) const;
  bool operator!=(const DropShadowFilter& other) const { return !(*this == other); }
};

// A glow around (or inside) the glyphs.
struct GlowFilter {
  bool enabled = false;
  int strength = 2;
  float blurx = 6.0f;
  float blury = 6.0f;
  bool knockout = false;
  bool inner = false;
  int quality = 1;
  float alpha = 0.25f;  // 0 to 1
  wxColour color = wxColour(0xFF, 0xFF, 0x00);

  wxXmlNode* WriteXml(wxXmlNode* parent, const wxString& name) const;
  bool ReadXml(const wxXmlNode* element);
  bool operator==(const GlowFilter& other) const;
  bool operator!=(const GlowFilter& other) const { return !(*this == other); }
};

// A bevel lit from `angle`.
struct BevelFilter {
  bool enabled = false;
  int angle = 45;
  float distance = 4.0f;
  int strength = 1;
  int quality = 2;
  wxColour highlightcolor = wxColour(0x00, 0x00, 0xFF);
  wxColour shadowcolor = wxColour(0xFF, 0x00, 0x00);
  int type = 1;  // 0 inner, 1 outer, 2 full

  wxXmlNode* WriteXml(wxXmlNode* parent, const wxString& name) const;
  bool ReadXml(const wxXmlNode* element);
  bool operator==(const BevelFilter& other) const;
  bool operator!=(const BevelFilter& other) const { return !(*this == other); }
};
