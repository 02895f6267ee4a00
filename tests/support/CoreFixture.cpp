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
  hadRuntimeDir = wxGetEnv("XDG_RUNTIME_DIR", &previousRuntimeDir);
  wxUnsetEnv("XDG_RUNTIME_DIR");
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
  if (hadRuntimeDir) wxSetEnv("XDG_RUNTIME_DIR", previousRuntimeDir);
}

CLetterloomCore* CoreFixture::Core(bool init) {
  CLetterloomCore* core = CLetterloomCore::GetInstance();
  if (init && !core->IsInitialized()) core->Init();
  return core;
}

}  // namespace test
