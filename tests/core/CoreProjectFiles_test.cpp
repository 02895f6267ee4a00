/*
 * Drives the core's project file operations: NewProject, SaveProject in its store and preview
 * forms, and LoadProject. Each test checks the written XML, the web folder beside it, the log
 * trace and the core state afterwards. SaveProject's second argument allows overwriting and its
 * third selects the embedded preview save, while an empty path with false makes a browser preview
 * save. After a store, that browser preview save goes to the stored folder. Parameterised suites
 * cover how a chosen path becomes names, which folders block a store, which malformed files are
 * refused with which code, and which font references in a file may add a font.
 */
#include <gtest/gtest.h>
#include <wx/base64.h>
#include <wx/dir.h>
#include <wx/regex.h>
#include <wx/tokenzr.h>

#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <thread>

#include "BuildInfo.h"
#include "core/ProductInfo.h"
#include "core/ProjectTestHelpers.h"
#include "support/FontLibraryTestAccess.h"

namespace {

using projecttest::kSupportFiles;
using projecttest::PutBytes;
using projecttest::ReadBytes;

// Converts to UTF-8 so generated text compares with file bytes read back from disk.
std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

// Newline-joined with no escaping, so a listing or table compares as one string and prints
// readably.
wxString Lines(const wxArrayString& list) { return wxJoin(list, '\n', '\0'); }

// The expected files of a tree, sorted as ListTree sorts them.
wxString Tree(std::initializer_list<wxString> files) {
  wxArrayString list;
  for (const wxString& file : files) list.Add(file);
  list.Sort();
  return Lines(list);
}

// Every line of the log that holds one of the needles, in log order, cut to
// the text from the needle on.
wxString LinesFrom(const wxString& log, std::initializer_list<const char*> needles) {
  wxArrayString found;
  wxStringTokenizer lines(log, "\n");
  while (lines.HasMoreTokens()) {
    const wxString line = lines.GetNextToken();
    for (const char* needle : needles) {
      const int at = line.Find(needle);
      if (at != wxNOT_FOUND) {
        found.Add(line.Mid(at));
        break;
      }
    }
  }
  return Lines(found);
}

// A tag element of a project file: the given font and colour, every other
// value and the four filters at their defaults.
std::string TagElement(const std::string& tag, const std::string& font, const std::string& foundry,
                       const std::string& color = "#000000") {
  // Attribute order, spacing and fixed-precision numbers such as 4.000000 must match the writer
  // exactly, because whole project files are compared.
  return "   <" + tag + " font=\"" + font + "\" foundry=\"" + foundry +
         "\" size=\"40\" align=\"0\" color=\"" + color +
         "\" linkcolor=\"#0000FF\" backgroundcolor=\"#FFFFFF\" hovercolor=\"#FF0000\" "
         "opacity=\"100\" bold=\"0\" italic=\"0\" stroked=\"0\" undestroked=\"0\">\n"
         "    <bevel enabled=\"0\" angle=\"45\" distance=\"4.000000\" strength=\"1\" quality=\"2\" "
         "highlightcolor=\"#0000FF\" shadowcolor=\"#FF0000\" type=\"1\"/>\n"
         "    <glow enabled=\"0\" strength=\"2\" blurx=\"6.000000\" blury=\"6.000000\" "
         "knockout=\"0\" inner=\"0\" quality=\"1\" alpha=\"0.250000\" color=\"#FFFF00\"/>\n"
         "    <dropshadow enabled=\"0\" quality=\"2\" angle=\"45\" knockout=\"0\" "
         "distance=\"4.000000\" color=\"#000000\" strength=\"1.000000\"/>\n"
         "    <blur enabled=\"0\" quality=\"2\" blurx=\"5\" blury=\"5\"/>\n"
         "   </" +
         tag + ">\n";
}

// The page as generated, without its "Brewed on" line (the time of writing).
std::string WithoutBrewedLine(const std::string& page) {
  // When the marker is missing the page is returned whole; otherwise everything from the marker
  // through the end of its line is removed.
  const size_t at = page.find("<!--      Brewed on: ");
  if (at == std::string::npos) return page;
  return page.substr(0, at) + page.substr(page.find('\n', at) + 1);
}

class ProjectFilesTest : public projecttest::ProjectFixture {
 protected:
  // The preview folders of one kind ("ltmpreview" or "ltmembeddedpreview").
  wxArrayString PreviewFolders(const wxString& stem) {
    wxArrayString folders;
    for (const wxString& entry : PreviewEntries())
      if (entry == stem + " files") folders.Add(entry);
    return folders;
  }
  // Wrap the out-parameter getters so results compare inline.
  wxString SelectedEffect() {
    wxString name;
    core->GetSelectedEffect(name);
    return name;
  }
  wxString UserText() {
    wxString text;
    core->GetUserText(text);
    return text;
  }
};

// ---- New project -------------------------------------------------------------

TEST_F(ProjectFilesTest, InitStartsANewProjectInTheFirstFont) {
  // A fresh Init gives the single tag h1, selected and styled in the first installed font at
  // default values. Nothing is stored, and the other five headings remain available to add.
  EXPECT_EQ(Tags(), "<h1> selected <h1>");
  FontProperties expected;
  expected.font = "Old Style";
  expected.foundry = "Type House";
  EXPECT_TRUE(StyleOf("h1") == expected);
  EXPECT_EQ(UserText(), "Sample Text");
  EXPECT_EQ(SelectedEffect(), "None");
  EXPECT_EQ(core->GetProjectPath(), "");
  EXPECT_EQ(core->GetProjectName(), "");
  EXPECT_FALSE(core->IsProjectSaved());
  wxArrayString unused;
  core->GetUnusedTagList(unused);
  EXPECT_EQ(wxJoin(unused, ' ', '\0'), "<h2> <h3> <h4> <h5> <h6>");
}

// The project is stored and changed first, so the reset is seen to drop the tags, the colour, the
// user text, the path and the saved state.
TEST_F(ProjectFilesTest, NewProjectReplacesEverything) {
  MakeThreeTags();
  SetColour("p", wxColour(0xFF, 0x00, 0x00));
  ASSERT_EQ(core->SaveProject(Site("Shop"), false, false), 0);
  core->SetUserText("");
  RegisterCallbacks();

  EXPECT_EQ(core->NewProject(), 0);
  EXPECT_EQ(Tags(), "<h1> selected <h1>");
  EXPECT_EQ(StyleOf("h1").font, "Old Style");
  EXPECT_EQ(StyleOf("h1").color, wxColour(0x00, 0x00, 0x00));
  EXPECT_EQ(UserText(), "Sample Text");
  EXPECT_EQ(SelectedEffect(), "None");
  EXPECT_EQ(core->GetProjectPath(), "");
  EXPECT_EQ(core->GetProjectName(), "");
  EXPECT_FALSE(core->IsProjectSaved());
  // The window is refreshed last, controls first.
  EXPECT_TRUE(callbacks.calls.EndsWith("UR500")) << callbacks.calls;
  EXPECT_TRUE(LogText().Contains("Project has been reseted"));
}

// A library of one font: its list has fewer than four rows, so the heading
// that comes first cannot pass the selection on; the font row is taken.
struct OnlyFontCase {
  const char* file;  // below the program's font folder; empty for no font
  const char* foundry;
  const char* font;
};
// Names each case by its file in test output.
void PrintTo(const OnlyFontCase& c, std::ostream* os) { *os << '"' << c.file << '"'; }

// Uses the plain CoreFixture so the font file can be placed before Core() initialises the core.
class OnlyFontTest : public test::CoreFixture, public ::testing::WithParamInterface<OnlyFontCase> {};

// A file in a foundry subfolder gives that foundry's name, a top-level file gives an empty
// foundry, and with no font both names stay empty while NewProject still returns 0.
TEST_P(OnlyFontTest, ANewProjectTakesTheOnlyInstalledFont) {
  if (*GetParam().file) PutBytes(Program() + "/Fonts/" + GetParam().file, "FWS");
  CLetterloomCore* core = Core();
  EXPECT_EQ(core->NewProject(), 0);
  const FontProperties h1 = CoreTestAccess::TagStyles(core).at("h1");
  EXPECT_EQ(h1.font, GetParam().font);
  EXPECT_EQ(h1.foundry, GetParam().foundry);
}

INSTANTIATE_TEST_SUITE_P(Cases, OnlyFontTest,
                         ::testing::Values(OnlyFontCase{"Type_House/Old_Style.swf", "Type House",
                                                        "Old Style"},
                                           OnlyFontCase{"Solo.swf", "", "Solo"},
                                           OnlyFontCase{"", "", ""}));

// ---- Storing -------------------------------------------------------------------

TEST_F(ProjectFilesTest, StoreWritesTheProjectFileAndItsWebFolder) {
  MakeThreeTags();
  RegisterCallbacks();
  ASSERT_EQ(core->SaveProject(Site("Shop"), false, false), 0);

  // Movie names join the foundry and the font with three underscores, turning spaces into
  // underscores: Type House and Old Style become Type_House___Old_Style.swf, and a font with an
  // empty foundry starts with ___.
  const wxString cafeMovie = wxString::FromUTF8("___Caf\xC3\xA9_Sans.swf");
  EXPECT_EQ(Lines(test::ListTree(Sites())),
            Tree({"Shop.xml", "Shop files/Shop.html", "Shop files/Shop-css.html",
                  "Shop files/letterloomdata/all.css", "Shop files/letterloomdata/webfonts.css",
                  "Shop files/letterloomdata/sifr-config.js",
                  "Shop files/letterloomdata/sIFR-print.css",
                  "Shop files/letterloomdata/sIFR-screen.css", "Shop files/letterloomdata/sifr.js",
                  "Shop files/letterloomdata/fonts/Type_House___Old_Style.swf",
                  "Shop files/letterloomdata/fonts/Type_House___Old_Style.swf.js",
                  "Shop files/letterloomdata/fonts/Type_House___Old_Style.png",
                  "Shop files/letterloomdata/fonts/" + cafeMovie,
                  "Shop files/letterloomdata/fonts/" + cafeMovie + ".js"}));

  const std::string data = "Shop files/letterloomdata/";
  // The tags appear in the order p, h2, h1 fixed by this text, and every tag gets its own font
  // element, so the Old Style font is listed twice.
  const std::string expectedProject =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<LetterloomProject appname=\"Letterloom\" version=\"4.1\" build=\"" +
      std::to_string(LETTERLOOM_BUILD_NUMBER) +
      "\">\n"
      " <project projectname=\"Shop\">\n"
      "  <tags>\n" +
      TagElement("p", "Old Style", "Type House") + TagElement("h2", Utf8(Cafe()), "") +
      TagElement("h1", "Old Style", "Type House") +
      "  </tags>\n"
      "  <files>\n"
      "   <example>\n"
      "    <cssfile filename=\"all.css\" dir=\"" + data + "\"/>\n"
      "    <htmlfile filename=\"Shop.html\" dir=\"Shop files/\"/>\n"
      "   </example>\n"
      "   <fonts>\n"
      "    <font filename=\"Type_House___Old_Style.swf\" dir=\"" + data +
      "fonts/\" fontname=\"Old Style\" foundryname=\"Type House\"/>\n"
      "    <font filename=\"" + Utf8(cafeMovie) + "\" dir=\"" + data + "fonts/\" fontname=\"" +
      Utf8(Cafe()) + "\" foundryname=\"\"/>\n"
      "    <font filename=\"Type_House___Old_Style.swf\" dir=\"" + data +
      "fonts/\" fontname=\"Old Style\" foundryname=\"Type House\"/>\n"
      "   </fonts>\n"
      "   <basics>\n"
      "    <file filename=\"sifr.js\" dir=\"" + data + "\"/>\n"
      "    <file filename=\"sIFR-screen.css\" dir=\"" + data + "\"/>\n"
      "    <file filename=\"sIFR-print.css\" dir=\"" + data + "\"/>\n"
      "    <file filename=\"sifr-config.js\" dir=\"" + data + "\"/>\n"
      "   </basics>\n"
      "  </files>\n"
      " </project>\n"
      "</LetterloomProject>\n";
  EXPECT_EQ(ReadBytes(Site("Shop.xml")), expectedProject);

  // Copies of the movies and the preview image, and the support files.
  const wxString fonts = Site("Shop files/letterloomdata/fonts/");
  EXPECT_EQ(ReadBytes(fonts + "Type_House___Old_Style.swf"), ReadBytes(OldStyleFont()));
  EXPECT_EQ(ReadBytes(fonts + "Type_House___Old_Style.png"), ReadBytes(OldStylePreview()));
  EXPECT_EQ(ReadBytes(fonts + cafeMovie), ReadBytes(CafeFont()));
  // Each fixture support file holds "// " followed by its own name, so a copy of the wrong file
  // would be caught.
  for (const char* file : kSupportFiles)
    EXPECT_EQ(ReadBytes(Site("Shop files/letterloomdata/") + file), std::string("// ") + file);

  // The generated texts in UTF-8 without a byte-order mark.
  wxString css, page;
  core->GetCSSCode(css, false);
  core->GetHTMLSampleCodeForBrowser(page, false);
  // The stored CSS must equal what GetCSSCode gives; the page is compared without its Brewed-on
  // line, whose time differs between the two writes.
  EXPECT_EQ(ReadBytes(Site("Shop files/letterloomdata/all.css")), Utf8(css));
  const std::string writtenPage = ReadBytes(Site("Shop files/Shop.html"));
  EXPECT_EQ(writtenPage.rfind("<!DOCTYPE", 0), 0u);
  // The page must refer to the Cafe movie by its file name.
  EXPECT_NE(writtenPage.find(Utf8(cafeMovie)), std::string::npos);
  EXPECT_EQ(WithoutBrewedLine(writtenPage), WithoutBrewedLine(Utf8(page)));

  EXPECT_EQ(core->GetProjectPath(), Site("Shop.xml"));
  EXPECT_EQ(core->GetProjectName(), "Shop");
  EXPECT_TRUE(core->IsProjectSaved());
  // A store calls the controls update once and asks for no preview refresh.
  EXPECT_EQ(callbacks.calls, "U");
  // The kit's files, webfonts.css and the CSS page (these movies make no web fonts).
  EXPECT_EQ(core->GetLastSaveFiles().size(), 14u);
  EXPECT_NE(core->GetLastSaveFiles().Index(Site("Shop files/letterloomdata/webfonts.css")), wxNOT_FOUND);
  EXPECT_NE(core->GetLastSaveFiles().Index(Site("Shop files/Shop-css.html")), wxNOT_FOUND);
  // The project file comes last in the save list.
  EXPECT_EQ(core->GetLastSaveFiles().Last(), Site("Shop.xml"));
}

// The movie as the script copy beside it hands it to sifr.js.
std::string MovieInScript(const std::string& script) {
  // The script must hold registerMovie('...') with base64 between the quotes; the "(no call)" and
  // "(no end)" results make a missing part visible in the failure message.
  const std::string call = "registerMovie('";
  const size_t start = script.find(call);
  if (start == std::string::npos) return "(no call)";
  const size_t end = script.find("')", start);
  if (end == std::string::npos) return "(no end)";
  // The base64 text between the quotes is decoded and returned as raw bytes for comparison with
  // the source movie.
  const wxMemoryBuffer bytes = wxBase64Decode(script.substr(start + call.size(), end - start - call.size()));
  return std::string(static_cast<const char*>(bytes.GetData()), bytes.GetDataLen());
}

// A script copy must contain no double quotes or angle brackets and must decode to the exact
// movie. After the installed movie is deleted and the project is stored over itself, no script
// copy is made and the log says why.
TEST_F(ProjectFilesTest, EachStoredMovieHasAScriptCopyForPagesOpenedFromDisk) {
  MakeThreeTags();
  ASSERT_EQ(core->SaveProject(Site("Shop"), false, false), 0);
  const wxString fonts = Site("Shop files/letterloomdata/fonts/");
  const wxString cafeMovie = wxString::FromUTF8("___Caf\xC3\xA9_Sans.swf");
  for (const auto& [movie, source] :
       {std::pair<wxString, wxString>{"Type_House___Old_Style.swf", OldStyleFont()},
        std::pair<wxString, wxString>{cafeMovie, CafeFont()}}) {
    const std::string script = ReadBytes(fonts + movie + ".js");
    EXPECT_EQ(script.find_first_of("\"<>"), std::string::npos) << script;
    EXPECT_EQ(MovieInScript(script), ReadBytes(source)) << movie;
  }
  // A movie that cannot be read leaves no script copy, and says so.
  ASSERT_TRUE(wxRemoveFile(fonts + "Type_House___Old_Style.swf.js"));
  ASSERT_TRUE(wxRemoveFile(OldStyleFont()));
  ASSERT_EQ(core->SaveProject(Site("Shop"), true, false), 0);
  EXPECT_FALSE(wxFileExists(fonts + "Type_House___Old_Style.swf.js"));
  EXPECT_TRUE(LogText().Contains("for its script copy")) << LogText();
}

// The log is cut from the store's first trace line on, because Init's preview save writes the same
// kinds of line. The paths show Sites/Shop becoming the base folder, the relative "Shop files/"
// folder and its letterloomdata subfolder.
TEST_F(ProjectFilesTest, StoreTracesItsNamesAndFolders) {
  ASSERT_EQ(core->SaveProject(Site("Shop"), false, false), 0);
  const wxString base = Sites() + "/";
  // From the store on (Init's preview save traced the same lines before).
  const wxString log = LogText();
  const wxString fromStore = log.Mid(log.Find("Saving project for storing:"));
  EXPECT_EQ(Utf8(LinesFrom(fromStore, {"Saving project for", "Project path", "Project name",
                                         "Project base", "Project relative", "Project data",
                                         "Project HTML", "Project CSS"})),
            Utf8("Saving project for storing:\n"
            "Project path is " + Site("Shop.xml") + "\n"
            "Project name is Shop\n"
            "Project base directory is " + base + "\n"
            "Project relative data directory is Shop files/\n"
            "Project data base directory is " + base + "Shop files/\n"
            "Project relative HTML data directory is Shop files/letterloomdata/\n"
            "Project HTML data directory is " + base + "Shop files/letterloomdata/\n"
            "Project CSS file name is all.css\n"
            "Project CSS file is " + base + "Shop files/letterloomdata/all.css\n"
            "Project HTML sample file is " + base + "Shop files/Shop.html"));
}

// One case of turning a chosen path into the project file, name and files folder.
struct NameCase {
  const char* chosen;  // below the sites folder
  const char* file;    // project file written, below the sites folder
  const char* name;    // project name
  const char* folder;  // files folder, below the sites folder
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.chosen << '"'; }

class StoreNameTest : public projecttest::ProjectFixture,
                      public ::testing::WithParamInterface<NameCase> {};

// The htmlfile element records only the last folder name, so for new/deeper/Shop its dir is "Shop
// files/", relative to the project file.
TEST_P(StoreNameTest, NamesFollowTheChosenPath) {
  const NameCase& c = GetParam();
  ASSERT_EQ(core->SaveProject(Site(c.chosen), false, false), 0);
  EXPECT_EQ(core->GetProjectPath(), Site(c.file));
  EXPECT_EQ(core->GetProjectName(), c.name);
  const wxString page = Site(wxString(c.folder) + "/" + c.name + ".html");
  EXPECT_TRUE(wxFileExists(page)) << page;
  const std::string project = ReadBytes(Site(c.file));
  EXPECT_NE(project.find("<project projectname=\"" + std::string(c.name) + "\">"),
            std::string::npos);
  const wxString leaf = wxString(c.folder).AfterLast('/');
  EXPECT_NE(project.find("<htmlfile filename=\"" + std::string(c.name) + ".html\" dir=\"" +
                         Utf8(leaf) + "/\"/>"),
            std::string::npos)
      << project;
}

// A .xml extension in any letter case is kept and left out of the name, while any other extension
// stays in the name and gets .xml added; the missing folders of new/deeper are created.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreNameTest,
    ::testing::Values(NameCase{"Shop", "Shop.xml", "Shop", "Shop files"},
                      NameCase{"Shop.XML", "Shop.XML", "Shop", "Shop files"},
                      NameCase{"Shop.xml", "Shop.xml", "Shop", "Shop files"},
                      NameCase{"my.shop", "my.shop.xml", "my.shop", "my.shop files"},
                      NameCase{"My Shop", "My Shop.xml", "My Shop", "My Shop files"},
                      NameCase{"new/deeper/Shop", "new/deeper/Shop.xml", "Shop",
                               "new/deeper/Shop files"}));

