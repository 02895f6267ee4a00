/*
 * Tests how the core imports font files. Each picked file is copied into the user font folder
 * under a path built from its name. TrueType and OpenType files are grouped by family into
 * generated movies with preview pictures. Anything refused is collected, in input order, in a
 * failed list. The fixture initialises the core, makes a picked-files folder outside the font
 * folders and counts interface-update callbacks, so the counter shows how many times the font list
 * was rebuilt. Later tests cover stopping an import through a progress object, a family name made
 * of script text carried through a saved project, and where the font maker program is looked for.
 */
#include <gtest/gtest.h>
#include <wx/cmdline.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ProductInfo.h"
#include "platform/Paths.h"
#include "support/CoreFixture.h"
#include "support/CoreTestAccess.h"
#include "support/FontLibraryTestAccess.h"
#include "support/ScriptCheck.h"
#include "support/TinyFont.h"

namespace {

// Update callback: the context is the fixture's int counter, so each rebuild of the font list adds
// exactly one to it.
void CountUpdate(void* context) { ++*static_cast<int*>(context); }
// The refresh callback is accepted and ignored, since the tests only count updates.
void IgnoreRefresh(void*, int) {}

// Joins with newlines and a null escape character, so no escaping is done and a whole list
// compares as one string. An empty list gives an empty string, which the refused cases rely on.
wxString Lines(const wxArrayString& list) { return wxJoin(list, '\n', '\0'); }

// An initialised core, a folder of picked files outside the font folders, and
// a counter of window refreshes.
class FontImportTest : public test::CoreFixture {
 protected:
  // The base SetUp must run first so that Core() returns an initialised core. The callbacks are
  // registered last, so nothing done during setup reaches the update counter.
  void SetUp() override {
    test::CoreFixture::SetUp();
    core = Core();
    CoreTestAccess::SetStandardTags(core);
    // The selected tag "h1" reappears later as the only selector recorded when the saved project's
    // scripts run.
    ASSERT_EQ(core->SetSelectedTag("h1"), 0);
    // The picked folder lies under root, not under the documents font folders, so imports from it
    // are real copies rather than in-place imports.
    ASSERT_TRUE(wxMkdir(Picked()));
    ASSERT_EQ(core->SetInterfaceCallbacks(CountUpdate, IgnoreRefresh, &updates), 0);
  }

  wxString Picked() const { return root / "picked"; }
  // Writes the file, by default with a short marker text, and returns its full path. A failed
  // write is reported but the test goes on.
  wxString Pick(const wxString& name, const wxString& content = "FWS") {
    const wxString path = Platform::JoinPath(Picked(), name);
    EXPECT_TRUE(test::WriteFileText(path, content)) << path;
    return path;
  }
  // The folder comes back with one trailing separator. Dropping the last character gives the bare
  // path that the joins and expected strings below are built from.
  wxString UserFonts() const {
    wxString folder = core->GetUserFontFolder();
    folder.RemoveLast();
    return folder;
  }
  // Everything in the user font folder, relative to it.
  wxString UserTree() const { return Lines(test::ListTree(UserFonts())); }

  // Forwards without a progress object, so these imports are never stopped.
  int Import(const wxArrayString& files, wxArrayString& failed) {
    return core->ImportFonts(files, failed);
  }

