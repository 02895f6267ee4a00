/*
 * Tests for the core's font library. Each test lays out small font files in a user folder and a
 * system folder, runs BuildFontLists, and then checks four things: the internal table read through
 * FontLibraryTestAccess, the HTML rows from GetInstalledFontList, the log text, and the font of
 * the selected tag after SelectInstalledFont. The expected rows are rebuilt by free helpers, so
 * any change in the core's markup makes a test fail. SetUp always selects tag h1 first, because
 * picking and SetFont act on the selected tag. Update notices are counted only after WatchUpdates
 * has registered the callbacks.
 */
#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/tokenzr.h>

#include "core/ProductInfo.h"
#include "fontmovie/PngWriter.h"
#include "platform/Paths.h"
#include "support/CoreFixture.h"
#include "support/CoreTestAccess.h"
#include "support/FontLibraryTestAccess.h"

namespace {

// Update callback: the context is the fixture's int counter, so each update notice from the core
// adds one to it.
void CountUpdate(void* context) { ++*static_cast<int*>(context); }
// Refresh callback that does nothing, so only update notices are counted.
void IgnoreRefresh(void*, int) {}

// The rows as the window is meant to show them, written out here on their own.
wxString HeadingRow(const wxString& text) {
  // Heading row of a foundry without a logo picture. The same row heads the group of loose fonts
  // as "My Fonts".
  return "<TABLE BGCOLOR=\"#A6CE38\" cellspacing=0 cellpadding=5 BORDER=0><tr><TD WIDTH=2500 "
         "VALIGN=BOTTOM><font size=3><b>" +
         text + "</b></font></TD></tr></TABLE>";
}
// Row that takes the place of the heading when a foundry folder holds a foundry.png picture.
wxString LogoRow(const wxString& logo) {
  return "<TABLE BGCOLOR=\"#A6CE38\" cellspacing=0 cellpadding=0 BORDER=5><tr><TD WIDTH=2500 "
         "VALIGN=MIDDLE><IMG SRC=\"" +
         logo + "\"></TD></tr></TABLE>";
}
// Font row for a font with a PNG of the same base name beside it. The fontfullpath attribute
// carries the font's path, and picking a row later parses the font from that path.
wxString FontRowWithPreview(const wxString& path, const wxString& shown, const wxString& png) {
  return "<TABLE fontfullpath=\"" + path +
         "\" cellspacing=0 cellpadding=0 BORDER=0><tr><td width=10></td><TD WIDTH=160 "
         "VALIGN=MIDDLE><font size=2>" +
         shown + "</font></TD><TD VALIGN=MIDDLE><IMG SRC=\"" + png + "\"></TD></tr></TABLE>";
}
// Font row for a font without a preview picture, with gray italic text in the picture's place.
wxString FontRowWithoutPreview(const wxString& path, const wxString& shown) {
  return "<TABLE fontfullpath=\"" + path +
         "\" cellspacing=0 cellpadding=0 BORDER=0><tr><td width=10></td><TD WIDTH=160 "
         "VALIGN=MIDDLE><font size=2>" +
         shown +
         "</font></TD><TD VALIGN=MIDDLE><font size=2 color=gray><i>Custom Font, Preview Not "
         "Available</i></font></TD></tr></TABLE>";
}
// Closing row of a foundry's group. The addfontsfromweb attribute holds the heading, and a click
// on this row opens the font shop.
wxString MoreFontsRow(const wxString& heading) {
  return "<TABLE addfontsfromweb=\"" + heading +
         "\" cellspacing=0 cellpadding=0 BORDER=0><tr><td width=10></td><TD WIDTH=2500 "
         "VALIGN=TOP><a STYLE=\"text-decoration:none\" href=\"" +
         Product::kWebSite + "\"><font size=1 color=\"#606060\">Add more fonts from " + heading +
         "...</font></a></TD></tr></TABLE>";
}

// Lists compare as one text of lines, so a failure shows every row.
wxString Lines(const wxArrayString& list) { return wxJoin(list, '\n', '\0'); }
// Lets tests write expected rows inline as a brace list.
wxString Lines(std::initializer_list<wxString> list) {
  wxArrayString array;
  for (const wxString& item : list) array.Add(item);
  return Lines(array);
}

// The first log line holding `needle`, empty when none does.
wxString LineWith(const wxString& log, const wxString& needle) {
  // Splits the log on newlines and checks each line in order, so the caller gets the first match,
  // such as a single error line to check for its prefix.
  wxStringTokenizer lines(log, "\n");
  while (lines.HasMoreTokens()) {
    const wxString line = lines.GetNextToken();
    if (line.Contains(needle)) return line;
  }
  return wxString();
}

// An initialised core whose only tag h1 is selected, with helpers that lay
// out small font folders. Font files hold a few bytes: the library only
// looks at their names.
class FontLibraryTest : public test::CoreFixture {
 protected:
  // Runs before every test, so each test starts from an initialised core whose font lists have not
  // been built yet.
  void SetUp() override {
    test::CoreFixture::SetUp();
    core = Core();
    // Installs the standard tags; without them, selecting h1 would fail.
    CoreTestAccess::SetStandardTags(core);
    ASSERT_EQ(core->SetSelectedTag("h1"), 0);
    // Ties the path helpers below to the folder that Init really chose, with its trailing "/".
    ASSERT_EQ(core->GetUserFontFolder(), UserRoot() + "/");
  }