// Without overwrite, storing again into an existing files folder returns -14987, writes nothing
// and leaves the project unsaved; with overwrite, both the XML and the CSS get the new colour.
TEST_F(ProjectFilesTest, StoringTwiceAsksForOverwrite) {
  ASSERT_EQ(core->SaveProject(Site("Shop"), false, false), 0);
  SetColour("h1", wxColour(0x11, 0x22, 0x33));
  EXPECT_EQ(core->SaveProject(Site("Shop"), false, false), -14987);
  EXPECT_TRUE(LogText().Contains("Data base dir already exists"));
  EXPECT_FALSE(core->IsProjectSaved());
  EXPECT_EQ(ReadBytes(Site("Shop.xml")).find("#112233"), std::string::npos);

  EXPECT_EQ(core->SaveProject(Site("Shop"), true, false), 0);
  EXPECT_NE(ReadBytes(Site("Shop.xml")).find("color=\"#112233\""), std::string::npos);
  EXPECT_NE(ReadBytes(Site("Shop files/letterloomdata/all.css")).find("#112233"),
            std::string::npos);
  EXPECT_TRUE(core->IsProjectSaved());
}

struct BlockedCase {
  const char* blocker;  // a plain file put where the save needs a folder
  bool overwrite;
  const char* message;
};
void PrintTo(const BlockedCase& c, std::ostream* os) { *os << '"' << c.blocker << '"'; }

