#include "core/AtomicFile.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/types.h>
#include <cstdio>
#endif

namespace {

std::filesystem::path ToPath(const wxString& path) {
#ifdef _WIN32
  return std::filesystem::path(path.wc_str());
#else
  return std::filesystem::path(static_cast<const char*>(path.fn_str()));
#endif
}

wxString FromPath(const std::filesystem::path& path) {
#ifdef _WIN32
  return wxString(path.wstring());
#else
  return wxString(path.c_str(), *wxConvFileName);
#endif
}

// The file a write replaces: the target itself, or the file a symbolic link
// at the target leads to (the link stays a link).
wxString ResolvedTarget(const wxString& path) {
  std::error_code error;
  const std::filesystem::path target = ToPath(path);
  if (!std::filesystem::is_symlink(target, error)) return path;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(target, error);
  return error ? path : FromPath(resolved);
}

#ifndef _WIN32
// A replaced file keeps its permissions; a new one gets what the user's
// file-creation mask allows (the helper file itself starts private).
mode_t ModeFor(const wxString& target) {
  struct stat existing;
  if (::stat(target.fn_str(), &existing) == 0 && S_ISREG(existing.st_mode))
    return existing.st_mode & 07777;
  const mode_t mask = ::umask(0077);
  ::umask(mask);
  return 0666 & ~mask;
}
#endif

bool ReplaceInOneStep(const wxString& from, const wxString& to) {
#ifdef _WIN32
  return ::MoveFileExW(from.wc_str(), to.wc_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
  return std::rename(from.fn_str(), to.fn_str()) == 0;
#endif
}

// Runs `fill` on a fresh hidden file beside the target and, when everything
// worked, renames it over the target.
bool Replace(const wxString& path, bool durable, const std::function<bool(wxFile&)>& fill) {
  // Failures are the caller's to report; the toolkit's error boxes stay away.
  wxLogNull quiet;
  const wxString target = ResolvedTarget(path);
  const wxFileName name(target);
  const wxString folder = name.GetPath().empty() ? wxString(".") : name.GetPath();
  // Hidden, and never ending like the target, so no folder scan takes it up.
  const wxString prefix = folder + wxFILE_SEP_PATH + "." + name.GetFullName() + ".part";
  wxFile file;
  const wxString helper = wxFileName::CreateTempFileName(prefix, &file);
  if (helper.empty() || !file.IsOpened()) return false;

  bool ok = fill(file);
#ifndef _WIN32
  if (ok) ok = ::fchmod(file.fd(), ModeFor(target)) == 0;
#endif
  if (ok && durable) ok = file.Flush();
  ok = file.Close() && ok;
  if (ok) ok = ReplaceInOneStep(helper, target);
  if (!ok) wxRemoveFile(helper);
  return ok;
}

}  // namespace

namespace AtomicFile {

bool WriteBytes(const wxString& path, const void* data, std::size_t size, bool durable) {
  return Replace(path, durable,
                 [&](wxFile& file) { return size == 0 || file.Write(data, size) == size; });
}

bool WriteText(const wxString& path, const wxString& text, bool durable) {
  const wxScopedCharBuffer utf8 = text.utf8_str();
  return WriteBytes(path, utf8.data(), utf8.length(), durable);
}

bool WriteXml(const wxString& path, const wxXmlDocument& document, bool durable) {
  wxMemoryOutputStream stream;
  {
    wxLogNull quiet;
    if (!document.Save(stream, 1)) return false;
  }
  std::vector<char> bytes(static_cast<std::size_t>(stream.GetSize()));
  if (!bytes.empty()) stream.CopyTo(bytes.data(), bytes.size());
  return WriteBytes(path, bytes.data(), bytes.size(), durable);
}

bool Copy(const wxString& source, const wxString& target) {
  wxLogNull quiet;
  if (!wxFileName::FileExists(source)) return false;
  wxFile in(source, wxFile::read);
  if (!in.IsOpened()) return false;
  return Replace(target, false, [&](wxFile& out) {
    std::vector<char> buffer(64 * 1024);
    for (;;) {
      const ssize_t got = in.Read(buffer.data(), buffer.size());
      if (got == wxInvalidOffset) return false;
      if (got == 0) return true;
      if (out.Write(buffer.data(), static_cast<std::size_t>(got)) != static_cast<std::size_t>(got))
        return false;
    }
  });
}

}  // namespace AtomicFile
