#pragma once
// The projects the user stored or opened last, newest first, kept in the
// settings ("recentproject1" to "recentproject8").
#include <wx/arrstr.h>
#include <wx/string.h>

class wxConfigBase;

class RecentProjects {
 public:
  static constexpr size_t kMaxEntries = 8;

  // Reads the list from `config` (the toolkit's global settings when null).
  explicit RecentProjects(wxConfigBase* config = nullptr);

  const wxArrayString& Paths() const { return m_paths; }
  // Puts the path first (moving it up when it is listed already), keeps the
  // eight newest and writes the list back.
  void Add(const wxString& path);
  // Takes the path off the list; false when it was not on it.
  bool Remove(const wxString& path);
  // Takes every path whose file is gone off the list and returns them.
  wxArrayString RemoveMissing();
  void Clear();

 private:
  void Write();
  wxConfigBase* m_config;
  wxArrayString m_paths;
};
