#pragma once
// Effect files: one named effect (the four filters of a style) in an XML
// document with the root "LetterloomEffect". The writer shared by the effect
// library and the tool that makes the effects shipped with the program.
#include <wx/string.h>

#include "style/FontProperties.h"

namespace EffectFile {

// The two entries every effect library holds; neither has a file.
inline const wxString kNone = "None";
inline const wxString kUserDefined = "User defined";

// Names of the format.
inline const wxString kRootName = "LetterloomEffect";
inline const wxString kEffectElement = "effect";
inline const wxString kNameAttribute = "effectname";

// The name of the file (without folder) an effect is saved under: the name
// with every character that cannot occur in a file name ('\\', '/', ':', '*',
// '?', '"', '<', '>', '|') replaced by "_", then ".xml". A name that would
// give a hidden file (empty or starting with ".") gets a leading "_", so the
// library's folder scan, which skips hidden files, still finds it.
wxString FileNameFor(const wxString& effectName);

// Writes the document for the effect `effectName` with the filters of
// `filters` to `path`: UTF-8, each nested element on its own line indented by
// one space. The file appears complete or not at all (written beside it and
// then renamed). False when it cannot be written.
bool Write(const wxString& path, const wxString& effectName, const FontProperties& filters);

}  // namespace EffectFile