  // Turns forward slashes into the platform separator, so built paths compare equal to the paths
  // the scan records.
  static wxString Native(wxString relative) {
    relative.Replace("/", wxFILE_SEP_PATH);
    return relative;
  }
  // The user font folder as Init set it, without its final "/".
  wxString UserRoot() const {
    // Rebuilds the user font folder under the Documents folder, one level at a time.
    return Platform::JoinPath(Platform::JoinPath(Documents(), "Brasswing Software"), "Letterloom") +
           wxFILE_SEP_PATH + "Fonts";
  }
  // The system font folder is the Fonts folder under the current working directory.
  wxString SystemRoot() const { return Platform::JoinPath(wxGetCwd(), "Fonts"); }
  wxString User(const wxString& relative) const {
    return Platform::JoinPath(UserRoot(), Native(relative));
  }
  wxString System(const wxString& relative) const {
    return Platform::JoinPath(SystemRoot(), Native(relative));
  }
  // Creates the parent folders and a three-byte file. The file's content is never read.
  static void Put(const wxString& path) {
    wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    ASSERT_TRUE(test::WriteFileText(path, "FWS")) << path;
  }

  wxArrayString Rows() {
    wxArrayString rows;
    wxString selected;
    // Fails the test if listing fails. The selected-row output is thrown away.
    EXPECT_EQ(core->GetInstalledFontList(rows, selected), 0);
    return rows;
  }
  // Seeds the output with a marker value. If no row matches the tag's font, the marker comes back
  // unchanged, which lets tests detect "nothing selected".
  wxString SelectedRow(const wxString& before = "as passed") {
    wxArrayString rows;
    wxString selected = before;
    core->GetInstalledFontList(rows, selected);
    return selected;
  }
  // Reads the selected tag's properties first and changes only foundry and font, so the other
  // properties stay as they were.
  void SetFont(const wxString& foundry, const wxString& font) {
    FontProperties style;
    core->GetSelectedFontProperties(style);
    style.foundry = foundry;
    style.font = font;
    core->SetCurrentFontProperties(style);
  }
  // Reads the style fresh on every call, so each check sees the core's current state.
  FontProperties Style() {
    FontProperties style;
    core->GetSelectedFontProperties(style);
    return style;
  }
  void WatchUpdates() {
    // Registers the callbacks with &updates as context. Tests call it after their setup steps, so
    // updates caused by setup are not counted.
    ASSERT_EQ(core->SetInterfaceCallbacks(CountUpdate, IgnoreRefresh, &updates), 0);
  }

