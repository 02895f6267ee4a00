#pragma once
// Names that the generated sIFR code and the saved web folder share.
#include <wx/string.h>

#include "style/FontProperties.h"

namespace SifrCode {

// The web folder beside the sample page, and the fonts folder inside it.
inline const wxString kDataFolder = "letterloomdata/";
inline const wxString kFontsFolder = "fonts/";
inline const wxString kCssFileName = "all.css";
// The web-font delivery beside them: the fonts folder inside the web folder,
// the style sheet, and the sample page drawn by it alone ("Shop-css.html"
// beside "Shop.html").
inline const wxString kWebFontsFolder = "webfonts/";
inline const wxString kWebFontsCssFileName = "webfonts.css";
inline wxString CssSamplePageName(const wxString& projectName) { return projectName + "-css.html"; }

// Foundry + "___" + font + ".swf", every space turned into "_". The project
// save copies each font movie under exactly this name.
wxString FontMovieFileName(const FontProperties& style);

// The JavaScript variable that declares a tag's font: tag + "_font".
inline wxString TagVariableName(const wxString& tag) { return tag + "_font"; }

}  // namespace SifrCode
