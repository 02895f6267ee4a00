#include "Interface/letterloomapp.h"

#include <wx/config.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/splash.h>

#include "Interface/ToolkitDialogs.h"
#include "Interface/dailytipdialog.h"
#include "Interface/letterloommainframe.h"
#include "core/LetterloomCore.h"
#include "core/ProductInfo.h"
#include "platform/Paths.h"
#include "platform/SystemInfo.h"
#include "wxIncludes.h"

wxBEGIN_EVENT_TABLE(LetterloomApp, wxApp)
  EVT_ACTIVATE_APP(LetterloomApp::OnActivateApp)
wxEND_EVENT_TABLE()

bool LetterloomApp::OnInit() {
  // Installed before the trace system starts: its start may ask a question.
  Platform::SetDialogs(std::make_unique<ToolkitDialogs>());
  TraceSystem::GetInstance()->Init(Product::kAppName, wxString());
  TRACE_ENTRY();
  SetAppName(Product::kAppName);
  SetVendorName(Product::kVendorName);
  ChangeToProgramFolder();
  wxInitAllImageHandlers();

  wxSplashScreen* splash = ShowSplash();

  // Start-up goes on whatever the core's initialisation returns; its
  // operations then report that they are not initialised.
  CLetterloomCore::GetInstance()->Init();

  m_mainFrame = CreateMainWindow();
  m_mainFrame->Show(true);
  SetTopWindow(m_mainFrame);
  SetExitOnFrameDelete(true);

  ShowTipOfTheDay(m_mainFrame, splash);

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
  splash->Update();
  wxTheApp->Yield(true);
  TRACE_RETURN_CODE(1, wxString());
  return splash;
}

LetterloomMainFrame* LetterloomApp::CreateMainWindow() {
  TRACE_ENTRY();
  auto* frame = new LetterloomMainFrame(_("Letterloom"), wxSize(1024, 768));
  ApplyStoredGeometry(*frame);
  TRACE_RETURN_CODE(0, wxString());
  return frame;
}

void LetterloomApp::ApplyStoredGeometry(wxTopLevelWindow& window) {
  TRACE_ENTRY();
  // All four values are read first: resizing the window stores its geometry
  // again, which would overwrite the position before it is read.
  wxConfigBase* config = wxConfigBase::Get();
  const long width = config->ReadLong("windowsizew", -1);
  const long height = config->ReadLong("windowsizeh", -1);
  long x = config->ReadLong("windowposx", -1);
  long y = config->ReadLong("windowposy", -1);

  if (width < 0 || height < 0) window.SetSize(1024, 768);
  else window.SetSize(static_cast<int>(width), static_cast<int>(height));

  if (x < 0 || y < 0) {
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
  if (event.GetActive() && CLetterloomCore::GetInstance()->IsInitialized())
    CLetterloomCore::GetInstance()->UpdateFontList(true);
  event.Skip();
}
