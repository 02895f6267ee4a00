// Scanning the font folders and rendering the font list for libraries of
// 100, 1,000 and 10,000 fonts in 50 foundries, and the change check that runs
// each time the program becomes active.
#include <benchmark/benchmark.h>

#include "support/BenchEngine.h"
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <cstdlib>
#include <string>

#include "core/LetterloomCore.h"
#include "platform/KeyState.h"
#include "platform/Paths.h"
#include "trace/TraceSystem.h"

namespace {

CLetterloomCore* g_core = nullptr;
constexpr int kFoundries = 50;

void Touch(const wxString& path) {
  wxFFile file(path, "wb");
  file.Write("FWS", 3);
}

// Fills the user font folder afresh: `fonts` movies spread over 50 foundries
// (every other one with its preview image, every other foundry with a logo);
// with `loose`, one font in ten lies directly in the folder instead.
void MakeLibrary(int fonts, bool loose) {
  const wxString folder = g_core->GetUserFontFolder();
  wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
  wxMkdir(folder);
  for (int f = 0; f < kFoundries; ++f) {
    const wxString foundry = Platform::JoinPath(folder, wxString::Format("Foundry_%02d", f));
    wxMkdir(foundry);
    if (f % 2 == 0) Touch(Platform::JoinPath(foundry, "foundry.png"));
  }
  for (int i = 0; i < fonts; ++i) {
    const wxString place =
        loose && i % 10 == 0
            ? folder
            : Platform::JoinPath(folder, wxString::Format("Foundry_%02d", i % kFoundries));
    const wxString base = Platform::JoinPath(place, wxString::Format("Face_%05d[regular]", i));
    Touch(base + ".swf");
    if (i % 2 == 0) Touch(base + ".png");
  }
}

void BM_BuildAndListFonts(benchmark::State& state) {
  const int fonts = static_cast<int>(state.range(0));
  MakeLibrary(fonts, state.range(1) != 0);
  wxArrayString rows;
  wxString selected;
  for (auto _ : state) {
    g_core->BuildFontLists();
    g_core->GetInstalledFontList(rows, selected);
    benchmark::DoNotOptimize(rows.size());
  }
  state.counters["rows"] = static_cast<double>(rows.size());
  // Seconds per font: flat across the sizes when the cost grows linearly.
  state.counters["per_font"] = benchmark::Counter(
      static_cast<double>(fonts),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildAndListFonts)
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}})
    ->ArgNames({"fonts", "loose"})
    ->Unit(benchmark::kMillisecond);

void BM_ChangeCheckWithoutChange(benchmark::State& state) {
  const int fonts = static_cast<int>(state.range(0));
  MakeLibrary(fonts, false);
  g_core->BuildFontLists();
  for (auto _ : state) g_core->UpdateFontList(true);
  state.SetComplexityN(fonts);
}
BENCHMARK(BM_ChangeCheckWithoutChange)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->ArgName("fonts")
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
  bench::BenchEngine engine;
  if (!engine.IsOk()) return 2;
  g_core = engine.Core();
  g_core->SetSelectedTag("h1");
  return bench::RunBenchmarks(argc, argv);
}
