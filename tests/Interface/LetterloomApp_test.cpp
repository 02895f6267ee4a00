// The start-up and shut-down steps of the application: working folder,
// splash, main window geometry, and the order of the shut-down.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/config.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/splash.h>
#include <wx/toolbar.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "Interface/WindowFixture.h"
#include "Interface/dailytipdialog.h"
#include "Interface/letterloomapp.h"
#include "Interface/letterloommainframe.h"
#include "platform/DisplayServer.h"
#include "platform/Paths.h"
#include "platform/ToggleMarks.h"

namespace {

class AppStartTest : public test::WindowFixture {
 protected:
  void TearDown() override {
    if (frame) frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
    test::WindowFixture::TearDown();
  }
  void OpenWithSettings(long x, long y, long width, long height) {
    Core();
    wxConfigBase* config = wxConfigBase::Get();
    const std::pair<const char*, long> values[] = {
        {"windowposx", x}, {"windowposy", y}, {"windowsizew", width}, {"windowsizeh", height}};
    for (const auto& value : values)
      if (value.second != kUnset) config->Write(value.first, value.second);
    frame = LetterloomApp::CreateMainWindow();
  }
  static wxSize Display() {
    int width = 0, height = 0;
    wxDisplaySize(&width, &height);
    return wxSize(width, height);
  }