  // Set in SetUp from the fixture. The fixture owns it.
  CLetterloomCore* core = nullptr;
  // Count of update notices since WatchUpdates.
  int updates = 0;
};

// ---- Scanning -------------------------------------------------------------------

TEST_F(FontLibraryTest, ScanListsValidNamesOfTwoLevelsAndSkipsTheRest) {
  // Table entries are "foundry|display name|path". Underscores become spaces in the display name,
  // and an uppercase extension is accepted. Names with spaces, non-font files, dot names, folders
  // deeper than one foundry level and empty foundries add nothing.
  Put(User("Old_Style.swf"));
  Put(User("Old_Style.png"));
  Put(User("Old Style.swf"));
  Put(User("UPPER.SWF"));
  Put(User("notes.txt"));
  Put(User(".Hidden.swf"));
  Put(User(".Hidden_Foundry/Ghost.swf"));
  Put(User("Type House/Sans.swf"));
  Put(User("Type House/Serif.swf"));
  Put(User("Type House/Bad Name.swf"));
  Put(User("Type_House/Old_Style[regular][bold].swf"));
  Put(User("Type_House/deeper/Deep.swf"));
  wxMkdir(User("Empty_Foundry"));
  Put(System("Sys.swf"));

  // Rebuilds the lists from the files just laid out.
  ASSERT_EQ(core->BuildFontLists(), 0);
  const wxString expected = Lines(
      {"|Old Style|" + User("Old_Style.swf"), "|Sys|" + System("Sys.swf"),
       "|UPPER|" + User("UPPER.SWF"),
       "Type House|Old Style[regular][bold]|" + User("Type_House/Old_Style[regular][bold].swf")});
  // Only the four valid fonts remain, the system font among them, in the order the table holds
  // them.
  EXPECT_EQ(Lines(FontLibraryTestAccess::Table(core)), expected);

  const wxString log = LogText();
  // A refused name is logged as an error, with the display name it would have had.
  EXPECT_TRUE(LineWith(log, "Invalid font file name: Old Style").Contains("Error: "));
  EXPECT_TRUE(LineWith(log, "Invalid font file name: Bad Name").Contains("Error: "));
  // Once per font file of the folder; the badly named file is refused for its own name.
  EXPECT_EQ(test::CountLinesContaining(log, "Invalid fondry folder name: Type House"), 2);
  // Each accepted font logs its display name together with its full path.
  EXPECT_TRUE(log.Contains("Font added to list as: Old Style from: " + User("Old_Style.swf")));
  // The total over both folders, four here, is logged with the system folder path.
  EXPECT_TRUE(log.Contains("4 fonts found at " + core->GetSystemFontFolder()));
}

// Both folders hold Type_House/Old_Style. The table keeps the system copy's path, and the font
// found only in the user folder stays.
TEST_F(FontLibraryTest, SystemFontReplacesUserFontOfTheSameFoundryAndName) {
  Put(User("Type_House/Old_Style.swf"));
  Put(System("Type_House/Old_Style.swf"));
  Put(User("Type_House/Only_Mine.swf"));
  ASSERT_EQ(core->BuildFontLists(), 0);

  const wxString expected =
      Lines({HeadingRow("Type House"),
             FontRowWithoutPreview(System("Type_House/Old_Style.swf"), "Old Style"),
             FontRowWithoutPreview(User("Type_House/Only_Mine.swf"), "Only Mine"),
             MoreFontsRow("Type House")});
  // The merged foundry shows as one group: heading, the two fonts, and the more-fonts row.
  EXPECT_EQ(Lines(Rows()), expected);
}

TEST_F(FontLibraryTest, EmptyLibraryIsNotAnError) {
  // An empty library still returns 0 and gives no rows.
  EXPECT_EQ(core->BuildFontLists(), 0);
  EXPECT_TRUE(Rows().empty());
  // The empty library is logged as a warning, not an error.
  EXPECT_TRUE(LineWith(LogText(), "No font is installed").Contains("Warning: "));
}

TEST_F(FontLibraryTest, InitScansTheFontFolders) {
  // Released first so the files exist before Init, which shows that Init scans them by itself.
  core->Release();
  Put(System("Beta/B_One.swf"));
  Put(User("Mine.swf"));
  ASSERT_EQ(core->Init(), 0);
  const wxString expected =
      Lines({"|Mine|" + User("Mine.swf"), "Beta|B One|" + System("Beta/B_One.swf")});
  EXPECT_EQ(Lines(FontLibraryTestAccess::Table(core)), expected);
  // Init also records the snapshot of user-folder files that the change check compares against.
  EXPECT_FALSE(FontLibraryTestAccess::Snapshot(core).empty());
  core->Release();
  // Release empties the snapshot.
  EXPECT_TRUE(FontLibraryTestAccess::Snapshot(core).empty());
}

// Which font folders are set and whether they exist.
enum FolderState { kUnset, kMissing, kPresent };
// One folder case: the expected return value, a log substring, and the display names left in the
// table.
struct FolderCase {
  FolderState system, user;
  int result;
  const char* message;
  std::vector<const char*> fonts;  // display names left in the table
};
// Names each case in test output by its two states as numbers.
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.system << "/" << c.user; }

class FontFolderTest : public FontLibraryTest, public ::testing::WithParamInterface<FolderCase> {};

// The first build has both folders and fills the table with two fonts. A later failed build that
// empties the table therefore shows.
TEST_P(FontFolderTest, MissingFoldersAreDroppedOrReported) {
  const FolderCase& c = GetParam();
  Put(System("Sys.swf"));
  Put(User("Usr.swf"));
  ASSERT_EQ(core->BuildFontLists(), 0);
  ASSERT_EQ(FontLibraryTestAccess::Table(core).size(), 2u);

  // Unset gives an empty path. Missing gives a Fonts folder under a "nowhere" directory beneath
  // the fixture root, which no test creates. Present keeps the real folder.
  auto folder = [&](FolderState state, const wxString& present) {
    if (state == kUnset) return wxString();
    if (state == kMissing) return root / "nowhere" + wxFILE_SEP_PATH + "Fonts/";
    return present;
  };
  // Changes the folders directly and then rebuilds with them.
  FontLibraryTestAccess::SetFontFolders(core, folder(c.system, core->GetSystemFontFolder()),
                                        folder(c.user, core->GetUserFontFolder()));
  EXPECT_EQ(core->BuildFontLists(), c.result);
  EXPECT_TRUE(LogText().Contains(c.message)) << c.message;

  // A failed scan leaves the table empty, never half built.
  wxArrayString names;
  // Takes the middle field of each entry, the display name.
  for (const wxString& entry : FontLibraryTestAccess::Table(core))
    names.Add(entry.AfterFirst('|').BeforeFirst('|'));
  wxArrayString expected;
  for (const char* font : c.fonts) expected.Add(font);
  EXPECT_EQ(Lines(names), Lines(expected));
}

