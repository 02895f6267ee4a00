/*
 * Test fixtures around the Platform layer: temporary folders, file helpers, and scoped
 * replacements for dialogs and the launcher that record each call and answer from queues the test
 * fills. ScopedDialogs and ScopedLauncher hand a fresh recorder to Platform and clear it on
 * destruction, keeping a raw pointer to the object Platform owns, so that pointer is usable only
 * while the scope lives. TraceCapture uses ScopedDialogs: during TraceSystem's Init it reports
 * Shift as held and queues a yes or no answer, with the log going into the given folder.
 */
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/tokenzr.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "platform/Paths.h"
#include "trace/TraceSystem.h"

namespace test {

// mkdtemp fills in the XXXXXX in place and creates the folder; on failure m_path stays empty and
// the destructor does nothing.
TempDir::TempDir() {
  wxString pattern = Platform::JoinPath(Platform::GetTempDir(), "lltest-XXXXXX");
  std::string buffer(pattern.utf8_str());
  char* made = ::mkdtemp(buffer.data());
  m_path = made ? wxString::FromUTF8(made) : wxString();
}

TempDir::~TempDir() {
  if (m_path.empty()) return;
  // Folders a test made read-only must be writable again to be removed.
  std::string command = "chmod -R u+rwx '" + std::string(m_path.utf8_str()) + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) {
  }
  wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE);
}

wxString TempDir::operator/(const wxString& name) const { return Platform::JoinPath(m_path, name); }

// A missing file and an empty one both give an empty string.
wxString ReadFileText(const wxString& path) {
  wxFFile file(path, "rb");
  if (!file.IsOpened()) return wxString();
  wxString text;
  file.ReadAll(&text, wxConvUTF8);
  return text;
}

bool WriteFileText(const wxString& path, const wxString& text) {
  wxFFile file(path, "wb");
  return file.IsOpened() && file.Write(text, wxConvUTF8);
}

namespace {
// Entries are relative to root and joined with '/', hidden ones included; folders are walked into
// rather than listed, so empty folders leave no entry, and folders that cannot be opened are
// skipped.
void CollectTree(const wxString& root, const wxString& relative, wxArrayString& out) {
  const wxString folder = relative.empty() ? root : Platform::JoinPath(root, relative);
  wxDir dir(folder);
  if (!dir.IsOpened()) return;
  wxString name;
  for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
       more; more = dir.GetNext(&name)) {
    const wxString child = relative.empty() ? name : relative + "/" + name;
    if (wxDirExists(Platform::JoinPath(root, child))) CollectTree(root, child, out);
    else out.Add(child);
  }
}
}  // namespace

// A missing file reads as the text <missing>, so comparing with expected bytes fails visibly
// instead of matching empty content.
std::string ReadBytes(const wxString& path) {
  wxFFile file(path, "rb");
  if (!file.IsOpened()) return std::string("<missing>");
  std::string bytes(static_cast<size_t>(file.Length()), '\0');
  if (!bytes.empty()) file.Read(&bytes[0], bytes.size());
  return bytes;
}

// Parent folders are created first; ASSERT_TRUE returns from this function, so a caller goes on
// unless it checks for fatal failures.
void PutBytes(const wxString& path, const std::string& bytes) {
  wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  wxFFile file(path, "wb");
  ASSERT_TRUE(file.IsOpened()) << path;
  ASSERT_TRUE(file.Write(bytes.data(), bytes.size()) == bytes.size()) << path;
}

wxArrayString ListTree(const wxString& folder) {
  wxArrayString out;
  CollectTree(folder, wxString(), out);
  // Sorted so that listings compare regardless of directory order.
  out.Sort();
  return out;
}

int ScriptedDialogs::MessageBox(const wxString& message, const wxString& caption, long style,
                                wxWindow* parent) {
  calls.push_back({"message", message, caption, style, parent});
  // Queued answers are used in order; with none left, Cancel if offered, else No for a yes/no box,
  // else OK.
  if (!messageAnswers.empty()) {
    const int answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
  }
  if (style & wxYES_NO) return (style & wxCANCEL) ? wxCANCEL : wxNO;
  return (style & wxCANCEL) ? wxCANCEL : wxOK;
}

int ScriptedDialogs::FileDialog(wxWindow* parent, const Platform::FileDialogRequest& request,
                                wxArrayString& paths) {
  calls.push_back({"file", request.message, request.wildcard, request.style, parent,
                   request.defaultDir});
  paths.clear();
  if (fileAnswers.empty()) return wxID_CANCEL;
  paths = fileAnswers.front();
  fileAnswers.pop_front();
  // An empty queued list also counts as Cancel.
  return paths.empty() ? wxID_CANCEL : wxID_OK;
}

