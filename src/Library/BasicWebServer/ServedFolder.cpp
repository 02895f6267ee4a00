#include "Library/BasicWebServer/ServedFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#if defined(__linux__)
#include <linux/openat2.h>
#include <sys/syscall.h>
#endif

namespace fs = std::filesystem;

namespace {

// Opened without blocking (a named pipe planted in the folder would otherwise
// hold the thread until a writer came) and never as a controlling terminal.
constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Cleared when the kernel turns the beneath-the-folder lookup down as a
// whole (too old, or a sandbox forbids it): from then on every path is
// resolved in full.
std::atomic<bool> g_kernelLookup{true};

ServedFile Refused(int status, const char* reason) {
  ServedFile file;
  file.status = status;
  file.reason = reason;
  return file;
}

// True when `inner` is `folder` or lies below it (both canonical).
bool IsInside(const fs::path& folder, const fs::path& inner) {
  const auto mismatch = std::mismatch(folder.begin(), folder.end(), inner.begin(), inner.end());
  return mismatch.first == folder.end();
}

ServedFile Opened(int descriptor) {
  ServedFile file;
  file.descriptor = descriptor;
  if (!ReadFileFacts(descriptor, file)) {
    ServedFile refused = Refused(403, "the file cannot be read");
    return refused;  // `file` closes the descriptor
  }
  return file;
}

#if defined(__linux__)
// Opens `relative` below the folder handle; a step out of the folder, by
// ".." or by any link, fails with EXDEV. Returns -1 with errno set.
int OpenBeneath(int folder, const std::string& relative) {
  open_how how{};
  how.flags = kOpenFlags;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  return static_cast<int>(
      ::syscall(SYS_openat2, folder, relative.empty() ? "." : relative.c_str(), &how, sizeof how));
}
#endif

}  // namespace

ServedFile::~ServedFile() {
  if (descriptor >= 0) ::close(descriptor);
}

ServedFile::ServedFile(ServedFile&& other) noexcept { *this = std::move(other); }

ServedFile& ServedFile::operator=(ServedFile&& other) noexcept {
  if (this != &other) {
    if (descriptor >= 0) ::close(descriptor);
    descriptor = std::exchange(other.descriptor, -1);
    folder = other.folder;
    regular = other.regular;
    size = other.size;
    modified = other.modified;
    status = other.status;
    reason = other.reason;
  }
  return *this;
}

bool ReadFileFacts(int descriptor, ServedFile& file) {
  struct stat info {};
  if (::fstat(descriptor, &info) != 0) return false;
  file.folder = S_ISDIR(info.st_mode);
  file.regular = S_ISREG(info.st_mode);
  file.size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
#if defined(__APPLE__)
  file.modified = static_cast<std::int64_t>(info.st_mtimespec.tv_sec) * 1000000000 +
                  info.st_mtimespec.tv_nsec;
#else
  file.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
#endif
  return true;
}

// An open handle on the folder and the identity of the folder it names.
struct CServedFolder::Handle {
  Handle(int descriptor, dev_t device, ino_t inode) : descriptor(descriptor), device(device), inode(inode) {}
  ~Handle() { ::close(descriptor); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  const int descriptor;
  const dev_t device;
  const ino_t inode;
};

std::shared_ptr<const CServedFolder::Handle> CServedFolder::CurrentHandle() const {
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard<std::mutex> guard(m_handleLock);
  if (m_handle && now - m_checked < kRecheck) return m_handle;
  struct stat named {};
  if (m_handle && ::stat(m_path.c_str(), &named) == 0 && named.st_dev == m_handle->device &&
      named.st_ino == m_handle->inode) {
    m_checked = now;
    return m_handle;
  }
  m_handle.reset();
  const int descriptor = ::open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat opened {};
  if (descriptor < 0) return nullptr;
  if (::fstat(descriptor, &opened) != 0) {
    ::close(descriptor);
    return nullptr;
  }
  m_handle = std::make_shared<const Handle>(descriptor, opened.st_dev, opened.st_ino);
  m_checked = now;
  return m_handle;
}

ServedFile CServedFolder::Open(const std::string& relative) const {
#if defined(__linux__)
  const std::shared_ptr<const Handle> folder =
      m_path.empty() || !g_kernelLookup.load(std::memory_order_relaxed) ? nullptr : CurrentHandle();
  if (folder) {
    const int descriptor = OpenBeneath(folder->descriptor, relative);
    if (descriptor >= 0) return Opened(descriptor);
    switch (errno) {
      case EACCES:
        return Refused(403, "the file cannot be read");
      case ENOSYS:
      case EPERM:
      case EINVAL:
        g_kernelLookup.store(false, std::memory_order_relaxed);
        break;
      default:
        // EXDEV (a link leaving the folder, or an absolute link that may
        // still lead inside it), ENOENT and the rest: the full resolution
        // decides, and names the refusal.
        break;
    }
  }
#endif
  return OpenByFullPath(relative);
}

ServedFile CServedFolder::OpenByFullPath(const std::string& relative) const {
  std::error_code error;
  const fs::path folder = m_path.empty() ? fs::path() : fs::canonical(m_path, error);
  if (folder.empty() || error) return Refused(404, "the served folder does not exist");
  // Resolves symbolic links, so that a link leading out of the folder is caught.
  const fs::path target =
      relative.empty() ? folder : fs::canonical(folder / fs::u8path(relative), error);
  if (error) return Refused(404, "no such file");
  if (!IsInside(folder, target)) return Refused(403, "the file lies outside the served folder");
  const int descriptor = ::open(target.c_str(), kOpenFlags | O_NOFOLLOW);
  if (descriptor < 0)
    return errno == ENOENT ? Refused(404, "no such file") : Refused(403, "the file cannot be read");
  return Opened(descriptor);
}