// With one folder present, the scan returns 0, reports the other folder, and keeps only the
// present folder's font. Both unset, both missing, or one missing with the other unset give the
// nonzero codes below and an empty table.
INSTANTIATE_TEST_SUITE_P(
    Cases, FontFolderTest,
    ::testing::Values(
        FolderCase{kUnset, kUnset, -14985, "Font directories are not set", {}},
        FolderCase{kMissing, kMissing, -14985, "No font director exists", {}},
        FolderCase{kMissing, kPresent, 0, "Unable to open system font directory", {"Usr"}},
        FolderCase{kPresent, kMissing, 0, "Unable to open user font directory", {"Sys"}},
        FolderCase{kMissing, kUnset, -14983, "No font directory could be opened", {}},
        FolderCase{kUnset, kMissing, -14983, "No font directory could be opened", {}},
        FolderCase{kPresent, kUnset, 0, "1 fonts found at ", {"Sys"}},
        FolderCase{kUnset, kPresent, 0, "1 fonts found at ", {"Usr"}}));

// ---- Rows ---------------------------------------------------------------------

TEST_F(FontLibraryTest, RowsOfALogoFoundryATextFoundryAndFontsWithoutFoundry) {
  // Alpha has a logo, one previewed font and one font with name tags. Beta lives in the system
  // folder. The loose user and system fonts form the "My Fonts" group.
  Put(User("Alpha/foundry.png"));
  Put(User("Alpha/A_One.swf"));
  Put(User("Alpha/A_One.png"));
  Put(User("Alpha/A_Two[bold].swf"));
  Put(System("Beta/B_One.swf"));
  Put(User("Loose.swf"));
  Put(User("Loose.png"));
  Put(System("Zed.swf"));
  ASSERT_EQ(core->BuildFontLists(), 0);

  // Foundry groups come first and "My Fonts" comes last. The bracketed tags are hidden in the
  // shown name "A Two". The loose group has no more-fonts row.
  const std::vector<wxString> expected = {
      LogoRow(User("Alpha/foundry.png")),
      FontRowWithPreview(User("Alpha/A_One.swf"), "A One", User("Alpha/A_One.png")),
      FontRowWithoutPreview(User("Alpha/A_Two[bold].swf"), "A Two"),
      MoreFontsRow("Alpha"),
      HeadingRow("Beta"),
      FontRowWithoutPreview(System("Beta/B_One.swf"), "B One"),
      MoreFontsRow("Beta"),
      HeadingRow("My Fonts"),
      FontRowWithPreview(User("Loose.swf"), "Loose", User("Loose.png")),
      FontRowWithoutPreview(System("Zed.swf"), "Zed")};
  const wxArrayString rows = Rows();
  ASSERT_EQ(rows.size(), expected.size());
  // Compared row by row, so a failure names the row index.
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], expected[i]) << "row " << i;

  // The selected row is the current tag's font, matched on foundry and name.
  SetFont("Alpha", "A Two[bold]");
  // The font name must include its tags to match row 2.
  EXPECT_EQ(SelectedRow(), expected[2]);
  SetFont("", "Loose");
  EXPECT_EQ(SelectedRow(), expected[8]);
  SetFont("", "A One");
  // A One exists only inside foundry Alpha. With no foundry set there is no match, and the marker
  // stays.
  EXPECT_EQ(SelectedRow(), "as passed");
}

// At a window scale of 2 the rows show the pictures made at 2x in the box
// of the 1x pictures (whose size the rows read from the files); a picture
// without a 2x version stays as it is.
TEST_F(FontLibraryTest, RowsAtTwiceTheScaleShowThe2xPicturesInThe1xBox) {
  // Writes a blank RGBA image of the given size, so the row builder can read real dimensions from
  // the file.
  const auto png = [](const wxString& path, int width, int height) {
    RgbaImage image;
    image.Resize(width, height);
    wxString error;
    wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    ASSERT_TRUE(Png::Write(path, image, error)) << error;
  };
  Put(User("Alpha/A_One.swf"));
  png(User("Alpha/A_One.png"), 90, 26);
  png(User("Alpha/A_One@2x.png"), 180, 52);
  png(User("Alpha/foundry.png"), 120, 34);
  png(User("Alpha/foundry@2x.png"), 240, 68);
  Put(User("Loose.swf"));
  png(User("Loose.png"), 50, 20);
  ASSERT_EQ(core->BuildFontLists(), 0);
  const wxArrayString atOne = Rows();

  // At scale 2 the logo row and A One's row switch to their @2x files. WIDTH and HEIGHT come from
  // the 1x files: 120x34 and 90x26, not 240x68 and 180x52.
  EXPECT_EQ(core->SetFontListPictureScale(2.0), 0);
  const wxArrayString rows = Rows();
  // Five rows: the logo, A One, Alpha's more row, the My Fonts heading, and Loose.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_TRUE(rows[0].Contains("<IMG SRC=\"" + User("Alpha/foundry@2x.png") + "\" WIDTH=120 HEIGHT=34>"))
      << rows[0];
  EXPECT_TRUE(rows[1].Contains("<IMG SRC=\"" + User("Alpha/A_One@2x.png") + "\" WIDTH=90 HEIGHT=26>"))
      << rows[1];
  // Loose has no @2x file, so its row matches the plain preview row and has no size attributes.
  EXPECT_EQ(rows[4], FontRowWithPreview(User("Loose.swf"), "Loose", User("Loose.png")));
  // 1.5 also takes the 2x pictures; back at 1 the rows are as before.
  EXPECT_EQ(core->SetFontListPictureScale(1.5), 0);
  EXPECT_EQ(Rows(), rows);
  EXPECT_EQ(core->SetFontListPictureScale(1.0), 0);
  EXPECT_EQ(Rows(), atOne);
}

