#pragma once
// Helpers shared by the tests: temporary folders, scripted dialogs, a
// launcher that records instead of launching, and reading what was traced.
#include <wx/arrstr.h>
#include <wx/string.h>

#include <deque>
#include <map>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/KeyState.h"
#include "platform/Launcher.h"
#include "platform/ModalDialogs.h"

namespace test {

// A fresh folder below the temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const wxString& Path() const { return m_path; }
  // Path of a name inside the folder.
  wxString operator/(const wxString& name) const;

 private:
  wxString m_path;
};

wxString ReadFileText(const wxString& path);
bool WriteFileText(const wxString& path, const wxString& text);
// A file's bytes as they are ("<missing>" when it cannot be opened).
std::string ReadBytes(const wxString& path);
// Writes bytes into a file, making its folders; fails the test when it cannot.
void PutBytes(const wxString& path, const std::string& bytes);
// Every file below a folder, relative to it, sorted ("a/b.txt").
wxArrayString ListTree(const wxString& folder);

// One recorded call of the modal-dialog seam.
struct DialogCall {
  wxString kind;  // "message", "file", "folder", "text", "colour", "modal"
  wxString message;
  wxString caption;
  long style = 0;
  wxWindow* parent = nullptr;
  wxString defaultValue;  // a text prompt's default answer, a folder chooser's start
};

// Answers every dialog from scripted queues (or the default answer when a
// queue is empty) and records each call.
class ScriptedDialogs : public Platform::ModalDialogs {
 public:
  std::deque<int> messageAnswers;  // wxYES, wxNO, wxOK, wxCANCEL
  std::deque<wxArrayString> fileAnswers;  // empty array = Cancel
  std::deque<wxString> folderAnswers;     // empty = Cancel
  std::deque<wxString> textAnswers;       // empty = Cancel
  std::deque<wxColour> colourAnswers;     // invalid colour = Cancel
  std::deque<std::function<int(wxDialog&)>> modalAnswers;
  std::vector<DialogCall> calls;

  int MessageBox(const wxString& message, const wxString& caption, long style,
                 wxWindow* parent) override;
  int FileDialog(wxWindow* parent, const Platform::FileDialogRequest& request,
                 wxArrayString& paths) override;
  int FolderDialog(wxWindow* parent, const wxString& message, const wxString& defaultPath,
                   long style, wxString& path) override;
  int TextPrompt(wxWindow* parent, const wxString& message, const wxString& caption,
                 const wxString& defaultValue, wxString& answer) override;
  int ColourDialog(wxWindow* parent, const wxColour& initial, wxColour& chosen) override;
  int ShowModal(wxDialog& dialog) override;
};

// Installs a ScriptedDialogs for the lifetime of the object.
class ScopedDialogs {
 public:
  ScopedDialogs();
  ~ScopedDialogs();
  ScriptedDialogs& operator*() { return *m_dialogs; }
  ScriptedDialogs* operator->() { return m_dialogs; }

 private:
  ScriptedDialogs* m_dialogs;
};

// Records what would be launched.
class RecordingLauncher : public Platform::Launcher {
 public:
  std::vector<wxString> programs, addresses, documents;
  bool StartProgram(const wxString& commandLine) override;
  bool OpenAddress(const wxString& url) override;
  bool OpenDocument(const wxString& path) override;
  wxString GetOpenCommand(const wxString& extension, const wxString& path) override;
  // What GetOpenCommand answers, by extension; none by default.
  std::map<wxString, wxString> openCommands;
  // Whether OpenAddress reports a started browser.
  bool browserStarts = true;
};

class ScopedLauncher {
 public:
  ScopedLauncher();
  ~ScopedLauncher();
  RecordingLauncher* operator->() { return m_launcher; }
  RecordingLauncher& operator*() { return *m_launcher; }

 private:
  RecordingLauncher* m_launcher;
};

// Starts the trace system with a log file in `folder` (as a start with Shift
// held would), answering the verbose question with `verbose`. Stops it again
// on destruction. Text() reads what reached the log so far.
class TraceCapture {
 public:
  explicit TraceCapture(const wxString& folder, bool verbose = true);
  ~TraceCapture();
  wxString Text() const;
  const wxString& LogPath() const { return m_logPath; }

 private:
  wxString m_logPath;
};

// Counts the lines of `text` that contain `needle`.
int CountLinesContaining(const wxString& text, const wxString& needle);

// Whether a shared library whose file name contains `name` is mapped into
// this process (read from /proc/self/maps; false where there is none).
bool LibraryLoaded(const std::string& name);

}  // namespace test
