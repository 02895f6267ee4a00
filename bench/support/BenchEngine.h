#pragma once
// Set-up shared by the engine benchmarks: the toolkit, a scratch folder as
// documents, program, working and temporary folder, the trace system without
// a log file (as in a normal start) and an initialised engine. All undone on
// destruction.
#include <wx/init.h>
#include <wx/string.h>

#include <cstddef>

#include "core/LetterloomCore.h"

namespace bench {

class BenchEngine {
 public:
  BenchEngine();
  ~BenchEngine();
  BenchEngine(const BenchEngine&) = delete;
  BenchEngine& operator=(const BenchEngine&) = delete;

  bool IsOk() const { return m_core != nullptr; }
  CLetterloomCore* Core() const { return m_core; }
  const wxString& Scratch() const { return m_scratch; }
  // The four sIFR support files in the program folder, at the sizes of the
  // sIFR 3 files.
  void PutSupportFiles() const;

 private:
  wxInitializer m_toolkit;
  wxString m_scratch;
  CLetterloomCore* m_core = nullptr;
};

// A file of `bytes` filler bytes, its folders made as needed.
void PutFile(const wxString& path, std::size_t bytes);

// Runs the registered Google Benchmark cases with the command line's options.
int RunBenchmarks(int argc, char** argv);

}  // namespace bench
