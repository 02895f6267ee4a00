// The effect library: the installed effects read from the system and user
// effect folders, the chooser's list, applying an effect to the selected tag,
// tracking which effect the selected tag's filters are, saving and deleting.
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include "core/EffectFile.h"
#include "core/LetterloomCore.h"
#include "platform/Paths.h"

using EffectFile::kNone;
using EffectFile::kUserDefined;

namespace {

// The "*.xml" files directly inside an open folder, as full paths in name
// order (so that a folder with two files of the same effect name always
// keeps the same one).
wxArrayString EffectFilesIn(wxDir& dir) {
  wxArrayString names;
  wxString name;
  for (bool more = dir.GetFirst(&name, "*.xml", wxDIR_FILES); more; more = dir.GetNext(&name))
    names.Add(name);
  names.Sort();
  wxString folder = dir.GetName();
  if (!folder.EndsWith(Platform::PathSeparator())) folder += Platform::PathSeparator();
  wxArrayString paths;
  for (const wxString& file : names) paths.Add(folder + file);
  return paths;
}

// Joins a folder (whose constant may end in "/") and a file name with the
// native separator, without doubling it.
wxString InFolder(const wxString& folder, const wxString& fileName) {
  if (folder.EndsWith(Platform::PathSeparator())) return folder + fileName;
  return Platform::JoinPath(folder, fileName);
}

bool IsBuiltIn(const wxString& name) { return name == kNone || name == kUserDefined; }

// Anything at the path, a dangling link included, takes the name.
bool PathTaken(const wxString& path) {
  return wxFileName::Exists(path, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW);
}

}  // namespace

void CLetterloomCore::SetBuiltInEffects() {
  for (const wxString& builtIn : {kNone, kUserDefined}) {
    m_effectLibrary[builtIn] = FontProperties();
    m_effectFiles[builtIn] = wxString();
  }
}

int CLetterloomCore::BuildEffectList() {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  m_effectLibrary.clear();
  m_effectFiles.clear();
  // The built-ins are there even when the folders fail, so that tracking
  // still finds "None" for a style without filters.
  SetBuiltInEffects();

  const bool systemSet = !m_systemEffectFolder.empty();
  const bool userSet = !m_userEffectFolder.empty();
  if (!systemSet && !userSet) TRACE_RETURN(LL_ERR_FOLDER_MISSING, "Effect directories are not set");
  if (systemSet && !wxDirExists(m_systemEffectFolder) && userSet &&
      !wxDirExists(m_userEffectFolder))
    TRACE_RETURN(LL_ERR_FOLDER_MISSING, "No effect directory exists");

  wxArrayString systemFiles, userFiles;
  bool opened = false;
  {
    // A folder that cannot be opened is traced below, not shown by the toolkit.
    wxLogNull quiet;
    if (systemSet) {
      wxDir dir;
      if (wxDirExists(m_systemEffectFolder) && dir.Open(m_systemEffectFolder)) {
        systemFiles = EffectFilesIn(dir);
        opened = true;
      } else {
        TRACE_MSG(TS_MESSAGE, "Unable to open system effect directory");
      }
    }
    if (userSet) {
      wxDir dir;
      if (wxDirExists(m_userEffectFolder) && dir.Open(m_userEffectFolder)) {
        userFiles = EffectFilesIn(dir);
        opened = true;
      } else {
        TRACE_MSG(TS_MESSAGE, "Unable to open user effect directory");
      }
    }
  }
  if (!opened) TRACE_RETURN(LL_ERR_FOLDER_UNREADABLE, "No effect directory could be opened");

  // System effects first, so a user effect of the same name replaces them.
  m_effectLibrary.clear();
  m_effectFiles.clear();
  for (const wxString& path : systemFiles) LoadEffectToMember(path);
  for (const wxString& path : userFiles) LoadEffectToMember(path);

  if (m_effectLibrary.empty())
    TRACE_MSG(TS_WARNING, "No effect is installed");
  else
    TRACE_MSG(TS_MESSAGE,
              wxString::Format("%d effects have been loaded", int(m_effectLibrary.size())));

  // Files that call themselves "None" or "User defined" give way to the built-ins.
  SetBuiltInEffects();
  TRACE_RETURN(0);
}

