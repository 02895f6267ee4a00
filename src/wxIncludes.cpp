#include "wxIncludes.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>

#include "trace/ErrorCodes.h"
#include "platform/Paths.h"

namespace {

// The image archive, read whole on first use: the window asks for some
// seventy pictures at start-up, and each would otherwise open and scan the
// archive again. Decoded pictures are kept, so each is decoded once.
class CPictureArchive {
 public:
  // The archive at `path`, read again when the file has changed since.
  // Null when it cannot be read.
  static CPictureArchive* At(const wxString& path) {
    std::unique_ptr<CPictureArchive>& archive = Cache()[AbsolutePath(path)];
    const Stamp stamp = StampOf(path);
    if (!stamp.exists) {
      archive.reset();
      return nullptr;
    }
    if (!archive || archive->m_stamp != stamp) {
      archive.reset(new CPictureArchive(stamp));
      if (!archive->Read(path)) archive.reset();
    }
    return archive.get();
  }

  // The bytes of an entry, or null when the archive has none of that name.
  const std::string* Entry(const wxString& name) const {
    const auto found = m_entries.find(name);
    return found == m_entries.end() ? nullptr : &found->second;
  }

  // The entry decoded as an image (any format the toolkit reads), or an
  // invalid image. Pictures of icon size are decoded on the first request
  // only: every window asks for them again. Larger ones (the splash, the
  // tip's background) are shown once, and keeping them decoded would only
  // hold memory for the rest of the run.
  wxImage Image(const wxString& name) {
    const auto known = m_images.find(name);
    if (known != m_images.end()) return known->second;
    wxImage image;
    if (const std::string* bytes = Entry(name)) {
      wxLogNull quiet;
      wxMemoryInputStream data(bytes->data(), bytes->size());
      if (bytes->empty() || !image.LoadFile(data, wxBITMAP_TYPE_ANY)) image = wxImage();
    }
    if (!image.IsOk() || image.GetWidth() * image.GetHeight() <= kMostKeptPixels)
      m_images[name] = image;
    return image;
  }

  std::map<wxString, wxBitmapBundle>& Bundles() { return m_bundles; }

 private:
  struct Stamp {
    bool exists = false;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type written;
    bool operator!=(const Stamp& other) const {
      return exists != other.exists || size != other.size || written != other.written;
    }
  };

  explicit CPictureArchive(const Stamp& stamp) : m_stamp(stamp) {}

  static std::map<wxString, std::unique_ptr<CPictureArchive>>& Cache() {
    static std::map<wxString, std::unique_ptr<CPictureArchive>> cache;
    return cache;
  }
  static wxString AbsolutePath(const wxString& path) {
    wxFileName name(path);
    name.MakeAbsolute();
    return name.GetFullPath();
  }
  static Stamp StampOf(const wxString& path) {
    Stamp stamp;
    std::error_code error;
    const std::filesystem::path file(path.fn_str().data());
    if (!std::filesystem::is_regular_file(file, error)) return stamp;
    stamp.size = std::filesystem::file_size(file, error);
    if (error) return stamp;
    stamp.written = std::filesystem::last_write_time(file, error);
    stamp.exists = !error;
    return stamp;
  }

  bool Read(const wxString& path) {
    wxLogNull quiet;  // the toolkit's own complaints would pop up as message boxes
    wxFFileInputStream file(path);
    if (!file.IsOk()) return false;
    wxZipInputStream zip(file);
    std::unique_ptr<wxZipEntry> entry;
    while (entry.reset(zip.GetNextEntry()), entry) {
      if (entry->IsDir()) continue;
      wxMemoryOutputStream buffer;
      zip.Read(buffer);
      std::string& bytes = m_entries[entry->GetName(wxPATH_UNIX)];
      bytes.resize(buffer.GetSize());
      if (!bytes.empty()) buffer.CopyTo(&bytes[0], bytes.size());
    }
    return true;
  }

  // 128 x 128: every tool, button and window icon.
  static constexpr int kMostKeptPixels = 128 * 128;

  Stamp m_stamp;
  std::map<wxString, std::string> m_entries;
  std::map<wxString, wxImage> m_images;
  std::map<wxString, wxBitmapBundle> m_bundles;
};

// Reads the picture and traces as both loaders do: true with `image` set,
// false (traced) when the archive or entry is missing or not a picture.
bool LoadPicture(const wxString& imageName, const wxString& archivePath, wxImage& image,
                 CPictureArchive*& archive) {
  TRACE_MSG(TS_MESSAGE, "Loading " + imageName + " from " + archivePath);
  archive = CPictureArchive::At(archivePath);
  if (!archive || !archive->Entry(imageName)) {
    TRACE_MSG(TS_ERROR, "Unable to open the zip file system");
    return false;
  }
  image = archive->Image(imageName);
  if (!image.IsOk()) {
    TRACE_MSG(TS_ERROR, imageName + " has not been found in " + archivePath);
    return false;
  }
  return true;
}

// The width and height an SVG gives itself in its root element.
wxSize SvgSize(const std::string& svg) {
  const size_t root = svg.find("<svg");
  if (root == std::string::npos) return wxSize();
  const size_t end = svg.find('>', root);
  const std::string head = svg.substr(root, end == std::string::npos ? std::string::npos : end - root);
  const auto number = [&head](const char* attribute) {
    const size_t at = head.find(std::string(" ") + attribute + "=\"");
    return at == std::string::npos ? 0 : std::atoi(head.c_str() + at + std::strlen(attribute) + 3);
  };
  return wxSize(number("width"), number("height"));
}

}  // namespace

wxString GetDataArchivePath() { return Platform::JoinPath("Data", "data.bin"); }

int GetBitmapFromZip(const wxString& imageName, const wxString& archivePath, wxBitmap& bitmap) {
  TRACE_ENTRY();
  wxImage image;
  CPictureArchive* archive = nullptr;
  if (LoadPicture(imageName, archivePath, image, archive)) bitmap = wxBitmap(image);
  TRACE_RETURN(bitmap.IsOk() ? 0 : LL_ERR_FILE_UNREADABLE);
}

int GetBundleFromZip(const wxString& imageName, const wxString& archivePath,
                     wxBitmapBundle& bundle) {
  TRACE_ENTRY();
  wxImage image;
  CPictureArchive* archive = nullptr;
  if (LoadPicture(imageName, archivePath, image, archive)) {
    wxBitmapBundle& drawn = archive->Bundles()[imageName];
    if (!drawn.IsOk()) {
      const wxString svgName = imageName.BeforeLast('.') + ".svg";
      const std::string* svg = archive->Entry(svgName);
      const wxSize size = svg ? SvgSize(*svg) : wxSize();
      if (svg && size.x > 0 && size.y > 0) drawn = wxBitmapBundle::FromSVG(svg->c_str(), size);
      if (!drawn.IsOk()) {
        if (svg) TRACE_MSG(TS_WARNING, svgName + " cannot be drawn; using " + imageName);
        drawn = wxBitmapBundle::FromBitmap(wxBitmap(image));
      }
    }
    bundle = drawn;
  }
  TRACE_RETURN(bundle.IsOk() ? 0 : LL_ERR_FILE_UNREADABLE);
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