// Loose fonts from both folders share one My Fonts heading and end without a more-fonts row.
TEST_F(FontLibraryTest, FontsWithoutFoundryGetNoMoreFontsRow) {
  Put(User("One.swf"));
  Put(System("Two.swf"));
  ASSERT_EQ(core->BuildFontLists(), 0);
  const wxString expected =
      Lines({HeadingRow("My Fonts"), FontRowWithoutPreview(User("One.swf"), "One"),
             FontRowWithoutPreview(System("Two.swf"), "Two")});
  EXPECT_EQ(Lines(Rows()), expected);
}

TEST_F(FontLibraryTest, FontWithEmptyDisplayNameHasNoRow) {
  // Adds entries straight to the table without a scan. The entry with an empty display name yields
  // no font row, but Alpha still gets its heading and more row from the second entry.
  FontLibraryTestAccess::AddFont(core, "Alpha", "", User("Alpha/.swf"));
  FontLibraryTestAccess::AddFont(core, "Alpha", "Real", User("Alpha/Real.swf"));
  const wxString expected =
      Lines({HeadingRow("Alpha"), FontRowWithoutPreview(User("Alpha/Real.swf"), "Real"),
             MoreFontsRow("Alpha")});
  EXPECT_EQ(Lines(Rows()), expected);
}

// ---- Picking a font row ---------------------------------------------------------

TEST_F(FontLibraryTest, PickingAFontRowSetsTheCurrentTagsFont) {
  Put(User("Type_House/Old_Style.swf"));
  Put(System("Plain.swf"));
  ASSERT_EQ(core->BuildFontLists(), 0);
  // Marks the project saved, so the change caused by picking a font becomes visible.
  CoreTestAccess::SetProjectSaved(core, true);
  WatchUpdates();
  const wxArrayString rows = Rows();  // Type House heading, font, more; My Fonts heading, font

  // The arguments after the row are mouse, up and down. A click on a font row sets the tag's font
  // to that row's font.
  EXPECT_EQ(core->SelectInstalledFont(rows[1], true, false, false), 0);
  EXPECT_EQ(Style().font, "Old Style");
  EXPECT_EQ(Style().foundry, "Type House");
  // Picking a font marks the project unsaved and sends exactly one update notice.
  EXPECT_FALSE(core->IsProjectSaved());
  EXPECT_EQ(updates, 1);
  // The picked row is now reported as the selected row.
  EXPECT_EQ(SelectedRow(), rows[1]);
  const wxString log = LogText();
  // The font and foundry are parsed from the row's fontfullpath, and both steps are logged.
  EXPECT_TRUE(log.Contains("Parsed font full path: " + User("Type_House/Old_Style.swf")));
  EXPECT_TRUE(log.Contains("Parsed font foundry: Type House"));

  // A font directly in a font folder has no foundry.
  EXPECT_EQ(core->SelectInstalledFont(rows[4], false, false, true), 0);
  EXPECT_EQ(Style().font, "Plain");
  EXPECT_EQ(Style().foundry, "");
}

// The rows are taken before Gone is removed, so rows[1] is stale after the rebuild.
TEST_F(FontLibraryTest, PickingAFontThatIsGoneLeavesTheFont) {
  Put(User("Type_House/Gone.swf"));
  Put(User("Type_House/Kept.swf"));
  ASSERT_EQ(core->BuildFontLists(), 0);
  const wxArrayString rows = Rows();
  // Picks Kept first. The failed pick below must leave this font in place.
  ASSERT_EQ(core->SelectInstalledFont(rows[2], true, false, false), 0);
  ASSERT_TRUE(wxRemoveFile(User("Type_House/Gone.swf")));
  ASSERT_EQ(core->BuildFontLists(), 0);

  // The stale row returns 0, keeps Kept and its foundry, and logs an error.
  EXPECT_EQ(core->SelectInstalledFont(rows[1], true, false, false), 0);
  EXPECT_EQ(Style().font, "Kept");
  EXPECT_EQ(Style().foundry, "Type House");
  EXPECT_TRUE(LineWith(LogText(), "Selected font: Gone does not exist in the foundry: Type House")
                  .Contains("Error: "));
}

