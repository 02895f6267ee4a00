#include "platform/AtomicFile.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cstring>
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

// Files are read and compared a chunk at a time through buffers kept for the
// thread, so that a rewrite of the preview allocates nothing large.
constexpr std::size_t kChunk = 64 * 1024;
char* Chunk(int which) {
  thread_local std::vector<char> buffers[2] = {std::vector<char>(kChunk),
                                               std::vector<char>(kChunk)};
  return buffers[which].data();
}

bool ReadFully(wxFile& file, char* buffer, std::size_t size) {
  return size == 0 || file.Read(buffer, size) == static_cast<ssize_t>(size);
}

// True when the regular file at `path` has `size` bytes and `next` (asked for
// pieces of up to one chunk, in order) yields the same bytes.
bool HoldsAlready(const wxString& path, std::size_t size,
                  const std::function<const char*(std::size_t)>& next) {
  wxLogNull quiet;
  if (!wxFileName::FileExists(path)) return false;
  wxFile file(path, wxFile::read);
  if (!file.IsOpened() || file.Length() != static_cast<wxFileOffset>(size)) return false;
  for (std::size_t done = 0; done < size;) {
    const std::size_t piece = std::min(kChunk, size - done);
    const char* expected = next(piece);
    if (!expected || !ReadFully(file, Chunk(0), piece)) return false;
    if (std::memcmp(Chunk(0), expected, piece) != 0) return false;
    done += piece;
  }
  return true;
}

}  // namespace

namespace AtomicFile {

bool WriteBytes(const wxString& path, const void* data, std::size_t size, bool durable) {
  // The preview rewrites the same scripts on every edit: reading them back
  // costs far less than replacing them.
  const char* bytes = static_cast<const char*>(data);
  std::size_t offered = 0;
  const auto next = [&](std::size_t piece) {
    const char* at = bytes + offered;
    offered += piece;
    return at;
  };
  if (!durable && HoldsAlready(ResolvedTarget(path), size, next)) return true;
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
  const wxFileOffset length = in.Length();
  if (length < 0) return false;
  const std::size_t size = static_cast<std::size_t>(length);

  // The same font movie is copied into the preview on every edit.
  const auto next = [&](std::size_t piece) -> const char* {
    return ReadFully(in, Chunk(1), piece) ? Chunk(1) : nullptr;
  };
  if (HoldsAlready(ResolvedTarget(target), size, next)) return true;
  if (in.Seek(0) != 0) return false;

  return Replace(target, false, [&](wxFile& out) {
    for (;;) {
      const ssize_t got = in.Read(Chunk(1), kChunk);
      if (got == wxInvalidOffset) return false;
      if (got == 0) return true;
      if (out.Write(Chunk(1), static_cast<std::size_t>(got)) != static_cast<std::size_t>(got))
        return false;
    }
  });
}

}  // namespace AtomicFile
