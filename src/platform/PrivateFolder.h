#pragma once
// A folder that belongs to one running program alone: made fresh with an
// unpredictable name and owner-only permissions (never an existing folder,
// so nobody else can have prepared it), and removed with everything in it
// when the object goes. The live previews are written there.
#include <wx/string.h>

class PrivateFolder {
 public:
  // Makes "<stem>XXXXXX" (random letters) in the runtime folder
  // (Platform::GetRuntimeDir).
  explicit PrivateFolder(const wxString& stem);
  // Removes the folder and its contents; links inside are removed, never followed.
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  bool IsOk() const { return !m_path.empty(); }
  // The folder's path, empty when it could not be made.
  const wxString& Path() const { return m_path; }
  // Why it could not be made: the parent folder and the system's reason.
  const wxString& Failure() const { return m_failure; }

 private:
  wxString m_path;
  wxString m_failure;
};