  // Owned by the fixture; it is only borrowed here.
  CLetterloomCore* core = nullptr;
  // Bumped by CountUpdate through the context pointer registered in SetUp.
  int updates = 0;
};

// One picked file and where it must land (empty: refused, with the trace text).
struct ImportCase {
  // The file name as picked, including its extension.
  const char* name;
  const char* target;  // relative to the user font folder
  // Ignored when target is non-empty.
  const char* trace;   // appended to the path in the error line when refused
};
// Lets GoogleTest name each parameter by its file name in test output, instead of dumping the
// struct's bytes.
void PrintTo(const ImportCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class FontImportCaseTest : public FontImportTest,
                           public ::testing::WithParamInterface<ImportCase> {};

TEST_P(FontImportCaseTest, FileLandsWhereItsNameSays) {
  const ImportCase& c = GetParam();
  wxArrayString files, failed;
  files.Add(Pick(c.name));
  // A stale entry: both branches below show that the import replaces the failed list rather than
  // appending to it.
  failed.Add("left over");

  EXPECT_EQ(Import(files, failed), 0);
  EXPECT_TRUE(LogText().Contains(files[0] + " is being imported"));
  // An empty target marks a case that must be refused.
  if (*c.target) {
    EXPECT_TRUE(failed.empty()) << Lines(failed);
    EXPECT_EQ(UserTree(), c.target);
    EXPECT_EQ(updates, 1);  // rebuilt once
  } else {
    EXPECT_EQ(Lines(failed), files[0]);
    EXPECT_EQ(UserTree(), "");
    // The refusal reason is checked right after the path, so the log line must read path followed
    // by trace.
    EXPECT_TRUE(LogText().Contains("Error: ") && LogText().Contains(files[0] + c.trace));
    EXPECT_EQ(updates, 0);  // nothing came in, nothing rebuilt
  }
  // Nothing ever lands outside the user font folder.
  const wxString fonts = "Brasswing Software/Letterloom/Fonts/";
  // Covers the whole documents tree, so a name that escaped the font folder through dots or
  // separators would show up here.
  for (const wxString& file : test::ListTree(Documents()))
    EXPECT_TRUE(file.StartsWith(fonts) || file.EndsWith("letterloom.cfg")) << file;
}

// The first "___" splits the foundry folder from the font name. "Type House___Old Style.swf" gives
// folder Type_House and file Old_Style.swf, and "A___B___C.swf" splits only once into A/B___C.swf.
// A leading "___" means no foundry. Spaces, quotes and angle brackets become underscores, while
// brackets, parentheses, plus signs and the extension's case are kept. A trailing "___", or a
// foundry of "." or "..", is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, FontImportCaseTest,
    ::testing::Values(
        ImportCase{"Type House___Old Style.swf", "Type_House/Old_Style.swf", ""},
        ImportCase{"Old_Style.swf", "Old_Style.swf", ""},
        ImportCase{"Old Style.png", "Old_Style.png", ""},
        ImportCase{"Type_House___x.swf", "Type_House/x.swf", ""},
        ImportCase{"A___B___C.swf", "A/B___C.swf", ""}, ImportCase{"___Solo.swf", "Solo.swf", ""},
        ImportCase{"OLD.SWF", "OLD.SWF", ""}, ImportCase{"Old.Png", "Old.Png", ""},
        // Quotes and markup never reach a file name or the generated code.
        ImportCase{"Bad's___X'+alert(1)+'<b>.swf", "Bad_s/X_+alert(1)+__b_.swf", ""},
        ImportCase{"Sans[bold] \"1\".png", "Sans[bold]__1_.png", ""},
        ImportCase{"Type_House___.swf", "", " has a foundry name but not a font name"},
        // A file named as a font that holds no font is refused.
        ImportCase{"font.ttf", "", " is not valid: "}, ImportCase{"font.otf", "", " is not valid: "},
        ImportCase{"font.ttc", "", " is not valid"}, ImportCase{"noextension", "", " is not valid"},
        ImportCase{"..___Escape.swf", "", " is not valid"},
        ImportCase{"...___Escape.swf", "", " is not valid"},
        ImportCase{".___Here.swf", "", " is not valid"}));

// Two of the three files land directly in the user folder and one in a foundry sub-folder, and a
// single rebuild covers all three.
TEST_F(FontImportTest, ImportedFontsAreListedAfterTheRebuild) {
  wxArrayString files, failed;
  files.Add(Pick("Type House___Old Style.swf"));
  files.Add(Pick("Plain.swf"));
  files.Add(Pick("Plain.png"));
  ASSERT_EQ(Import(files, failed), 0);
  EXPECT_TRUE(failed.empty());
  EXPECT_EQ(updates, 1);

  wxArrayString rows;
  wxString selected;
  ASSERT_EQ(core->GetInstalledFontList(rows, selected), 0);
  // Five rows for three files, so heading rows are included: a bold foundry heading first and a
  // bold heading for files without a foundry at index 3.
  ASSERT_EQ(rows.size(), 5u);
  const wxString sep = wxFILE_SEP_PATH;
  // The heading shows the foundry with its space restored, although the folder on disk is
  // Type_House.
  EXPECT_TRUE(rows[0].Contains("<b>Type House</b>"));
  EXPECT_TRUE(rows[1].Contains(UserFonts() + sep + "Type_House" + sep + "Old_Style.swf"));
  EXPECT_TRUE(rows[1].Contains(">Old Style<"));
  EXPECT_TRUE(rows[3].Contains("<b>My Fonts</b>"));
  // A png is listed as an image whose source is its full path in the user folder.
  EXPECT_TRUE(rows[4].Contains("<IMG SRC=\"" + UserFonts() + sep + "Plain.png\""));

  // The import rebuilt the snapshot too: the next change check finds nothing.
  EXPECT_EQ(core->UpdateFontList(true), 0);
  EXPECT_EQ(updates, 1);
}

// Covers a missing file, a folder, and a name with a foundry but no font name. These are
// interleaved with good files to show that failures are neither reordered nor fatal.
TEST_F(FontImportTest, FailuresAreListedInOrderAndDoNotStopTheOthers) {
  wxArrayString files, failed;
  files.Add(Platform::JoinPath(Picked(), "Missing.swf"));
  files.Add(Pick("Good.swf"));
  files.Add(Picked());  // a folder
  files.Add(Pick("Bad___.png"));
  files.Add(Pick("Also_Good.png"));
  ASSERT_EQ(Import(files, failed), 0);
  // Failures keep their input order: indexes 0, 2 and 3.
  EXPECT_EQ(Lines(failed), files[0] + "\n" + files[2] + "\n" + files[3]);
  // Both good files are copied, and one rebuild follows the whole batch.
  EXPECT_EQ(UserTree(), "Also_Good.png\nGood.swf");
  EXPECT_EQ(updates, 1);
}

// Neither file can be placed, so both fail, each with its own log line, and no rebuild runs.
TEST_F(FontImportTest, SomethingInTheWayOfTheTargetFailsTheFile) {
  // A file where the foundry sub-folder should be, and a folder where the copy should be.
  const wxString blocker = Platform::JoinPath(UserFonts(), "Blocked");
  // A plain file named Blocked makes the foundry folder impossible to create.
  ASSERT_TRUE(test::WriteFileText(blocker, "not a folder"));
  // A folder named Taken.swf makes the copy fail, and the log shows the target is checked after
  // copying.
  ASSERT_TRUE(wxMkdir(Platform::JoinPath(UserFonts(), "Taken.swf")));
  wxArrayString files, failed;
  files.Add(Pick("Blocked___Face.swf"));
  files.Add(Pick("Taken.swf"));
  ASSERT_EQ(Import(files, failed), 0);
  EXPECT_EQ(Lines(failed), Lines(files));
  const wxString log = LogText();
  EXPECT_TRUE(log.Contains(blocker + " dir could not be created"));
  EXPECT_TRUE(log.Contains(Platform::JoinPath(UserFonts(), "Taken.swf") +
                           " does not exist after copying it"));
  EXPECT_EQ(updates, 0);
}

// Picking the same name again overwrites the file's content.
TEST_F(FontImportTest, ReimportReplacesTheFile) {
  wxArrayString files, failed;
  files.Add(Pick("Foundry___Face.swf", "first"));
  ASSERT_EQ(Import(files, failed), 0);
  const wxString target =
      Platform::JoinPath(Platform::JoinPath(UserFonts(), "Foundry"), "Face.swf");
  EXPECT_EQ(test::ReadFileText(target), "first");

  // Rewrites the same picked path, so the files list still points at it.
  Pick("Foundry___Face.swf", "second");
  ASSERT_EQ(Import(files, failed), 0);
  EXPECT_TRUE(failed.empty());
  EXPECT_EQ(test::ReadFileText(target), "second");

  // A file picked from its own place in the font folder stays as it is.
  wxArrayString inPlace;
  inPlace.Add(target);
  // Importing the target file itself counts as a success and leaves its content untouched.
  ASSERT_EQ(Import(inPlace, failed), 0);
  EXPECT_TRUE(failed.empty());
  EXPECT_EQ(test::ReadFileText(target), "second");
  // Three imports, three rebuilds: the in-place import also rebuilds.
  EXPECT_EQ(updates, 3);
}

TEST_F(FontImportTest, WhenEveryFileFailsNothingIsRebuilt) {
  // A font that is on disk but not yet scanned shows whether a rebuild ran.
  ASSERT_TRUE(test::WriteFileText(Platform::JoinPath(UserFonts(), "Unscanned.swf"), "FWS"));
  wxArrayString files, failed;
  // Holds marker text rather than a font, so it is refused as not valid.
  files.Add(Pick("one.ttf"));
  files.Add(Platform::JoinPath(Picked(), "gone.swf"));
  EXPECT_EQ(Import(files, failed), 0);
  EXPECT_EQ(Lines(failed), Lines(files));
  EXPECT_EQ(updates, 0);
  // The table stays empty, which shows no rebuild scanned the folder.
  EXPECT_TRUE(FontLibraryTestAccess::Table(core).empty());
}

// Passing one array as both the input and the failed list is allowed: the good file is still
// imported, and the array ends holding only the failure.
TEST_F(FontImportTest, OneListForBothArgumentsEndsAsTheFailedList) {
  wxArrayString list;
  list.Add(Pick("Good.swf"));
  list.Add(Pick("bad.otf"));
  ASSERT_EQ(core->ImportFonts(list, list), 0);
  EXPECT_EQ(Lines(list), Platform::JoinPath(Picked(), "bad.otf"));
  EXPECT_EQ(UserTree(), "Good.swf");
}

// ---- TrueType and OpenType files ---------------------------------------------

const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Absolute paths to fonts installed on the test machine. If one is absent, PickCopy reports it and
// the tests below fail.
const char* const kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const kNimbusSans = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";

class FontFileImportTest : public FontImportTest {
 protected:
  // A copy of a font file among the picked files, under another name.
  wxString PickCopy(const char* font, const wxString& name) {
    // The copy gets an unrelated name, so the movie's name can only come from the family inside
    // the font data.
    const wxString path = Platform::JoinPath(Picked(), name);
    EXPECT_TRUE(wxCopyFile(font, path)) << font;
    return path;
  }
};

// The bold and regular files of one family become one movie tagged [regular][bold], and another
// family gets its own movie. Each movie comes with a png and an @2x png preview. The upper-case
// .TTF extension is accepted, and the plain movie is copied as is.
TEST_F(FontFileImportTest, FilesOfOneFamilyBecomeOneMovieNamedAfterIt) {
  wxArrayString files, failed;
  files.Add(PickCopy(kDejaVuSansBold, "b.TTF"));
  files.Add(PickCopy(kNimbusSans, "nimbus.otf"));
  files.Add(PickCopy(kDejaVuSans, "r.ttf"));
  files.Add(Pick("Plain.swf"));
  ASSERT_EQ(Import(files, failed), 0);
  EXPECT_TRUE(failed.empty()) << Lines(failed);
  EXPECT_EQ(UserTree(),
            "DejaVu_Sans[regular][bold].png\nDejaVu_Sans[regular][bold].swf\n"
            "DejaVu_Sans[regular][bold]@2x.png\nNimbus_Sans[regular].png\n"
            "Nimbus_Sans[regular].swf\nNimbus_Sans[regular]@2x.png\nPlain.swf");
  EXPECT_EQ(updates, 1);
  EXPECT_TRUE(LogText().Contains("Font movie made: " +
                                 Platform::JoinPath(UserFonts(), "DejaVu_Sans[regular][bold].swf")));

  wxArrayString rows;
  wxString selected;
  ASSERT_EQ(core->GetInstalledFontList(rows, selected), 0);
  const wxString text = Lines(rows);
  EXPECT_TRUE(text.Contains(">DejaVu Sans<"));
  EXPECT_TRUE(text.Contains("<IMG SRC=\"" + Platform::JoinPath(UserFonts(), "Nimbus_Sans[regular].png") + "\""));
  // Each flag starts opposite to its expected value, so the checks show the call wrote all four.
  bool regular = false, italic = true, bold = false, boldItalic = true;
  // The style query uses the display name with a space rather than the underscore used in the file
  // name.
  ASSERT_EQ(core->GetFontSupportedStyles("DejaVu Sans[regular][bold]", regular, italic, bold, boldItalic), 0);
  EXPECT_TRUE(regular && bold);
  EXPECT_FALSE(italic || boldItalic);
}

// Four unusable files are mixed with one good family. They fail in list order even though font
// files are processed by family. The one family made still triggers a rebuild.
TEST_F(FontFileImportTest, UnusableFontFilesFailAlongsideTheOthersInListOrder) {
  // The only glyphs sit at three code points that the expected log line says are outside the
  // character set.
  ASSERT_TRUE(test::WriteTrueType(Platform::JoinPath(Picked(), "greek.ttf"),
                                  test::BoxFont({0x3B1, 0x3B2, 0x3B3})));
  ASSERT_TRUE(test::WriteFileText(Platform::JoinPath(Picked(), "bitmap.otf"), test::BitmapOnlyBdf()));
  wxArrayString files, failed;
  files.Add(Platform::JoinPath(Picked(), "greek.ttf"));
  files.Add(Pick("junk.ttf", "FWS not a font"));
  files.Add(PickCopy(kDejaVuSans, "first.ttf"));
  // A second regular of a family already in the batch is refused, and the first copy is the one
  // kept.
  files.Add(PickCopy(kDejaVuSans, "again.ttf"));  // the same style of the same family
  files.Add(Platform::JoinPath(Picked(), "bitmap.otf"));
  ASSERT_EQ(Import(files, failed), 0);
  EXPECT_EQ(Lines(failed), files[0] + "\n" + files[1] + "\n" + files[3] + "\n" + files[4]);
  EXPECT_EQ(UserTree(),
            "DejaVu_Sans[regular].png\nDejaVu_Sans[regular].swf\nDejaVu_Sans[regular]@2x.png");
  const wxString log = LogText();
  EXPECT_TRUE(log.Contains("No font movie could be made of Tiny Test: " + files[0] +
                           ": it has none of the characters of the character set"));
  EXPECT_TRUE(log.Contains(files[1] + " is not valid: it is not a font file or it is damaged"));
  EXPECT_TRUE(log.Contains(files[3] + " is a second [regular] style of DejaVu Sans"));
  EXPECT_TRUE(log.Contains(files[4] + " is not valid: it holds no outlines"));
  EXPECT_EQ(updates, 1);
}

// A second import of the same family overwrites the movie and leaves the same three files, with no
// duplicates.
TEST_F(FontFileImportTest, ImportingAFamilyAgainReplacesItsMovie) {
  wxArrayString files, failed;
  files.Add(PickCopy(kDejaVuSans, "r.ttf"));
  ASSERT_EQ(Import(files, failed), 0);
  const wxString movie = Platform::JoinPath(UserFonts(), "DejaVu_Sans[regular].swf");
  ASSERT_TRUE(wxFileExists(movie));
  ASSERT_TRUE(test::WriteFileText(movie, "stale"));
  ASSERT_EQ(Import(files, failed), 0);
  EXPECT_TRUE(failed.empty());
  EXPECT_NE(test::ReadFileText(movie), "stale");
  EXPECT_EQ(UserTree(),
            "DejaVu_Sans[regular].png\nDejaVu_Sans[regular].swf\nDejaVu_Sans[regular]@2x.png");
}

// Records each report of the import's progress and asks to stop at the first.
class StopAtOnce : public CLetterloomCore::ImportProgress {
 public:
  // Records each report as "done/total family". Returning false asks the import to stop.
  bool Update(size_t done, size_t total, const wxString& family) override {
    calls.push_back(wxString::Format("%zu/%zu %s", done, total, family));
    return false;
  }
  std::vector<wxString> calls;
};

// Stopping returns LL_ERR_USER_CANCELLED. The family in progress is finished, bold file included.
// The family never started is listed as failed, while the plain movie is still copied and the list
// rebuilt once.
TEST_F(FontFileImportTest, StoppingAnImportKeepsTheFontsMadeAndNamesTheOthers) {
  wxArrayString files, failed;
  files.Add(PickCopy(kDejaVuSans, "r.ttf"));
  files.Add(PickCopy(kNimbusSans, "nimbus.otf"));
  files.Add(Pick("Plain.swf"));
  files.Add(PickCopy(kDejaVuSansBold, "b.ttf"));
  StopAtOnce progress;
  EXPECT_EQ(core->ImportFonts(files, failed, &progress), LL_ERR_USER_CANCELLED);
  // The family being made when the user stopped is finished; the next one
  // is never started.
  ASSERT_GE(progress.calls.size(), 1u);
  // The first report comes before any family is done, out of two families in this batch.
  EXPECT_EQ(progress.calls[0], "0/2 DejaVu Sans");
  for (const wxString& call : progress.calls) EXPECT_FALSE(call.Contains("Nimbus")) << call;
  // Only the unstarted family's file fails. The plain movie is not held back by the stop.
  EXPECT_EQ(Lines(failed), files[1]);
  EXPECT_EQ(UserTree(),
            "DejaVu_Sans[regular][bold].png\nDejaVu_Sans[regular][bold].swf\n"
            "DejaVu_Sans[regular][bold]@2x.png\nPlain.swf");
  EXPECT_EQ(updates, 1);
  EXPECT_TRUE(LogText().Contains("Import stopped by the user before Nimbus Sans"));
}

// A font whose family name is script: imported, used and stored, its name
// shows up in no file of the web folder, and every script there parses and
// runs without calling anything.
TEST_F(FontFileImportTest, AFamilyNameOfScriptEndsAsAHarmlessName) {
  // The family name breaks out of a quoted script string if it is pasted unescaped.
  const char* const hostile = "X'+alert(document.domain)+'";
  // Box glyphs for the name's characters: enough for a preview picture.
  std::vector<std::uint32_t> characters;
  // Every character of the name, as a code point, sorted and without repeats, so the box font can
  // draw a preview of it.
  for (const char c : std::string("Xalert(document.domain)+ ")) characters.push_back(static_cast<std::uint8_t>(c));
  std::sort(characters.begin(), characters.end());
  characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
  test::TinyFontDesign design = test::BoxFont(characters);
  design.family = hostile;
  ASSERT_TRUE(test::WriteTrueType(Platform::JoinPath(Picked(), "hostile.ttf"), design));
  wxArrayString files, failed;
  files.Add(Platform::JoinPath(Picked(), "hostile.ttf"));
  ASSERT_EQ(Import(files, failed), 0);
  ASSERT_TRUE(failed.empty()) << Lines(failed);
  // Quotes in the family become underscores in the file names, while parentheses and plus signs
  // stay.
  EXPECT_EQ(UserTree(),
            "X_+alert(document.domain)+[regular].png\nX_+alert(document.domain)+[regular].swf\n"
            "X_+alert(document.domain)+[regular]@2x.png");

  wxArrayString rows;
  wxString selected;
  ASSERT_EQ(core->GetInstalledFontList(rows, selected), 0);
  wxString row;
  // Picks the row of the imported font, which is the only row containing "alert".
  for (const wxString& candidate : rows)
    if (candidate.Contains("alert")) row = candidate;
  ASSERT_EQ(core->SelectInstalledFont(row, true, false, false), 0);
  const wxString project = root / "site/Hostile.xml";
  // Saving writes the web folder, and GetLastSaveFiles lists each file written.
  ASSERT_EQ(core->SaveProject(project, true, false), 0);

  int pages = 0;
  for (const wxString& file : core->GetLastSaveFiles()) {
    SCOPED_TRACE(file.utf8_string());
    const std::string bytes = test::ReadBytes(file);
    // The raw name, quotes intact, must appear in no saved file.
    EXPECT_EQ(bytes.find(hostile), std::string::npos);
    // The web-font page draws by its style sheet and carries no script.
    if (!file.EndsWith(".html") || file.EndsWith("-css.html")) continue;
    ++pages;
    const std::vector<std::string> scripts = test::InlineScripts(bytes);
    // Each checked page has exactly two inline scripts. Each is written to a file and must parse
    // on its own before both run together.
    ASSERT_EQ(scripts.size(), 2u);
    for (const std::string& inlineScript : scripts) {
      const wxString script = root / "inline.js";
      test::PutBytes(script, inlineScript);
      std::string output;
      EXPECT_TRUE(test::NodeParses(script.utf8_string(), output)) << output;
    }
    std::string output;
    ASSERT_TRUE(test::RunWithRecordingKit(scripts, output)) << output;
    // The recorded run shows the font loaded only by its sanitised path, the h1 selector, no
    // alerts, and a single same-origin request.
    EXPECT_EQ(output, "{\"fonts\":[\"letterloomdata/fonts/___X_+alert(document.domain)+[regular].swf\"],"
                      "\"selectors\":[\"h1\"],\"alerts\":[],"
                      "\"requests\":[\"letterloomdata/fonts/___X_+alert(document.domain)+[regular].swf same-origin\"],"
                      "\"requestsForKit\":[\"letterloomdata/fonts/___X_+alert(document.domain)+[regular].swf\"]}");
  }
  // Exactly one html page outside the style-sheet page carries scripts.
  EXPECT_EQ(pages, 1);
}

TEST_F(FontImportTest, EmptyListOrMissingUserFolderIsRefused) {
  wxArrayString files, failed;
  failed.Add("kept");
  // An empty list is refused with its own code, and the failed list keeps its old contents.
  EXPECT_EQ(Import(files, failed), -14997);
  EXPECT_EQ(Lines(failed), "kept");

  files.Add(Pick("Good.swf"));
  const wxString userFolder = core->GetUserFontFolder();
  // With the user folder gone, a non-empty list is refused with a different code, again without
  // touching the failed list.
  ASSERT_TRUE(wxFileName::Rmdir(userFolder, wxPATH_RMDIR_RECURSIVE));
  EXPECT_EQ(Import(files, failed), -14985);
  EXPECT_EQ(Lines(failed), "kept");

  // An empty user folder setting is refused with the same code as a missing folder, and none of
  // the refusals rebuild.
  FontLibraryTestAccess::SetFontFolders(core, core->GetSystemFontFolder(), wxString());
  EXPECT_EQ(Import(files, failed), -14985);
  EXPECT_EQ(updates, 0);
}

// ---- Font maker -------------------------------------------------------------------

class FontMakerTest : public test::CoreFixture {
 protected:
  // No callbacks are registered here, since these tests only start programs and read the log.
  void SetUp() override {
    test::CoreFixture::SetUp();
    core = Core();
  }
  // Beside the program, and in a sibling folder named after the maker's program.
  wxString Beside() const { return Platform::JoinPath(wxGetCwd(), Product::kFontMakerProgram); }
  // The parent of the working folder, joined with the program's name without its extension, then
  // with the program itself. For a working folder /x/run and program P.ext, this gives /x/P/P.ext.
  wxString Sibling() const {
    const wxString folder = Platform::JoinPath(wxGetCwd().BeforeLast(wxFILE_SEP_PATH),
                                               wxFileName(Product::kFontMakerProgram).GetName());
    return Platform::JoinPath(folder, Product::kFontMakerProgram);
  }
  static void Install(const wxString& path) {
    // Creates any missing parent folders, then writes a small script file. It only needs to exist,
    // because the launcher records it rather than running it.
    wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    ASSERT_TRUE(test::WriteFileText(path, "#!/bin/sh\n"));
  }
  // The recorded command line must start exactly that one program.
  static wxString StartedProgram(const test::RecordingLauncher& launcher) {
    // Gives an empty string unless exactly one program was started and its command line splits,
    // with Unix quoting rules, into exactly one argument. A path with spaces still counts as one
    // argument only if it was quoted.
    if (launcher.programs.size() != 1) return wxString();
    const wxArrayString args =
        wxCmdLineParser::ConvertStringToArgs(launcher.programs[0], wxCMD_LINE_SPLIT_UNIX);
    return args.size() == 1 ? args[0] : wxString();
  }

