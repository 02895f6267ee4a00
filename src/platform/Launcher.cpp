/*
 * The system launcher hands each request to wxWidgets. GetLauncher creates it lazily when no
 * launcher is held, and SetLauncher replaces the one held pointer, so installing nullptr brings
 * the system launcher back at the next call.
 */
#include "platform/Launcher.h"

#include <wx/mimetype.h>
#include <wx/utils.h>

namespace {

class SystemLauncher : public Platform::Launcher {
 public:
  bool StartProgram(const wxString& commandLine) override {
    // In asynchronous mode wxExecute returns the new process's id, or zero when the command could
    // not be started.
    return wxExecute(commandLine, wxEXEC_ASYNC) != 0;
  }
  bool OpenAddress(const wxString& url) override { return wxLaunchDefaultBrowser(url); }
  bool OpenDocument(const wxString& path) override { return wxLaunchDefaultApplication(path); }
  wxString GetOpenCommand(const wxString& extension, const wxString& path) override {
    std::unique_ptr<wxFileType> type(
        wxTheMimeTypesManager->GetFileTypeFromExtension(extension));
    // An extension with no known file type and a type with no open command both give the empty
    // string.
    if (!type) return wxString();
    wxString command;
    if (!type->GetOpenCommand(&command, wxFileType::MessageParameters(path, wxString())))
      return wxString();
    return command;
  }
};

std::unique_ptr<Platform::Launcher>& Current() {
  static std::unique_ptr<Platform::Launcher> launcher;
  return launcher;
}

}  // namespace

namespace Platform {

Launcher& GetLauncher() {
  if (!Current()) Current() = std::make_unique<SystemLauncher>();
  return *Current();
}

void SetLauncher(std::unique_ptr<Launcher> launcher) { Current() = std::move(launcher); }

}  // namespace Platform
