// Saving projects: the embedded preview save that every style edit makes
// (one tag whose font movie is 200 KB), the same file writes on their own (so
// the engine's own share can be read off), and a full store of a 100-tag
// project.
#include <benchmark/benchmark.h>
#include <wx/filename.h>

#include <string>

#include "platform/AtomicFile.h"
#include "core/LetterloomCore.h"
#include "platform/Paths.h"
#include "support/BenchEngine.h"

namespace {

CLetterloomCore* g_core = nullptr;
wxString g_scratch;

const char* const kSupportFiles[] = {"sifr-config.js", "sIFR-print.css", "sIFR-screen.css",
                                     "sifr.js"};
// Sizes of the sIFR 3 files, roughly.
const size_t kSupportSizes[] = {1200, 400, 600, 32000};
constexpr size_t kMovieBytes = 200 * 1024;
constexpr int kFonts = 10;
constexpr int kTags = 100;

void Put(const wxString& path, size_t bytes) {
  wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  const std::string data(bytes, 'x');
  AtomicFile::WriteBytes(path, data.data(), data.size(), false);
}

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

// A whole style edit: effect tracking, the style checks, the preview save.
void BM_StyleEditRewritingThePreview(benchmark::State& state) {
  SmallProject();
  FontProperties style;
  int step = 0;
  for (auto _ : state) {
    g_core->GetSelectedFontProperties(style);
    style.color = wxColour(static_cast<unsigned char>(++step), 0x20, 0x30);
    g_core->SetCurrentFontProperties(style);
  }
}
BENCHMARK(BM_StyleEditRewritingThePreview)->Unit(benchmark::kMicrosecond);

// The files a style edit's preview save writes, written on their own: the
// copies (unchanged, so only compared) and the CSS and page, whose colour
// changes every time as in the edit above.
void BM_PreviewFileWritesAlone(benchmark::State& state) {
  SmallProject();
  wxString cssTemplate, pageTemplate;
  g_core->GetCSSCode(cssTemplate, true);
  g_core->GetHTMLSampleCodeForBrowser(pageTemplate, true);
  int step = 0;
  const wxString target = g_scratch + "/alone files/";
  wxFileName::Mkdir(target + "letterloomdata/fonts", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  const wxString font = g_scratch + "/Fonts/Type_House/Big_Font_0.swf";
  for (auto _ : state) {
    for (const char* file : kSupportFiles)
      AtomicFile::Copy(Platform::JoinPath("sIFR", file), target + "letterloomdata/" + file);
    AtomicFile::Copy(font, target + "letterloomdata/fonts/Type_House___Big_Font_0.swf");
    state.PauseTiming();
    wxString css = cssTemplate, page = pageTemplate;
    const wxString colour = wxString::Format("#%02X2030", ++step % 256);
    css.Replace("#000000", colour, false);
    page.Replace("#000000", colour, false);
    state.ResumeTiming();
    AtomicFile::WriteText(target + "letterloomdata/all.css", css);
    AtomicFile::WriteText(target + "alone.html", page);
  }
}
BENCHMARK(BM_PreviewFileWritesAlone)->Unit(benchmark::kMicrosecond);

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
    Put(wxString::Format("%s/Fonts/Type_House/Big_Font_%d.swf", g_scratch, i), kMovieBytes);
    Put(wxString::Format("%s/Fonts/Type_House/Big_Font_%d.png", g_scratch, i), 6 * 1024);
  }
  for (size_t i = 0; i < 4; ++i) Put(g_scratch + "/sIFR/" + kSupportFiles[i], kSupportSizes[i]);
  g_core->BuildFontLists();
  return bench::RunBenchmarks(argc, argv);
}