int CLetterloomCore::LoadEffect(const wxString& path, FontProperties& filters, wxString& name) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  TRACE_MSG(TS_MESSAGE, "Trying to load effect from: " + path);

  wxXmlDocument document;
  {
    // The parser's complaint would reach the user as a toolkit error box.
    wxLogNull quiet;
    if (!wxFileExists(path) || !document.Load(path))
      TRACE_RETURN(LL_ERR_FILE_UNREADABLE, "Unable to create the XML object");
  }
  const wxXmlNode* root = document.GetRoot();
  if (!root) TRACE_RETURN(LL_ERR_NOT_OUR_FILE, "No root in this file");
  if (root->GetName() != EffectFile::kRootName)
    TRACE_RETURN(LL_ERR_NOT_OUR_FILE, "This is not a Letterloom effect");

  const wxXmlNode* effect = root->GetChildren();
  while (effect && effect->GetType() != wxXML_ELEMENT_NODE) effect = effect->GetNext();
  wxString effectName;
  // An empty name could never be listed, chosen or deleted: no effect either.
  if (!effect || !effect->GetAttribute(EffectFile::kNameAttribute, &effectName) ||
      effectName.empty())
    TRACE_RETURN(LL_ERR_NOT_OUR_FILE, "No effects in this file");

  FontProperties read;
  read.ReadXml(effect, true);
  filters = read;
  name = effectName;
  TRACE_MSG(TS_VERBOSE, "Effect successfully loaded");
  TRACE_RETURN(0);
}

int CLetterloomCore::LoadEffectToMember(const wxString& path) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  TRACE_MSG(TS_MESSAGE, "Trying to load effect from: " + path + " to member");
  FontProperties filters;
  wxString name;
  const int loaded = LoadEffect(path, filters, name);
  if (loaded != 0) TRACE_RETURN(loaded, "Unable to load effect to member");
  m_effectLibrary[name] = filters;
  m_effectFiles[name] = path;
  TRACE_MSG(TS_VERBOSE, "Effect successfully loaded");
  TRACE_RETURN(0);
}

int CLetterloomCore::GetEffectList(wxArrayString& names) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  names.clear();
  // The map is already in name order.
  for (const auto& entry : m_effectLibrary)
    if (!entry.first.empty() && !IsBuiltIn(entry.first)) names.Add(entry.first);
  names.Insert(kNone, 0);
  names.Insert(kUserDefined, 1);
  TRACE_RETURN(0);
}

int CLetterloomCore::GetSelectedEffect(wxString& name) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  name = m_selectedEffect;
  TRACE_RETURN(0);
}

int CLetterloomCore::SetSelectedEffect(const wxString& name) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  ChangeRecord record(*this, UndoHistory::Kind::Effect);
  TRACE_MSG(TS_MESSAGE, "Setting selected effect to: " + name);
  FontProperties style;
  GetSelectedFontProperties(style);
  const auto found = m_effectLibrary.find(name);
  style.CopyEffects(found != m_effectLibrary.end() ? found->second : FontProperties());
  m_selectedEffect = name;
  SetCurrentFontProperties(style);
  TRACE_RETURN(0);
}

void CLetterloomCore::TrackEffect(const FontProperties& style) {
  for (const auto& entry : m_effectLibrary) {
    if (entry.first.empty() || entry.first == kUserDefined) continue;
    if (!entry.second.EffectsEqual(style)) continue;
    // Of two effects with the same filters the one already chosen stays.
    // "User defined" is no effect of the library: it always gives way.
    const auto selected = m_effectLibrary.find(m_selectedEffect);
    const bool selectionMatches = selected != m_effectLibrary.end() &&
                                  selected->first != kUserDefined &&
                                  selected->second.EffectsEqual(style);
    if (!selectionMatches) m_selectedEffect = entry.first;
    return;
  }
  m_selectedEffect = kUserDefined;
  m_effectLibrary[kUserDefined].CopyEffects(style);
}

