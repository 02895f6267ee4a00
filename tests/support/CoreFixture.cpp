#include "support/CoreFixture.h"

#include <wx/filefn.h>
#include <wx/utils.h>

#include "platform/Paths.h"

namespace test {

void CoreFixture::SetUp() {
  wxMkdir(Documents());
  wxMkdir(Program());
  wxMkdir(root / "tmp");
  wxSetEnv("TMPDIR", root / "tmp");
  // The previews of a test go into its own temporary folder; the session's
  // $XDG_RUNTIME_DIR stays for the browser's processes.
  Platform::SetRuntimeDirOverride(root / "tmp");
  Platform::SetDocumentsDirOverride(Documents());
  Platform::SetProgramDirOverride(Program());
  previousCwd = wxGetCwd();
  wxSetWorkingDirectory(Program());
  trace = std::make_unique<TraceCapture>(root.Path());
}

void CoreFixture::TearDown() {
  CLetterloomCore::DestroyInstance();
  trace.reset();
  wxSetWorkingDirectory(previousCwd);
  Platform::SetDocumentsDirOverride(wxString());
  Platform::SetProgramDirOverride(wxString());
  wxUnsetEnv("TMPDIR");
  Platform::SetRuntimeDirOverride(wxString());
}

CLetterloomCore* CoreFixture::Core(bool init) {
  CLetterloomCore* core = CLetterloomCore::GetInstance();
  if (init && !core->IsInitialized()) core->Init();
  return core;
}

}  // namespace test