// The foundry must come from the font's place in the tree, not from the name of the folder the
// font sits in.
TEST_F(FontLibraryTest, FontBesideAFoundryNamedLikeTheFontFolderKeepsNoFoundry) {
  // The user font folder is itself named "Fonts"; a foundry may carry that name too.
  Put(User("X.swf"));
  Put(User("Fonts/X.swf"));
  ASSERT_EQ(core->BuildFontLists(), 0);
  const wxArrayString rows = Rows();  // Fonts heading, X, more; My Fonts heading, X
  ASSERT_EQ(rows.size(), 5u);

  // The loose X sits in a folder named Fonts, yet it gets no foundry.
  ASSERT_EQ(core->SelectInstalledFont(rows[4], true, false, false), 0);
  EXPECT_EQ(Style().foundry, "");
  EXPECT_EQ(SelectedRow(), rows[4]);
  // The X inside the Fonts foundry folder gets "Fonts" as its foundry.
  ASSERT_EQ(core->SelectInstalledFont(rows[1], true, false, false), 0);
  EXPECT_EQ(Style().foundry, "Fonts");
  EXPECT_EQ(SelectedRow(), rows[1]);
}

// The font name keeps its bracketed tags while the shown name drops them. The tags decide the
// supported styles.
TEST_F(FontLibraryTest, PickedFontOffersTheStylesOfItsNameTags) {
  Put(User("Sans[bold][italic].swf"));
  Put(User("Serif.swf"));
  ASSERT_EQ(core->BuildFontLists(), 0);
  const wxArrayString rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_TRUE(rows[1].Contains("<font size=2>Sans</font>"));

  ASSERT_EQ(core->SelectInstalledFont(rows[1], true, false, false), 0);
  EXPECT_EQ(Style().font, "Sans[bold][italic]");
  bool regular, italic, bold, boldItalic;
  // [bold][italic] gives bold and italic only. Neither regular nor bold-italic is offered.
  ASSERT_EQ(core->GetFontSupportedStyles(Style().font, regular, italic, bold, boldItalic), 0);
  EXPECT_FALSE(regular);
  EXPECT_TRUE(italic);
  EXPECT_TRUE(bold);
  EXPECT_FALSE(boldItalic);

  // A name without tags offers regular, italic and bold, but not bold-italic.
  ASSERT_EQ(core->SelectInstalledFont(rows[2], true, false, false), 0);
  ASSERT_EQ(core->GetFontSupportedStyles(Style().font, regular, italic, bold, boldItalic), 0);
  EXPECT_TRUE(regular && italic && bold);
  EXPECT_FALSE(boldItalic);
}

// ---- Rows that are not fonts ----------------------------------------------------

// Rows: 0 Alpha heading, 1 A One, 2 A Two, 3 Alpha more, 4 Beta heading,
// 5 B One, 6 Beta more.
struct MoveCase {
  // The row index into the seven rows described above, the mouse, up and down flags, and the font
  // expected afterwards.
  int row;
  bool mouse, up, down;
  const char* font;  // font of the current tag afterwards
};
void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << "row " << c.row << (c.mouse ? " mouse" : "") << (c.up ? " up" : "")
      << (c.down ? " down" : "");
}

class FontMoveTest : public FontLibraryTest, public ::testing::WithParamInterface<MoveCase> {};

// Three fonts in two foundries give seven rows. Each case starts from the Zeta/Untouched font,
// which only a row that selects nothing leaves in place.
TEST_P(FontMoveTest, SelectionSkipsRowsThatAreNotFonts) {
  Put(User("Alpha/A_One.swf"));
  Put(User("Alpha/A_Two.swf"));
  Put(System("Beta/B_One.swf"));
  ASSERT_EQ(core->BuildFontLists(), 0);
  const wxArrayString rows = Rows();
  ASSERT_EQ(rows.size(), 7u);
  SetFont("Zeta", "Untouched");

  const MoveCase& c = GetParam();
  EXPECT_EQ(core->SelectInstalledFont(rows[c.row], c.mouse, c.up, c.down), 0);
  EXPECT_EQ(Style().font, c.font);
}

