#pragma once
// Web fonts made from font movies, kept while their movies stay unchanged,
// so that the preview rewritten after every edit converts each movie once.
// A movie that cannot be converted is remembered too, until it changes.
// The WOFF2 forms, the slow part, are made only when first asked for.
#include <wx/string.h>

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "fontmovie/WebFont.h"
#include "platform/FolderWriter.h"

class CWebFontCache {
 public:
  typedef std::shared_ptr<const std::vector<FontMovie::WebFont>> Fonts;
  // The web fonts of every style of the movie (with their WOFF2 forms when
  // `woff2`); none with the reason when the movie cannot be converted.
  // `seen` is the movie's stamp when the caller has just looked at it (a
  // copy of the movie made in the same save); without one the movie is
  // looked at here.
  Fonts Get(const wxString& moviePath, bool woff2, wxString& error,
            const FolderWriter::SourceStamp* seen = nullptr);

 private:
  struct Entry {
    wxString path;
    std::int64_t modifiedNs = 0;  // the movie's time and size when converted
    std::uint64_t size = 0;
    bool woff2 = false;
    Fonts fonts;     // none when the movie cannot be converted
    wxString error;  // why not
  };
  // Most recently used first; the oldest are dropped beyond this many.
  static constexpr std::size_t kMostMovies = 16;
  std::list<Entry> m_entries;
};
