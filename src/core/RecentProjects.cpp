/*
 * Keeps a newest-first list of project paths in memory and mirrors it to a settings object under
 * numbered keys. The constructor loads the slots in order and skips empty and repeated values.
 * Add, Remove, RemoveMissing and Clear each edit the list and then call Write, which rewrites
 * every slot and flushes. When no settings object is available, the list still works in memory but
 * nothing is saved.
 */
#include "core/RecentProjects.h"

#include <wx/config.h>
#include <wx/filefn.h>

namespace {
// Slots are numbered from one: index 0 gives "recentproject1" and index 7 gives "recentproject8".
wxString Key(size_t index) { return wxString::Format("recentproject%zu", index + 1); }
}  // namespace

RecentProjects::RecentProjects(wxConfigBase* config)
    : m_config(config ? config : wxConfigBase::Get()) {
  if (!m_config) return;
  for (size_t i = 0; i < kMaxEntries; ++i) {
    wxString path;
    if (m_config->Read(Key(i), &path) && !path.empty() && m_paths.Index(path) == wxNOT_FOUND)
      m_paths.Add(path);
  }
}

void RecentProjects::Add(const wxString& path) {
  if (path.empty()) return;
  // Every copy of the path is removed before the insert, so re-adding the third entry moves it to
  // the front instead of listing it twice.
  int at;
  while ((at = m_paths.Index(path)) != wxNOT_FOUND) m_paths.RemoveAt(at);
  m_paths.Insert(path, 0);
  while (m_paths.size() > kMaxEntries) m_paths.RemoveAt(m_paths.size() - 1);
  Write();
}

bool RecentProjects::Remove(const wxString& path) {
  const int at = m_paths.Index(path);
  if (at == wxNOT_FOUND) return false;
  m_paths.RemoveAt(at);
  Write();
  return true;
}

wxArrayString RecentProjects::RemoveMissing() {
  wxArrayString missing, kept;
  for (const wxString& path : m_paths) (wxFileExists(path) ? kept : missing).Add(path);
  if (!missing.empty()) {
    m_paths = kept;
    Write();
  }
  return missing;
}

void RecentProjects::Clear() {
  m_paths.clear();
  Write();
}

void RecentProjects::Write() {
  if (!m_config) return;
  for (size_t i = 0; i < kMaxEntries; ++i) {
    // Slots past the list's end are deleted so that a shorter list leaves no stale paths in the
    // settings.
    if (i < m_paths.size())
      m_config->Write(Key(i), m_paths[i]);
    else
      m_config->DeleteEntry(Key(i), false);
  }
  m_config->Flush();
}
