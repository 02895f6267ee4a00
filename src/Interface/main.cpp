#include "Interface/letterloomapp.h"

// ---- Command-line build ------------------------------------------------------
// "letterloom --build PROJECT.xml" builds a project's web folder without any
// window (and without a display); every other start is the desktop program.
#include "Interface/CommandLineBuild.h"

#ifdef __WXMSW__
wxIMPLEMENT_APP(LetterloomApp);
#else
wxIMPLEMENT_APP_NO_MAIN(LetterloomApp);

int main(int argc, char** argv) {
  if (IsCommandLineBuild(argc, argv)) return CommandLineBuildMain(argc, argv);
  return wxEntry(argc, argv);
}
#endif