int ScriptedDialogs::FolderDialog(wxWindow* parent, const wxString& message,
                                  const wxString& defaultPath, long style, wxString& path) {
  calls.push_back({"folder", message, wxString(), style, parent, defaultPath});
  path.clear();
  if (folderAnswers.empty()) return wxID_CANCEL;
  path = folderAnswers.front();
  folderAnswers.pop_front();
  return path.empty() ? wxID_CANCEL : wxID_OK;
}

int ScriptedDialogs::TextPrompt(wxWindow* parent, const wxString& message,
                                const wxString& caption, const wxString& defaultValue,
                                wxString& answer) {
  calls.push_back({"text", message, caption, 0, parent, defaultValue});
  answer.clear();
  if (textAnswers.empty()) return wxID_CANCEL;
  answer = textAnswers.front();
  textAnswers.pop_front();
  return answer.empty() ? wxID_CANCEL : wxID_OK;
}

int ScriptedDialogs::ColourDialog(wxWindow* parent, const wxColour&, wxColour& chosen) {
  calls.push_back({"colour", wxString(), wxString(), 0, parent});
  if (colourAnswers.empty()) return wxID_CANCEL;
  const wxColour answer = colourAnswers.front();
  colourAnswers.pop_front();
  // An invalid queued colour cancels and leaves chosen untouched.
  if (!answer.IsOk()) return wxID_CANCEL;
  chosen = answer;
  return wxID_OK;
}

int ScriptedDialogs::ShowModal(wxDialog& dialog) {
  calls.push_back({"modal", wxString(), wxString(), 0});
  if (modalAnswers.empty()) return wxID_CANCEL;
  auto answer = modalAnswers.front();
  modalAnswers.pop_front();
  // Each answer is a function run on the dialog, so it can fill controls before giving the result.
  return answer(dialog);
}

ScopedDialogs::ScopedDialogs() {
  auto dialogs = std::make_unique<ScriptedDialogs>();
  m_dialogs = dialogs.get();
  Platform::SetDialogs(std::move(dialogs));
}
ScopedDialogs::~ScopedDialogs() { Platform::SetDialogs(nullptr); }

bool RecordingLauncher::StartProgram(const wxString& commandLine) {
  programs.push_back(commandLine);
  return true;
}
bool RecordingLauncher::OpenAddress(const wxString& url) {
  addresses.push_back(url);
  return browserStarts;
}
bool RecordingLauncher::OpenDocument(const wxString& path) {
  documents.push_back(path);
  return true;
}
wxString RecordingLauncher::GetOpenCommand(const wxString& extension, const wxString& path) {
  auto found = openCommands.find(extension);
  return found == openCommands.end() ? wxString() : found->second + " " + path;
}

ScopedLauncher::ScopedLauncher() {
  auto launcher = std::make_unique<RecordingLauncher>();
  m_launcher = launcher.get();
  Platform::SetLauncher(std::move(launcher));
}
ScopedLauncher::~ScopedLauncher() { Platform::SetLauncher(nullptr); }

TraceCapture::TraceCapture(const wxString& folder, bool verbose)
    : m_logPath(Platform::JoinPath(folder, "trace log.txt")) {
  Platform::SetKeyStateReader(
      [](Platform::InputKey key) { return key == Platform::InputKey::Shift; });
  {
    // The scope ends right after Init, removing the scripted dialogs before the key reader is
    // reset.
    ScopedDialogs dialogs;
    dialogs->messageAnswers.push_back(verbose ? wxYES : wxNO);
    TraceSystem::GetInstance()->Init("Letterloom", m_logPath);
  }
  Platform::SetKeyStateReader(nullptr);
}

TraceCapture::~TraceCapture() {
  // Checked first so that a test may uninitialise the trace itself.
  if (TraceSystem::GetInstance()->IsInitialized()) TraceSystem::GetInstance()->Uninit();
}

wxString TraceCapture::Text() const { return ReadFileText(m_logPath); }

// Counts lines, not occurrences: a line holding the needle twice counts once.
int CountLinesContaining(const wxString& text, const wxString& needle) {
  int count = 0;
  wxStringTokenizer lines(text, "\n");
  while (lines.HasMoreTokens())
    if (lines.GetNextToken().Contains(needle)) ++count;
  return count;
}

// Any line of the process memory map containing name as a substring counts, so a partial name
// matches every library path that contains it.
bool LibraryLoaded(const std::string& name) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find(name) != std::string::npos) return true;
  return false;
}

}  // namespace test
