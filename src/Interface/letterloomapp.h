#pragma once
// The application object: starts the trace system and the engine, opens the
// main window, and shuts everything down in reverse order.
#include <wx/app.h>

class LetterloomApp : public wxApp {
 public:
  bool OnInit() override;
  int OnExit() override;
};

wxDECLARE_APP(LetterloomApp);
