/*
 * FolderWriter writes files below one top folder opened once as a descriptor. Subfolders are
 * opened with openat relative to their parent, never through symbolic links, and cached by
 * relative path. Each file goes into a uniquely named hidden helper beside it, which is then
 * renamed over the target. The first failure is recorded and makes later writes return false until
 * StartRound clears it. Unchanged content is detected according to the use: a private writer
 * remembers the size and fingerprint of what it wrote and the stamp of each copied source, a
 * shared one compares against the file on disk, and a durable one always rewrites and calls fsync.
 */
#include "platform/FolderWriter.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cerrno>
#include <cstring>

namespace {

// Size of one comparison or copy step; Buffer holds two chunks, so Copy can read the source and
// the old target side by side.
constexpr std::size_t kChunk = 64 * 1024;

std::string Bytes(const wxString& path) {
  // ASCII is the same in every file-name encoding: copied without a conversion.
  std::string ascii;
  ascii.reserve(path.length());
  // The loop stops at the first non-ASCII or NUL character, so only a path that is entirely ASCII
  // skips the file-name conversion.
  for (wxUniChar c : path) {
    if (c.GetValue() >= 0x80 || c.GetValue() == 0) break;
    ascii += static_cast<char>(c.GetValue());
  }
  if (ascii.size() == path.length()) return ascii;
  const wxCharBuffer bytes = path.fn_str();
  // A path the file-name encoding cannot convert becomes an empty string.
  return bytes.data() ? std::string(bytes.data()) : std::string();
}

// A hidden name beside the target that never ends like it, so that no folder
// scan (and no "*.css" pattern) takes it up. Unique within the process by its
// counter and between processes by the process id; O_EXCL settles the rest.
std::string HelperName(const std::string& name) {
  // The prefix is built once per process. For example, target "site.css" in process 4242 gets
  // ".site.css.part4242-1", then "-2", and so on, always ending in digits.
  static const std::string part = ".part" + std::to_string(static_cast<long>(::getpid())) + "-";
  static std::atomic<unsigned long> counter{0};
  char number[24];
  // 24 characters hold any unsigned long in decimal.
  char* end = std::to_chars(number, number + sizeof number, ++counter).ptr;
  std::string helper;
  helper.reserve(1 + name.size() + part.size() + static_cast<std::size_t>(end - number));
  helper.append(1, '.').append(name).append(part).append(number, static_cast<std::size_t>(end - number));
  return helper;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    // A partial write advances the pointer and goes on; EINTR retries; any other error returns
    // false and leaves errno for the caller.
    const ssize_t done = ::write(fd, data, size);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

// Reads exactly `size` bytes unless the file ends first; false on an error
// or a short file.
bool ReadAll(int fd, char* buffer, std::size_t size) {
  while (size > 0) {
    const ssize_t done = ::read(fd, buffer, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      // A file that ends before `size` bytes sets errno to EIO, so callers that report errno still
      // have a reason to give.
      if (done == 0) errno = EIO;
      return false;
    }
    buffer += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

// A 64-bit fingerprint of bytes, to tell whether a file's new bytes are those
// written there last time without keeping a copy of them. Four independent
// lanes over 8-byte words (the rounds of XXH64) keep it near memory speed,
// which matters for fonts of some hundred kilobytes rewritten at every edit.
std::uint64_t Fingerprint(const void* data, std::size_t size) {
  constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull, kPrime2 = 0xC2B2AE3D27D4EB4Full,
                          kPrime3 = 0x165667B19E3779F9ull;
  const auto rotate = [](std::uint64_t value, int by) {
    return (value << by) | (value >> (64 - by));
  };
  const auto round = [&](std::uint64_t lane, std::uint64_t word) {
    return rotate(lane + word * kPrime2, 31) * kPrime1;
  };
  const auto word = [](const unsigned char* at) {
    std::uint64_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
  };
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::uint64_t lanes[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
  std::size_t at = 0;
  // Whole 32-byte blocks feed the four lanes, then the remaining 8-byte words and single bytes are
  // folded into the merged hash. For example, 45 bytes give one block, one word and 5 single
  // bytes.
  for (; at + 32 <= size; at += 32)
    for (int lane = 0; lane < 4; ++lane) lanes[lane] = round(lanes[lane], word(bytes + at + 8 * lane));
  std::uint64_t hash = rotate(lanes[0], 1) + rotate(lanes[1], 7) + rotate(lanes[2], 12) +
                       rotate(lanes[3], 18) + size;
  for (int lane = 0; lane < 4; ++lane) hash = (hash ^ round(0, lanes[lane])) * kPrime1 + kPrime3;
  for (; at + 8 <= size; at += 8) hash = rotate(hash ^ round(0, word(bytes + at)), 27) * kPrime1 + kPrime3;
  for (; at < size; ++at) hash = rotate(hash ^ (bytes[at] * kPrime3), 11) * kPrime1;
  // The closing shifts and multiplications spread every input bit over the whole result.
  hash ^= hash >> 33;
  hash *= kPrime2;
  hash ^= hash >> 29;
  hash *= kPrime3;
  return hash ^ (hash >> 32);
}

std::int64_t Nanoseconds(const struct timespec& time) {
  // For example, 2 s and 5 ns give 2000000005.
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

}  // namespace

bool FolderWriter::SourceStamp::operator==(const SourceStamp& other) const {
  // All five fields must match: a file rewritten in place keeps its device and inode but changes
  // its times.
  return device == other.device && inode == other.inode && size == other.size &&
         modifiedNs == other.modifiedNs && changedNs == other.changedNs;
}

FolderWriter::FolderWriter(const wxString& top, Use use) : m_top(top), m_use(use) {
  // m_top gets a trailing slash so that FullPath can append relative names. A top folder that
  // cannot be opened is recorded as the failure, and every later write then returns false.
  if (!m_top.EndsWith("/")) m_top += "/";
  m_topFolder = ::open(Bytes(top).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (m_topFolder < 0) FailAt(top, wxSysErrorMsgStr(errno));
}

FolderWriter::~FolderWriter() {
  // The cached subfolder descriptors and the watch are closed before the top folder.
  Forget();
  if (m_topFolder >= 0) ::close(m_topFolder);
}

void FolderWriter::StartRound() {
  // A round clears its list of written files and, when the top folder is open, the recorded
  // failure. A private writer also drops its cached folders and targets when any folder was
  // removed or moved, because what it remembers about them may no longer hold.
  m_writtenTargets.clear();
  m_written.clear();
  // A folder that could not be opened stays a failure.
  if (m_topFolder < 0) return;
  m_failedPath.clear();
  m_failureReason.clear();
  if (m_use == Use::kPrivate && AnyFolderRemoved()) Forget();
}

bool FolderWriter::AnyFolderRemoved() {
  // With a working watch, any pending event answers the question. Otherwise every cached folder is
  // checked for a link count of zero.
  if (m_folderWatch >= 0 && m_foldersWatched) {
    // Any event at all: the watch asks only for removals and moves (and the
    // kernel's own notes of a dropped watch or a full queue).
    alignas(struct inotify_event) char events[4096];
    bool removed = false;
    for (;;) {
      const ssize_t got = ::read(m_folderWatch, events, sizeof events);
      // The loop keeps reading until the queue is empty, so old events do not count again in the
      // next round.
      if (got > 0) {
        removed = true;
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      // Nothing more waiting (EAGAIN); any other error: look at the folders.
      if (got < 0 && errno != EAGAIN) break;
      return removed;
    }
  }
  struct stat info;
  // A removed folder can still be read through its open descriptor, but fstat then shows no links.
  for (const auto& folder : m_folders)
    if (::fstat(folder.second, &info) != 0 || info.st_nlink == 0) return true;
  return false;
}

void FolderWriter::WatchFolder(int folder) {
  if (m_use != Use::kPrivate || !m_foldersWatched) return;
  // A single inotify instance serves all folders. If it cannot be created or a watch cannot be
  // added, watching stays off until Forget, and AnyFolderRemoved falls back to fstat.
  if (m_folderWatch < 0) m_folderWatch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // The open folder itself, through its descriptor: the path it was opened
  // by may lead elsewhere by now.
  const std::string self = "/proc/self/fd/" + std::to_string(folder);
  if (m_folderWatch < 0 ||
      ::inotify_add_watch(m_folderWatch, self.c_str(),
                          IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR) < 0)
    m_foldersWatched = false;
}

void FolderWriter::Forget() {
  for (const auto& folder : m_folders) ::close(folder.second);
  m_folders.clear();
  m_targets.clear();
  // A fresh watch for the folders opened from now on.
  if (m_folderWatch >= 0) ::close(m_folderWatch);
  m_folderWatch = -1;
  // Watching is switched back on, so the folders opened after this are watched again.
  m_foldersWatched = true;
}

wxString FolderWriter::FullPath(const wxString& relative) const { return m_top + relative; }

// Written fills in lazily: only targets added since the last call are appended, and StartRound
// clears both lists together.
const wxArrayString& FolderWriter::Written() const {
  // Files are only added during a round, and both lists start empty.
  for (std::size_t i = m_written.size(); i < m_writtenTargets.size(); ++i)
    m_written.Add(m_writtenTargets[i]->fullPath);
  return m_written;
}

bool FolderWriter::FailAt(const wxString& path, const wxString& reason) {
  // Only the first failure is kept; later ones return false without overwriting it.
  if (!Failed()) {
    m_failedPath = path;
    m_failureReason = reason;
  }
  return false;
}

bool FolderWriter::Fail(const std::string& relative, int error) {
  return FailAt(FullPath(wxString(relative.c_str(), *wxConvFileName)), wxSysErrorMsgStr(error));
}

char* FolderWriter::Buffer() {
  // The two-chunk buffer is allocated on first use and reused after that.
  if (m_buffer.empty()) m_buffer.resize(2 * kChunk);
  return m_buffer.data();
}

int FolderWriter::Folder(const std::string& relative, bool create, bool* existed) {
  if (existed) *existed = true;
  // An empty relative path means the top folder itself.
  if (relative.empty()) return m_topFolder;
  const auto known = m_folders.find(relative);
  if (known != m_folders.end()) return known->second;

  // "a/b/" -> parent "a/", leaf "b".
  const std::size_t cut = relative.size() >= 2 ? relative.rfind('/', relative.size() - 2)
                                                : std::string::npos;
  // For "a/b/", searching back from index 2 finds the slash at 1, giving parent "a/" and leaf "b".
  // For "b/" no slash is found, giving parent "" and leaf "b".
  const std::string parentPath = cut == std::string::npos ? "" : relative.substr(0, cut + 1);
  const std::string leaf =
      relative.substr(parentPath.size(), relative.size() - parentPath.size() - 1);
  // An empty, "." or ".." part is refused with EINVAL, so no relative path can step out of the top
  // folder.
  if (leaf.empty() || leaf == "." || leaf == "..") {
    Fail(relative, EINVAL);
    return -1;
  }
  // The recursion opens, and caches, each ancestor before its child.
  const int parent = Folder(parentPath, create, nullptr);
  if (parent < 0) return -1;

  // O_NOFOLLOW makes a link where a folder belongs fail; the check below names that case.
  const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  int folder = ::openat(parent, leaf.c_str(), flags);
  if (folder < 0 && errno == ENOENT && create) {
    // EEXIST is accepted because the folder may have been created after the first openat; the
    // second openat settles it.
    if (::mkdirat(parent, leaf.c_str(), 0777) != 0 && errno != EEXIST) {
      Fail(relative, errno);
      return -1;
    }
    // existed is false only when this call created the leaf itself.
    if (existed) *existed = false;
    folder = ::openat(parent, leaf.c_str(), flags);
  }
  if (folder < 0) {
    // errno is saved because fstatat would overwrite it.
    const int error = errno;
    struct stat info;
    if (::fstatat(parent, leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
      FailAt(FullPath(wxString(relative.c_str(), *wxConvFileName)),
             _("a symbolic link stands where a folder belongs; it is not followed"));
    else
      Fail(relative, error);
    return -1;
  }
  // The descriptor stays cached and reused until Forget closes it.
  m_folders[relative] = folder;
  WatchFolder(folder);
  return folder;
}

int FolderWriter::FolderOfFile(const std::string& relative, std::string& name) {
  const std::size_t slash = relative.rfind('/');
  // "css/site.css" gives name "site.css" in folder "css/", which is created if missing.
  name = slash == std::string::npos ? relative : relative.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") {
    Fail(relative, EINVAL);
    return -1;
  }
  return Folder(slash == std::string::npos ? "" : relative.substr(0, slash + 1), true, nullptr);
}

bool FolderWriter::MakeFolder(const wxString& relative, bool* existed) {
  if (Failed()) return false;
  std::string path = Bytes(relative);
  // The trailing slash makes the path match the keys and the form Folder expects.
  if (!path.empty() && path.back() != '/') path += '/';
  return Folder(path, true, existed) >= 0;
}

template <typename Fill>
bool FolderWriter::Replace(int folder, const std::string& name, const std::string& relative,
                           int mode, Fill fill) {
  std::string helper;
  int file = -1;
  // Up to 100 helper names are tried. Only EEXIST moves on to the next name; any other error stops
  // at once.
  for (int attempt = 0; attempt < 100 && file < 0; ++attempt) {
    helper = HelperName(name);
    // Permissions as the user's file-creation mask allows, like any new file.
    file = ::openat(folder, helper.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0666);
    if (file < 0 && errno != EEXIST) break;
  }
  if (file < 0) return Fail(relative, errno);

  int error = fill(file);
  // mode is the permission set of the file being replaced, or -1 for a new file, so a replacement
  // keeps its predecessor's permissions.
  if (!error && mode >= 0 && ::fchmod(file, static_cast<mode_t>(mode)) != 0) error = errno;
  // The durable fsync comes before the rename, so the content is on disk before the name leads to
  // it.
  if (!error && m_use == Use::kDurable && ::fsync(file) != 0) error = errno;
  // An error from close also counts, since close can report a failed write.
  if (::close(file) != 0 && !error) error = errno;
  // A rename replaces whatever has the name, a link included, and never
  // writes through it.
  if (!error && ::renameat(folder, helper.c_str(), folder, name.c_str()) != 0) error = errno;
  // On any error the helper is removed, so none stays behind and the target is untouched.
  if (error) {
    ::unlinkat(folder, helper.c_str(), 0);
    return Fail(relative, error);
  }
  return true;
}

bool FolderWriter::HoldsAlready(int folder, const std::string& name, const void* data,
                                std::size_t size, int& mode) {
  struct stat info;
  // Only a regular file can match; a missing file or a link means a new write, with mode left at
  // -1.
  if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
    return false;
  // mode is recorded even when no comparison follows, so a durable rewrite still keeps the old
  // permissions.
  mode = static_cast<int>(info.st_mode & 07777);
  // Only a shared writer compares content, and only when the sizes are equal.
  if (m_use != Use::kShared || static_cast<std::uint64_t>(info.st_size) != size) return false;
  const int file = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (file < 0) return false;
  const char* expected = static_cast<const char*>(data);
  bool same = true;
  for (std::size_t done = 0; same && done < size;) {
    const std::size_t piece = std::min(kChunk, size - done);
    // Content is compared chunk by chunk, so the first difference stops the reading.
    same = ReadAll(file, Buffer(), piece) && std::memcmp(Buffer(), expected + done, piece) == 0;
    done += piece;
  }
  ::close(file);
  return same;
}

// Targets are cached by relative path, so what was remembered about them carries from round to
// round. A target whose folder cannot be opened is not cached; it returns null and records the
// failure.
FolderWriter::Target* FolderWriter::TargetOf(const wxString& relative) {
  const auto known = m_targets.find(relative);
  if (known != m_targets.end()) return &known->second;
  Target target;
  target.relative = Bytes(relative);
  target.folder = FolderOfFile(target.relative, target.name);
  if (target.folder < 0) return nullptr;
  target.fullPath = FullPath(relative);
  return &m_targets.emplace(relative, std::move(target)).first->second;
}

bool FolderWriter::WriteBytes(const wxString& relative, const void* data, std::size_t size) {
  if (Failed()) return false;
  Target* target = TargetOf(relative);
  return target && WriteTarget(*target, data, size);
}

bool FolderWriter::WriteKept(const wxString& relative, const std::shared_ptr<const void>& owner,
                             const void* data, std::size_t size) {
  if (Failed()) return false;
  Target* target = TargetOf(relative);
  if (!target) return false;
  // The owner held since the last write keeps those bytes where they were,
  // unchanged: the same owner, place and size are the same bytes.
  if (m_use == Use::kPrivate && owner && target->holdsWritten && target->keptOwner == owner &&
      target->keptData == data && target->writtenSize == size) {
    m_writtenTargets.push_back(target);
    return true;
  }
  if (!WriteTarget(*target, data, size)) return false;
  // Only a private writer keeps the owner; WriteTarget has just reset it, so for other uses the
  // shortcut above never matches.
  if (m_use == Use::kPrivate) {
    target->keptOwner = owner;
    target->keptData = data;
  }
  return true;
}

bool FolderWriter::WriteTarget(Target& target, const void* data, std::size_t size) {
  // A new write means the file no longer comes from a copied source or a kept owner.
  target.copied = false;
  target.keptOwner.reset();
  int mode = -1;
  std::uint64_t fingerprint = 0;
  if (m_use == Use::kPrivate) {
    // Nobody else writes here, so what this writer wrote last is what the
    // file holds.
    fingerprint = Fingerprint(data, size);
    if (target.holdsWritten && target.writtenSize == size &&
        target.writtenFingerprint == fingerprint) {
      m_writtenTargets.push_back(&target);
      return true;
    }
  } else if (HoldsAlready(target.folder, target.name, data, size, mode)) {
    m_writtenTargets.push_back(&target);
    return true;
  }
  // holdsWritten is cleared before replacing, so a failed replace is never mistaken for the old
  // content next time.
  target.holdsWritten = false;
  const char* bytes = static_cast<const char*>(data);
  const bool ok = Replace(target.folder, target.name, target.relative, mode,
                          [&](int file) { return WriteAll(file, bytes, size) ? 0 : errno; });
  if (!ok) return false;
  // Only a private writer may trust its memory of what the file holds.
  target.holdsWritten = m_use == Use::kPrivate;
  target.writtenSize = size;
  target.writtenFingerprint = fingerprint;
  m_writtenTargets.push_back(&target);
  return true;
}

bool FolderWriter::WriteText(const wxString& relative, const wxString& text) {
  const wxScopedCharBuffer utf8 = text.utf8_str();
  return WriteBytes(relative, utf8.data(), utf8.length());
}

FolderWriter::CopyResult FolderWriter::Copy(const wxString& source, const wxString& relative,
                                            SourceStamp* seen) {
  if (Failed()) return CopyResult::kFailed;
  Target* target = TargetOf(relative);
  if (!target) return CopyResult::kFailed;
  // A changed source path converts its bytes again and forgets the earlier copy.
  if (target->source != source || target->sourceBytes.empty()) {
    target->source = source;
    target->sourceBytes = Bytes(source);
    target->copied = false;
  }
  const std::string& from = target->sourceBytes;
  const auto stampOf = [](const struct stat& info) {
    SourceStamp stamp;
    stamp.device = static_cast<std::uint64_t>(info.st_dev);
    stamp.inode = static_cast<std::uint64_t>(info.st_ino);
    stamp.size = static_cast<std::uint64_t>(info.st_size);
    stamp.modifiedNs = Nanoseconds(info.st_mtim);
    stamp.changedNs = Nanoseconds(info.st_ctim);
    return stamp;
  };

  struct stat info;
  // A private folder's copy is made again only when its source changed.
  if (m_use == Use::kPrivate) {
    // A missing source clears copied, so the file is copied again when the source comes back.
    if (::stat(from.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      target->copied = false;
      return CopyResult::kSourceMissing;
    }
    if (seen) *seen = stampOf(info);
    // An unchanged stamp means the earlier copy still holds, and the source is not read at all.
    if (target->copied && target->copiedFrom == stampOf(info)) {
      m_writtenTargets.push_back(target);
      return CopyResult::kCopied;
    }
  }

  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    // A missing source is reported to the caller but is not recorded as a failure; any other open
    // error is.
    if (errno == ENOENT || errno == ENOTDIR) return CopyResult::kSourceMissing;
    FailAt(source, wxSysErrorMsgStr(errno));
    return CopyResult::kFailed;
  }
  if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(in);
    return CopyResult::kSourceMissing;
  }
  const SourceStamp stamp = stampOf(info);
  if (seen) *seen = stamp;
  const std::uint64_t size = stamp.size;
  // From here the target is either confirmed as identical or rewritten, so its earlier marks are
  // dropped.
  target->copied = false;
  target->holdsWritten = false;
  target->keptOwner.reset();
  const int folder = target->folder;
  const std::string& name = target->name;

  bool ok = true;
  int mode = -1;
  if (m_use != Use::kPrivate) {
    // The target is compared with the source a chunk at a time.
    struct stat existing;
    if (::fstatat(folder, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(existing.st_mode)) {
      mode = static_cast<int>(existing.st_mode & 07777);
      // Only a shared writer compares with the old file; a durable one keeps its permissions and
      // always rewrites.
      const int old = m_use == Use::kShared && static_cast<std::uint64_t>(existing.st_size) == size
                          ? ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)
                          : -1;
      if (old >= 0) {
        bool same = true;
        for (std::uint64_t done = 0; same && done < size;) {
          const std::size_t piece =
              static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, size - done));
          // The source is read into the first half of Buffer and the old target into the second
          // half.
          same = ReadAll(in, Buffer(), piece) && ReadAll(old, Buffer() + kChunk, piece) &&
                 std::memcmp(Buffer(), Buffer() + kChunk, piece) == 0;
          done += piece;
        }
        ::close(old);
        if (same) {
          ::close(in);
          m_writtenTargets.push_back(target);
          return CopyResult::kCopied;
        }
        // After a mismatch the source is rewound, since the comparison used part of it; a failed
        // seek stops the copy.
        if (::lseek(in, 0, SEEK_SET) != 0) {
          FailAt(source, wxSysErrorMsgStr(errno));
          ok = false;
        }
      }
    }
  }
  if (ok) {
    // The copy streams through the first half of Buffer. A read error records the source as the
    // failure, and because FailAt keeps the first failure, Replace's own Fail on the target does
    // not overwrite it.
    ok = Replace(folder, name, target->relative, mode, [&](int out) {
      for (;;) {
        const ssize_t got = ::read(in, Buffer(), kChunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
          const int error = errno;
          FailAt(source, wxSysErrorMsgStr(error));
          return error;
        }
        if (got == 0) return 0;
        if (!WriteAll(out, Buffer(), static_cast<std::size_t>(got))) return errno;
      }
    });
  }
  ::close(in);
  if (!ok) return CopyResult::kFailed;
  // The copy and its stamp are recorded for every use, but only a private writer checks them.
  target->copied = true;
  target->copiedFrom = stamp;
  m_writtenTargets.push_back(target);
  return CopyResult::kCopied;
}
