// One style edit of the current tag, and the three generated texts of a
// 50-tag project.
#include <benchmark/benchmark.h>

#include "support/BenchEngine.h"
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <cstdlib>
#include <string>

#include "core/LetterloomCore.h"
#include "platform/KeyState.h"
#include "platform/Paths.h"
#include "trace/TraceSystem.h"

namespace {

// Assigned by main from the bench engine before any benchmark runs, so no benchmark may run before
// main sets it.
CLetterloomCore* g_core = nullptr;

// A style with every filter on, so the code generators write everything.
FontProperties BusyStyle(int index) {
  // The style varies with the index so that each of the 50 tags differs: index 9 gives "Font 2" (9
  // % 7), size 29, align 1 and bold off.
  FontProperties style;
  style.font = wxString::Format("Font %d", index % 7);
  style.foundry = "Type House";
  style.size = 20 + index;
  style.align = index % 4;
  style.bold = index % 2 == 0;
  style.blur.enabled = style.dropshadow.enabled = style.glow.enabled = style.bevel.enabled = true;
  return style;
}

void BM_StyleEdit(benchmark::State& state) {
  FontProperties style;
  float distance = 0.0f;
  // Each round reads the selected tag's style back and rewrites it with a drop-shadow distance
  // that grows by 0.5 (0.5, 1.0, 1.5 and so on), so no edit repeats the one before it.
  for (auto _ : state) {
    g_core->GetSelectedFontProperties(style);
    style.dropshadow.distance = (distance += 0.5f);
    g_core->SetCurrentFontProperties(style);
  }
}
BENCHMARK(BM_StyleEdit);

void BM_GenerateProjectTexts(benchmark::State& state) {
  // The range is 0 or 1, from Arg(0) and Arg(1), and it picks the embedded or the non-embedded
  // form of all three texts.
  const bool embedded = state.range(0) != 0;
  wxString snippet, css, page;
  size_t bytes = 0;
  for (auto _ : state) {
    g_core->GetHTMLSnippet(snippet, embedded);
    g_core->GetCSSCode(css, embedded);
    g_core->GetHTMLSampleCodeForBrowser(page, embedded);
    // wxString length counts characters, so the bytes reported are the characters of the snippet,
    // the CSS and the page summed over every round.
    bytes += snippet.length() + css.length() + page.length();
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.counters["page_chars"] = static_cast<double>(page.length());
}
BENCHMARK(BM_GenerateProjectTexts)->Arg(0)->Arg(1)->ArgName("embedded");

}  // namespace

int main(int argc, char** argv) {
  bench::BenchEngine engine;
  if (!engine.IsOk()) return 2;
  g_core = engine.Core();
  for (int i = 0; i < 50; ++i) {
    // After this loop the selected tag is t49, so that is the tag BM_StyleEdit edits.
    g_core->SetSelectedTag(wxString::Format("t%02d", i));
    g_core->SetCurrentFontProperties(BusyStyle(i));
  }
  g_core->SetUserText("Sample Text");
  return bench::RunBenchmarks(argc, argv);
}
