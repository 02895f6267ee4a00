/*
 * Derives an effect's file name and writes its XML document: a root carrying the program's name,
 * version and build, with the style's filters written below it as the named effect element.
 */
#include "core/EffectFile.h"

#include <wx/xml/xml.h>

#include "BuildInfo.h"
#include "platform/AtomicFile.h"
#include "core/ProductInfo.h"
#include "style/ValueText.h"

namespace EffectFile {

wxString FileNameFor(const wxString& effectName) {
  static const wxString kNotInFileNames = "\\/:*?\"<>|";
  wxString base;
  base.reserve(effectName.length() + 1);
  // Each forbidden character becomes "_", so "A/B" and "A:B" both give "A_B.xml".
  for (const wxUniChar c : effectName) base += kNotInFileNames.Find(c) == wxNOT_FOUND ? c : wxUniChar('_');
  if (base.empty() || base[0] == '.') base.Prepend("_");
  return base + ".xml";
}

bool Write(const wxString& path, const wxString& effectName, const FontProperties& filters) {
  wxXmlDocument document;
  document.SetVersion("1.0");
  document.SetFileEncoding("UTF-8");
  auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, kRootName);
  root->AddAttribute("appname", Product::kAppName);
  root->AddAttribute("appversion", Product::kVersion);
  root->AddAttribute("appbuild", ValueText::FromInt(LETTERLOOM_BUILD_NUMBER));
  document.SetRoot(root);
  // The name attribute goes on the element that WriteXml returns, after the filters are written.
  wxXmlNode* effect = filters.WriteXml(root, kEffectElement, true);
  effect->AddAttribute(kNameAttribute, effectName);

  return AtomicFile::WriteXml(path, document);
}

}  // namespace EffectFile
