#pragma once
// Starting other programs and opening addresses or documents, behind one seam
// so that tests can record what would be launched instead of launching it.
#include <wx/string.h>

#include <memory>

namespace Platform {

class Launcher {
 public:
  virtual ~Launcher() = default;
  // Starts a command line without waiting for it. True when it started.
  virtual bool StartProgram(const wxString& commandLine) = 0;
  // Opens an address in the default web browser.
  virtual bool OpenAddress(const wxString& url) = 0;
  // Opens a document or folder with the program the desktop associates with it.
  virtual bool OpenDocument(const wxString& path) = 0;
  // The command line that the desktop's file-type association gives for a
  // file of this extension ("pdf", "html"), or empty when none is known.
  virtual wxString GetOpenCommand(const wxString& extension, const wxString& path) = 0;
};

// The launcher in use: the system one unless a test installed its own.
Launcher& GetLauncher();
// Installs a replacement; nullptr restores the system launcher.
void SetLauncher(std::unique_ptr<Launcher> launcher);

}  // namespace Platform
