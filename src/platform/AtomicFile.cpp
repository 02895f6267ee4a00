/*
 * Each write resolves a symbolic link at the target to the file it leads to, splits that path into
 * folder and name, and hands the bytes to a FolderWriter opened on that folder, durable or shared
 * as asked. Text goes through as UTF-8. XML documents are first saved into memory, so a document
 * that cannot be written out never reaches the writer. Copy always uses a shared writer, so a
 * target that already holds the source's bytes is left alone.
 */
#include "platform/AtomicFile.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/FolderWriter.h"

namespace {

// The file a write replaces: the target itself, or the file a symbolic link
// at the target leads to (the link stays a link).
wxString ResolvedTarget(const wxString& path) {
  std::error_code error;
  const std::filesystem::path target(std::string(path.fn_str()));
  // A path that is not a link, or whose link status cannot be read, is written as given.
  if (!std::filesystem::is_symlink(target, error)) return path;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(target, error);
  // When the link cannot be resolved, the write goes to the path itself, and the rename then
  // replaces the link with a regular file.
  return error ? path : wxString(resolved.c_str(), *wxConvFileName);
}

// The folder of `path` ("." for a bare name) and its last part.
void Split(const wxString& path, wxString& folder, wxString& name) {
  const int slash = path.Find('/', true);
  // A slash at index 0, as in "/file", keeps "/" as the folder instead of an empty string.
  folder = slash == wxNOT_FOUND ? wxString(".") : path.Left(slash == 0 ? 1 : slash);
  name = slash == wxNOT_FOUND ? path : path.Mid(slash + 1);
}

FolderWriter::Use UseFor(bool durable) {
  return durable ? FolderWriter::Use::kDurable : FolderWriter::Use::kShared;
}

}  // namespace

namespace AtomicFile {

bool WriteBytes(const wxString& path, const void* data, std::size_t size, bool durable,
                wxString* failure) {
  wxString folder, name;
  Split(ResolvedTarget(path), folder, name);
  FolderWriter writer(folder, UseFor(durable));
  if (writer.WriteBytes(name, data, size)) return true;
  if (failure) *failure = writer.FailureReason();
  return false;
}

bool WriteText(const wxString& path, const wxString& text, bool durable, wxString* failure) {
  const wxScopedCharBuffer utf8 = text.utf8_str();
  return WriteBytes(path, utf8.data(), utf8.length(), durable, failure);
}

bool WriteXml(const wxString& path, const wxXmlDocument& document, bool durable,
              wxString* failure) {
  wxMemoryOutputStream stream;
  {
    // wxLogNull silences any log messages Save emits; the failure reaches the caller only through
    // `failure`.
    wxLogNull quiet;
    if (!document.Save(stream, 1)) {
      if (failure) *failure = "the document could not be written out";
      return false;
    }
  }
  std::vector<char> bytes(static_cast<std::size_t>(stream.GetSize()));
  // CopyTo is skipped for an empty stream, whose vector has no storage to copy into.
  if (!bytes.empty()) stream.CopyTo(bytes.data(), bytes.size());
  return WriteBytes(path, bytes.data(), bytes.size(), durable, failure);
}

bool Copy(const wxString& source, const wxString& target) {
  wxString folder, name;
  Split(ResolvedTarget(target), folder, name);
  FolderWriter writer(folder, FolderWriter::Use::kShared);
  return writer.Copy(source, name) == FolderWriter::CopyResult::kCopied;
}

}  // namespace AtomicFile
