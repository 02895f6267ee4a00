#pragma once
// Writing files so that they appear complete or not at all: the new content
// goes into a hidden file beside the target, which then replaces the target
// in one rename. A failed write leaves the previous file as it was, and a
// reader (such as the preview web server) sees either the old or the new
// file, never a half-written one. Used for single files the user keeps
// (project and effect files, font movies); the files of a web or preview
// folder go through FolderWriter, on which this is built.
#include <wx/string.h>

#include <cstddef>

class wxXmlDocument;

namespace AtomicFile {

// Replaces `path` by `size` bytes. With `durable` the data reaches the disk
// before the rename (for files the user keeps; previews can be made again).
// A target that is a symbolic link has the file it points to replaced. A new
// file gets the usual permissions; a replaced one keeps its own. Without
// `durable`, a file that already holds exactly these bytes is left alone.
// False when anything fails; nothing is then changed, no helper file stays
// behind, and `failure` (when given) receives the system's reason.
bool WriteBytes(const wxString& path, const void* data, std::size_t size, bool durable,
                wxString* failure = nullptr);

// The text in UTF-8, without a byte-order mark.
bool WriteText(const wxString& path, const wxString& text, bool durable = false,
               wxString* failure = nullptr);

// The document as its Save writes it, each nested element on its own line
// indented by one space.
bool WriteXml(const wxString& path, const wxXmlDocument& document, bool durable = true,
              wxString* failure = nullptr);

// Copies a file's bytes over `target`; a target that already holds the same
// bytes is left alone. False when the source cannot be read or the target
// cannot be written.
bool Copy(const wxString& source, const wxString& target);

}  // namespace AtomicFile
