// The effect library with many installed effects: a full rebuild from the
// folders, and a style edit of the current tag, which walks the library to
// track the selected effect.
#include <benchmark/benchmark.h>

#include "support/BenchEngine.h"
#include <wx/filename.h>
#include <wx/init.h>

#include <cstdlib>
#include <string>

#include "core/EffectFile.h"
#include "core/LetterloomCore.h"
#include "platform/KeyState.h"
#include "platform/Paths.h"
#include "trace/TraceSystem.h"

namespace {

CLetterloomCore* g_core = nullptr;
wxString g_userEffects;

// Writes `count` distinct effects into the user effect folder.
void InstallEffects(int count) {
  wxFileName::Rmdir(g_userEffects, wxPATH_RMDIR_RECURSIVE);
  wxFileName::Mkdir(g_userEffects, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  for (int i = 0; i < count; ++i) {
    FontProperties style;
    style.glow.enabled = true;
    style.glow.blurx = static_cast<float>(i % 128);
    style.dropshadow.enabled = i % 2 == 0;
    style.dropshadow.angle = i;
    const wxString name = wxString::Format("Effect %04d", i);
    EffectFile::Write(g_userEffects + EffectFile::FileNameFor(name), name, style);
  }
}

void BM_BuildEffectList(benchmark::State& state) {
  InstallEffects(static_cast<int>(state.range(0)));
  for (auto _ : state) g_core->BuildEffectList();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildEffectList)->Arg(10)->Arg(200)->ArgName("effects")->Unit(benchmark::kMillisecond);

// The worst case for tracking: filters that match no installed effect.
void BM_StyleEditWithEffects(benchmark::State& state) {
  InstallEffects(static_cast<int>(state.range(0)));
  g_core->BuildEffectList();
  FontProperties style;
  g_core->GetSelectedFontProperties(style);
  style.bevel.enabled = true;
  int angle = 0;
  for (auto _ : state) {
    style.bevel.angle = ++angle % 360;
    g_core->SetCurrentFontProperties(style);
  }
}
BENCHMARK(BM_StyleEditWithEffects)->Arg(10)->Arg(200)->ArgName("effects");

}  // namespace

int main(int argc, char** argv) {
  bench::BenchEngine engine;
  if (!engine.IsOk()) return 2;
  g_core = engine.Core();
  g_userEffects = g_core->GetUserEffectFolder();
  g_core->SetSelectedTag("h1");
  return bench::RunBenchmarks(argc, argv);
}
