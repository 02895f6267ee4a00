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
inline wxString CssSamplePageName(const wxString& projectName) { return projectName + wxS("-css.html"); }

// Foundry + "___" + font + ".swf", every space turned into "_". The project
// save copies each font movie under exactly this name.
wxString FontMovieFileName(const FontProperties& style);

// The JavaScript variable that declares a tag's font: tag + "_font".
inline wxString TagVariableName(const wxString& tag) { return tag + wxS("_font"); }

// Beside each movie of a stored project lies its script copy, movie name +
// ".js": sifr.js loads it with a script element where the page may not read
// the movie itself (a page opened from disk).
inline const wxString kMovieScriptSuffix = ".js";

// The script copy of the movie in `movieFile`: it hands the movie's bytes, in
// base64, to sIFR.registerMovie. False when the movie cannot be read.
bool MovieScript(const wxString& movieFile, wxString& script);

}  // namespace SifrCode
