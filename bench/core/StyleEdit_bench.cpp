// One style edit (a new colour for the selected tag, the preview rewrite
// included) paired in the same run with a plain writer of the same files: of
// the preview's generated files (the CSS, the page, the web-font style sheet
// and the page drawn by it), those whose bytes the edit changes, each written
// with the same bytes into a temporary file that is then renamed over the
// previous one. Rounds alternate between the two, so that a busy machine
// slows both alike; the medians and their ratio are printed.
//
//   StyleEdit_bench [ROUNDS [EDITS_PER_ROUND]]
//   StyleEdit_bench --only edit|plain COUNT    one side alone, for counting
//                                             system calls (see style_edit_bench.sh)
//
// The selected tag's font movie is the shipped DejaVu Sans movie (four
// styles, so the preview holds its four TrueType fonts too) and the four
// support files have the sizes of the sIFR 3 files, as in a real preview.
#include <wx/dir.h>
#include <wx/filename.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/LetterloomCore.h"
#include "platform/Paths.h"
#include "support/BenchEngine.h"

namespace {

constexpr int kColours = 256;

FontProperties StyleWithColour(CLetterloomCore& core, int step) {
  FontProperties style;
  core.GetSelectedFontProperties(style);
  style.color = wxColour(static_cast<unsigned char>(step % kColours), 0x20, 0x30);
  return style;
}

// The preview's generated files, by their place beside the plain writer.
const char* const kGenerated[] = {"plain files/letterloomdata/all.css", "plain files/plain.html",
                                  "plain files/letterloomdata/webfonts.css",
                                  "plain files/plain-css.html"};
constexpr std::size_t kGeneratedCount = sizeof kGenerated / sizeof kGenerated[0];

// The generated files of one colour, as bytes, in the order of kGenerated.
using EditFiles = std::array<std::string, kGeneratedCount>;

EditFiles GeneratedFiles(CLetterloomCore& core) {
  EditFiles files;
  wxString text;
  core.GetCSSCode(text, true);
  files[0] = text.utf8_str().data();
  core.GetHTMLSampleCodeForBrowser(text, true);
  files[1] = text.utf8_str().data();
  core.GetWebFontsCSS(text, true);
  files[2] = text.utf8_str().data();
  core.GetCSSSampleCodeForBrowser(text, true);
  files[3] = text.utf8_str().data();
  return files;
}

// The reference: what any program that replaces the changed files safely
// must do. The files an edit from the previous colour to this one changes
// are those whose bytes differ.
class PlainWriter {
 public:
  explicit PlainWriter(const std::string& folder) : m_folder(folder + "/") {
    wxFileName::Mkdir(wxString::FromUTF8(folder + "/plain files/letterloomdata"), wxS_DIR_DEFAULT,
                      wxPATH_MKDIR_FULL);
  }
  bool Write(const EditFiles& previous, const EditFiles& files) {
    for (std::size_t i = 0; i < kGeneratedCount; ++i)
      if (files[i] != previous[i] && !Replace(m_folder + kGenerated[i], files[i])) return false;
    return true;
  }

 private:
  static bool Replace(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = ::write(fd, bytes.data(), bytes.size()) ==
                         static_cast<ssize_t>(bytes.size());
    return ::close(fd) == 0 && written && ::rename(temporary.c_str(), path.c_str()) == 0;
  }
  std::string m_folder;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Wall-clock and processor time of one piece of work, in microseconds, the
// processor time also split into the program's own (user) and the kernel's
// (system), to tell which side to cut.
struct Cost {
  double wall = 0, processor = 0, user = 0, system = 0;
};

double ProcessorMicroseconds() {
  struct timespec now;
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1e6 + now.tv_nsec / 1e3;
}

double Microseconds(const struct timeval& time) { return time.tv_sec * 1e6 + time.tv_usec; }

template <typename Work>
Cost CostEach(int count, Work work) {
  struct rusage before, after;
  ::getrusage(RUSAGE_SELF, &before);
  const double processorStart = ProcessorMicroseconds();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) work(i);
  const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  const double processor = ProcessorMicroseconds() - processorStart;
  ::getrusage(RUSAGE_SELF, &after);
  return Cost{spent.count() / count, processor / count,
              (Microseconds(after.ru_utime) - Microseconds(before.ru_utime)) / count,
              (Microseconds(after.ru_stime) - Microseconds(before.ru_stime)) / count};
}

}  // namespace

