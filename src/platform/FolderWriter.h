#pragma once
// Writes the files of one folder tree (a web folder, a preview folder) so that
// no symbolic link inside it is ever followed: each sub-folder is opened from
// its parent with links refused, and each file is written into a fresh hidden
// file beside its place and then renamed over it, which replaces whatever lay
// there (a planted link included) instead of writing through it. Readers such
// as the preview server see the old file or the new one, never half of one.
//
// The writer keeps the first failure with the path it concerns: a save can
// write any number of files and then report once, naming the file that could
// not be written. After a failure every further write is refused, so the
// caller checks Failed() once at the end.
#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class FolderWriter {
 public:
  // What the writer may assume about the folder it writes.
  enum class Use {
    // A folder that others look at too (a stored web folder): a file that
    // already holds the same bytes is left alone (its time stays), and a
    // replaced file keeps its permissions.
    kShared,
    // As kShared, but every file is replaced and its data reaches the disk
    // before the rename: for files the user keeps (project and effect files).
    kDurable,
    // A folder that only this writer writes (a private preview folder): files
    // are never read back; a file is written again only when its bytes differ
    // from those this writer last wrote there (told by size and fingerprint,
    // kept in memory), and a copy is made again only when its source has
    // changed since this writer last copied it.
    kPrivate,
  };

  // `top` is an existing folder; links on the way to it are the user's own
  // and are followed. Nothing below it is. Fails (see Failed) when it cannot
  // be opened.
  FolderWriter(const wxString& top, Use use);
  ~FolderWriter();
  FolderWriter(const FolderWriter&) = delete;
  FolderWriter& operator=(const FolderWriter&) = delete;

  // Forgets the failure and the list of written files, for the next save
  // into the same folder; open folders and what was written stay known,
  // unless a private writer finds one of its folders removed since: then it
  // starts afresh and writes every file again.
  void StartRound();

  // Makes the folder `relative` ("a/b/", '/' between the parts) below the top
  // where it is missing. `existed` (when given) tells whether its last part
  // was there already. A link where a folder should be is a failure.
  bool MakeFolder(const wxString& relative, bool* existed = nullptr);

  // Replaces the file `relative` (missing folders on its way are made).
  bool WriteBytes(const wxString& relative, const void* data, std::size_t size);
  // As WriteBytes, for bytes that `owner` holds and never changes (bytes
  // kept in a cache). A private writer keeps the owner of the bytes it last
  // wrote to a file; given the same owner and bytes again, it knows the file
  // is up to date without looking at them.
  bool WriteKept(const wxString& relative, const std::shared_ptr<const void>& owner,
                 const void* data, std::size_t size);
  // The text in UTF-8, without a byte-order mark.
  bool WriteText(const wxString& relative, const wxString& text);

  // What a copy's source looked like when it was looked at.
  struct SourceStamp {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modifiedNs = 0, changedNs = 0;
    bool operator==(const SourceStamp& other) const;
  };

  enum class CopyResult { kCopied, kSourceMissing, kFailed };
  // Copies the file `source` (any path) to `relative`. A source that does not
  // exist is not a failure of the writer: the caller decides. `seen` (when
  // given) receives the source's stamp as the copy found it, so that others
  // who need it this round do not look again; it is left alone when the
  // source is missing.
  CopyResult Copy(const wxString& source, const wxString& relative, SourceStamp* seen = nullptr);

  bool Failed() const { return !m_failedPath.empty(); }
  // The path that could not be written (or read) and why, empty without a failure.
  const wxString& FailedPath() const { return m_failedPath; }
  const wxString& FailureReason() const { return m_failureReason; }
  // Every file written or found up to date since StartRound, in order, as full paths.
  const wxArrayString& Written() const;
  // The top folder followed by `relative`.
  wxString FullPath(const wxString& relative) const;

 private:
  // One file this writer writes, found once and kept: its folder, its name,
  // its full path and, for a copy, its source as it was at the last copy.
  struct Target {
    int folder = -1;
    std::string relative;  // as the file system takes it
    std::string name;
    wxString fullPath;
    wxString source;
    std::string sourceBytes;
    SourceStamp copiedFrom;
    bool copied = false;  // copiedFrom holds the source of the file now there
    // The bytes WriteBytes last put there, by size and fingerprint.
    std::uint64_t writtenSize = 0, writtenFingerprint = 0;
    bool holdsWritten = false;
    // With WriteKept: the owner of the bytes written last, and where they lie.
    std::shared_ptr<const void> keptOwner;
    const void* keptData = nullptr;
  };

  // The target `relative` (its folders made), or null after recording why not.
  Target* TargetOf(const wxString& relative);
  // WriteBytes to a known target.
  bool WriteTarget(Target& target, const void* data, std::size_t size);
  // The open folder `relative` (made when `create`), or -1 after recording why not.
  int Folder(const std::string& relative, bool create, bool* existed);
  // Splits "a/b/name" into its folder's descriptor and "name"; -1 on failure.
  int FolderOfFile(const std::string& relative, std::string& name);
  // Writes a hidden file in `folder` through `fill` and renames it to `name`.
  template <typename Fill>
  bool Replace(int folder, const std::string& name, const std::string& relative, int mode,
               Fill fill);
  // Whether the regular file `name` in `folder` holds exactly these bytes
  // (read without following a link); its permissions go to `mode`.
  bool HoldsAlready(int folder, const std::string& name, const void* data, std::size_t size,
                    int& mode);
  // Whether a folder this writer holds open has been removed from the tree
  // (or, where its folders are watched, whether anything was removed or moved
  // away from them since the last round).
  bool AnyFolderRemoved();
  // Watches the open folder `folder` for removals, so that a round start asks
  // the kernel once instead of looking at every folder.
  void WatchFolder(int folder);
  // Closes the open folders and forgets every file written or copied.
  void Forget();
  bool Fail(const std::string& relative, int error);
  bool FailAt(const wxString& path, const wxString& reason);
  char* Buffer();

  wxString m_top;  // ends with '/'
  Use m_use;
  int m_topFolder = -1;
  std::map<std::string, int> m_folders;  // relative folder ("a/b/") -> descriptor
  // A private writer's watch of its open folders (-1 without one), and
  // whether every open folder is watched; if not, each is looked at instead.
  int m_folderWatch = -1;
  bool m_foldersWatched = true;
  std::map<wxString, Target> m_targets;  // by relative path
  std::vector<char> m_buffer;
  // The files of this round, kept as their targets (which live until the
  // next round) and listed by path only when asked: a preview rewrite at
  // every edit need not copy every path.
  std::vector<const Target*> m_writtenTargets;
  mutable wxArrayString m_written;
  wxString m_failedPath;
  wxString m_failureReason;
};
