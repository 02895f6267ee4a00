/*
 * Reads the desktop program's command line into StartOptions one argument at a time: help and log
 * flags, at most one project path, and toolkit options, which are skipped along with their values.
 * The first unknown option or a second path stops the parse with an error text. A kept path is
 * made absolute against the current folder.
 */
#include "Interface/StartOptions.h"

#include <wx/filename.h>

namespace {

// Options that GTK reads and removes itself when the toolkit starts.
bool IsToolkitOption(const wxString& arg) {
  // Matched by prefix, so --display=:1 and any --gtk- or --gdk- option are caught as well.
  for (const char* prefix : {"--display", "--screen", "--name", "--class", "--sync",
                             "--gtk-", "--gdk-", "--g-fatal-warnings"})
    if (arg.StartsWith(prefix)) return true;
  return false;
}

// "--display :1": the toolkit option's value is the next argument.
bool TakesSeparateValue(const wxString& arg) {
  // An option written with = carries its own value. Without =, these options take the next
  // argument, so --display :1 skips both arguments.
  return !arg.Contains("=") && (arg == "--display" || arg == "--screen" || arg == "--name" ||
                                arg == "--class" || arg == "--gtk-module" ||
                                arg == "--gdk-debug" || arg == "--gdk-no-debug" ||
                                arg == "--gtk-debug" || arg == "--gtk-no-debug");
}

}  // namespace

bool ParseStartOptions(int argc, char** argv, StartOptions& options, wxString& error) {
  // Reset first, so nothing from an earlier parse remains in options.
  options = StartOptions();
  for (int i = 1; i < argc; ++i) {
    const wxString arg(argv[i], *wxConvFileName);
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--log") {
      options.log = LogRequest::Plain;
    } else if (arg == "--log=verbose") {
      options.log = LogRequest::Verbose;
    } else if (arg.StartsWith("--log=")) {
      error = "unknown log kind: " + arg.Mid(6) + " (--log or --log=verbose)";
      return false;
    } else if (IsToolkitOption(arg)) {
      // When the option is the last argument, ++i simply ends the loop.
      if (TakesSeparateValue(arg)) ++i;
    } else if (arg == "--" && i + 1 < argc && options.projectPath.empty()) {
      options.projectPath = wxString(argv[++i], *wxConvFileName);
    } else if (arg.StartsWith("-")) {
      error = "unknown option: " + arg;
      return false;
    } else if (!options.projectPath.empty()) {
      error = "only one project can be opened: " + arg;
      return false;
    } else {
      options.projectPath = arg;
    }
  }
  if (!options.projectPath.empty()) {
    wxFileName file(options.projectPath);
    file.MakeAbsolute();
    options.projectPath = file.GetFullPath();
  }
  return true;
}

wxString StartOptionsHelp() {
  return "usage: letterloom [--log | --log=verbose] [PROJECT.xml]\n"
         "       letterloom --build PROJECT.xml\n"
         "\n"
         "  PROJECT.xml     open this project once the window is up\n"
         "  --log           write a log file of this run (its place is printed)\n"
         "  --log=verbose   write a verbose log file of this run\n"
         "  --build PROJECT.xml\n"
         "                  write the project's web folder beside it, without a window\n"
         "  -h, --help      show this help\n"
         "\n"
         "Holding Shift while the program starts also asks for a log file, where the\n"
         "display server lets the program see the key.\n";
}
