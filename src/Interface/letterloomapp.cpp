#include "Interface/letterloomapp.h"

#include <wx/config.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/frame.h>
#include <wx/splash.h>
#include <wx/toolbar.h>
#include <wx/weakref.h>

#include <thread>

#include "Interface/ToolkitDialogs.h"
#include "Interface/dailytipdialog.h"
#include "Interface/letterloommainframe.h"
#include "core/LetterloomCore.h"
#include "core/ProductInfo.h"
#include "platform/DisplayServer.h"
#include "platform/FreeMemory.h"
#include "platform/Paths.h"
#include "platform/SystemInfo.h"
#include "platform/ToggleMarks.h"
#include "wxIncludes.h"

wxBEGIN_EVENT_TABLE(LetterloomApp, wxApp)
  EVT_ACTIVATE_APP(LetterloomApp::OnActivateApp)
wxEND_EVENT_TABLE()

StartOptions LetterloomApp::ms_startOptions;

void LetterloomApp::SetStartOptions(const StartOptions& options) { ms_startOptions = options; }

bool LetterloomApp::OnInit() {
  // Installed before the trace system starts: its start may ask a question.
  Platform::SetDialogs(std::make_unique<ToolkitDialogs>());
  TraceSystem::GetInstance()->SetLogRequest(ms_startOptions.log);
  TraceSystem::GetInstance()->Init(Product::kAppName, wxString());
  TRACE_ENTRY();
  SetAppName(Product::kAppName);
  SetVendorName(Product::kVendorName);
  ChangeToProgramFolder();
  wxInitAllImageHandlers();
  Platform::UseReadyDrawnToggleMarks();

  // The core starts while the splash shows and the window's controls are
  // made; the window waits for it where it first needs the core.
  CoreStart coreStart;
  // A click, a key or its time running out closes the splash and deletes it
  // at the next idle time, which a yield while the window is built can be.
  wxWeakRef<wxSplashScreen> splash = ShowSplash();

  wxSize visibleSize;
  m_mainFrame = CreateMainWindow(&visibleSize, LetterloomMainFrame::EffectGroups::BuildAfterShow,
                                 [&coreStart] { coreStart.Wait(); });
  coreStart.Wait();
  m_coreStarted = true;
  m_mainFrame->Show(true);
  KeepSizeVisible(*m_mainFrame, visibleSize);
  SetTopWindow(m_mainFrame);
  SetExitOnFrameDelete(true);

  ShowTipOfTheDay(m_mainFrame, splash);
  // What the core's start thread allocated and freed stays in an arena of
  // its own, which nothing else would give back; done once the window is up.
  CallAfter([] { Platform::ReleaseFreeMemory(); });

  // A project named on the command line (a file manager's "open with")
  // opens once the window is up, with the messages of File > Open.
  if (!ms_startOptions.projectPath.empty()) {
    const wxString project = ms_startOptions.projectPath;
    LetterloomMainFrame* frame = m_mainFrame;
    CallAfter([frame, project] { frame->OpenProjectFile(project); });
  }

  TRACE_RETURN_CODE(1, wxString());
  return true;
}

int LetterloomApp::OnExit() {
  TRACE_ENTRY();
  TRACE_RETURN_CODE(0, wxString());
  ShutDown();
  return wxApp::OnExit();
}

wxString LetterloomApp::ChangeToProgramFolder() {
  TRACE_ENTRY();
  wxString folder = Platform::GetProgramDir();
  if (!folder.EndsWith(Platform::PathSeparator())) folder += Platform::PathSeparator();
  if (!wxSetWorkingDirectory(folder))
    TRACE_MSG(TS_ERROR, "Unable to change the working directory to: " + folder);
  else
    TRACE_MSG(TS_MESSAGE, "Working directory changed to: " + folder);
  TRACE_RETURN_CODE(0, wxString());
  return folder;
}

CDailytipDialog* LetterloomApp::ShowTipOfTheDay(wxWindow* mainWindow, wxSplashScreen* splash) {
  TRACE_ENTRY();
  auto* tip = new CDailytipDialog(mainWindow, _("Daily tip"), wxSize(600, 300));
  if (CDailytipDialog::GetShowDailyTips()) {
    tip->Show(true);
    // The splash stays on top and would cover the tip.
    if (splash) splash->Destroy();
  }
  TRACE_RETURN_CODE(0, wxString());
  return tip;
}

