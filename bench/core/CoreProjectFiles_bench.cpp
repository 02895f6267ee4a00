// Saving projects: the embedded preview save that every style edit makes
// (one tag whose font movie is 200 KB), the texts it writes made without any
// file, and a full store of a 100-tag project. A whole style edit against a
// plain writer of its files is StyleEdit_bench.
#include <benchmark/benchmark.h>
#include <wx/filename.h>

#include <string>

#include "core/LetterloomCore.h"
#include "platform/Paths.h"
#include "support/BenchEngine.h"

namespace {

CLetterloomCore* g_core = nullptr;
wxString g_scratch;

constexpr size_t kMovieBytes = 200 * 1024;
constexpr int kFonts = 10;
constexpr int kTags = 100;

wxString FontName(int index) { return wxString::Format("Big Font %d", index); }

// A new project whose h1 uses the first 200 KB font, with the embedded
// preview written once so that edits rewrite it.
void SmallProject() {
  g_core->NewProject();
  FontProperties style;
  g_core->GetSelectedFontProperties(style);
  style.foundry = "Type House";
  style.font = FontName(0);
  g_core->SetCurrentFontProperties(style);
  g_core->SaveProject(wxString(), true, true);
}

// 100 tags spread over the ten fonts, every filter on.
void BigProject() {
  g_core->NewProject();
  for (int i = 0; i < kTags; ++i) {
    g_core->SetSelectedTag(wxString::Format("t%03d", i));
    FontProperties style;
    style.foundry = "Type House";
    style.font = FontName(i % kFonts);
    style.size = 20 + i;
    style.blur.enabled = style.dropshadow.enabled = style.glow.enabled = style.bevel.enabled = true;
    g_core->SetCurrentFontProperties(style);
  }
}

void BM_EmbeddedPreviewSave(benchmark::State& state) {
  SmallProject();
  for (auto _ : state) g_core->SaveProject(wxString(), true, true);
}
BENCHMARK(BM_EmbeddedPreviewSave)->Unit(benchmark::kMicrosecond);

// The embedded page and CSS without any file: the engine's own work.
void BM_PreviewTextsAlone(benchmark::State& state) {
  SmallProject();
  wxString css, page;
  for (auto _ : state) {
    g_core->GetCSSCode(css, true);
    g_core->GetHTMLSampleCodeForBrowser(page, true);
  }
}
BENCHMARK(BM_PreviewTextsAlone)->Unit(benchmark::kMicrosecond);

void BM_Store100Tags(benchmark::State& state) {
  BigProject();
  const wxString path = g_scratch + "/Sites/Shop.xml";
  for (auto _ : state) g_core->SaveProject(path, true, false);
  state.counters["files"] = static_cast<double>(g_core->GetLastSaveFiles().size());
}
BENCHMARK(BM_Store100Tags)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bench::BenchEngine engine;
  if (!engine.IsOk()) return 2;
  g_core = engine.Core();
  g_scratch = engine.Scratch();
  // The scratch folder is the program's folder: its fonts and sIFR files.
  for (int i = 0; i < kFonts; ++i) {
    bench::PutFile(wxString::Format("%s/Fonts/Type_House/Big_Font_%d.swf", g_scratch, i), kMovieBytes);
    bench::PutFile(wxString::Format("%s/Fonts/Type_House/Big_Font_%d.png", g_scratch, i), 6 * 1024);
  }
  engine.PutSupportFiles();
  g_core->BuildFontLists();
  return bench::RunBenchmarks(argc, argv);
}
