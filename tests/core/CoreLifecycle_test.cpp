/*
 * Exercises the lifecycle of the CLetterloomCore singleton through the CoreFixture: GetInstance,
 * Init, Release and DestroyInstance, plus the folders, settings file and log lines that Init
 * produces below the Documents folder the fixture provides. Tests that pass false to Core()
 * receive the core before Init and call Init themselves. The other tests receive it already
 * initialised. The two callback stubs only count calls through the int their context points at, so
 * registration can be checked without a window. Several tests read the fixture's captured log text
 * to confirm which path the core took.
 */
#include <unistd.h>
#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/filefn.h>

#include "platform/Paths.h"
#include "support/CoreFixture.h"

namespace {

using CoreLifecycleTest = test::CoreFixture;

// Each stub increments the int behind the context pointer, so the context given to
// SetInterfaceCallbacks must point at a live int for as long as the callbacks stay registered.
void ControlsUpdate(void* context) { ++*static_cast<int*>(context); }
// The int argument is ignored; only the call itself is counted.
void PreviewRefresh(void* context, int) { ++*static_cast<int*>(context); }

// The log line is counted rather than just found, so a second construction would show up as a
// count of 2.
TEST_F(CoreLifecycleTest, GetInstanceMakesOneObjectOnce) {
  CLetterloomCore* first = CLetterloomCore::GetInstance();
  CLetterloomCore* second = CLetterloomCore::GetInstance();
  EXPECT_EQ(first, second);
  EXPECT_EQ(test::CountLinesContaining(LogText(), "Getting instance for the first time"), 1);
}

// The expected data folder is Documents/Brasswing Software/Letterloom with a trailing separator,
// so each user getter equals that folder plus a file or subfolder name, while the system folders
// hang off the current working directory instead.
TEST_F(CoreLifecycleTest, InitMakesFoldersAndSettingsBelowDocuments) {
  CLetterloomCore* core = Core();
  const wxString data = Platform::JoinPath(
      Platform::JoinPath(Documents(), "Brasswing Software"), "Letterloom") + wxFILE_SEP_PATH;
  EXPECT_EQ(core->GetSettingsFilePath(), data + "letterloom.cfg");
  EXPECT_EQ(core->GetUserFontFolder(), data + "Fonts/");
  EXPECT_EQ(core->GetUserEffectFolder(), data + "Effects/");
  EXPECT_TRUE(wxDirExists(data + "Fonts/"));
  EXPECT_TRUE(wxDirExists(data + "Effects/"));
  EXPECT_EQ(core->GetSystemFontFolder(), Platform::JoinPath(wxGetCwd(), "Fonts/"));
  EXPECT_EQ(core->GetSystemEffectFolder(), Platform::JoinPath(wxGetCwd(), "Effects/"));

  const wxString log = LogText();
  EXPECT_TRUE(log.Contains("Config file is: " + data + "letterloom.cfg"));
  EXPECT_TRUE(log.Contains("User font dir is: " + data + "Fonts/"));
  EXPECT_TRUE(log.Contains("System effect dir is: " + core->GetSystemEffectFolder()));

  // The settings object is installed globally and writes to that file.
  wxConfigBase::Get()->Write("showdailytips", false);
  // The settings file is read only after Release, so the check covers what Release leaves on disk
  // rather than what the config object holds.
  core->Release();
  EXPECT_TRUE(test::ReadFileText(data + "letterloom.cfg").Contains("showdailytips=0"));
}

// A second Init returns -14998 and must keep the state of the first Init, checked here through the
// user font folder.
TEST_F(CoreLifecycleTest, InitTwiceIsRefusedAndChangesNothing) {
  CLetterloomCore* core = Core();
  const wxString fonts = core->GetUserFontFolder();
  EXPECT_EQ(core->Init(), -14998);
  EXPECT_TRUE(core->IsInitialized());
  EXPECT_EQ(core->GetUserFontFolder(), fonts);
}

// Three outcomes in order: before Init, registration is refused with -14998; after Init, it
// succeeds with 0; with a null context, it returns -14997, and that error is also logged.
TEST_F(CoreLifecycleTest, CallbackRegistrationNeedsAContext) {
  CLetterloomCore* core = Core(false);
  int counter = 0;
  EXPECT_EQ(core->SetInterfaceCallbacks(ControlsUpdate, PreviewRefresh, &counter), -14998);
  core->Init();
  EXPECT_EQ(core->SetInterfaceCallbacks(ControlsUpdate, PreviewRefresh, &counter), 0);
  EXPECT_EQ(core->SetInterfaceCallbacks(ControlsUpdate, PreviewRefresh, nullptr), -14997);
  EXPECT_TRUE(LogText().Contains("Returning with error -14997"));
}

TEST_F(CoreLifecycleTest, UnwritableDocumentsStillInitialises) {
  if (::geteuid() == 0) {
    // root writes through permissions; a path below a file cannot be made by anyone.
  }
  const wxString blocker = root / "not-a-folder";
  ASSERT_TRUE(test::WriteFileText(blocker, "x"));
  // The Documents override points below a plain file, so every folder Init tries to create there
  // fails, yet Init still returns 0 with every user path left empty and a warning logged.
  Platform::SetDocumentsDirOverride(Platform::JoinPath(blocker, "Documents"));
  CLetterloomCore* core = Core(false);
  EXPECT_EQ(core->Init(), 0);
  EXPECT_TRUE(core->IsInitialized());
  EXPECT_EQ(core->GetSettingsFilePath(), "");
  EXPECT_EQ(core->GetUserFontFolder(), "");
  EXPECT_EQ(core->GetUserEffectFolder(), "");
  EXPECT_TRUE(LogText().Contains("Warning: [") && LogText().Contains("Config won't be read/saved"));
}

// After Release the core behaves as before Init: paths are emptied and callback registration is
// refused again, and a following Init rebuilds the paths.
TEST_F(CoreLifecycleTest, ReleaseThenInitStartsAfresh) {
  CLetterloomCore* core = Core();
  int counter = 0;
  core->SetInterfaceCallbacks(ControlsUpdate, PreviewRefresh, &counter);
  EXPECT_EQ(core->Release(), 0);
  EXPECT_FALSE(core->IsInitialized());
  EXPECT_EQ(core->GetUserFontFolder(), "");
  EXPECT_EQ(core->SetInterfaceCallbacks(ControlsUpdate, PreviewRefresh, &counter), -14998);
  EXPECT_EQ(core->Init(), 0);
  EXPECT_NE(core->GetUserFontFolder(), "");
  const wxString log = LogText();
  EXPECT_TRUE(log.Contains("Freeing singleton resources..."));
  EXPECT_TRUE(log.Contains("...resources freed!"));
}

// DestroyInstance returns 0 with no instance, with one, and when called again after the instance
// is gone.
TEST_F(CoreLifecycleTest, DestroyInstanceWithoutInstanceReturnsZero) {
  EXPECT_EQ(CLetterloomCore::DestroyInstance(), 0);
  Core();
  EXPECT_EQ(CLetterloomCore::DestroyInstance(), 0);
  EXPECT_EQ(CLetterloomCore::DestroyInstance(), 0);
}

TEST_F(CoreLifecycleTest, AppNameIsTheProductName) {
  EXPECT_EQ(CLetterloomCore::GetAppName(), "Letterloom");
}

}  // namespace