  CLetterloomCore* core = nullptr;
};

// With both installed, the one beside the program wins, the sibling is never checked, and no web
// page is opened.
TEST_F(FontMakerTest, StartsTheProgramBesideTheProgramFirst) {
  Install(Beside());
  Install(Sibling());
  test::ScopedLauncher launcher;
  EXPECT_EQ(core->LaunchGlyphkiln(), 0);
  EXPECT_EQ(StartedProgram(*launcher), Beside());
  EXPECT_TRUE(launcher->addresses.empty());
  const wxString log = LogText();
  EXPECT_TRUE(log.Contains("GKL found at " + Beside()));
  EXPECT_TRUE(log.Contains("Glyphkiln has been launched with no errors."));
  EXPECT_FALSE(log.Contains("GKL not found at "));
}

// The log shows the path beside the program is checked first, then the sibling.
TEST_F(FontMakerTest, StartsTheSiblingInstallation) {
  Install(Sibling());
  test::ScopedLauncher launcher;
  EXPECT_EQ(core->LaunchGlyphkiln(), 0);
  EXPECT_EQ(StartedProgram(*launcher), Sibling());
  const wxString log = LogText();
  EXPECT_TRUE(log.Contains("GKL not found at " + Beside()));
  EXPECT_TRUE(log.Contains("GKL found at " + Sibling()));
}

// With neither installed, no program starts, and the product web site's font-maker page is opened
// exactly once. Both searched paths are logged.
TEST_F(FontMakerTest, OpensTheWebPageWhenNotInstalled) {
  test::ScopedLauncher launcher;
  EXPECT_EQ(core->LaunchGlyphkiln(), 0);
  EXPECT_TRUE(launcher->programs.empty());
  ASSERT_EQ(launcher->addresses.size(), 1u);
  EXPECT_EQ(launcher->addresses[0], Product::kWebSite + "/glyphkiln");
  const wxString log = LogText();
  EXPECT_TRUE(log.Contains("GKL not found at " + Beside()));
  EXPECT_TRUE(log.Contains("GKL not found at " + Sibling()));
  EXPECT_TRUE(log.Contains("Glyphkiln has not been found. Launching web browser."));
}

}  // namespace