class BlockedFolderTest : public projecttest::ProjectFixture,
                          public ::testing::WithParamInterface<BlockedCase> {};

// A plain file where a folder is needed makes the store return -14980 with a message naming that
// folder, write no project file and keep the path empty.
TEST_P(BlockedFolderTest, AFolderThatCannotBeMadeStopsTheStore) {
  PutBytes(root / GetParam().blocker, "in the way");
  EXPECT_EQ(core->SaveProject(Site("Shop"), GetParam().overwrite, false), -14980);
  EXPECT_TRUE(LogText().Contains(GetParam().message));
  EXPECT_FALSE(wxFileExists(Site("Shop.xml")));
  EXPECT_EQ(core->GetProjectPath(), "");
  EXPECT_FALSE(core->IsProjectSaved());
}

// The third case needs overwrite: putting the blocker creates "Shop files" first, and without
// overwrite the store would stop at the existing folder with -14987 instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockedFolderTest,
    ::testing::Values(BlockedCase{"Sites", false, "Unable to create base directory"},
                      BlockedCase{"Sites/Shop files", false, "Unable to create data base directory"},
                      BlockedCase{"Sites/Shop files/letterloomdata", true,
                                  "Unable to create HTML data directory"}));

// Lowers the largest file size the process may write, as a full disk would
// stop a write halfway; the signal that the limit raises is ignored so that
// the write itself reports the failure.
class ScopedFileSizeLimit {
 public:
  // The old handler and limit are saved before the change so the destructor can restore both; Ok
  // reports whether the lower limit took effect.
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    // Ignoring SIGXFSZ turns a write past the limit into a failed write instead of ending the
    // process.
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_previous);
    rlimit limited = m_previous;
    limited.rlim_cur = bytes;
    // Only the soft limit is lowered and the hard limit stays, so the destructor can raise the
    // soft limit again without privileges.
    m_ok = setrlimit(RLIMIT_FSIZE, &limited) == 0;
  }
  ~ScopedFileSizeLimit() {
    // The limit is restored before the handler, so no write in between can raise the signal while
    // it is handled by default.
    setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_previousHandler);
  }
  bool Ok() const { return m_ok; }

 private:
  rlimit m_previous{};
  void (*m_previousHandler)(int) = nullptr;
  bool m_ok = false;
};

