/*
 * Sets up the shared benchmark environment and tears it down. The constructor starts the toolkit,
 * makes a fresh scratch folder that serves as the documents, program, working and temporary
 * folder, and then starts the trace system and the engine. The destructor undoes this and deletes
 * the folder. PutFile fills that folder with filler files, and RunBenchmarks passes the command
 * line to Google Benchmark.
 */
#include "support/BenchEngine.h"

#include <benchmark/benchmark.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <cstdlib>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/KeyState.h"
#include "platform/Paths.h"
#include "trace/TraceSystem.h"

namespace bench {

BenchEngine::BenchEngine() {
  if (!m_toolkit.IsOk()) return;
  std::string pattern = std::string(Platform::GetTempDir().utf8_str()) + "/llbenchXXXXXX";
  // mkdtemp replaces the XXXXXX in place and creates the folder. If it fails, m_core stays null,
  // so IsOk reports false.
  if (!mkdtemp(pattern.data())) return;
  m_scratch = wxString::FromUTF8(pattern);
  Platform::SetDocumentsDirOverride(m_scratch);
  Platform::SetProgramDirOverride(m_scratch);
  wxSetWorkingDirectory(m_scratch);
  // The preview folders that Init and the style edits write go with the rest.
  wxMkdir(m_scratch + "/tmp");
  wxSetEnv("TMPDIR", m_scratch + "/tmp");
  wxUnsetEnv("XDG_RUNTIME_DIR");
  // Every key reads as not held.
  Platform::SetKeyStateReader([](Platform::InputKey) { return false; });
  TraceSystem::GetInstance()->Init("Letterloom", wxString());
  m_core = CLetterloomCore::GetInstance();
  m_core->Init();
}

BenchEngine::~BenchEngine() {
  // An empty scratch means the constructor stopped early and nothing was set up to undo.
  if (m_scratch.empty()) return;
  CLetterloomCore::DestroyInstance();
  TraceSystem::GetInstance()->Uninit();
  TraceSystem::DestroyInstance();
  wxFileName::Rmdir(m_scratch, wxPATH_RMDIR_RECURSIVE);
}

void PutFile(const wxString& path, std::size_t bytes) {
  wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  const std::string data(bytes, 'x');
  AtomicFile::WriteBytes(path, data.data(), data.size(), false);
}

void BenchEngine::PutSupportFiles() const {
  const struct {
    const char* name;
    std::size_t bytes;
  } files[] = {{"sifr-config.js", 1200}, {"sIFR-print.css", 400}, {"sIFR-screen.css", 600},
               {"sifr.js", 32000}};
  for (const auto& file : files) PutFile(m_scratch + "/sIFR/" + file.name, file.bytes);
}

int RunBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
