// Storing a project with both deliveries (the sIFR kit's files and the web
// fonts with webfonts.css and the CSS page) against the store of the kit's
// files alone, in the same run. The project has four tags in the four styles
// of the shipped DejaVu Sans movie.
//
// The kit-only reference writes what a store wrote before web fonts: the
// support files, the movie, its script copy and its preview picture, all.css,
// the sample page and the project file, through the same folder writer and
// with the same bytes. BM_StoreBothDeliveries/warm stores again with the web fonts already
// made this run; /first changes the movie's time before each store, so the
// fonts are made again (TrueType and WOFF2), as in the first store of a run.
#include <benchmark/benchmark.h>
#include <wx/dir.h>
#include <wx/datetime.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include <cstdio>

#include "core/LetterloomCore.h"
#include "core/SifrCode.h"
#include "platform/AtomicFile.h"
#include "platform/FolderWriter.h"
#include "support/BenchEngine.h"

namespace {

CLetterloomCore* g_core = nullptr;
wxString g_scratch, g_movie;

const char* const kSupportFiles[] = {"sifr-config.js", "sIFR-print.css", "sIFR-screen.css",
                                     "sifr.js"};

void DejaVuProject() {
  g_core->NewProject();
  const struct {
    const char* tag;
    bool bold, italic;
  } tags[] = {{"h1", false, false}, {"h2", true, false}, {"h3", false, true}, {"h4", true, true}};
  for (const auto& entry : tags) {
    g_core->SetSelectedTag(entry.tag);
    FontProperties style;
    g_core->GetSelectedFontProperties(style);
    style.foundry = "DejaVu";
    style.font = wxFileName(g_movie).GetName();
    style.font.Replace("_", " ");
    style.bold = entry.bold;
    style.italic = entry.italic;
    g_core->SetCurrentFontProperties(style);
  }
}

void StoreBoth(benchmark::State& state, bool remake) {
  DejaVuProject();
  const wxString path = g_scratch + "/Sites/Both.xml";
  wxDateTime stamp = wxDateTime::Now();
  // The warm case starts with the fonts made.
  if (!remake) g_core->SaveProject(path, true, false);
  for (auto _ : state) {
    if (remake) {
      // A new time (a second on each round) tells the engine the movie changed.
      state.PauseTiming();
      stamp += wxTimeSpan::Seconds(1);
      wxFileName(g_movie).SetTimes(&stamp, &stamp, nullptr);
      state.ResumeTiming();
    }
    if (g_core->SaveProject(path, true, false) != 0) {
      state.SkipWithError(static_cast<const char*>(g_core->GetLastSaveFailure().utf8_str()));
      return;
    }
  }
  state.counters["files"] = static_cast<double>(g_core->GetLastSaveFiles().size());
}
void BM_StoreBothDeliveries_warm(benchmark::State& state) { StoreBoth(state, false); }
BENCHMARK(BM_StoreBothDeliveries_warm)->Unit(benchmark::kMillisecond);
void BM_StoreBothDeliveries_first(benchmark::State& state) { StoreBoth(state, true); }
BENCHMARK(BM_StoreBothDeliveries_first)->Unit(benchmark::kMillisecond);

void BM_Reference_KitOnlyStore(benchmark::State& state) {
  DejaVuProject();
  // The project file's bytes, as a store writes them.
  const wxString project = g_scratch + "/Sites/Kit.xml";
  if (g_core->SaveProject(project, true, false) != 0) {
    state.SkipWithError("the project cannot be stored");
    return;
  }
  wxString css, page, xml;
  g_core->GetCSSCode(css, false);
  g_core->GetHTMLSampleCodeForBrowser(page, false);
  {
    wxFFile file(project);
    file.ReadAll(&xml, wxConvUTF8);
  }
  const wxString movieName = wxFileName(g_movie).GetFullName();
  const wxString picture = wxFileName(g_movie).GetPath() + "/" + wxFileName(g_movie).GetName() + ".png";
  const wxString data = wxString("Kit files/") + SifrCode::kDataFolder;
  const wxString fonts = data + SifrCode::kFontsFolder;
  wxString movieScript;
  SifrCode::MovieScript(g_movie, movieScript);
  std::size_t files = 0;
  for (auto _ : state) {
    FolderWriter writer(g_scratch + "/Sites", FolderWriter::Use::kShared);
    writer.MakeFolder(data);
    for (const char* file : kSupportFiles)
      writer.Copy(g_scratch + "/sIFR/" + file, data + file);
    writer.MakeFolder(fonts);
    writer.Copy(g_movie, fonts + "DejaVu___" + movieName);
    writer.WriteText(fonts + "DejaVu___" + movieName + SifrCode::kMovieScriptSuffix, movieScript);
    writer.Copy(picture, fonts + "DejaVu___" + movieName.BeforeLast('.') + ".png");
    writer.WriteText(data + SifrCode::kCssFileName, css);
    writer.WriteText("Kit files/Kit.html", page);
    if (writer.Failed() || !AtomicFile::WriteText(project, xml, true)) {
      state.SkipWithError("the kit's files cannot be written");
      return;
    }
    files = writer.Written().size() + 1;
  }
  state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(BM_Reference_KitOnlyStore)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bench::BenchEngine engine;
  if (!engine.IsOk()) return 2;
  g_core = engine.Core();
  g_scratch = engine.Scratch();
  // The scratch folder is the program's folder: the shipped movie and the sIFR files.
  wxArrayString movies;
  wxDir::GetAllFiles(LETTERLOOM_STAGE_DIR "/Fonts/DejaVu", &movies, "DejaVu_Sans[*.swf");
  if (movies.size() != 1) {
    std::fprintf(stderr, "the shipped library is built into " LETTERLOOM_STAGE_DIR "\n");
    return 2;
  }
  g_movie = g_scratch + "/Fonts/DejaVu/" + movies[0].AfterLast('/');
  wxFileName::Mkdir(g_scratch + "/Fonts/DejaVu", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  wxCopyFile(movies[0], g_movie);
  wxCopyFile(movies[0].BeforeLast('.') + ".png", g_movie.BeforeLast('.') + ".png");
  engine.PutSupportFiles();
  g_core->BuildFontLists();
  return bench::RunBenchmarks(argc, argv);
}
