#pragma once
// Product constants: names, version and the maker's web addresses.
#include <wx/string.h>

namespace Product {

inline const wxString kAppName = "Letterloom";
inline const wxString kVendorName = "Brasswing Software";
inline const wxString kVersion = "4.1";
inline const wxString kSettingsFileName = "letterloom.cfg";

// The maker's addresses live under the reserved .example domain.
inline const wxString kHostName = "www.brasswing.example";
inline const wxString kHomePage = "http://www.brasswing.example/";
inline const wxString kWebSite = "http://www.brasswing.example";
inline const wxString kFontShop = "http://www.brasswing.example/fontshop";
inline const wxString kFontMakerPage = kWebSite + "/glyphkiln";

// The companion font maker's program file.
#ifdef _WIN32
inline const wxString kFontMakerProgram = "Brasswing Glyphkiln.exe";
#else
inline const wxString kFontMakerProgram = "Brasswing Glyphkiln";
#endif

}  // namespace Product
