/*
 * Sets up, once per process, a temporary run folder and a core initialised against it, for the
 * fuzz targets to share. Root makes the folder on its first call, after starting the toolkit and
 * silencing logs, and registers the folder's recursive removal at exit. Core calls Root, fills a
 * program folder with placeholder fonts and sIFR files, and points the platform paths, TMPDIR and
 * the working directory there before initialising the core. Both keep their result in
 * function-local statics, so later calls reuse it.
 */
#include "FuzzSupport.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/ffile.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/LetterloomCore.h"
#include "platform/Paths.h"

namespace fuzz {

namespace {

// Runs from atexit, so everything the targets wrote under the root goes with it.
void RemoveRoot() { wxFileName::Rmdir(Root(), wxPATH_RMDIR_RECURSIVE); }

void Put(const wxString& path, const std::string& text) {
  // Fail aborts, so the core is never started with a setup file missing.
  if (!WriteFile(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))
    Fail("cannot write " + path);
}

}  // namespace

const wxString& Root() {
  static const wxString root = [] {
    // Static so the toolkit stays initialised for the whole process; a local would shut it down
    // when the lambda returns.
    static wxInitializer toolkit;
    wxLog::EnableLogging(false);
    std::string pattern = std::string(wxFileName::GetTempDir().utf8_str()) + "/letterloom-fuzz-XXXXXX";
    // mkdtemp rewrites the trailing XXXXXX in place, which is why it gets the string's writable
    // buffer; afterwards the pattern holds the created folder's name.
    if (!mkdtemp(&pattern[0])) Fail("cannot make a temporary folder");
    // Registered only once the folder exists, so the removal always targets a folder that was
    // made.
    std::atexit(RemoveRoot);
    return wxString::FromUTF8(pattern);
  }();
  return root;
}

CLetterloomCore* Core() {
  static CLetterloomCore* const core = [] {
    const wxString program = Root() + "/Program", documents = Root() + "/Documents";
    wxFileName::Mkdir(documents, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    // The core copies font movies and never reads them: any bytes will do.
    Put(program + "/Fonts/Old_Style[regular][bold].swf", "FWS old style");
    Put(program + "/Fonts/Type_House/Caps.swf", "FWS caps");
    Put(program + "/Fonts/Type_House/Caps.png", "PNG caps");
    for (const char* file : {"sifr.js", "sifr-config.js", "sIFR-screen.css", "sIFR-print.css"})
      Put(program + "/sIFR/" + file, std::string("/* ") + file + " */");
    wxMkdir(program + "/Effects");
    // Temporary files found through TMPDIR then land inside the run folder and are removed with
    // it.
    wxSetEnv("TMPDIR", Root());
    Platform::SetDocumentsDirOverride(documents);
    Platform::SetProgramDirOverride(program);
    wxSetWorkingDirectory(program);
    // The overrides and working directory are set first so that Init sees the run's folders.
    CLetterloomCore* instance = CLetterloomCore::GetInstance();
    instance->SetEmbeddedPreviewWanted(false);
    if (instance->Init() != 0) Fail("the core does not start");
    return instance;
  }();
  return core;
}

bool WriteFile(const wxString& path, const std::uint8_t* data, std::size_t size) {
  const wxString folder = wxFileName(path).GetPath();
  if (!wxDirExists(folder)) wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  wxFFile file(path, "wb");
  // Short-circuits: nothing is written when the open failed, and a failing Close also makes the
  // result false.
  return file.IsOpened() && file.Write(data, size) == size && file.Close();
}

void Fail(const wxString& what) {
  // Aborts rather than exiting, so libFuzzer reports a crash and keeps the input.
  std::fprintf(stderr, "fuzz finding: %s\n", static_cast<const char*>(what.utf8_str()));
  std::abort();
}

}  // namespace fuzz
