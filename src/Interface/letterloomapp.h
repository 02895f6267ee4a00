#pragma once
// The application object: brings the program up in a fixed order (trace,
// names, working folder, image support, then the core on a thread of its
// own while the splash shows and the main window's controls are made, main
// window at its stored geometry, tip of the day), keeps the font library in
// step when the user comes back to the program, and takes everything down in
// reverse order.
#include <wx/app.h>

#include <functional>
#include <thread>

#include "Interface/StartOptions.h"
#include "Interface/letterloommainframe.h"

class CDailytipDialog;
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
  // image cannot be loaded or the splash was closed (a click, a key) while it
  // was painting.
  static wxSplashScreen* ShowSplash();
  // What main() read from the command line; OnInit acts on it.
  static void SetStartOptions(const StartOptions& options);

  // The core's initialisation on a thread of its own, started when this is
  // made. Whatever needs the core or the settings calls Wait first.
  class CoreStart {
   public:
    CoreStart();
    ~CoreStart() { Wait(); }
    CoreStart(const CoreStart&) = delete;
    CoreStart& operator=(const CoreStart&) = delete;
    // Returns once the core's initialisation has returned, whatever it
    // returned: the core's operations then report that it is not
    // initialised. Called on the thread that made this.
    void Wait();

   private:
    std::thread m_thread;
  };

  // Creates the main window and gives it its stored size and position; the
  // start lets it make its effect groups once it shows. `awaitCore` is
  // called before the window first uses the core or the settings (see
  // LetterloomMainFrame).
  static LetterloomMainFrame* CreateMainWindow(
      wxSize* visibleSize = nullptr,
      LetterloomMainFrame::EffectGroups effectGroups = LetterloomMainFrame::EffectGroups::BuildNow,
      const std::function<void()>& awaitCore = {});
  // The first start's size: 1024 x 768, wider when the toolbar needs it.
  static wxSize FirstStartSize(wxTopLevelWindow& window);
  // Stored size (default: the first start's size) and position (per mille
  // of the display, at most 900; centred by default) from the settings.
  // Where the display server places windows itself, the position is left
  // to it. Returns the size given, which is the size the user is to see.
  static wxSize ApplyStoredGeometry(wxTopLevelWindow& window);
  // Once the window is shown: where the toolkit counts shadows into a
  // window's size, sizes it again so that the user sees `size`.
  static void KeepSizeVisible(wxTopLevelWindow& window, const wxSize& size);
  // The tip of the day over the main window: always made, shown when the
  // "showdailytips" setting is on, and then the splash (if any) goes at once.
  static CDailytipDialog* ShowTipOfTheDay(wxWindow* mainWindow, wxSplashScreen* splash);
  // Releases and destroys the core, then stops the trace system.
  static void ShutDown();

 private:
  void OnActivateApp(wxActivateEvent& event);

  LetterloomMainFrame* m_mainFrame = nullptr;
  static StartOptions ms_startOptions;
  bool m_coreStarted = false;

  wxDECLARE_EVENT_TABLE();
};

wxDECLARE_APP(LetterloomApp);
