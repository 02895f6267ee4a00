/*
 * Makes a new folder with a random suffix under the runtime folder when constructed, keeping its
 * path or the reason it failed, and deletes it with its whole contents when destroyed.
 */
#include "platform/PrivateFolder.h"

#include <wx/log.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/Paths.h"

PrivateFolder::PrivateFolder(const wxString& stem) {
  const wxString parent = Platform::GetRuntimeDir();
  std::string pattern(Platform::JoinPath(parent, stem + "XXXXXX").fn_str());
  // mkdtemp makes the folder with mode 0700 and fails rather than reuse a name.
  if (::mkdtemp(pattern.data()))
    m_path = wxString(pattern.c_str(), *wxConvFileName);
  else
    m_failure = parent + ": " + wxSysErrorMsgStr(errno);
}

PrivateFolder::~PrivateFolder() {
  if (m_path.empty()) return;
  // Removal errors land here and are dropped instead of being thrown.
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(std::string(m_path.fn_str())), ignored);
}