// The stored file exceeds 2000 bytes while writes are capped at 1000, so the new write must stop
// partway; the previous file must remain byte for byte, with no file name starting with a dot left
// in the sites tree.
TEST_F(ProjectFilesTest, AFailedProjectFileWriteKeepsThePreviousFile) {
  MakeThreeTags();
  ASSERT_EQ(core->SaveProject(Site("Shop"), false, false), 0);
  const std::string before = ReadBytes(Site("Shop.xml"));
  ASSERT_GT(before.size(), 2000u);
  SetColour("h2", wxColour(0xFF, 0x00, 0x00));
  {
    ScopedFileSizeLimit limit(1000);
    ASSERT_TRUE(limit.Ok());
    EXPECT_EQ(core->SaveProject(Site("Shop"), true, false), -14980);
  }
  EXPECT_EQ(ReadBytes(Site("Shop.xml")), before);
  EXPECT_FALSE(core->IsProjectSaved());
  // No half-written helper file stays behind.
  for (const wxString& file : test::ListTree(Sites()))
    EXPECT_FALSE(file.AfterLast('/').StartsWith(".")) << file;
}

// A folder named Shop.xml cannot be replaced by the project file: the store returns -14980, logs
// both errors and leaves the folder in place.
TEST_F(ProjectFilesTest, AProjectFileThatCannotBeReplacedIsReported) {
  ASSERT_TRUE(wxFileName::Mkdir(Site("Shop.xml"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
  EXPECT_EQ(core->SaveProject(Site("Shop"), false, false), -14980);
  const wxString log = LogText();
  EXPECT_TRUE(log.Contains("Error when saving XML to " + Site("Shop.xml")));
  EXPECT_TRUE(log.Contains("Error while saving XML project file"));
  EXPECT_EQ(core->GetProjectPath(), "");
  EXPECT_FALSE(core->IsProjectSaved());
  EXPECT_TRUE(wxDirExists(Site("Shop.xml")));
}

// ---- Preview saves ------------------------------------------------------------

TEST_F(ProjectFilesTest, EmbeddedPreviewSaveWritesOnlyTheSelectedTag) {
  MakeThreeTags();
  ASSERT_EQ(core->SaveProject(Site("Shop"), false, false), 0);
  ASSERT_EQ(core->SetSelectedTag("h2"), 0);
  RegisterCallbacks();
  // Init wrote the first embedded preview into the run's preview folder.
  const wxArrayString entries = PreviewEntries();
  ASSERT_EQ(entries.size(), 1u) << Lines(entries);
  const wxString folder = entries[0];
  EXPECT_EQ(folder, "ltmembeddedpreview files");
  // The folder Init made is deleted first, so the listing shows only what this save writes.
  ASSERT_TRUE(wxFileName::Rmdir(PreviewRoot() + "/" + folder, wxPATH_RMDIR_RECURSIVE));

  // The path is ignored and existing folders are overwritten.
  ASSERT_EQ(core->SaveProject(Site("Elsewhere"), false, true), 0);
  EXPECT_EQ(Lines(PreviewEntries()), folder);
  const wxString name = folder.BeforeLast(' ');
  const wxString cafeMovie = wxString::FromUTF8("___Caf\xC3\xA9_Sans.swf");
  EXPECT_EQ(Lines(test::ListTree(PreviewRoot())),
            Tree({folder + "/" + name + ".html", folder + "/" + name + "-css.html",
                  folder + "/letterloomdata/all.css", folder + "/letterloomdata/webfonts.css",
                  folder + "/letterloomdata/sifr-config.js",
                  folder + "/letterloomdata/sIFR-print.css",
                  folder + "/letterloomdata/sIFR-screen.css", folder + "/letterloomdata/sifr.js",
                  folder + "/letterloomdata/fonts/" + cafeMovie}));
  const std::string css = ReadBytes(PreviewRoot() + "/" + folder + "/letterloomdata/all.css");
  EXPECT_EQ(css.rfind("h1 {\n", 0), 0u) << css;
  // The only "}\n\n" sits at the very end, so the CSS holds one rule, written under the h1
  // selector.
  EXPECT_EQ(css.find("}\n\n"), css.size() - 3) << css;
  EXPECT_FALSE(wxDirExists(Site("Elsewhere files")));

  // A preview leaves the project as it was and does not refresh the window.
  EXPECT_EQ(core->GetProjectPath(), Site("Shop.xml"));
  EXPECT_EQ(core->GetProjectName(), "Shop");
  EXPECT_TRUE(core->IsProjectSaved());
  EXPECT_EQ(callbacks.calls, "");
  EXPECT_TRUE(LogText().Contains("Saving project for previewing"));

  // Later saves, and the edits that rewrite the preview, use the same folder.
  SetColour("h2", wxColour(0x12, 0x34, 0x56));
  EXPECT_EQ(Lines(PreviewEntries()), folder);
  EXPECT_NE(ReadBytes(PreviewRoot() + "/" + folder + "/letterloomdata/all.css").find("#123456"),
            std::string::npos);
  ASSERT_EQ(core->SetUserText("Hello <i>there</i>"), 0);
  EXPECT_NE(ReadBytes(PreviewRoot() + "/" + folder + "/" + name + ".html")
                .find("<h1>Hello &lt;i&gt;there&lt;/i&gt;</h1>"),
            std::string::npos);
  // An empty path with overwrite still writes the embedded preview into that one folder.
  ASSERT_EQ(core->SaveProject(wxString(), true, true), 0);
  EXPECT_EQ(Lines(PreviewEntries()), folder);
}

// With no stored project, a browser preview save writes every tag, including the Old Style preview
// image, into one ltmpreview folder. Saving twice still leaves one folder, and the project stays
// unstored.
TEST_F(ProjectFilesTest, BrowserPreviewSaveWritesEveryTag) {
  MakeThreeTags();
  ASSERT_EQ(core->SaveProject(wxString(), false, false), 0);
  ASSERT_EQ(core->SaveProject(wxString(), false, false), 0);
  const wxArrayString entries = PreviewFolders("ltmpreview");
  ASSERT_EQ(entries.size(), 1u) << Lines(PreviewEntries());
  const wxString data = PreviewRoot() + "/" + entries[0] + "/letterloomdata/";
  EXPECT_TRUE(wxFileExists(data + "fonts/Type_House___Old_Style.png"));
  const std::string css = ReadBytes(data + "all.css");
  EXPECT_EQ(css.rfind("h1 {\n", 0), 0u);
  EXPECT_NE(css.find("\nh2 {\n"), std::string::npos);
  EXPECT_NE(css.find("\np {\n"), std::string::npos);
  EXPECT_EQ(core->GetProjectPath(), "");
  EXPECT_FALSE(core->IsProjectSaved());
}

// After a store, a browser preview save rewrites the stored folder's CSS but not the project XML,
// makes no ltmpreview folder and marks the project unsaved.
TEST_F(ProjectFilesTest, BrowserPreviewAfterAStoreRewritesTheStoredWebFolder) {
  ASSERT_EQ(core->SaveProject(Site("Shop"), false, false), 0);
  const std::string project = ReadBytes(Site("Shop.xml"));
  SetColour("h1", wxColour(0x65, 0x43, 0x21));
  ASSERT_EQ(core->SaveProject(wxString(), true, false), 0);
  EXPECT_NE(ReadBytes(Site("Shop files/letterloomdata/all.css")).find("#654321"),
            std::string::npos);
  EXPECT_EQ(ReadBytes(Site("Shop.xml")), project);
  EXPECT_EQ(PreviewFolders("ltmpreview").size(), 0u);
  EXPECT_FALSE(core->IsProjectSaved());
}

// Two projects are stored; a new project and then the reopened Shop are each edited and previewed.
// Neither stored CSS may change, and the previews end up in an ltmpreview folder.
TEST_F(ProjectFilesTest, ANewOrOpenedProjectNeverPreviewsIntoAnotherProjectsFolder) {
  ASSERT_EQ(core->SaveProject(Site("Shop"), false, false), 0);
  ASSERT_EQ(core->SaveProject(Site("Other"), false, false), 0);
  const std::string shopCss = ReadBytes(Site("Shop files/letterloomdata/all.css"));
  const std::string otherCss = ReadBytes(Site("Other files/letterloomdata/all.css"));

  ASSERT_EQ(core->NewProject(), 0);
  SetColour("h1", wxColour(0x65, 0x43, 0x21));
  ASSERT_EQ(core->SaveProject(wxString(), true, false), 0);
  ASSERT_EQ(core->LoadProject(Site("Shop.xml")), 0);
  SetColour("h1", wxColour(0x65, 0x43, 0x21));
  ASSERT_EQ(core->SaveProject(wxString(), true, false), 0);

  EXPECT_EQ(ReadBytes(Site("Shop files/letterloomdata/all.css")), shopCss);
  EXPECT_EQ(ReadBytes(Site("Other files/letterloomdata/all.css")), otherCss);
  EXPECT_GE(PreviewFolders("ltmpreview").size(), 1u);
}

// ---- Opening -----------------------------------------------------------------

TEST_F(ProjectFilesTest, AStoredProjectOpensAgain) {
  MakeThreeTags();
  SetColour("p", wxColour(0x01, 0x02, 0x03));
  const CLetterloomCore::TagStyleMap stored = CoreTestAccess::TagStyles(core);
  ASSERT_EQ(core->SaveProject(Site("Shop"), false, false), 0);
  ASSERT_EQ(core->NewProject(), 0);
  RegisterCallbacks();

  EXPECT_EQ(core->LoadProject(Site("Shop.xml")), 0);
  EXPECT_EQ(Tags(), "<h1> <h2> <p> selected <h1>");
  for (const auto& entry : stored) EXPECT_TRUE(StyleOf(entry.first) == entry.second) << entry.first;
  EXPECT_EQ(core->GetProjectPath(), Site("Shop.xml"));
  EXPECT_EQ(core->GetProjectName(), "Shop");
  EXPECT_TRUE(core->IsProjectSaved());
  EXPECT_TRUE(callbacks.calls.EndsWith("UR500")) << callbacks.calls;
  const wxString log = LogText();
  EXPECT_TRUE(log.Contains("Loading project from: " + Site("Shop.xml")));
  EXPECT_TRUE(log.Contains("Project successfully loaded"));
}

// Missing only the sample page, LoadProject returns 1 and logs warnings, but the project still
// opens and counts as saved.
TEST_F(ProjectFilesTest, AMissingSamplePageGivesAWarning) {
  ASSERT_EQ(core->SaveProject(Site("Shop"), false, false), 0);
  ASSERT_TRUE(wxRemoveFile(Site("Shop files/Shop.html")));
  EXPECT_EQ(core->LoadProject(Site("Shop.xml")), 1);
  EXPECT_EQ(Tags(), "<h1> selected <h1>");
  EXPECT_TRUE(core->IsProjectSaved());
  const wxString log = LogText();
  EXPECT_TRUE(log.Contains("File missing: Shop files//Shop.html"));
  EXPECT_TRUE(log.Contains("Some files are missing"));
  EXPECT_TRUE(log.Contains("Some warnings happened while loading"));
}

// With the installed movie deleted and the font lists rebuilt, opening falls back to the project's
// copy, which enters the font table as foundry|font|file.
TEST_F(ProjectFilesTest, TheProjectsOwnCopyStandsInForAnUninstalledFont) {
  MakeThreeTags();
  ASSERT_EQ(core->SaveProject(Site("Shop"), false, false), 0);
  ASSERT_TRUE(wxRemoveFile(OldStyleFont()));
  ASSERT_EQ(core->BuildFontLists(), 0);

  EXPECT_EQ(core->LoadProject(Site("Shop.xml")), 0);
  EXPECT_EQ(Tags(), "<h1> <h2> <p> selected <h1>");
  EXPECT_EQ(StyleOf("p").font, "Old Style");
  const wxString copy = Site("Shop files/letterloomdata/fonts/Type_House___Old_Style.swf");
  EXPECT_NE(FontLibraryTestAccess::Table(core).Index("Type House|Old Style|" + copy), wxNOT_FOUND)
      << Lines(FontLibraryTestAccess::Table(core));
  EXPECT_TRUE(LogText().Contains("Using the project version of: Old Style"));

  // Stored again, the project copies its own copy.
  ASSERT_EQ(core->SaveProject(Site("Again"), false, false), 0);
  EXPECT_EQ(ReadBytes(Site("Again files/letterloomdata/fonts/Type_House___Old_Style.swf")),
            ReadBytes(copy));
}

// With the project's copy deleted but the font still installed, the installed file stays in the
// table and LoadProject returns 1 for the missing copy.
TEST_F(ProjectFilesTest, AnInstalledFontKeepsItsInstalledFile) {
  ASSERT_EQ(core->SaveProject(Site("Shop"), false, false), 0);
  const wxString copy = Site("Shop files/letterloomdata/fonts/Type_House___Old_Style.swf");
  ASSERT_TRUE(wxRemoveFile(copy));
  EXPECT_EQ(core->LoadProject(Site("Shop.xml")), 1);
  EXPECT_NE(FontLibraryTestAccess::Table(core).Index("Type House|Old Style|" + OldStyleFont()),
            wxNOT_FOUND);
  EXPECT_TRUE(LogText().Contains("Using the installed version of: Old Style"));
}

// A tag whose font is gone is kept with its whole style: out of the tag list
// and the web code, written back by every store, and back among the tags
// once its font is installed again.
TEST_F(ProjectFilesTest, AFontGoneEverywhereKeepsItsTagsUntilItComesBack) {
  MakeThreeTags();
  SetColour("h2", wxColour(0x12, 0x34, 0x56));
  const FontProperties h2 = StyleOf("h2");
  ASSERT_EQ(core->SaveProject(Site("Shop"), false, false), 0);
  const wxString cafeMovie = wxString::FromUTF8("___Caf\xC3\xA9_Sans.swf");
  const std::string cafeBytes = ReadBytes(CafeFont());
  ASSERT_TRUE(wxRemoveFile(CafeFont()));
  ASSERT_TRUE(wxRemoveFile(Site("Shop files/letterloomdata/fonts/") + cafeMovie));
  ASSERT_EQ(core->BuildFontLists(), 0);

  // With both the installed movie and the project's copy gone, LoadProject returns 2, leaves h2
  // out of the tags and keeps its full style among the tags with missing fonts.
  EXPECT_EQ(core->LoadProject(Site("Shop.xml")), 2);
  EXPECT_EQ(Tags(), "<h1> <p> selected <h1>");
  const CLetterloomCore::TagStyleMap& waiting = core->GetTagsWithMissingFonts();
  ASSERT_EQ(waiting.size(), 1u);
  EXPECT_TRUE(waiting.begin()->first == "h2" && waiting.begin()->second == h2);
  const wxString log = LogText();
  EXPECT_TRUE(log.Contains("This font won't be available: " + Cafe()));
  EXPECT_TRUE(log.Contains("File missing: Shop files/letterloomdata/fonts//" + cafeMovie));
  EXPECT_TRUE(log.Contains("This tag waits for its font, which is not installed: h2 (" + Cafe() + ")"));
  EXPECT_TRUE(log.Contains("Some errors happened while loading"));
  // The snippet holds no h2 font reference, yet the waiting h2 still blocks adding h2 again and is
  // not offered as unused.
  wxString snippet;
  ASSERT_EQ(core->GetHTMLSnippet(snippet, false), 0);
  EXPECT_FALSE(snippet.Contains("h2_font"));
  wxString name = "h2";
  EXPECT_EQ(core->AddNewTag(name, false), LL_ERR_TAG_EXISTS);
  wxArrayString unused;
  ASSERT_EQ(core->GetUnusedTagList(unused), 0);
  EXPECT_EQ(unused.Index("<h2>"), wxNOT_FOUND);

  // An edit and a store later, the file still holds h2 as it was.
  SetColour("p", wxColour(0x01, 0x02, 0x03));
  ASSERT_EQ(core->SaveProject(Site("Shop"), true, false), 0);
  EXPECT_NE(ReadBytes(Site("Shop.xml")).find("<h2 font=\"Caf\xC3\xA9 Sans\" foundry=\"\" size=\"40\" "
                                            "align=\"0\" color=\"#123456\""),
            std::string::npos)
      << ReadBytes(Site("Shop.xml"));
  // After the store, the project's copy of the missing movie holds the text <missing>.
  EXPECT_EQ(ReadBytes(Site("Shop files/letterloomdata/fonts/") + cafeMovie), "<missing>");

  // Installed again, the font brings the tag back as it was: at once, and
  // when the project is opened again.
  PutBytes(CafeFont(), cafeBytes);
  // Reinstalling the font and updating the list brings h2 back at once, with p then selected and
  // no tag left waiting.
  ASSERT_EQ(core->UpdateFontList(false), 0);
  EXPECT_EQ(Tags(), "<h1> <h2> <p> selected <p>");
  EXPECT_TRUE(core->GetTagsWithMissingFonts().empty());
  ASSERT_EQ(core->NewProject(), 0);
  // Only a non-negative result is required when reopening; h2 must return with the style it had
  // before.
  EXPECT_GE(core->LoadProject(Site("Shop.xml")), 0);
  EXPECT_EQ(Tags(), "<h1> <h2> <p> selected <h1>");
  EXPECT_TRUE(StyleOf("h2") == h2);
  EXPECT_TRUE(core->GetTagsWithMissingFonts().empty());
}

// A file whose tags lack h1 gets h1 added in the first font, while p keeps its stored size of 24
// and the project name is taken from the file.
TEST_F(ProjectFilesTest, AProjectWithoutH1OpensWithH1Added) {
  const wxString file = Site("Plain.xml");
  PutBytes(file,
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<LetterloomProject appname=\"Letterloom\" version=\"4.1\" build=\"1\">\n"
           " <project projectname=\"Plain\">\n"
           "  <tags><p font=\"Old Style\" foundry=\"Type House\" size=\"24\"/></tags>\n"
           "  <files/>\n"
           " </project>\n"
           "</LetterloomProject>\n");
  EXPECT_EQ(core->LoadProject(file), 0);
  EXPECT_EQ(Tags(), "<h1> <p> selected <h1>");
  EXPECT_EQ(StyleOf("h1").font, "Old Style");
  EXPECT_EQ(StyleOf("p").size, 24);
  EXPECT_EQ(core->GetProjectName(), "Plain");
}

// Only known lowercase tag names are taken: my-tag and the uppercase H2 are logged as unavailable
// and skipped, and the load still returns 0.
TEST_F(ProjectFilesTest, ElementsThatAreNoTagNamesNeverBecomeTags) {
  const wxString file = Site("Odd.xml");
  PutBytes(file,
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<LetterloomProject><project projectname=\"Odd\"><tags>"
           "<p font=\"Old Style\" foundry=\"Type House\"/>"
           "<my-tag font=\"Old Style\" foundry=\"Type House\"/>"
           "<H2 font=\"Old Style\" foundry=\"Type House\"/>"
           "</tags><files/></project></LetterloomProject>\n");
  EXPECT_EQ(core->LoadProject(file), 0);
  EXPECT_EQ(Tags(), "<h1> <p> selected <h1>");
  EXPECT_TRUE(LogText().Contains("This tag won't be available: my-tag (XML error"));
  EXPECT_TRUE(LogText().Contains("This tag won't be available: H2 (XML error"));
}

struct BadFileCase {
  const char* name;
  const char* text;  // nullptr: no file at all
  int code;
  const char* message;
};
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

class BadProjectFileTest : public projecttest::ProjectFixture,
                           public ::testing::WithParamInterface<BadFileCase> {};

// The bad file is put in place before the store, which still succeeds. After the colour edit, the
// refused load must leave the tags, the colour, the path and the name unchanged and the project
// unsaved.
TEST_P(BadProjectFileTest, IsRefusedAndLeavesTheProjectAsItWas) {
  const BadFileCase& c = GetParam();
  const wxString file = Site("Bad.xml");
  if (c.text) PutBytes(file, c.text);
  ASSERT_EQ(core->SaveProject(Site("Shop"), false, false), 0);
  SetColour("h1", wxColour(0xFF, 0x00, 0x00));
  EXPECT_EQ(core->LoadProject(file), c.code);
  EXPECT_EQ(Tags(), "<h1> selected <h1>");
  EXPECT_EQ(StyleOf("h1").color, wxColour(0xFF, 0x00, 0x00));
  EXPECT_EQ(core->GetProjectPath(), Site("Shop.xml"));
  EXPECT_EQ(core->GetProjectName(), "Shop");
  EXPECT_FALSE(core->IsProjectSaved());
  const wxString log = LogText();
  EXPECT_TRUE(log.Contains(c.message)) << c.message;
  EXPECT_TRUE(log.Contains("Unable to load the XML file"));
}

// A missing or unparsable file and an empty tags element give -14982. An old root gives -14975.
// Another root, or a missing project, project name, tags or files element, gives -14995. The
// lambda names each case by its name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadProjectFileTest,
    ::testing::Values(
        BadFileCase{"NoFile", nullptr, -14982, "Unable to create the XML object"},
        BadFileCase{"NotXml", "this is not <xml", -14982, "Unable to create the XML object"},
        BadFileCase{"OldRoot",
                    "<brasswingletterloom><project projectname=\"x\"/></brasswingletterloom>",
                    -14975,
                    "This project has been saved with an old and incompatible version of "
                    "Letterloom"},
        BadFileCase{"OtherRoot", "<LetterloomEffect><effect effectname=\"x\"/></LetterloomEffect>",
                    -14995, "This is not a Letterloom project"},
        BadFileCase{"NoProject", "<LetterloomProject/>", -14995, "No projects in this file"},
        BadFileCase{"NoProjectName",
                    "<LetterloomProject><project><tags><h1/></tags><files/></project>"
                    "</LetterloomProject>",
                    -14995, "No projects in this file"},
        BadFileCase{"NoTags",
                    "<LetterloomProject><project projectname=\"x\"><files/></project>"
                    "</LetterloomProject>",
                    -14995, "Invalid file format in XML file"},
        BadFileCase{"NoFiles",
                    "<LetterloomProject><project projectname=\"x\"><tags><h1/></tags></project>"
                    "</LetterloomProject>",
                    -14995, "Invalid file format in XML file"},
        BadFileCase{"EmptyTags",
                    "<LetterloomProject><project projectname=\"x\"><tags/><files/></project>"
                    "</LetterloomProject>",
                    -14982, "No tags in this project"}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return info.param.name; });

// A project whose tag p uses a font that is not installed, with the font
// element as given; the font's file lies both in the project's fonts folder
// and in a folder beside the sites folder.
struct ReferenceCase {
  const char* name;
  const char* dir;
  const char* filename;
  const char* fontname;
  const char* foundryname;
  int result;
  bool added;
};
void PrintTo(const ReferenceCase& c, std::ostream* os) { *os << c.name; }

class ReferencedFileTest : public projecttest::ProjectFixture,
                           public ::testing::WithParamInterface<ReferenceCase> {};

// A font element may add its font only if the folder and file name stay below the project folder
// and the names hold no slash, backslash or colon; a refused reference gives result 2 and no p
// tag.
TEST_P(ReferencedFileTest, OnlyFilesBelowTheProjectFolderCount) {
  const ReferenceCase& c = GetParam();
  PutBytes(Site("Shop files/letterloomdata/fonts/Ext_Font.swf"), "FWS ext");
  PutBytes(root / "Outside/Ext_Font.swf", "FWS outside");
  wxString dir = wxString::FromUTF8(c.dir);
  // The "<root>" marker in a case is replaced by the test root, making the folder absolute.
  dir.Replace("<root>", root.Path());
  const wxString file = Site("Shop.xml");
  PutBytes(file, Utf8("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<LetterloomProject><project projectname=\"Shop\"><tags>"
                      "<p font=\"" + wxString(c.fontname) + "\" foundry=\"" + c.foundryname +
                      "\"/></tags><files><fonts><font filename=\"" + c.filename + "\" dir=\"" +
                      dir + "\" fontname=\"" + c.fontname + "\" foundryname=\"" + c.foundryname +
                      "\"/></fonts></files></project></LetterloomProject>\n"));

  EXPECT_EQ(core->LoadProject(file), c.result);
  const wxArrayString table = FontLibraryTestAccess::Table(core);
  bool inTable = false;
  for (const wxString& entry : table) inTable |= entry.Contains("|" + wxString(c.fontname) + "|");
  EXPECT_EQ(inTable, c.added) << Lines(table);
  EXPECT_EQ(Tags(), c.added ? "<h1> <p> selected <h1>" : "<h1> selected <h1>");
  // An accepted reference must resolve to the file inside the project's fonts folder, not to the
  // copy beside the sites folder.
  if (c.added) {
    EXPECT_NE(table.Index(wxString(c.foundryname) + "|" + c.fontname + "|" +
                          Site("Shop files/letterloomdata/fonts/Ext_Font.swf")),
              wxNOT_FOUND);
  }
}

// The refused cases cover ".." in the folder or in the file name, the backslash form, absolute and
// drive-letter folders, and a separator or colon inside the font or foundry name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReferencedFileTest,
    ::testing::Values(
        ReferenceCase{"InsideTheProject", "Shop files/letterloomdata/fonts/", "Ext_Font.swf",
                      "Ext Font", "", 0, true},
        ReferenceCase{"InAFoundry", "Shop files/letterloomdata/fonts/", "Ext_Font.swf", "Ext Font",
                      "Ext House", 0, true},
        ReferenceCase{"DotDotDir", "../Outside/", "Ext_Font.swf", "Ext Font", "", 2, false},
        ReferenceCase{"DotDotInside", "Shop files/../../Outside", "Ext_Font.swf", "Ext Font", "",
                      2, false},
        ReferenceCase{"BackslashDotDot", "..\\Outside", "Ext_Font.swf", "Ext Font", "", 2, false},
        ReferenceCase{"DotDotFileName", "Shop files", "../../Outside/Ext_Font.swf", "Ext Font", "",
                      2, false},
        ReferenceCase{"AbsoluteDir", "<root>/Outside/", "Ext_Font.swf", "Ext Font", "", 2, false},
        ReferenceCase{"DriveDir", "C:/Outside/", "Ext_Font.swf", "Ext Font", "", 2, false},
        ReferenceCase{"SlashInFontName", "Shop files/letterloomdata/fonts/", "Ext_Font.swf",
                      "Ext/Font", "", 2, false},
        ReferenceCase{"BackslashInFoundry", "Shop files/letterloomdata/fonts/", "Ext_Font.swf",
                      "Ext Font", "Ext\\House", 2, false},
        ReferenceCase{"ColonInFontName", "Shop files/letterloomdata/fonts/", "Ext_Font.swf",
                      "Ext:Font", "", 2, false}),
    [](const ::testing::TestParamInfo<ReferenceCase>& info) { return info.param.name; });

// ---- Not initialised --------------------------------------------------------------

TEST_F(ProjectFilesTest, NothingWorksBeforeInit) {
  ASSERT_EQ(core->SaveProject(Site("Shop"), false, false), 0);
  core->Release();
  const wxString before = Lines(test::ListTree(Sites()));
  const wxString previews = Lines(test::ListTree(Temp()));
  EXPECT_EQ(core->NewProject(), -14998);
  EXPECT_EQ(core->LoadProject(Site("Shop.xml")), -14998);
  EXPECT_EQ(core->LoadXMLProject(Site("Shop.xml")), -14998);
  EXPECT_EQ(core->SaveProject(Site("Other"), true, false), -14998);
  EXPECT_EQ(core->SaveProject(wxString(), true, true), -14998);
  EXPECT_EQ(core->SaveXMLProject(Site("Other.xml"), "Other", "Other files/",
                                 "Other files/letterloomdata/", "all.css", "Other.html"),
            -14998);
  EXPECT_EQ(core->BuildHTMLForFlash(), -14998);
  EXPECT_EQ(Lines(test::ListTree(Sites())), before);
  EXPECT_EQ(Lines(test::ListTree(Temp())), previews);
}

}  // namespace