int main(int argc, char** argv) {
  bench::BenchEngine engine;
  if (!engine.IsOk()) return 2;
  CLetterloomCore& core = *engine.Core();
  const wxString scratch = engine.Scratch();
  wxArrayString movies;
  wxDir::GetAllFiles(LETTERLOOM_STAGE_DIR "/Fonts/DejaVu", &movies, "DejaVu_Sans[*.swf");
  if (movies.size() != 1 ||
      !wxFileName::Mkdir(scratch + "/Fonts/DejaVu", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL) ||
      !wxCopyFile(movies[0], scratch + "/Fonts/DejaVu/" + movies[0].AfterLast('/'))) {
    std::fprintf(stderr, "no DejaVu Sans movie in " LETTERLOOM_STAGE_DIR "/Fonts/DejaVu\n");
    return 2;
  }
  engine.PutSupportFiles();
  core.BuildFontLists();
  core.NewProject();
  FontProperties style;
  core.GetSelectedFontProperties(style);
  style.foundry = "DejaVu";
  style.font = movies[0].AfterLast('/').BeforeLast('.');
  style.font.Replace("_", " ");
  core.SetCurrentFontProperties(style);
  if (core.GetPreviewURL().empty()) {
    std::fprintf(stderr, "the embedded preview did not start\n");
    return 2;
  }

  // The bytes each colour's edit writes, made before anything is timed.
  std::vector<EditFiles> files(kColours);
  for (int step = 0; step < kColours; ++step) {
    core.SetCurrentFontProperties(StyleWithColour(core, step));
    files[step] = GeneratedFiles(core);
  }
  // Beside the preview folder, so that both write to the same file system.
  PlainWriter plain(std::string(Platform::GetRuntimeDir().utf8_str()));

  const auto edit = [&core](int step) {
    core.SetCurrentFontProperties(StyleWithColour(core, step));
  };
  const auto write = [&plain, &files](int step) {
    if (!plain.Write(files[(step + kColours - 1) % kColours], files[step % kColours])) std::abort();
  };

  if (argc == 4 && std::strcmp(argv[1], "--only") == 0) {
    const int count = std::atoi(argv[3]);
    if (std::strcmp(argv[2], "edit") == 0) {
      for (int i = 0; i < count; ++i) edit(i);
    } else {
      for (int i = 0; i < count; ++i) write(i);
    }
    return 0;
  }

  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  const int perRound = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
  // Each side's costs, one per round.
  struct Costs {
    std::vector<double> wall, processor, user, system;
  };
  Costs editCosts, writeCosts;
  const auto note = [](const Cost& cost, Costs& costs) {
    costs.wall.push_back(cost.wall);
    costs.processor.push_back(cost.processor);
    costs.user.push_back(cost.user);
    costs.system.push_back(cost.system);
  };
  for (int round = 0; round < rounds; ++round) {
    // Which side goes first changes every round.
    if (round % 2 == 0) {
      note(CostEach(perRound, edit), editCosts);
      note(CostEach(perRound, write), writeCosts);
    } else {
      note(CostEach(perRound, write), writeCosts);
      note(CostEach(perRound, edit), editCosts);
    }
  }
  // User and system time come in the kernel's ticks: read them over many edits.
  std::printf("medians of %d rounds of %d, in microseconds     wall  processor     user   system\n",
              rounds, perRound);
  const auto line = [](const char* what, const Costs& costs) {
    std::printf("%-42s %8.1f   %8.1f %8.1f %8.1f\n", what, Median(costs.wall),
                Median(costs.processor), Median(costs.user), Median(costs.system));
  };
  line("style edit, preview rewrite included:", editCosts);
  line("plain writer of the changed files:", writeCosts);
  std::printf("ratio:                                     %8.2f   %8.2f %8.2f %8.2f\n",
              Median(editCosts.wall) / Median(writeCosts.wall),
              Median(editCosts.processor) / Median(writeCosts.processor),
              Median(editCosts.user) / Median(writeCosts.user),
              Median(editCosts.system) / Median(writeCosts.system));
  return 0;
}
