/*
 * Looks up converted web fonts for a movie in a most-recently-used list keyed by path and checked
 * against the movie's modification time and size. A stale entry is dropped and the movie is
 * converted again, and both successes and failures are stored. WOFF2 forms are added to an entry
 * on the first request that needs them.
 */
#include "core/WebFontCache.h"

#include <sys/stat.h>

CWebFontCache::Fonts CWebFontCache::Get(const wxString& moviePath, bool woff2, wxString& error,
                                        const FolderWriter::SourceStamp* seen) {
  // One look tells whether the movie is the one converted before.
  std::int64_t modified = 0;
  std::uint64_t size = 0;
  if (seen) {
    modified = seen->modifiedNs;
    size = seen->size;
  } else {
    struct stat info;
    if (::stat(moviePath.fn_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      error = "the movie cannot be read";
      return nullptr;
    }
    // Seconds and nanoseconds combine into one count, so 2 s and 5 ns give 2000000005.
    modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    size = static_cast<std::uint64_t>(info.st_size);
  }
  auto found = m_entries.begin();
  while (found != m_entries.end() && found->path != moviePath) ++found;
  if (found != m_entries.end() &&
      (found->modifiedNs != modified || found->size != size)) {
    m_entries.erase(found);
    found = m_entries.end();
  }
  if (found == m_entries.end()) {
    Entry entry;
    wxArrayString warnings;
    std::vector<FontMovie::WebFont> fonts;
    if (FontMovie::ConvertMovie(moviePath, fonts, warnings, entry.error, false))
      entry.fonts = std::make_shared<const std::vector<FontMovie::WebFont>>(std::move(fonts));
    entry.path = moviePath;
    entry.modifiedNs = modified;
    entry.size = size;
    m_entries.push_front(std::move(entry));
    // The least recently used entry falls off the back beyond kMostMovies.
    if (m_entries.size() > kMostMovies) m_entries.pop_back();
  } else if (found != m_entries.begin()) {
    // A hit moves to the front, so front() below is the requested movie.
    m_entries.splice(m_entries.begin(), m_entries, found);
  }
  Entry& entry = m_entries.front();
  if (!entry.fonts) {
    error = entry.error;
    return nullptr;
  }
  if (woff2 && !entry.woff2) {
    // Fonts handed out earlier stay as they were.
    std::vector<FontMovie::WebFont> fonts = *entry.fonts;
    for (FontMovie::WebFont& font : fonts)
      if (!FontMovie::EncodeWoff2(font, error)) return nullptr;
    entry.fonts = std::make_shared<const std::vector<FontMovie::WebFont>>(std::move(fonts));
    entry.woff2 = true;
  }
  return entry.fonts;
}
