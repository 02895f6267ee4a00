#include "Interface/letterloomapp.h"

// ---- Command-line build ------------------------------------------------------
// "letterloom --build PROJECT.xml" builds a project's web folder without any
// window (and without a display); every other start is the desktop program.
#include "Interface/CommandLineBuild.h"
#include "Interface/StartOptions.h"
#include "trace/ToolkitAssertions.h"

#include <cstdio>

#ifdef __WXMSW__
wxIMPLEMENT_APP(LetterloomApp);
#else
wxIMPLEMENT_APP_NO_MAIN(LetterloomApp);

int main(int argc, char** argv) {
  if (IsCommandLineBuild(argc, argv)) return CommandLineBuildMain(argc, argv);

  StartOptions options;
  wxString error;
  if (!ParseStartOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "letterloom: %s\n%s", static_cast<const char*>(error.utf8_str()),
                 static_cast<const char*>(StartOptionsHelp().utf8_str()));
    return 2;
  }
  if (options.help) {
    std::fputs(StartOptionsHelp().utf8_str(), stdout);
    return 0;
  }
#ifdef NDEBUG
  // The toolkit's own main() would switch its assertions off in a release
  // build; this one keeps them, in the trace, where a user never sees them.
  RouteToolkitAssertionsToTrace();
#endif
  LetterloomApp::SetStartOptions(options);
  return wxEntry(argc, argv);
}
#endif
