#include "core/WebFontCache.h"

#include <wx/filename.h>
#include <wx/log.h>

CWebFontCache::Fonts CWebFontCache::Get(const wxString& moviePath, bool woff2, wxString& error) {
  wxLogNull quiet;
  const wxFileName file(moviePath);
  const wxDateTime modified = file.GetModificationTime();
  const wxULongLong size = file.GetSize();
  if (!modified.IsValid() || size == wxInvalidSize) {
    error = "the movie cannot be read";
    return nullptr;
  }
  auto found = m_entries.begin();
  while (found != m_entries.end() && found->path != moviePath) ++found;
  if (found != m_entries.end() &&
      (found->modified != modified || found->size != size.GetValue())) {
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
    entry.modified = modified;
    entry.size = size.GetValue();
    m_entries.push_front(std::move(entry));
    if (m_entries.size() > kMostMovies) m_entries.pop_back();
  } else if (found != m_entries.begin()) {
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
