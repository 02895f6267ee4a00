/*
 * Tests importing and exporting single effect files through the core, using a temporary library.
 * The fixture installs one system effect and two user effects, starts the core and counts control
 * updates. Each test makes one ImportEffect or ExportEffect call and then checks the chooser
 * string, the files on disk, the log and the update count. Import takes only the name and filters
 * from a foreign file and writes a fresh user file, numbering names that are taken. Export copies
 * an installed file's bytes into a folder and hands the resulting path back through its folder
 * argument.
 */
#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "EffectTestHelpers.h"
#include "core/EffectFile.h"

namespace {

using effecttest::BlurOn;
using effecttest::EffectXml;
using effecttest::GlowOn;
using effecttest::ShadowOn;

// A library with a system effect, two user effects (one whose file is named
// unlike the effect) and a folder "Elsewhere" for files to import.
class EffectImportExportTest : public effecttest::EffectFixture {
 protected:
  // Files go in before Start, so the first folder read lists them. Counting begins after Start,
  // which is why refused calls can expect a count of zero.
  void SetUp() override {
    effecttest::EffectFixture::SetUp();
    Put(SystemFolder(), "Classic.xml", EffectXml("Classic Shadow", ShadowOn()));
    Put(UserFolder(), "Glow.xml", EffectXml("Glow", GlowOn()));
    Put(UserFolder(), "Soft.xml", EffectXml("Soft Glow", GlowOn("#FFEEDD")));
    wxMkdir(Elsewhere());
    Start();
    CountControlsUpdates();
  }
  // Elsewhere sits beside the library folders, so importing from it never reads a file already in
  // the library. Each export test that needs Out creates it itself.
  wxString Elsewhere() const { return root / "Elsewhere"; }
  wxString Out() const { return root / "Out"; }
  // Writes a file to import.
  wxString Foreign(const wxString& fileName, const wxString& text) {
    const wxString path = Platform::JoinPath(Elsewhere(), fileName);
    EXPECT_TRUE(test::WriteFileText(path, text));
    return path;
  }
  // What the program writes for an effect of this name and these filters.
  wxString Written(const wxString& name, const FontProperties& filters) {
    test::TempDir scratch;
    const wxString path = scratch / "e.xml";
    EXPECT_TRUE(EffectFile::Write(path, name, filters));
    return test::ReadFileText(path);
  }
};

// ---- Import ------------------------------------------------------------------

TEST_F(EffectImportExportTest, ImportingATakenNameNumbersIt) {
  // The source file is named unlike the effect, to show that the stored file takes the effect's
  // name and not the source's.
  const wxString source = Foreign("anything.xml", EffectXml("Glow", BlurOn(7)));
  const wxString sourceText = test::ReadFileText(source);

  // The name starts as "stale" to prove that ImportEffect overwrites its out-parameter with the
  // name it stored under.
  wxString name = "stale";
  ASSERT_EQ(core->ImportEffect(source, name), 0);
  EXPECT_EQ(name, "Glow(1)");
  // Importing the same file again finds both Glow and Glow(1) taken, so it moves on to Glow(2).
  ASSERT_EQ(core->ImportEffect(source, name), 0);
  EXPECT_EQ(name, "Glow(2)");

  // "Glow(1)" sorts right after "Glow" because it extends it, and both numbered names come before
  // "Soft Glow" because 'G' precedes 'S'.
  EXPECT_EQ(Chooser(), "None|User defined|Classic Shadow|Glow|Glow(1)|Glow(2)|Soft Glow");
  // Stored afresh under the effect's name, never as a copy of the file.
  wxString stored;
  const FontProperties filters = Stored(UserFolder() + "Glow(1).xml", &stored);
  EXPECT_EQ(stored, "Glow(1)");
  EXPECT_TRUE(filters.blur.enabled);
  EXPECT_EQ(filters.blur.blurx, 7);
  EXPECT_EQ(test::ReadFileText(UserFolder() + "Glow(1).xml"), Written("Glow(1)", filters));
  EXPECT_FALSE(wxFileExists(UserFolder() + "anything.xml"));
  // The source file is left exactly as it was.
  EXPECT_EQ(test::ReadFileText(source), sourceText);
  // Two successful imports give two control updates, one per import.
  EXPECT_EQ(controlsUpdates, 2);
  EXPECT_TRUE(LogText().Contains("Trying to import effect from: " + source));
}

// A name reserved for a built-in chooser entry, and the numbered name an import carrying it must
// be stored under.
struct BuiltInImportCase {
  const char* name;
  const char* storedAs;
};
// gtest calls PrintTo to show a parameter in test names and failure messages; the quoted effect
// name identifies the case.
void PrintTo(const BuiltInImportCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }
class BuiltInImportTest : public EffectImportExportTest,
                          public ::testing::WithParamInterface<BuiltInImportCase> {};

TEST_P(BuiltInImportTest, IsStoredUnderANumberedName) {
  wxString name;
  ASSERT_EQ(core->ImportEffect(Foreign("x.xml", EffectXml(GetParam().name, GlowOn())), name), 0);
  EXPECT_EQ(name, GetParam().storedAs);
  EXPECT_TRUE(wxFileExists(UserFolder() + GetParam().storedAs + ".xml"));
  // Applied selects the numbered effect by name, showing it reached the library with its glow
  // filter.
  EXPECT_TRUE(Applied(GetParam().storedAs).glow.enabled);
}

INSTANTIATE_TEST_SUITE_P(Cases, BuiltInImportTest,
                         ::testing::Values(BuiltInImportCase{"None", "None(1)"},
                                           BuiltInImportCase{"User defined", "User defined(1)"}));

struct RefusedImportCase {
  const char* label;
  const char* text;
};
void PrintTo(const RefusedImportCase& c, std::ostream* os) { *os << c.label; }
class RefusedImportTest : public EffectImportExportTest,
                          public ::testing::WithParamInterface<RefusedImportCase> {};

// Snapshotting the whole Documents tree catches a write anywhere under it, not only in the user
// folder.
TEST_P(RefusedImportTest, WritesNothing) {
  const wxArrayString before = test::ListTree(root.Path() + "/Documents");
  wxString name = "untouched";
  // Every refused case gets the same code, -14982: text that is not XML, foreign XML, a project
  // file, or an effect without a name.
  EXPECT_EQ(core->ImportEffect(Foreign("in.xml", wxString::FromUTF8(GetParam().text)), name),
            -14982);
  // A refused import leaves the out-parameter as it was.
  EXPECT_EQ(name, "untouched");
  EXPECT_EQ(test::ListTree(root.Path() + "/Documents"), before);
  // The system folder still holds only Classic.xml.
  EXPECT_EQ(test::ListTree(SystemFolder()).size(), 1u);
  EXPECT_EQ(Chooser(), "None|User defined|Classic Shadow|Glow|Soft Glow");
  // No update is counted, since nothing was imported.
  EXPECT_EQ(controlsUpdates, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedImportTest,
    ::testing::Values(
        RefusedImportCase{"ProjectFile",
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<LetterloomProject appname=\"Letterloom\" appversion=\"4.1\">\n"
                          " <h1 font=\"Old Style\" foundry=\"Type House\" size=\"40\">\n"
                          "  <glow enabled=\"1\"/>\n </h1>\n</LetterloomProject>\n"},
        RefusedImportCase{"ForeignXml", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"},
        RefusedImportCase{"NotXml", "just some words, no markup"},
        RefusedImportCase{"NoName", "<LetterloomEffect><effect/></LetterloomEffect>"}));

TEST_F(EffectImportExportTest, AMissingFileIsRefused) {
  wxString name;
  // A path to no file and a path to a folder both get the same code as the refused files above.
  EXPECT_EQ(core->ImportEffect(Elsewhere() + "/nothing.xml", name), -14982);
  EXPECT_EQ(core->ImportEffect(Elsewhere(), name), -14982);
}

// The source carries extra attributes, a free element, unknown filter attributes and a second
// effect. Only the first effect's name and its known filter attributes may survive.
TEST_F(EffectImportExportTest, OnlyTheNameAndTheFiltersAreImported) {
  const wxString source = Foreign(
      "rich.xml",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<LetterloomEffect appname=\"Other\" appversion=\"9.9\" appbuild=\"1\" vendor=\"x\">\n"
      " <effect effectname=\"Rich\" font=\"Arial\" size=\"90\" author=\"Someone\">\n"
      "  <note>keep me?</note>\n"
      "  <glow enabled=\"1\" strength=\"4\" sparkle=\"yes\"/>\n"
      "  <bevel enabled=\"1\" type=\"0\" extra=\"1\"><inner/></bevel>\n"
      " </effect>\n"
      " <effect effectname=\"Second\"/>\n"
      "</LetterloomEffect>\n");
  wxString name;
  ASSERT_EQ(core->ImportEffect(source, name), 0);
  EXPECT_EQ(name, "Rich");
  // The expected filters are the defaults plus exactly the glow and bevel attributes the source
  // sets; "sparkle" and "extra" have no field to go to.
  FontProperties expected;
  expected.glow.enabled = true;
  expected.glow.strength = 4;
  expected.bevel.enabled = true;
  expected.bevel.type = 0;
  const wxString stored = test::ReadFileText(UserFolder() + "Rich.xml");
  EXPECT_EQ(stored, Written("Rich", expected));
  // Each dropped word appears in the source, so its absence from the stored text shows the file
  // was rebuilt rather than copied.
  for (const char* dropped : {"Other", "vendor", "Arial", "author", "note", "sparkle", "extra",
                              "inner/", "Second"})
    EXPECT_FALSE(stored.Contains(dropped)) << dropped;
  EXPECT_EQ(Chooser(), "None|User defined|Classic Shadow|Glow|Rich|Soft Glow");
}

// An import must change neither the selected effect nor the current tag's properties.
TEST_F(EffectImportExportTest, ImportingChangesNeitherTheSelectionNorTheTag) {
  core->SetSelectedEffect("Soft Glow");
  const FontProperties before = Current();
  wxString name;
  ASSERT_EQ(core->ImportEffect(Foreign("b.xml", EffectXml("Blurry", BlurOn())), name), 0);
  EXPECT_EQ(Selected(), "Soft Glow");
  EXPECT_TRUE(Current() == before);
}

// The user-defined filters exist only in memory until they are saved. This checks that an import
// in between does not replace them.
TEST_F(EffectImportExportTest, AnImportKeepsTheUserDefinedFiltersForSaving) {
  FontProperties style = Current();
  style.dropshadow.enabled = true;
  style.dropshadow.angle = 200;
  core->SetCurrentFontProperties(style);
  // Turning on a drop shadow matches no installed effect, so the selection tracks to "User
  // defined".
  ASSERT_EQ(Selected(), "User defined");
  wxString name;
  ASSERT_EQ(core->ImportEffect(Foreign("b.xml", EffectXml("Blurry", BlurOn())), name), 0);
  EXPECT_EQ(Selected(), "User defined");

  name = "Mine";
  ASSERT_EQ(core->SaveUserDefinedEffectAs(name), 0);
  // The angle of 200, set before the import, is what lands in Mine.xml.
  EXPECT_EQ(Stored(UserFolder() + "Mine.xml").dropshadow.angle, 200);
}

// The effect keeps its name verbatim, but its file name is sanitised. Each '/' becomes '_', and
// because the name begins with '.', a '_' goes in front. So "../../../../Program/Effects/Classic"
// becomes "_.._.._.._.._Program_Effects_Classic.xml" in the user folder.
TEST_F(EffectImportExportTest, AHostileNameStaysInsideTheEffectFolder) {
  wxString name;
  ASSERT_EQ(core->ImportEffect(Foreign("h.xml", EffectXml("../../../../Program/Effects/Classic",
                                                             GlowOn())),
                               name),
            0);
  EXPECT_EQ(name, "../../../../Program/Effects/Classic");
  EXPECT_TRUE(wxFileExists(UserFolder() + "_.._.._.._.._Program_Effects_Classic.xml"));
  // Nothing was written into the system folder, and Classic Shadow still has no glow.
  EXPECT_EQ(test::ListTree(SystemFolder()).size(), 1u);
  EXPECT_FALSE(Applied("Classic Shadow").glow.enabled);
}

// With both effect folders removed, the import has nowhere to be stored, so the call returns
// -14980.
TEST_F(EffectImportExportTest, AnEffectThatCannotBeStoredIsReported) {
  ASSERT_TRUE(wxRemoveFile(UserFolder() + "Glow.xml"));
  ASSERT_TRUE(wxRemoveFile(UserFolder() + "Soft.xml"));
  ASSERT_TRUE(wxFileName::Rmdir(UserFolder()));
  ASSERT_TRUE(wxRemoveFile(SystemFolder() + "Classic.xml"));
  ASSERT_TRUE(wxFileName::Rmdir(SystemFolder()));
  wxString name;
  EXPECT_EQ(core->ImportEffect(Foreign("g.xml", EffectXml("Fine", GlowOn())), name), -14980);
  EXPECT_TRUE(name.empty());
  // The chooser is unchanged and no update is counted after the failed store.
  EXPECT_EQ(Chooser(), "None|User defined|Classic Shadow|Glow|Soft Glow");
  EXPECT_EQ(controlsUpdates, 0);
}

// ---- Export ------------------------------------------------------------------

TEST_F(EffectImportExportTest, ExportCopiesTheFileUnderItsOwnName) {
  // ExportEffect takes the folder by reference. On success it comes back as the full path of the
  // copy, named after the effect's own file (Soft.xml for "Soft Glow").
  wxMkdir(Out());
  wxString folder = Out();
  // The second argument decides whether an existing file may be replaced: false leaves it and
  // returns -14992, true overwrites it.
  ASSERT_EQ(core->ExportEffect(folder, false, "Soft Glow"), 0);
  EXPECT_EQ(folder, Out() + "/Soft.xml");
  EXPECT_EQ(test::ReadFileText(Out() + "/Soft.xml"), test::ReadFileText(UserFolder() + "Soft.xml"));
  EXPECT_EQ(test::ListTree(Out()).size(), 1u);
  EXPECT_TRUE(LogText().Contains("Trying to export effect: Soft Glow to: " + Out()));

  // Once more: the file is there; only the separator was added to the folder.
  wxFFile(Out() + "/Soft.xml", "w").Write("changed by the user");
  // The earlier call changed the variable, so it is reset to the bare folder.
  folder = Out();
  EXPECT_EQ(core->ExportEffect(folder, false, "Soft Glow"), -14992);
  EXPECT_EQ(folder, Out() + "/");
  EXPECT_EQ(test::ReadFileText(Out() + "/Soft.xml"), "changed by the user");

  // The folder variable now holds Out() plus "/" from the refused call; the separator is not
  // doubled in the resulting path.
  EXPECT_EQ(core->ExportEffect(folder, true, "Soft Glow"), 0);
  EXPECT_EQ(folder, Out() + "/Soft.xml");
  EXPECT_EQ(test::ReadFileText(Out() + "/Soft.xml"), test::ReadFileText(UserFolder() + "Soft.xml"));
  // Nothing in the library changed.
  EXPECT_EQ(Chooser(), "None|User defined|Classic Shadow|Glow|Soft Glow");
}

// The copy must match the bytes on disk, so a BOM, CRLF endings, tabs and a comment must all
// survive the export.
TEST_F(EffectImportExportTest, ExportCopiesByteForByte) {
  // A file the program did not write, with odd spacing, a BOM and CRLF lines.
  const std::string odd =
      "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<LetterloomEffect>\r\n\t<effect   effectname=\"Odd\""
      " > <glow enabled=\"1\"/>  </effect><!-- c -->\r\n</LetterloomEffect>";
  {
    wxFFile file(UserFolder() + "odd file.xml", "wb");
    file.Write(odd.data(), odd.size());
  }
  // The file was written after Start, so the list is rebuilt to pick up "Odd".
  core->BuildEffectList();
  wxMkdir(Out());
  // A folder given with its trailing separator already in place gets no second one.
  wxString folder = Out() + "/";
  ASSERT_EQ(core->ExportEffect(folder, false, "Odd"), 0);
  EXPECT_EQ(folder, Out() + "/odd file.xml");
  wxFFile copy(folder, "rb");
  // The whole file is read in binary mode, so no newline translation can hide a difference.
  std::string data(copy.Length(), '\0');
  copy.Read(data.data(), data.size());
  EXPECT_EQ(data, odd);
}

// Export finds the source through the effect's own folder, which for this effect is the system
// folder's Classic.xml.
TEST_F(EffectImportExportTest, ASystemEffectIsExportedFromItsFolder) {
  wxMkdir(Out());
  wxString folder = Out();
  ASSERT_EQ(core->ExportEffect(folder, false, "Classic Shadow"), 0);
  EXPECT_EQ(folder, Out() + "/Classic.xml");
  EXPECT_EQ(test::ReadFileText(folder), test::ReadFileText(SystemFolder() + "Classic.xml"));
}

// An empty name stands for the selected effect.
TEST_F(EffectImportExportTest, AnEmptyNameExportsTheSelectedEffect) {
  wxMkdir(Out());
  core->SetSelectedEffect("Glow");
  wxString folder = Out();
  ASSERT_EQ(core->ExportEffect(folder, false, ""), 0);
  EXPECT_EQ(folder, Out() + "/Glow.xml");
}

// Describes one refused export: the effect to select first, the name and folder to pass, and the
// code expected.
struct RefusedExportCase {
  const char* label;
  const char* selected;  // chosen before the export
  const char* name;      // passed to the export
  const char* folder;    // below the test's folder; "" passes an empty folder
  int code;
};
void PrintTo(const RefusedExportCase& c, std::ostream* os) { *os << c.label; }
class RefusedExportTest : public EffectImportExportTest,
                          public ::testing::WithParamInterface<RefusedExportCase> {};

TEST_P(RefusedExportTest, WritesNothing) {
  wxMkdir(Out());
  core->SetSelectedEffect(GetParam().selected);
  // Changing a filter makes the tag match no installed effect, so the selection becomes "User
  // defined"; the assertion below confirms this.
  if (wxString(GetParam().selected) == "User defined") {
    FontProperties style = Current();
    style.blur.enabled = true;
    core->SetCurrentFontProperties(style);
  }
  ASSERT_EQ(Selected(), GetParam().selected);
  // Snapshots everything below the root, so a stray write anywhere fails the test.
  const wxArrayString before = test::ListTree(root.Path());
  // An empty folder field passes an empty string rather than the root itself.
  const wxString given = *GetParam().folder ? root / GetParam().folder : wxString();
  wxString folder = given;
  EXPECT_EQ(core->ExportEffect(folder, true, GetParam().name), GetParam().code);
  // Depending on how far the call got, the folder comes back unchanged or with only a separator
  // added.
  EXPECT_TRUE(folder == given || folder == given + "/") << folder;
  EXPECT_EQ(test::ListTree(root.Path()), before);
}

// The built-in entries share one code each, whether reached by selection or by name. Lookup is
// case-sensitive, so "glow" is unknown. A missing folder, a file path and an empty folder all get
// -14985.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedExportTest,
    ::testing::Values(
        RefusedExportCase{"SelectedUserDefined", "User defined", "", "Out", -14976},
        RefusedExportCase{"SelectedNone", "None", "", "Out", -14979},
        RefusedExportCase{"NamedUserDefined", "Glow", "User defined", "Out", -14976},
        RefusedExportCase{"NamedNone", "Glow", "None", "Out", -14979},
        RefusedExportCase{"Unknown", "Glow", "Nope", "Out", -14977},
        RefusedExportCase{"NameCase", "Glow", "glow", "Out", -14977},
        RefusedExportCase{"MissingFolder", "Glow", "Glow", "Out/missing", -14985},
        RefusedExportCase{"FolderIsAFile", "Glow", "Glow", "Documents/Brasswing Software/"
                                                           "Letterloom/Effects/Glow.xml",
                          -14985},
        RefusedExportCase{"EmptyFolder", "Glow", "Glow", "", -14985}));

// The effect stays listed after its file is removed, so the export finds the entry but fails on
// the copy with -14980.
TEST_F(EffectImportExportTest, AnEffectWhoseFileIsGoneCannotBeExported) {
  wxMkdir(Out());
  ASSERT_TRUE(wxRemoveFile(UserFolder() + "Glow.xml"));
  wxString folder = Out();
  EXPECT_EQ(core->ExportEffect(folder, false, "Glow"), -14980);
  // The folder comes back with a separator added, and Out stays empty.
  EXPECT_EQ(folder, Out() + "/");
  EXPECT_TRUE(test::ListTree(Out()).empty());
}

// Exporting onto the effect's own file is refused without replace permission. With permission it
// is allowed and leaves the file intact.
TEST_F(EffectImportExportTest, ExportingIntoItsOwnFolderKeepsTheFile) {
  const wxString before = test::ReadFileText(UserFolder() + "Soft.xml");
  wxString folder = UserFolder();
  EXPECT_EQ(core->ExportEffect(folder, false, "Soft Glow"), -14992);
  folder = UserFolder();
  EXPECT_EQ(core->ExportEffect(folder, true, "Soft Glow"), 0);
  EXPECT_EQ(folder, UserFolder() + "Soft.xml");
  EXPECT_EQ(test::ReadFileText(UserFolder() + "Soft.xml"), before);
  // Guards against the equality passing only because both reads came back empty.
  EXPECT_FALSE(before.empty());
}

// ---- Not initialised ---------------------------------------------------------

TEST_F(EffectImportExportTest, NothingWorksAfterRelease) {
  // After Release, both calls return -14998 and leave their by-reference arguments as given.
  core->Release();
  wxMkdir(Out());
  wxString name = "kept";
  EXPECT_EQ(core->ImportEffect(Foreign("g.xml", EffectXml("Fine", GlowOn())), name), -14998);
  wxString folder = Out();
  EXPECT_EQ(core->ExportEffect(folder, true, "Glow"), -14998);
  EXPECT_EQ(name, "kept");
  EXPECT_EQ(folder, Out());
  EXPECT_TRUE(test::ListTree(Out()).empty());
  // The user folder still holds exactly the two files the fixture put there.
  EXPECT_EQ(test::ListTree(UserFolder()).size(), 2u);
}

}  // namespace
