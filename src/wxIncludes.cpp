#include "wxIncludes.h"

#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_zip.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <memory>

#include "trace/ErrorCodes.h"
#include "platform/Paths.h"

namespace {

void EnsureZipHandler() {
  static bool registered = false;
  if (registered) return;
  wxFileSystem::AddHandler(new wxZipFSHandler);
  registered = true;
}

// The archive's own path is turned into a file URL, so folders with spaces,
// "#", "%" or ":" in their names cannot change what the location means.
wxString ArchiveLocation(const wxString& archivePath, const wxString& imageName) {
  wxFileName archive(archivePath);
  archive.MakeAbsolute();
  const wxString url = wxFileSystem::FileNameToURL(archive);  // "file:" + path
  wxString path = url.Mid(5);
  // A colon would read as the start of another protocol; only a drive
  // letter's colon ("///C:") stays as it is.
  wxString escaped;
  for (size_t i = 0; i < path.length(); ++i) {
    const bool driveColon = i == 4 && path.StartsWith("///") && wxIsalpha(path[3]);
    if (path[i] == ':' && !driveColon) escaped += "%3A";
    else escaped += path[i];
  }
  return "file:" + escaped + "#zip:" + imageName;
}

}  // namespace

wxString GetDataArchivePath() { return Platform::JoinPath("Data", "data.bin"); }

int GetBitmapFromZip(const wxString& imageName, const wxString& archivePath, wxBitmap& bitmap) {
  TRACE_ENTRY();
  TRACE_MSG(TS_MESSAGE, "Loading " + imageName + " from " + archivePath);
  EnsureZipHandler();

  wxFileSystem fileSystem;
  std::unique_ptr<wxFSFile> file;
  {
    wxLogNull quiet;  // the toolkit's own complaints would pop up as message boxes
    file.reset(fileSystem.OpenFile(ArchiveLocation(archivePath, imageName), wxFS_READ));
  }
  if (!file || !file->GetStream()) {
    TRACE_MSG(TS_ERROR, "Unable to open the zip file system");
  } else {
    wxImage image;
    bool decoded;
    {
      wxLogNull quiet;
      // A compressed entry cannot seek, and detecting the format needs to:
      // the entry is read whole first.
      wxMemoryOutputStream buffer;
      buffer.Write(*file->GetStream());
      wxMemoryInputStream data(buffer);
      decoded = data.GetLength() > 0 && image.LoadFile(data, wxBITMAP_TYPE_ANY) && image.IsOk();
    }
    if (!decoded) TRACE_MSG(TS_ERROR, imageName + " has not been found in " + archivePath);
    else bitmap = wxBitmap(image);
  }
  file.reset();
  TRACE_RETURN(bitmap.IsOk() ? 0 : LL_ERR_FILE_UNREADABLE);
}

wxIconBundle GetProgramIcons(const wxString& archivePath) {
  TRACE_ENTRY();
  wxIconBundle icons;
  for (const int size : {16, 32, 48, 128}) {
    wxBitmap bitmap;
    if (GetBitmapFromZip(wxString::Format("LetterloomIcon%d.png", size), archivePath, bitmap) == 0) {
      wxIcon icon;
      icon.CopyFromBitmap(bitmap);
      icons.AddIcon(icon);
    }
  }
  TRACE_RETURN_CODE(static_cast<int>(icons.GetIconCount()), wxString());
  return icons;
}
