/*
 * Keeps one settings entry per dialog kind. StartFolder reads that entry and falls back to the
 * documents folder, and RememberFolder writes the folder of the user's last choice.
 */
#include "Interface/DialogFolders.h"

#include <wx/config.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "platform/Paths.h"

namespace {

wxString Key(DialogFolder kind) {
  switch (kind) {
    case DialogFolder::Project: return "lastprojectfolder";
    case DialogFolder::Effect: return "lasteffectfolder";
    case DialogFolder::Font: return "lastfontfolder";
    case DialogFolder::WebPage: return "lastwebpagefolder";
    case DialogFolder::Export: return "lastexportfolder";
  }
  // Reached only for a value outside the listed kinds.
  return "lastfolder";
}

}  // namespace

wxString StartFolder(DialogFolder kind) {
  wxString folder;
  if (wxConfigBase* config = wxConfigBase::Get()) config->Read(Key(kind), &folder);
  // A folder that has gone since falls back to the documents folder.
  if (folder.empty() || !wxDirExists(folder)) folder = Platform::GetDocumentsDir();
  return folder;
}

void RememberFolder(DialogFolder kind, const wxString& chosenPath) {
  if (chosenPath.empty()) return;
  const wxString folder =
      wxDirExists(chosenPath) ? chosenPath : wxFileName(chosenPath).GetPath();
  if (folder.empty()) return;
  if (wxConfigBase* config = wxConfigBase::Get()) config->Write(Key(kind), folder);
}
