// The undo history: the memory 1,000 steps of style edits hold, against
// 1,000 copies of the whole project (what a history of snapshots would
// keep), and the time of one undo with the preview rewrite it makes, against
// one style edit, which rewrites the same preview.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <vector>

#include "core/UndoHistory.h"
#include "support/BenchEngine.h"

namespace {

CLetterloomCore* g_core = nullptr;
constexpr int kSteps = 1000;

// A project of the six heading tags with every filter on.
ProjectState SixTags() {
  ProjectState state;
  for (int level = 1; level <= 6; ++level) {
    FontProperties style;
    style.font = wxString::Format("Display Serif %d[regular][bold]", level);
    style.foundry = "Type House Foundry";
    style.size = 60 - 6 * level;
    style.blur.enabled = style.dropshadow.enabled = style.glow.enabled = style.bevel.enabled = true;
    state.tags[wxString::Format("h%d", level)] = style;
  }
  state.selectedTag = "h1";
  state.selectedEffect = "User defined";
  state.sampleText = "Grand Opening of the Summer Season";
  return state;
}

// The next edit of the user: one field of one tag.
void Edit(ProjectState& state, int step) {
  FontProperties& style = state.tags[wxString::Format("h%d", step % 6 + 1)];
  switch (step % 4) {
    case 0: style.size = 10 + step % 200; break;
    case 1: style.dropshadow.distance = static_cast<float>(step % 100); break;
    case 2: style.color = wxColour(step % 256, 0, 0); break;
    default: style.letterspacing = static_cast<float>(step % 20); break;
  }
}

size_t HeapInUse() { return mallinfo2().uordblks; }

void BM_MemoryOfAThousandSteps(benchmark::State& state) {
  size_t history = 0, snapshots = 0;
  for (auto _ : state) {
    ProjectState project = SixTags();
    size_t before = HeapInUse();
    auto undo = std::make_unique<UndoHistory>(kSteps);
    for (int step = 0; step < kSteps; ++step) {
      const ProjectState previous = project;
      Edit(project, step);
      undo->Record(UndoHistory::Kind::Style, previous, project);
    }
    history = HeapInUse() - before;
    benchmark::DoNotOptimize(undo.get());
    undo.reset();

    // The reference: the whole project kept after every step.
    project = SixTags();
    before = HeapInUse();
    std::vector<ProjectState> copies;
    copies.reserve(kSteps);
    for (int step = 0; step < kSteps; ++step) {
      Edit(project, step);
      copies.push_back(project);
    }
    snapshots = HeapInUse() - before;
    benchmark::DoNotOptimize(copies.data());
  }
  state.counters["history_bytes"] = static_cast<double>(history);
  state.counters["snapshot_bytes"] = static_cast<double>(snapshots);
  state.counters["ratio"] = static_cast<double>(history) / static_cast<double>(snapshots);
}
BENCHMARK(BM_MemoryOfAThousandSteps)->Iterations(3)->Unit(benchmark::kMillisecond);

// The reference: one style edit, which rewrites the embedded preview.
void BM_StyleEditWithPreview(benchmark::State& state) {
  FontProperties style;
  int step = 0;
  for (auto _ : state) {
    g_core->GetSelectedFontProperties(style);
    style.size = 20 + (++step % 100);
    g_core->SetCurrentFontProperties(style);
  }
}
BENCHMARK(BM_StyleEditWithPreview)->Unit(benchmark::kMicrosecond);

// One undo: the history's step put back, the preview rewritten, the window
// told. The edits it takes back are made outside the timing.
void BM_UndoWithPreview(benchmark::State& state) {
  FontProperties style;
  int step = 0;
  for (auto _ : state) {
    state.PauseTiming();
    g_core->GetSelectedFontProperties(style);
    style.size = 20 + (++step % 100);
    g_core->SetCurrentFontProperties(style);
    state.ResumeTiming();
    g_core->Undo();
  }
}
BENCHMARK(BM_UndoWithPreview)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  bench::BenchEngine engine;
  if (!engine.IsOk()) return 2;
  g_core = engine.Core();
  for (int level = 1; level <= 6; ++level) {
    g_core->SetSelectedTag(wxString::Format("h%d", level));
    FontProperties style;
    g_core->GetSelectedFontProperties(style);
    style.blur.enabled = style.dropshadow.enabled = style.glow.enabled = style.bevel.enabled = true;
    g_core->SetCurrentFontProperties(style);
  }
  g_core->SetSelectedTag("h1");
  return bench::RunBenchmarks(argc, argv);
}
