// Making font movies: one style of a typical TrueType font and of a CFF
// font, a four-style family, and the whole shipped library from its plan.
// The fonts are the Debian packages that scripts/install-deps.sh installs.
#include <benchmark/benchmark.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "fontmovie/FontLibraryPlan.h"
#include "fontmovie/FontMovie.h"
#include "platform/Paths.h"
#include "support/BenchEngine.h"

namespace {

// Set by main from the bench engine's scratch folder; the movies and the library are written below
// it.
wxString g_scratch;

// The caller's request is copied so that its output folder can be pointed at scratch/movies
// without changing the caller's request.
void MakeMovie(benchmark::State& state, const FontMovie::Request& base) {
  FontMovie::Request request = base;
  request.folder = Platform::JoinPath(g_scratch, "movies");
  std::size_t bytes = 0;
  for (auto _ : state) {
    FontMovie::Result result;
    wxString error;
    // A failed make skips the benchmark with the engine's error text and ends it, so a missing
    // font reports its error instead of a time.
    if (!FontMovie::Make(request, result, error)) {
      state.SkipWithError(static_cast<const char*>(error.utf8_str()));
      return;
    }
    // Only the size from the last round is kept, because every round makes the same movie again.
    bytes = static_cast<std::size_t>(wxFileName::GetSize(result.moviePath).GetValue());
  }
  state.counters["movie_bytes"] = static_cast<double>(bytes);
}

void BM_OneStyleMovie(benchmark::State& state, const char* font) {
  FontMovie::Request request;
  // Only the regular slot is filled, so this measures a single style of one font.
  request.files[FontMovie::kRegular] = font;
  MakeMovie(state, request);
}
BENCHMARK_CAPTURE(BM_OneStyleMovie, OpenSans_TrueType,
                  "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OneStyleMovie, NimbusSans_CFF,
                  "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf")
    ->Unit(benchmark::kMillisecond);

void BM_FourStyleMovie(benchmark::State& state) {
  // The four DejaVu Sans files fill the four style slots, so one movie holds the whole family.
  FontMovie::Request request;
  request.files[FontMovie::kRegular] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  request.files[FontMovie::kItalic] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf";
  request.files[FontMovie::kBold] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  request.files[FontMovie::kBoldItalic] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf";
  MakeMovie(state, request);
}
BENCHMARK(BM_FourStyleMovie)->Unit(benchmark::kMillisecond);

void BM_ShippedLibrary(benchmark::State& state) {
  std::vector<FontMovie::LibraryEntry> entries;
  wxString error;
  // The plan is read once, outside the timed loop, so only the building of the library is
  // measured.
  if (!FontMovie::ReadLibraryPlan(LETTERLOOM_FONT_PLAN, entries, error)) {
    state.SkipWithError(static_cast<const char*>(error.utf8_str()));
    return;
  }
  const wxString folder = Platform::JoinPath(g_scratch, "library");
  std::size_t files = 0;
  for (auto _ : state) {
    wxArrayString written, warnings;
    // Every round builds all of the plan's entries into scratch/library; the warnings are
    // collected but not reported.
    if (!FontMovie::BuildLibrary(entries, folder, written, warnings, error)) {
      state.SkipWithError(static_cast<const char*>(error.utf8_str()));
      return;
    }
    files = written.size();
  }
  // Movies counts the plan's entries and files counts what the last round wrote.
  state.counters["movies"] = static_cast<double>(entries.size());
  state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(BM_ShippedLibrary)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bench::BenchEngine engine;
  if (!engine.IsOk()) return 2;
  g_scratch = engine.Scratch();
  return bench::RunBenchmarks(argc, argv);
}