  static constexpr long kUnset = -1000;
  LetterloomMainFrame* frame = nullptr;
};

TEST_F(AppStartTest, FirstStartOpens1024By768Centred) {
  OpenWithSettings(kUnset, kUnset, kUnset, kUnset);
  // 1024 wide unless the toolbar needs more.
  const wxSize size = LetterloomApp::FirstStartSize(*frame);
  EXPECT_EQ(size.y, 768);
  EXPECT_GE(size.x, 1024);
  EXPECT_EQ(frame->GetSize(), size);
  const wxSize display = Display();
  EXPECT_EQ(frame->GetPosition(),
            wxPoint((display.x - size.x) / 2, (display.y - size.y) / 2));
  EXPECT_EQ(frame->GetTitle(), "Letterloom  (not saved)");
}

// Shown as at start-up, the window is as large as the user sees it, with
// every tool on the toolbar (none in its overflow menu), on X11 and on
// Wayland, where the toolkit counts the window's shadows into its size and
// the compositor, not the program, places the window.
TEST_F(AppStartTest, FirstStartShowsItsSizeWithEveryTool) {
  Core();
  wxSize visible;
  frame = LetterloomApp::CreateMainWindow(&visible);
  frame->Show();
  LetterloomApp::KeepSizeVisible(*frame, visible);
  wxSize seen;
  for (int settle = 0; settle < 100; ++settle) {
    wxTheApp->Yield(true);
    wxMilliSleep(20);
    const wxSize now = Platform::VisibleFrameSize(*frame);
    if (now == seen && now == visible && settle > 10) break;
    seen = now;
  }
  EXPECT_EQ(Platform::VisibleFrameSize(*frame), visible);
  EXPECT_GE(visible.x, 1024);
  EXPECT_EQ(visible.y, 768);
  wxToolBar* tools = frame->GetToolBar();
  ASSERT_NE(tools, nullptr);
  EXPECT_LE(tools->GetBestSize().x, tools->GetSize().x);

  frame->Close(true);
  wxTheApp->ProcessIdle();
  frame = nullptr;
  wxConfigBase* config = wxConfigBase::Get();
  // What is stored is what the user saw.
  EXPECT_EQ(config->ReadLong("windowsizew", -1), visible.x);
  EXPECT_EQ(config->ReadLong("windowsizeh", -1), visible.y);
  EXPECT_EQ(config->HasEntry("windowposx"), Platform::PositionsHonoured());
}

struct StoredGeometry {
  long x, y, width, height;
  // Expected corner in thousandths of the display (-1: centred), and size.
  long perMilleX, perMilleY;
  wxSize size;
};

class AppGeometryTest : public AppStartTest,
                        public ::testing::WithParamInterface<StoredGeometry> {};

TEST_P(AppGeometryTest, StoredGeometryIsApplied) {
  const StoredGeometry& stored = GetParam();
  OpenWithSettings(stored.x, stored.y, stored.width, stored.height);
  EXPECT_EQ(frame->GetSize(), stored.size);
  const wxSize display = Display();
  if (stored.perMilleX < 0) {
    EXPECT_EQ(frame->GetPosition(), wxPoint((display.x - stored.size.x) / 2,
                                            (display.y - stored.size.y) / 2));
  } else {
    EXPECT_EQ(frame->GetPosition(),
              wxPoint(static_cast<int>(display.x * stored.perMilleX / 1000),
                      static_cast<int>(display.y * stored.perMilleY / 1000)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, AppGeometryTest,
    ::testing::Values(
        // Values above 900 are held at 900.
        StoredGeometry{950, 20, 800, 730, 900, 20, wxSize(800, 730)},
        StoredGeometry{500, 901, 800, 730, 500, 900, wxSize(800, 730)},
        StoredGeometry{0, 0, 1100, 900, 0, 0, wxSize(1100, 900)},
        // One negative position value centres the window.
        StoredGeometry{-1, 300, 800, 730, -1, -1, wxSize(800, 730)},
        StoredGeometry{300, -20, 800, 730, -1, -1, wxSize(800, 730)},
        // One negative size value keeps the default size.
        StoredGeometry{100, 100, -1, 730, 100, 100, wxSize(1024, 768)},
        // Zero is a stored size like any other; the window's minimum applies.
        StoredGeometry{100, 100, 0, 500, 100, 100, wxSize(780, 720)}));

TEST_F(AppStartTest, GeometryWrittenAtCloseIsReadBackAtTheNextStart) {
  OpenWithSettings(kUnset, kUnset, kUnset, kUnset);
  const wxSize display = Display();
  frame->Move(display.x / 4, display.y / 5);
  frame->SetSize(850, 740);
  frame->Close(true);
  wxTheApp->ProcessIdle();
  frame = LetterloomApp::CreateMainWindow();
  EXPECT_EQ(frame->GetSize(), wxSize(850, 740));
  EXPECT_EQ(frame->GetPosition(),
            wxPoint(display.x * (display.x / 4 * 1000 / display.x) / 1000,
                    display.y * (display.y / 5 * 1000 / display.y) / 1000));
}

TEST_F(AppStartTest, StartFromAnotherWorkingFolderStillFindsTheData) {
  test::TempDir elsewhere;
  wxSetWorkingDirectory(elsewhere.Path());
  const wxString folder = LetterloomApp::ChangeToProgramFolder();
  EXPECT_EQ(folder, Program() + wxFILE_SEP_PATH);
  EXPECT_EQ(wxGetCwd(), Program());
  EXPECT_TRUE(LogText().Contains("Working directory changed to: " + folder));

  wxSplashScreen* splash = LetterloomApp::ShowSplash();
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->GetTimeout(), 3000);
  EXPECT_TRUE(splash->GetSplashStyle() & wxSPLASH_CENTRE_ON_SCREEN);
  EXPECT_TRUE(splash->GetSplashStyle() & wxSPLASH_TIMEOUT);
  EXPECT_TRUE(splash->HasFlag(wxSTAY_ON_TOP));
  EXPECT_TRUE(splash->IsShown());
  splash->Destroy();

  // The window finds its images through the same relative path.
  frame = LetterloomApp::CreateMainWindow();
  EXPECT_FALSE(LogText().Contains("Unable to open the zip file system"));
}

// A click or a key on the splash closes it, and the yield that lets it paint
// also deletes it: what is handed on then is no splash, never a dead one.
TEST_F(AppStartTest, SplashClosedWhileItPaintsIsNotHandedOn) {
  // Run by that yield, as a click on the splash would be.
  wxTheApp->CallAfter([] {
    for (wxWindow* window : wxTopLevelWindows)
      if (auto* splash = wxDynamicCast(window, wxSplashScreen)) splash->Close(true);
  });
  EXPECT_EQ(LetterloomApp::ShowSplash(), nullptr);
  for (wxWindow* window : wxTopLevelWindows)
    EXPECT_EQ(wxDynamicCast(window, wxSplashScreen), nullptr);
}

// Started as the program starts, the main window draws its check boxes and
// radio buttons without the SVG library (the theme's ready-drawn marks).
TEST_F(AppStartTest, MainWindowShowsWithoutTheSvgLibrary) {
  Platform::UseReadyDrawnToggleMarks();
  Core();
  frame = LetterloomApp::CreateMainWindow();
  frame->Show();
  if (frame->GetContentScaleFactor() != 1) GTEST_SKIP() << "above scale 1 the theme's SVG marks are drawn";
  for (int settle = 0; settle < 25; ++settle) {
    wxTheApp->Yield(true);
    wxMilliSleep(20);
  }
  EXPECT_FALSE(test::LibraryLoaded("librsvg"));
}

TEST_F(AppStartTest, MissingSplashImageMeansNoSplash) {
  RemoveArchive();
  EXPECT_EQ(LetterloomApp::ShowSplash(), nullptr);
  EXPECT_TRUE(LogText().Contains("Unable to open the zip file system"));
}

// The thread of the first trace line written in `operation`; 0 when none
// was. Trace lines start "[thread:file:operation:line]".
unsigned long TracingThread(const wxString& log, const wxString& operation) {
  const int at = log.Find(":" + operation + ":");
  if (at == wxNOT_FOUND) return 0;
  const int open = log.Left(at).Find('[', true);
  unsigned long thread = 0;
  log.Mid(open + 1).BeforeFirst(':').ToULong(&thread);
  return thread;
}

class SplashWhileCoreStartsTest : public AppStartTest,
                                  public ::testing::WithParamInterface<bool> {};

// As the program starts: the core on a thread of its own while the splash
// shows and the window is made, the window waiting for it where it first
// needs it.
TEST_P(SplashWhileCoreStartsTest, CoreStartsOnAThreadOfItsOwnWhileTheSplashAndWindowAreMade) {
  const bool archive = GetParam();
  if (!archive) RemoveArchive();
  CLetterloomCore* core = Core(false);
  int waits = 0;
  {
    LetterloomApp::CoreStart start;
    wxSplashScreen* splash = LetterloomApp::ShowSplash();
    EXPECT_EQ(splash != nullptr, archive);
    if (splash) {
      EXPECT_TRUE(splash->IsShown());
      splash->Destroy();
    }
    frame = LetterloomApp::CreateMainWindow(nullptr, LetterloomMainFrame::EffectGroups::BuildNow,
                                            [&] {
                                              ++waits;
                                              start.Wait();
                                            });
    EXPECT_EQ(waits, 1);
  }
  EXPECT_TRUE(core->IsInitialized());
  EXPECT_FALSE(core->GetPreviewURL().empty());
  // The window shows what the core started with.
  auto* tags = wxDynamicCast(wxWindow::FindWindowById(LetterloomMainFrame::ID_TAG_LISTBOX, frame),
                             wxListBox);
  ASSERT_NE(tags, nullptr);
  EXPECT_GT(tags->GetCount(), 0u);
  wxArrayString coreTags;
  wxString selected;
  core->GetTagList(coreTags, selected);
  EXPECT_EQ(tags->GetStringSelection(), selected);

  const wxString log = LogText();
  // The splash picture is read (or found missing) in LoadPicture.
  const unsigned long splashThread = TracingThread(log, "LoadPicture");
  const unsigned long coreThread = TracingThread(log, "CLetterloomCore::Init");
  const unsigned long windowThread = TracingThread(log, "LetterloomMainFrame::CreateControls");
  ASSERT_NE(splashThread, 0u) << log;
  ASSERT_NE(coreThread, 0u) << log;
  EXPECT_NE(coreThread, splashThread);
  EXPECT_EQ(windowThread, splashThread);
}

// The window uses neither the core nor the settings before it has waited
// for the core: here the core starts only then, and the window still
// follows the settings the core loads and fills itself from the core.
TEST_F(AppStartTest, TheWindowReadsTheSettingsAndTheCoreOnlyAfterWaitingForTheCore) {
  CLetterloomCore* core = Core(false);
  const wxString settingsFolder =
      Platform::JoinPath(Platform::JoinPath(Documents(), "Brasswing Software"), "Letterloom");
  ASSERT_TRUE(wxFileName::Mkdir(settingsFolder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
  ASSERT_TRUE(test::WriteFileText(Platform::JoinPath(settingsFolder, "letterloom.cfg"),
                                  "previewshowscss=1\nfoldedeffectgroups=glow\n"));

  frame = LetterloomApp::CreateMainWindow(nullptr, LetterloomMainFrame::EffectGroups::BuildNow,
                                          [core] { core->Init(); });
  ASSERT_TRUE(core->IsInitialized());
  auto* css = wxDynamicCast(
      wxWindow::FindWindowById(LetterloomMainFrame::ID_PREVIEW_CSS_RADIO, frame), wxRadioButton);
  ASSERT_NE(css, nullptr);
  EXPECT_TRUE(css->GetValue());
  EXPECT_TRUE(core->GetPreviewShowsCss());
  EXPECT_FALSE(frame->IsFilterGroupOpen(LetterloomMainFrame::kGlowGroup));
  EXPECT_TRUE(frame->IsFilterGroupOpen(LetterloomMainFrame::kBevelGroup));
  auto* tags = wxDynamicCast(wxWindow::FindWindowById(LetterloomMainFrame::ID_TAG_LISTBOX, frame),
                             wxListBox);
  ASSERT_NE(tags, nullptr);
  EXPECT_GT(tags->GetCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Archive, SplashWhileCoreStartsTest, ::testing::Bool());

TEST_F(AppStartTest, ShutDownReleasesTheCoreWhileTheTraceStillRuns) {
  Core();
  // The live preview of the run lies in the temporary folder until the end.
  const wxString temp = root / "tmp";
  EXPECT_FALSE(test::ListTree(temp).empty());
  LetterloomApp::ShutDown();
  EXPECT_EQ(wxJoin(test::ListTree(temp), ' ', '\0'), "");
  EXPECT_FALSE(TraceSystem::GetInstance()->IsInitialized());
  const wxString log = LogText();
  const int released = log.Find("...resources freed!");
  ASSERT_NE(released, wxNOT_FOUND);
  EXPECT_NE(log.Find("Freeing singleton resources"), wxNOT_FOUND);
  // A second shut-down finds nothing left to do.
  LetterloomApp::ShutDown();
}

}  // namespace

namespace {

class TipAtStartTest : public AppStartTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TipAtStartTest, TipIsMadeAlwaysAndShownOverTheSplashOnlyWhenWanted) {
  const bool wanted = GetParam();
  Core();
  wxConfigBase::Get()->Write("showdailytips", wanted);
  frame = LetterloomApp::CreateMainWindow();
  frame->Show();
  wxWeakRef<wxSplashScreen> splash = LetterloomApp::ShowSplash();
  ASSERT_TRUE(splash);

  CDailytipDialog* tip = LetterloomApp::ShowTipOfTheDay(frame, splash);
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->GetParent(), frame);
  EXPECT_EQ(tip->GetTitle(), "Daily tip");
  EXPECT_EQ(tip->IsShown(), wanted);
  EXPECT_FALSE(tip->IsModal());
  wxTheApp->ProcessIdle();
  // Without the tip, the splash waits for its own time to run out.
  EXPECT_EQ(static_cast<bool>(splash), !wanted);
  if (splash) splash->Destroy();
}

INSTANTIATE_TEST_SUITE_P(ShowDailyTips, TipAtStartTest, ::testing::Bool());

}  // namespace