// A click on a heading selects the next font below. Down and up move to the nearest font in that
// direction, and at the list's ends the direction turns back. With no click and no key, a non-font
// row selects nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, FontMoveTest,
    ::testing::Values(MoveCase{0, true, false, false, "A One"},  // click on a heading
                      MoveCase{4, true, false, false, "B One"},
                      MoveCase{4, false, false, true, "B One"},
                      MoveCase{4, false, true, false, "A Two"},  // up over a more-fonts row
                      MoveCase{0, false, true, false, "A One"},  // up onto the first row turns
                      MoveCase{3, false, false, true, "B One"},  // down over a heading
                      MoveCase{3, false, true, false, "A Two"},
                      MoveCase{6, false, false, true, "B One"},  // down onto the last row turns
                      MoveCase{6, false, true, false, "B One"},
                      MoveCase{4, false, false, false, "Untouched"},
                      MoveCase{3, false, false, false, "Untouched"}));

// rows[2] is Alpha's more-fonts row. A click on it opens the font shop once, sends one update, and
// leaves the font unchanged.
TEST_F(FontLibraryTest, ClickOnAMoreFontsRowOpensTheFontShop) {
  Put(User("Alpha/A_One.swf"));
  Put(User("Beta/B_One.swf"));
  ASSERT_EQ(core->BuildFontLists(), 0);
  const wxArrayString rows = Rows();
  SetFont("Alpha", "A One");
  WatchUpdates();
  // Records the addresses the core opens, so tests can check them; the test reads them through
  // launcher->addresses.
  test::ScopedLauncher launcher;

  EXPECT_EQ(core->SelectInstalledFont(rows[2], true, false, false), 0);
  ASSERT_EQ(launcher->addresses.size(), 1u);
  EXPECT_EQ(launcher->addresses[0], Product::kFontShop);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(Style().font, "A One");
  EXPECT_TRUE(LogText().Contains("Launching default browser to add more fonts"));

  // Without a click or a key the window is only told to show the font again.
  EXPECT_EQ(core->SelectInstalledFont(rows[2], false, false, false), 0);
  EXPECT_EQ(core->SelectInstalledFont(rows[0], false, false, false), 0);
  // The two calls without a click or key each sent an update, making three in all, and opened no
  // further address.
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(launcher->addresses.size(), 1u);
}

// Two loose fonts give three rows: a heading and two fonts. A click on the heading returns -14999
// and keeps the font.
TEST_F(FontLibraryTest, MoveInAListOfFewerThanFourRowsFails) {
  Put(User("One.swf"));
  Put(User("Two.swf"));
  ASSERT_EQ(core->BuildFontLists(), 0);
  const wxArrayString rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  SetFont("", "Two");
  EXPECT_EQ(core->SelectInstalledFont(rows[0], true, false, false), -14999);
  EXPECT_EQ(Style().font, "Two");
}

// These rows belong to a foundry Gamma that is not in the list. A click or a move on them returns
// 0 and changes nothing.
TEST_F(FontLibraryTest, MoveFromARowNotInTheListDoesNothing) {
  Put(User("Alpha/A_One.swf"));
  Put(User("Beta/B_One.swf"));
  ASSERT_EQ(core->BuildFontLists(), 0);
  SetFont("Beta", "B One");
  EXPECT_EQ(core->SelectInstalledFont(HeadingRow("Gamma"), true, false, false), 0);
  EXPECT_EQ(core->SelectInstalledFont(MoreFontsRow("Gamma"), false, true, false), 0);
  EXPECT_EQ(Style().font, "B One");
}

// A list of headings and more-fonts rows only: foundries whose one font has an
// empty display name. Every move must end, selecting nothing.
struct NoFontCase {
  // The number of foundries, each giving a heading and a more row, and the row the move starts
  // from.
  int foundries, row;
  bool mouse, up, down;
};
void PrintTo(const NoFontCase& c, std::ostream* os) {
  *os << c.foundries << " foundries, row " << c.row << (c.mouse ? " mouse" : "")
      << (c.up ? " up" : "") << (c.down ? " down" : "");
}
class NoFontMoveTest : public FontLibraryTest, public ::testing::WithParamInterface<NoFontCase> {};

// Each foundry's only font has an empty display name, so the list holds 2 rows per foundry and no
// font rows at all.
TEST_P(NoFontMoveTest, MoveEndsWithoutSelecting) {
  const NoFontCase& c = GetParam();
  for (int i = 0; i < c.foundries; ++i) {
    const wxString foundry = wxString::Format("F%d", i);
    FontLibraryTestAccess::AddFont(core, foundry, "", User(foundry + "/.swf"));
  }
  const wxArrayString rows = Rows();
  ASSERT_EQ(rows.size(), static_cast<size_t>(2 * c.foundries));
  SetFont("", "Kept");
  EXPECT_EQ(core->SelectInstalledFont(rows[c.row], c.mouse, c.up, c.down), 0);
  // Kept stays, so the move ended without picking anything.
  EXPECT_EQ(Style().font, "Kept");
}

