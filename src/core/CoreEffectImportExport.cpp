// Moving effects between the library and other places: an import reads an
// effect file from anywhere and stores the effect as a new one; an export
// copies an installed effect's file into a chosen folder.
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "core/EffectFile.h"
#include "core/LetterloomCore.h"
#include "platform/Paths.h"

int CLetterloomCore::ImportEffect(const wxString& path, wxString& name) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  TRACE_MSG(TS_MESSAGE, "Trying to import effect from: " + path);

  // Only the filters and the name are taken: the stored file is written
  // afresh in the current format, whatever else the chosen file holds.
  FontProperties filters;
  wxString effectName;
  if (LoadEffect(path, filters, effectName) != 0) TRACE_RETURN(LL_ERR_FILE_UNREADABLE);
  if (SaveEffectAs(filters, effectName) != 0) TRACE_RETURN(LL_ERR_CANNOT_WRITE);

  NotifyControlsUpdate();
  name = effectName;
  TRACE_RETURN(0);
}

int CLetterloomCore::ExportEffect(wxString& targetFolder, bool overwrite,
                                  const wxString& effectName) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  TRACE_MSG(TS_MESSAGE,
            wxString::Format("Trying to export effect: %s to: %s", effectName, targetFolder));

  const wxString name = effectName.empty() ? m_selectedEffect : effectName;
  if (name == EffectFile::kUserDefined) TRACE_RETURN(LL_ERR_EXPORT_USER_DEFINED);
  if (name == EffectFile::kNone) TRACE_RETURN(LL_ERR_EXPORT_NONE);
  const auto file = m_effectFiles.find(name);
  if (file == m_effectFiles.end() || file->second.empty() || !m_effectLibrary.count(name))
    TRACE_RETURN(LL_ERR_UNKNOWN_EFFECT);

  // No folder at all is no folder that exists (with a separator appended it
  // would name the root of the file system).
  if (targetFolder.empty()) TRACE_RETURN(LL_ERR_FOLDER_MISSING);
  if (!targetFolder.EndsWith(Platform::PathSeparator())) targetFolder += Platform::PathSeparator();
  if (!wxDirExists(targetFolder)) TRACE_RETURN(LL_ERR_FOLDER_MISSING);

  const wxString source = file->second;
  const wxString target = targetFolder + wxFileName(source).GetFullName();
  if (!overwrite && wxFileName::Exists(target, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW))
    TRACE_RETURN(LL_ERR_TARGET_EXISTS);

  // Exporting a file onto itself (into its own effect folder) would
  // replace it while reading it; it is already where it is asked to be.
  if (!wxFileName(target).SameAs(wxFileName(source))) {
    wxLogNull quiet;
    if (!wxFileExists(source) || !wxCopyFile(source, target, overwrite))
      TRACE_RETURN(LL_ERR_CANNOT_WRITE);
  }
  targetFolder = target;
  TRACE_RETURN(0);
}
