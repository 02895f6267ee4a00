#pragma once
// The folder a server answers from, and the lookup of one request's path
// below it. The request's path is resolved once, by the kernel, relative to
// a handle on the folder, refusing every step out of it. Where that lookup
// cannot decide (a link written as an absolute path, a kernel without it, a
// name that is not there) the path is resolved in full and the result
// checked to lie inside the folder. POSIX only.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

// A file or folder opened by a lookup, or the refusal when there is none.
// Owns its descriptor.
struct ServedFile {
  ServedFile() = default;
  ~ServedFile();
  ServedFile(ServedFile&& other) noexcept;
  ServedFile& operator=(ServedFile&& other) noexcept;
  ServedFile(const ServedFile&) = delete;
  ServedFile& operator=(const ServedFile&) = delete;

  bool IsOpen() const { return descriptor >= 0; }

  int descriptor = -1;
  bool folder = false;
  bool regular = false;
  std::uint64_t size = 0;
  // Last change of the contents (seconds and nanoseconds run together), so
  // that a rewrite during an answer can be noticed.
  std::int64_t modified = 0;
  // 0 when the file is open; otherwise the status that refuses the request
  // (404 when nothing is there, 403 when it may not be read) and why.
  int status = 0;
  const char* reason = "";
};

// Reads the size, kind and change time of an open descriptor into `file`;
// false when the system cannot tell.
bool ReadFileFacts(int descriptor, ServedFile& file);

class CServedFolder {
 public:
  // `path`: the folder as the system names it, absolute; empty serves nothing.
  explicit CServedFolder(std::string path) : m_path(std::move(path)) {}

  // How long a handle on the folder is used before the path is looked at
  // again: a folder made anew under the same name is served from then on.
  static constexpr std::chrono::milliseconds kRecheck{100};

  const std::string& Path() const { return m_path; }

  // Opens `relative` (decoded segments joined by "/", "" for the folder
  // itself) for reading. Links are followed as long as they stay inside.
  ServedFile Open(const std::string& relative) const;

 private:
  struct Handle;

  // A handle on the folder that the path named at most kRecheck ago; null
  // when the folder cannot be opened.
  std::shared_ptr<const Handle> CurrentHandle() const;
  // Resolves the whole path and checks that it stays inside the folder.
  ServedFile OpenByFullPath(const std::string& relative) const;

  std::string m_path;
  mutable std::mutex m_handleLock;
  mutable std::shared_ptr<const Handle> m_handle;
  mutable std::chrono::steady_clock::time_point m_checked;
};
