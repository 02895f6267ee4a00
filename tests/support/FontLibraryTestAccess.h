#pragma once
// Reads and sets the font library's state for tests: the table as text, the
// change snapshot, the two font folders, and entries that project files add.
#include "core/LetterloomCore.h"

class FontLibraryTestAccess {
 public:
  // Every entry as "foundry|display name|path", in table order.
  static wxArrayString Table(CLetterloomCore* core) {
    wxArrayString entries;
    for (const auto& group : core->m_fontTable)
      for (const auto& font : group.second)
        entries.Add(group.first + "|" + font.first + "|" + font.second);
    return entries;
  }
  static const wxArrayString& Snapshot(CLetterloomCore* core) { return core->m_userFontSnapshot; }
  static void SetFontFolders(CLetterloomCore* core, const wxString& system, const wxString& user) {
    core->m_systemFontFolder = system;
    core->m_userFontFolder = user;
  }
  static void AddFont(CLetterloomCore* core, const wxString& foundry, const wxString& name,
                      const wxString& path) {
    core->AddFontEntry(CLetterloomCore::FontEntry{foundry, name, path});
  }
};
