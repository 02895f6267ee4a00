#pragma once
// The application object: brings the program up in a fixed order (trace,
// names, working folder, image support, splash, core, main window at its
// stored geometry, tip of the day), keeps the font library in step when the
// user comes back to the program, and takes everything down in reverse order.
#include <wx/app.h>

class CDailytipDialog;
class LetterloomMainFrame;
class wxWindow;
class wxSplashScreen;
class wxTopLevelWindow;

class LetterloomApp : public wxApp {
 public:
  bool OnInit() override;
  int OnExit() override;

  // The start-up and shut-down steps. They are static so that each can run on
  // its own, without a second application object.

  // Makes the program's folder the working folder, so that every relative
  // path (data archive, fonts, effects) resolves against it. Returns it.
  static wxString ChangeToProgramFolder();
  // The splash window with the archive's splash image, or nullptr when the
  // image cannot be loaded.
  static wxSplashScreen* ShowSplash();
  // Creates the main window and gives it its stored size and position.
  static LetterloomMainFrame* CreateMainWindow();
  // Stored size (default 1024 x 768) and position (per mille of the display,
  // at most 900; centred by default) from the settings.
  static void ApplyStoredGeometry(wxTopLevelWindow& window);
  // The tip of the day over the main window: always made, shown when the
  // "showdailytips" setting is on, and then the splash (if any) goes at once.
  static CDailytipDialog* ShowTipOfTheDay(wxWindow* mainWindow, wxSplashScreen* splash);
  // Releases and destroys the core, then stops the trace system.
  static void ShutDown();

 private:
  void OnActivateApp(wxActivateEvent& event);

  LetterloomMainFrame* m_mainFrame = nullptr;

  wxDECLARE_EVENT_TABLE();
};

wxDECLARE_APP(LetterloomApp);