int CLetterloomCore::SaveEffectAs(const FontProperties& style, wxString& name) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  TRACE_MSG(TS_MESSAGE, "Trying to save effect as: " + name);

  wxString folder;
  if (!m_userEffectFolder.empty() && wxDirExists(m_userEffectFolder))
    folder = m_userEffectFolder;
  else if (!m_systemEffectFolder.empty() && wxDirExists(m_systemEffectFolder))
    folder = m_systemEffectFolder;
  else
    TRACE_RETURN(LL_ERR_FOLDER_MISSING, "Effect saving directory does not exist");
  // Such an effect could never be listed (nor read back): refuse it here.
  if (name.empty()) TRACE_RETURN(LL_ERR_CANNOT_WRITE, "An effect needs a name");

  wxString candidate = name;
  wxString path = InFolder(folder, EffectFile::FileNameFor(candidate));
  for (int counter = 1; PathTaken(path) || m_effectLibrary.count(candidate); ++counter) {
    candidate = wxString::Format("%s(%d)", name, counter);
    path = InFolder(folder, EffectFile::FileNameFor(candidate));
  }

  if (!EffectFile::Write(path, candidate, style))
    TRACE_RETURN(LL_ERR_CANNOT_WRITE, "Error when saving XML to " + path);

  // "User defined" describes the selected tag's filters, not a file: the
  // rebuild must not reset it, or saving it afterwards would lose them.
  const FontProperties userDefined = m_effectLibrary[kUserDefined];
  BuildEffectList();
  m_effectLibrary[kUserDefined].CopyEffects(userDefined);
  name = candidate;
  TRACE_RETURN(0);
}

int CLetterloomCore::SaveUserDefinedEffectAs(wxString& name) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  const FontProperties filters = m_effectLibrary[kUserDefined];
  const int saved = SaveEffectAs(filters, name);
  if (saved != 0) TRACE_RETURN(saved);
  SetSelectedEffect(name);
  TRACE_RETURN(0);
}

bool CLetterloomCore::IsInSystemEffectFolder(const wxString& path) const {
  if (m_systemEffectFolder.empty()) return false;
  const int flags = wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE;
  wxFileName file(path);
  file.Normalize(flags);
  wxFileName folder = wxFileName::DirName(m_systemEffectFolder);
  folder.Normalize(flags);
  return file.GetPath().IsSameAs(folder.GetPath(), wxFileName::IsCaseSensitive());
}

int CLetterloomCore::DeleteEffect(const wxString& name, bool allowSystem) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  // Deleting the selected effect takes its filters off the tag.
  ChangeRecord record(*this, UndoHistory::Kind::Effect);
  const wxString effect = name.empty() ? m_selectedEffect : name;
  TRACE_MSG(TS_VERBOSE, "Trying to delete effect: " + effect);

  const auto file = m_effectFiles.find(effect);
  if (IsBuiltIn(effect) || file == m_effectFiles.end() ||
      !m_effectLibrary.count(effect))
    TRACE_RETURN(LL_ERR_UNKNOWN_EFFECT);
  const wxString path = file->second;
  if (!wxFileExists(path)) TRACE_RETURN(LL_ERR_EFFECT_FILE_MISSING);
  if (!allowSystem && IsInSystemEffectFolder(path)) TRACE_RETURN(LL_ERR_SYSTEM_EFFECT);
  {
    wxLogNull quiet;
    if (!wxRemoveFile(path)) TRACE_RETURN(LL_ERR_CANNOT_DELETE);
  }

  m_effectLibrary.erase(effect);
  m_effectFiles.erase(effect);
  if (effect == m_selectedEffect)
    SetSelectedEffect(kNone);
  else
    NotifyControlsUpdate();
  TRACE_MSG(TS_VERBOSE, "Effect successfully removed: " + effect);
  TRACE_RETURN(0);
}