// Clicks on a heading, and moves off both ends and from middle rows, in lists of four and six
// rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoFontMoveTest,
    ::testing::Values(NoFontCase{2, 0, true, false, false}, NoFontCase{2, 3, false, false, true},
                      NoFontCase{2, 0, false, true, false}, NoFontCase{2, 2, false, true, false},
                      NoFontCase{3, 5, false, false, true}, NoFontCase{3, 1, false, true, false},
                      NoFontCase{3, 2, false, false, true}));

// ---- Change check -----------------------------------------------------------------

TEST_F(FontLibraryTest, ChangeCheckRebuildsOnceThenFindsNoChange) {
  // Builds the lists first, so only the checks below count updates.
  Put(User("Old.swf"));
  ASSERT_EQ(core->BuildFontLists(), 0);
  WatchUpdates();

  // Nothing changed since Init took the snapshot, so there is no rebuild and no update, and the
  // log says there were no changes.
  EXPECT_EQ(core->UpdateFontList(true), 0);
  EXPECT_EQ(updates, 0);
  EXPECT_EQ(test::CountLinesContaining(LogText(), "No changes in user fonts directory"), 1);

  // A new file in the user folder triggers one rebuild, one update, and the new table entry.
  Put(User("Type_House/New_Face.swf"));
  EXPECT_EQ(core->UpdateFontList(true), 0);
  EXPECT_EQ(updates, 1);
  EXPECT_TRUE(FontLibraryTestAccess::Table(core).Index(
                  "Type House|New Face|" + User("Type_House/New_Face.swf")) != wxNOT_FOUND);
  // The snapshot was refreshed by the rebuild, so a second check finds nothing.
  EXPECT_EQ(core->UpdateFontList(true), 0);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(test::CountLinesContaining(LogText(), "Changes found in user fonts directory"), 1);
  EXPECT_EQ(test::CountLinesContaining(LogText(), "No changes in user fonts directory"), 2);

  // Every file below the folder counts, hidden and deep ones too.
  Put(User("Type_House/deeper/.notes"));
  EXPECT_EQ(core->UpdateFontList(true), 0);
  EXPECT_EQ(updates, 2);
  // The snapshot holds the full path of every file. It is sorted here because the test does not
  // rely on its order.
  wxArrayString snapshot = FontLibraryTestAccess::Snapshot(core);
  snapshot.Sort();
  const wxString expected =
      Lines({User("Old.swf"), User("Type_House/New_Face.swf"), User("Type_House/deeper/.notes")});
  EXPECT_EQ(Lines(snapshot), expected);

  // Removing a file is a change too. The rebuild leaves one entry.
  ASSERT_TRUE(wxRemoveFile(User("Old.swf")));
  EXPECT_EQ(core->UpdateFontList(true), 0);
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(FontLibraryTestAccess::Table(core).size(), 1u);
}

// The snapshot from SetUp is empty, and the new file lies only in the system folder.
TEST_F(FontLibraryTest, RefreshWithoutCheckAlwaysRebuilds) {
  WatchUpdates();
  Put(System("Sys.swf"));  // not watched by the change check
  // The check sees no user-folder change, so the table is not rebuilt and the rows stay empty.
  EXPECT_EQ(core->UpdateFontList(true), 0);
  EXPECT_TRUE(Rows().empty());
  // Without the check, every call rebuilds and notifies: two calls give two updates.
  EXPECT_EQ(core->UpdateFontList(false), 0);
  EXPECT_EQ(core->UpdateFontList(false), 0);
  EXPECT_EQ(updates, 2);
  // The rows are the My Fonts heading and Sys.
  EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(FontLibraryTest, ChangeCheckWithoutUserFolderDoesNothing) {
  Put(System("Sys.swf"));
  // Clears the user folder and keeps the system folder.
  FontLibraryTestAccess::SetFontFolders(core, core->GetSystemFontFolder(), wxString());
  WatchUpdates();
  // With no user folder to check, the call returns 0 without rebuilding or notifying.
  EXPECT_EQ(core->UpdateFontList(true), 0);
  EXPECT_EQ(updates, 0);
  EXPECT_TRUE(Rows().empty());
}

// ---- Not initialised ---------------------------------------------------------------

TEST_F(FontLibraryTest, EveryOperationNeedsAnInitialisedCore) {
  Put(User("One.swf"));
  core->Release();
  // Output arguments for the calls below. Their contents are never checked.
  wxArrayString rows, failed;
  wxString selected;
  wxArrayString files;
  files.Add(User("One.swf"));
  EXPECT_EQ(core->BuildFontLists(), -14998);
  EXPECT_EQ(core->UpdateFontList(false), -14998);
  EXPECT_EQ(core->GetInstalledFontList(rows, selected), -14998);
  EXPECT_EQ(core->SelectInstalledFont(HeadingRow("My Fonts"), true, false, false), -14998);
  EXPECT_EQ(core->ImportFonts(files, failed), -14998);
  EXPECT_EQ(core->LaunchGlyphkiln(), -14998);
}

}  // namespace
