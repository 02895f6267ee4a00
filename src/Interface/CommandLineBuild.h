#pragma once
// "letterloom --build PROJECT.xml": opens a project file and stores its web
// folder beside it, without any window and without a display, for scripts
// and site builds. It goes through the engine's own open and store.
#include <wx/string.h>

#include <iosfwd>

// True when the command line asks for a build (first argument "--build").
bool IsCommandLineBuild(int argc, char** argv);

// The whole console run, called from main() before any window exists:
// starts the toolkit's base library only, builds, and returns the exit
// status (0 built, 1 failed, 2 wrong arguments).
int CommandLineBuildMain(int argc, char** argv);

// Opens the project file (a relative path is taken from the current folder)
// and stores it in place, replacing an earlier build of its files folder.
// Prints every file written to `out` and every problem to `err`. Returns 0,
// or 1 when the project cannot be opened or written, or when tags had to be
// dropped because their fonts are missing. Creates, uses and destroys the
// engine; the working folder is the program's folder meanwhile.
int RunCommandLineBuild(const wxString& projectPath, std::ostream& out, std::ostream& err);
int RunCommandLineBuild(const wxString& projectPath);
