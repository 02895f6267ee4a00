// The main window's refresh (UpdateControls) over a library of 1,000 fonts in
// 50 foundries and 30 effects: with nothing changed, the common case after an
// edit; and the font library rebuilt with the list refilled. Needs a display
// (run under xvfb-run).
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>

#include "Interface/letterloommainframe.h"
#include "core/EffectFile.h"
#include "platform/Paths.h"
#include "style/FontProperties.h"
#include "support/BenchEngine.h"

namespace {

constexpr int kFonts = 1000;
constexpr int kFoundries = 50;
constexpr int kEffects = 30;

LetterloomMainFrame* g_frame = nullptr;
CLetterloomCore* g_core = nullptr;

void Touch(const wxString& path) {
  wxFFile file(path, "wb");
  file.Write("FWS", 3);
}

void MakeFonts(const wxString& folder, int count, const wxString& prefix) {
  wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  for (int i = 0; i < count; ++i) {
    const wxString foundry =
        Platform::JoinPath(folder, wxString::Format("Foundry_%02d", i % kFoundries));
    wxMkdir(foundry);
    Touch(Platform::JoinPath(foundry, wxString::Format("%s_%04d.swf", prefix, i)));
  }
}

void MakeEffects(const wxString& folder) {
  wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  for (int i = 0; i < kEffects; ++i) {
    FontProperties style;
    style.glow.enabled = true;
    style.glow.strength = 1 + i % 10;
    style.dropshadow.enabled = i % 2 == 0;
    EffectFile::Write(Platform::JoinPath(folder, wxString::Format("Effect %02d.xml", i)),
                     wxString::Format("Effect %02d", i), style);
  }
}

void BM_UpdateControlsUnchanged(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(g_frame->UpdateControls());
}
BENCHMARK(BM_UpdateControlsUnchanged)->Unit(benchmark::kMicrosecond);

// A font appears in or leaves the user font folder: the library is rebuilt
// and the window refreshed with its font list refilled, as when the program
// becomes active again after the user added a font.
void BM_FontListRebuiltAndRefreshed(benchmark::State& state) {
  const wxString path = Platform::JoinPath(
      Platform::JoinPath(g_core->GetUserFontFolder(), "Foundry_00"), "Extra_Font.swf");
  bool extra = false;
  for (auto _ : state) {
    state.PauseTiming();
    if (extra) wxRemoveFile(path); else Touch(path);
    extra = !extra;
    state.ResumeTiming();
    benchmark::DoNotOptimize(g_core->UpdateFontList(false));
  }
}
BENCHMARK(BM_FontListRebuiltAndRefreshed)->Unit(benchmark::kMillisecond);

class BenchApp : public wxApp {
 public:
  bool OnInit() override {
    wxInitAllImageHandlers();
    return true;
  }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv) {
  wxApp::SetInstance(new BenchApp());
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 2;
  int result = 2;
  {
    bench::BenchEngine engine;
    if (engine.IsOk()) {
      g_core = engine.Core();
      MakeFonts(g_core->GetUserFontFolder(), kFonts, "Font");
      MakeEffects(g_core->GetUserEffectFolder());
      g_core->BuildEffectList();
      g_core->UpdateFontList(false);
      g_frame = new LetterloomMainFrame("Letterloom", wxSize(1024, 768));
      g_frame->Show();
      wxTheApp->Yield(true);
      result = bench::RunBenchmarks(argc, argv);
      g_frame->Destroy();
      wxTheApp->ProcessPendingEvents();
    }
  }
  // The engine's own toolkit initializer may already have ended the app.
  if (wxTheApp) wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}
