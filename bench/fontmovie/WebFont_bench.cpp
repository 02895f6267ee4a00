// Turning a font movie back into web fonts: each style record of the shipped
// DejaVu Sans movie converted to TrueType, and to TrueType and WOFF2. In the
// same run, the references: reading the movie's bytes (what a copy of the
// movie costs), and the WOFF2 encoding of the TrueType font the movie was
// made from, as any web-font tool does it. Compare each conversion with its
// reference as a ratio.
#include <benchmark/benchmark.h>
#include <wx/dir.h>
#include <wx/ffile.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fontmovie/MovieFonts.h"
#include "fontmovie/WebFont.h"
#include "support/BenchEngine.h"

namespace {

const char* const kOriginal = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

wxString g_movie;
std::vector<FontMovie::MovieFont> g_records;

std::vector<std::uint8_t> ReadAll(const wxString& path) {
  std::vector<std::uint8_t> bytes;
  wxFFile file(path, "rb");
  if (!file.IsOpened()) return bytes;
  bytes.resize(static_cast<std::size_t>(file.Length()));
  if (file.Read(bytes.data(), bytes.size()) != bytes.size()) bytes.clear();
  return bytes;
}

void Convert(benchmark::State& state, bool woff2) {
  const std::size_t index = static_cast<std::size_t>(state.range(0));
  if (index >= g_records.size()) {
    state.SkipWithError("the movie has fewer styles");
    return;
  }
  const FontMovie::MovieFont& record = g_records[index];
  state.SetLabel(std::string(FontMovie::WebFontStyleName(record.bold, record.italic).utf8_str()));
  FontMovie::WebFont font;
  for (auto _ : state) {
    wxArrayString warnings;
    wxString error;
    if (!FontMovie::ConvertMovieFont(record, font, warnings, error, woff2)) {
      state.SkipWithError(static_cast<const char*>(error.utf8_str()));
      return;
    }
  }
  state.counters["glyphs"] = static_cast<double>(record.glyphs.size());
  state.counters["ttf_bytes"] = static_cast<double>(font.trueType.size());
  state.counters["woff2_bytes"] = static_cast<double>(font.woff2.size());
}

void BM_StyleToTrueType(benchmark::State& state) { Convert(state, false); }
BENCHMARK(BM_StyleToTrueType)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_StyleToTrueTypeAndWoff2(benchmark::State& state) { Convert(state, true); }
BENCHMARK(BM_StyleToTrueTypeAndWoff2)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The whole movie read from disk and every record decoded, as a store's
// first conversion of it does.
void BM_ReadMovieRecords(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<FontMovie::MovieFont> records;
    wxString error;
    if (!FontMovie::ReadMovieFontsFile(g_movie, records, error)) {
      state.SkipWithError(static_cast<const char*>(error.utf8_str()));
      return;
    }
  }
}
BENCHMARK(BM_ReadMovieRecords)->Unit(benchmark::kMillisecond);

// Reference: the movie's bytes read, as a copy of it reads them.
void BM_Reference_ReadMovieBytes(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) bytes = ReadAll(g_movie).size();
  state.counters["movie_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Reference_ReadMovieBytes)->Unit(benchmark::kMillisecond);

// Reference: WOFF2 of the original regular TrueType font.
void BM_Reference_Woff2OfOriginalFont(benchmark::State& state) {
  FontMovie::WebFont original;
  original.trueType = ReadAll(kOriginal);
  if (original.trueType.empty()) {
    state.SkipWithError("fonts-dejavu-core is not installed");
    return;
  }
  for (auto _ : state) {
    wxString error;
    if (!FontMovie::EncodeWoff2(original, error)) {
      state.SkipWithError(static_cast<const char*>(error.utf8_str()));
      return;
    }
  }
  state.counters["ttf_bytes"] = static_cast<double>(original.trueType.size());
  state.counters["woff2_bytes"] = static_cast<double>(original.woff2.size());
}
BENCHMARK(BM_Reference_Woff2OfOriginalFont)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bench::BenchEngine engine;
  if (!engine.IsOk()) return 2;
  wxArrayString movies;
  wxDir::GetAllFiles(LETTERLOOM_STAGE_DIR "/Fonts/DejaVu", &movies, "DejaVu_Sans[*.swf");
  if (movies.size() != 1) {
    std::fprintf(stderr, "the shipped library is built into " LETTERLOOM_STAGE_DIR "\n");
    return 2;
  }
  g_movie = movies[0];
  wxString error;
  if (!FontMovie::ReadMovieFontsFile(g_movie, g_records, error)) {
    std::fprintf(stderr, "%s\n", static_cast<const char*>(error.utf8_str()));
    return 2;
  }
  return bench::RunBenchmarks(argc, argv);
}