wxSplashScreen* LetterloomApp::ShowSplash() {
  TRACE_ENTRY();
  wxBitmap image;
  if (GetBitmapFromZip("LetterloomSplash.png", GetDataArchivePath(), image) != 0) {
    TRACE_RETURN_CODE(0, wxString());
    return nullptr;
  }
  auto* splash = new wxSplashScreen(image, wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT, 3000,
                                    nullptr, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxBORDER_NONE | wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP);
  // Let it paint before the core and the main window keep the program busy.
  // A click or a key during the yield closes it, and the yield deletes it.
  wxWeakRef<wxSplashScreen> shown(splash);
  splash->Update();
  wxTheApp->Yield(true);
  TRACE_RETURN_CODE(shown ? 1 : 0, wxString());
  return shown.get();
}

LetterloomApp::CoreStart::CoreStart() {
  // Made here, so that the other thread only initialises it.
  CLetterloomCore* core = CLetterloomCore::GetInstance();
  m_thread = std::thread([core] { core->Init(); });
}

void LetterloomApp::CoreStart::Wait() {
  if (m_thread.joinable()) m_thread.join();
}

LetterloomMainFrame* LetterloomApp::CreateMainWindow(wxSize* visibleSize,
                                                     LetterloomMainFrame::EffectGroups effectGroups,
                                                     const std::function<void()>& awaitCore) {
  TRACE_ENTRY();
  auto* frame =
      new LetterloomMainFrame(_("Letterloom"), wxSize(1024, 768), effectGroups, awaitCore);
  const wxSize size = ApplyStoredGeometry(*frame);
  if (visibleSize) *visibleSize = size;
  TRACE_RETURN_CODE(0, wxString());
  return frame;
}

wxSize LetterloomApp::FirstStartSize(wxTopLevelWindow& window) {
  wxSize size(1024, 768);
  // Wider where the toolbar's tools need more, so that none of them starts
  // out in the toolbar's overflow menu.
  if (auto* frame = wxDynamicCast(&window, wxFrame)) {
    if (wxToolBar* tools = frame->GetToolBar()) {
      const int frameWidth = window.GetSize().x - window.GetClientSize().x;
      size.x = wxMax(size.x, tools->GetBestSize().x + frameWidth);
    }
  }
  return size;
}

wxSize LetterloomApp::ApplyStoredGeometry(wxTopLevelWindow& window) {
  TRACE_ENTRY();
  // All four values are read first: resizing the window stores its geometry
  // again, which would overwrite the position before it is read.
  wxConfigBase* config = wxConfigBase::Get();
  const long width = config->ReadLong("windowsizew", -1);
  const long height = config->ReadLong("windowsizeh", -1);
  long x = config->ReadLong("windowposx", -1);
  long y = config->ReadLong("windowposy", -1);

  const wxSize size = width < 0 || height < 0
                         ? FirstStartSize(window)
                         : wxSize(static_cast<int>(width), static_cast<int>(height));
  window.SetSize(size);

  if (!Platform::PositionsHonoured()) {
    // The compositor places the window; a stored position means nothing there.
  } else if (x < 0 || y < 0) {
    window.Centre(wxBOTH);
  } else {
    // Thousandths of the display; the corner stays in its upper left 9/10.
    x = wxMin(x, 900L);
    y = wxMin(y, 900L);
    int displayWidth = 0, displayHeight = 0, depth = 0;
    Platform::GetDisplayInfo(displayWidth, displayHeight, depth);
    window.Move(static_cast<int>(displayWidth * x / 1000),
                static_cast<int>(displayHeight * y / 1000));
  }
  TRACE_RETURN_CODE(0, wxString());
  return window.GetSize();
}

void LetterloomApp::KeepSizeVisible(wxTopLevelWindow& window, const wxSize& size) {
  TRACE_ENTRY();
  const wxSize visible = Platform::VisibleFrameSize(window);
  if (visible != size) {
    TRACE_MSG(TS_MESSAGE, wxString::Format("Window shows as %dx%d; sized to show as %dx%d",
                                           visible.x, visible.y, size.x, size.y));
    Platform::SetVisibleFrameSize(window, size);
  }
  TRACE_RETURN_VOID();
}

void LetterloomApp::ShutDown() {
  // The core goes first, so that its release is still traced.
  CLetterloomCore::DestroyInstance();
  TraceSystem::DestroyInstance();
}

void LetterloomApp::OnActivateApp(wxActivateEvent& event) {
  // Coming back to the program: fonts copied into the user font folder
  // meanwhile show up without a command. A rebuild refreshes the window
  // through the core's controls-update callback.
  // The splash lets events through while the core still starts on its
  // own thread: the core is not touched before it is done.
  if (m_coreStarted && event.GetActive() && CLetterloomCore::GetInstance()->IsInitialized())
    CLetterloomCore::GetInstance()->UpdateFontList(true);
  event.Skip();
}
