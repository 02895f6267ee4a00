/*
 * Tests how the core builds its effect library from a system folder and a user folder, and how it
 * applies, tracks, saves and deletes effects. Each test fills the folders with Put and then calls
 * Start. After each core call it checks the chooser string, the selected entry, the current tag's
 * properties, the log and the files on disk. In every test here, "None" and "User defined" head
 * the chooser. The selection follows the current filters: an exact match selects an installed
 * effect, all filters off selects "None", and anything else selects "User defined". Saving writes
 * a file whose name is made safe from the effect name.
 */
#include <unistd.h>
#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "BuildInfo.h"
#include "core/EffectFile.h"
#include "EffectTestHelpers.h"

namespace {

using effecttest::BlurOn;
using effecttest::EffectXml;
using effecttest::GlowOn;
using effecttest::ShadowOn;

// Has no setup of its own; each test puts its files in place before calling Start.
class EffectLibraryTest : public effecttest::EffectFixture {};

// ---- Reading the folders ------------------------------------------------------

TEST_F(EffectLibraryTest, EmptyFoldersOfferOnlyTheBuiltInEntries) {
  // With no effect files, only the two built-in entries are offered and "None" is selected.
  Start();
  EXPECT_EQ(Chooser(), "None|User defined");
  EXPECT_TRUE(LogText().Contains("No effect is installed"));
  EXPECT_EQ(Selected(), "None");
}

TEST_F(EffectLibraryTest, AMissingSystemFolderLeavesTheUserEffects) {
  Put(UserFolder(), "glow.xml", EffectXml("Glow", GlowOn()));
  // Start(false) is used where the system folder should be unavailable. The user effects still
  // load, and the failure is logged.
  Start(false);
  EXPECT_EQ(Chooser(), "None|User defined|Glow");
  EXPECT_TRUE(LogText().Contains("Unable to open system effect directory"));
}

// Names are ordered by code unit, not case-insensitively: 'A' (0x41) and 'Z' (0x5A) both sort
// before 'b' (0x62).
TEST_F(EffectLibraryTest, TheChooserListsInstalledEffectsInCodeUnitOrder) {
  Put(SystemFolder(), "1.xml", EffectXml("beta", GlowOn()));
  Put(SystemFolder(), "2.xml", EffectXml("Zeta", BlurOn()));
  Put(UserFolder(), "3.xml", EffectXml("Alpha", ShadowOn()));
  Start();
  EXPECT_EQ(Chooser(), "None|User defined|Alpha|Zeta|beta");
  // The logged count covers installed effects only, not the two built-in entries.
  EXPECT_TRUE(LogText().Contains("3 effects have been loaded"));
}

// The user file is named unlike the effect, so the replacement must be matched by effect name.
TEST_F(EffectLibraryTest, AUserEffectReplacesASystemEffectOfTheSameName) {
  Put(SystemFolder(), "Glow.xml", EffectXml("Glow", BlurOn()));
  Put(UserFolder(), "my glow.xml", EffectXml("Glow", GlowOn("#00FF00")));
  Start();
  EXPECT_EQ(Chooser(), "None|User defined|Glow");
  const FontProperties applied = Applied("Glow");
  EXPECT_TRUE(applied.glow.enabled);
  EXPECT_EQ(applied.glow.color, wxColour(0, 0xFF, 0));
  EXPECT_FALSE(applied.blur.enabled);
  // Its file is the user's: deleting it needs no permission.
  EXPECT_EQ(core->DeleteEffect("Glow", false), 0);
  EXPECT_FALSE(wxFileExists(UserFolder() + "my glow.xml"));
  // Only the user's file was removed; the system file is still on disk.
  EXPECT_TRUE(wxFileExists(SystemFolder() + "Glow.xml"));
}

TEST_F(EffectLibraryTest, InOneFolderTheLastFileInNameOrderWins) {
  // Files are created out of name order, so the result shows reading order rather than creation
  // order.
  for (const char* file : {"d.xml", "b.xml", "e.xml", "a.xml", "c.xml"})
    Put(UserFolder(), file, EffectXml("Dup", GlowOn(wxString::Format("#0000%c%c", file[0], file[0]))));
  Start();
  // e.xml is last in name order, so its blue of 0xEE is the one kept.
  EXPECT_EQ(Applied("Dup").glow.color, wxColour(0, 0, 0xEE));
}

// Effect files cannot replace the built-in entries; their names are not listed again.
TEST_F(EffectLibraryTest, FilesOfTheNamesNoneAndUserDefinedDoNotReplaceTheBuiltIns) {
  Put(UserFolder(), "n.xml", EffectXml("None", GlowOn()));
  Put(UserFolder(), "u.xml", EffectXml("User defined", BlurOn()));
  Start();
  EXPECT_EQ(Chooser(), "None|User defined");
  // "None" still applies the default filters, not the glow from n.xml.
  EXPECT_TRUE(Applied("None").EffectsEqual(FontProperties()));
  EXPECT_FALSE(Applied("None").glow.enabled);
}

// Skipped here are a non-.xml file, a dot-file, a file in a subfolder and a folder whose name ends
// in .xml.
TEST_F(EffectLibraryTest, OnlyXmlFilesDirectlyInsideAFolderAreRead) {
  Put(UserFolder(), "Glow.xml", EffectXml("Glow", GlowOn()));
  Put(UserFolder(), "notes.txt", EffectXml("Text", GlowOn()));
  Put(UserFolder(), ".hidden.xml", EffectXml("Hidden", GlowOn()));
  Put(UserFolder() + "sub/", "Deep.xml", EffectXml("Deep", GlowOn()));
  wxMkdir(UserFolder() + "folder.xml");
  Start();
  EXPECT_EQ(Chooser(), "None|User defined|Glow");
}

// Holds a bad file's text, the reason the core should log for it, and the code LoadEffect should
// return.
struct BadFileCase {
  const char* label;
  const char* text;
  const char* reason;
  int code;
};
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.label; }

class BadEffectFileTest : public EffectLibraryTest,
                          public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadEffectFileTest, IsSkippedWithItsReason) {
  Put(UserFolder(), "Good.xml", EffectXml("Good", GlowOn()));
  // A good file sits beside the bad one, to show that a bad file is skipped without stopping the
  // folder read.
  Put(UserFolder(), "Bad.xml", wxString::FromUTF8(GetParam().text));
  Start();
  EXPECT_EQ(Chooser(), "None|User defined|Good");
  const wxString log = LogText();
  EXPECT_TRUE(log.Contains(wxString::Format("Returning with error %d and message: %s",
                                            GetParam().code, GetParam().reason)))
      << log;
  EXPECT_TRUE(log.Contains("Unable to load effect to member"));

  // Size 77 and "untouched" are sentinels: a failed LoadEffect must not write to either
  // out-parameter.
  FontProperties filters;
  filters.size = 77;
  wxString name = "untouched";
  EXPECT_EQ(core->LoadEffect(UserFolder() + "Bad.xml", filters, name), GetParam().code);
  EXPECT_EQ(name, "untouched");
  EXPECT_EQ(filters.size, 77);
}

// Text that cannot be parsed gets -14982. Parsed XML with the wrong root element gets -14995; the
// root's name is compared case-sensitively. XML without a non-empty effectname on the root's first
// child also gets -14995, and a name on a later child does not count.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadEffectFileTest,
    ::testing::Values(
        BadFileCase{"NotXml", "this is not XML at all <<<", "Unable to create the XML object",
                    -14982},
        BadFileCase{"Empty", "", "Unable to create the XML object", -14982},
        BadFileCase{"Truncated", "<LetterloomEffect><effect effectname=\"Cut\">",
                    "Unable to create the XML object", -14982},
        BadFileCase{"ProjectFile",
                    "<?xml version=\"1.0\"?><LetterloomProject><h1 font=\"x\"/></LetterloomProject>",
                    "This is not a Letterloom effect", -14995},
        BadFileCase{"RootCase", "<letterloomeffect><effect effectname=\"x\"/></letterloomeffect>",
                    "This is not a Letterloom effect", -14995},
        BadFileCase{"NoName", "<LetterloomEffect><effect><glow enabled=\"1\"/></effect></LetterloomEffect>",
                    "No effects in this file", -14995},
        BadFileCase{"EmptyName", "<LetterloomEffect><effect effectname=\"\"/></LetterloomEffect>",
                    "No effects in this file", -14995},
        BadFileCase{"NoChild", "<LetterloomEffect><!-- nothing --></LetterloomEffect>",
                    "No effects in this file", -14995},
        BadFileCase{"NameOnSecondChild",
                    "<LetterloomEffect><effect/><effect effectname=\"Late\"/></LetterloomEffect>",
                    "No effects in this file", -14995}));

// Values are taken as written, with no clamping to ranges. The first child of the root is read
// whatever its element name, and later children are ignored.
TEST_F(EffectLibraryTest, AFileIsReadAsItStandsWithoutClampingOrOtherFields) {
  Put(UserFolder(), "odd.xml",
      "<?xml version=\"1.0\"?>\n<!-- made by hand -->\n"
      "<LetterloomEffect appname=\"Other\" appversion=\"99\" appbuild=\"x\">\n"
      " text <!-- a comment first -->\n"
      " <anything effectname=\"Odd &amp; Big\" font=\"Arial\" size=\"99\" color=\"#123456\">\n"
      "  <glow enabled=\"7\" strength=\"-5\" blurx=\"1e30\" blury=\"-3.5\" alpha=\"250\"/>\n"
      "  <bevel enabled=\"1\" distance=\"99999999999999999999\" type=\"12\" quality=\"2abc\"/>\n"
      "  <blur enabled=\"1\" blurx=\"99999999999\" blury=\"-99999999999\"/>\n"
      "  <Glow enabled=\"0\"/>\n"
      " </anything>\n"
      " <effect effectname=\"Second\"/>\n"
      "</LetterloomEffect>\n");
  Start();
  // The "&amp;" in the attribute is decoded by the XML reader, so the listed name is "Odd & Big".
  EXPECT_EQ(Chooser(), "None|User defined|Odd & Big");

  wxString name;
  const FontProperties read = Stored(UserFolder() + "odd.xml", &name);
  EXPECT_EQ(name, "Odd & Big");
  // enabled="7" counts as on. A "Glow" element in other letter case is not the glow filter, so it
  // does not turn glow off.
  EXPECT_TRUE(read.glow.enabled);
  EXPECT_EQ(read.glow.strength, -5);
  EXPECT_FLOAT_EQ(read.glow.blurx, 1e30f);
  EXPECT_FLOAT_EQ(read.glow.blury, -3.5f);
  EXPECT_FLOAT_EQ(read.glow.alpha, 250.0f);
  EXPECT_EQ(read.bevel.type, 12);
  // "2abc" keeps its leading digits and reads as 2.
  EXPECT_EQ(read.bevel.quality, 2);
  EXPECT_GT(read.bevel.distance, 1e19f);
  // Integers out of range saturate: 99999999999 becomes 2147483647, and -99999999999 becomes
  // -2147483648.
  EXPECT_EQ(read.blur.blurx, 2147483647);
  EXPECT_EQ(read.blur.blury, -2147483647 - 1);
  // Nothing but the filters comes from an effect file.
  const FontProperties defaults;
  EXPECT_EQ(read.font, defaults.font);
  EXPECT_EQ(read.size, defaults.size);
  EXPECT_EQ(read.color, defaults.color);

  // Applying it puts the values on the tag as they stand.
  const FontProperties applied = Applied("Odd & Big");
  EXPECT_EQ(applied.glow.strength, -5);
  EXPECT_EQ(applied.size, defaults.size);
  EXPECT_EQ(Selected(), "Odd & Big");
}

TEST_F(EffectLibraryTest, FoldersThatAreSetButMissingAreReported) {
  // Start(false) leaves only the user folder, so removing it means BuildEffectList finds no folder
  // at all.
  Start(false);
  ASSERT_FALSE(core->GetUserEffectFolder().empty());
  ASSERT_TRUE(wxFileName::Rmdir(core->GetUserEffectFolder()));
  EXPECT_EQ(core->BuildEffectList(), -14985);
  EXPECT_TRUE(LogText().Contains("Returning with error -14985 and message: No effect directory exists"));
  // Even with no folder, both built-in entries remain.
  EXPECT_EQ(Chooser(), "None|User defined");
  // "None" is still an entry: all filters off still track to it.
  FontProperties style = Current();
  style.glow.enabled = true;
  core->SetCurrentFontProperties(style);
  EXPECT_EQ(Selected(), "User defined");
  EXPECT_EQ(core->SetSelectedEffect("None"), 0);
  EXPECT_EQ(Selected(), "None");
}

TEST_F(EffectLibraryTest, FoldersThatCannotBeOpenedAreReported) {
  // Skipped when running as root, since mode 0 does not stop the super-user from reading the
  // folder.
  if (geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind the super-user";
  Start();
  ASSERT_TRUE(wxFileName::Rmdir(core->GetUserEffectFolder()));
  // Mode 0 makes the system folder unreadable, and the user folder is already gone. Neither folder
  // opens, so each failure is logged and the call returns -14983.
  ASSERT_EQ(chmod(SystemFolder().utf8_str(), 0), 0);
  EXPECT_EQ(core->BuildEffectList(), -14983);
  const wxString log = LogText();
  EXPECT_TRUE(log.Contains("Unable to open system effect directory"));
  EXPECT_TRUE(log.Contains("Unable to open user effect directory"));
  EXPECT_TRUE(log.Contains("No effect directory could be opened"));
}

// ---- Applying and tracking ---------------------------------------------------

class EffectTrackingTest : public EffectLibraryTest {
 protected:
  // Glow and Shadow are system effects; the twins are user effects with identical blur filters.
  void SetUp() override {
    EffectLibraryTest::SetUp();
    Put(SystemFolder(), "glow.xml", EffectXml("Glow", GlowOn()));
    Put(SystemFolder(), "shadow.xml", EffectXml("Shadow", ShadowOn()));
    // Two effects with the same filters, listed in this order.
    Put(UserFolder(), "twin a.xml", EffectXml("Twin A", BlurOn(9)));
    Put(UserFolder(), "twin b.xml", EffectXml("Twin B", BlurOn(9)));
    Start();
  }
  // Starts from the current tag's properties and replaces only the filters with glow.xml's, so
  // non-filter fields play no part in the match.
  FontProperties GlowFilters() {
    FontProperties style = Current();
    style.CopyEffects(Stored(SystemFolder() + "glow.xml"));
    return style;
  }
};

// Applying an effect copies every filter, enabled or not. So the bevel turned on by hand goes off,
// while the size of 66, which is not a filter, stays.
TEST_F(EffectTrackingTest, ApplyingAnEffectPutsItsFiltersOnTheTagAndKeepsTheRest) {
  FontProperties style = Current();
  style.size = 66;
  style.bevel.enabled = true;
  core->SetCurrentFontProperties(style);
  int updates = 0;
  // The callback is registered after the edit above, so the single expected update comes from
  // SetSelectedEffect.
  core->SetInterfaceCallbacks(effecttest::CountCall, nullptr, &updates);

  EXPECT_EQ(core->SetSelectedEffect("Glow"), 0);
  EXPECT_EQ(Selected(), "Glow");
  const FontProperties applied = Current();
  EXPECT_EQ(applied.size, 66);
  EXPECT_TRUE(applied.glow.enabled);
  EXPECT_FALSE(applied.bevel.enabled);
  EXPECT_EQ(updates, 1);
  EXPECT_TRUE(LogText().Contains("Setting selected effect to: Glow"));
}

TEST_F(EffectTrackingTest, AnUnknownNameGivesTheDefaultFilters) {
  core->SetSelectedEffect("Glow");
  // An unknown name still returns 0 and applies the default filters, which track to "None".
  EXPECT_EQ(core->SetSelectedEffect("No such effect"), 0);
  EXPECT_TRUE(Current().EffectsEqual(FontProperties()));
  EXPECT_EQ(Selected(), "None");
}

TEST_F(EffectTrackingTest, TheSelectionFollowsTheFilters) {
  // Filters set by hand to an installed effect's values select it.
  core->SetCurrentFontProperties(GlowFilters());
  EXPECT_EQ(Selected(), "Glow");

  // Moving one value away turns it to "User defined", which takes the filters.
  FontProperties changed = Current();
  // Moving a single float value is enough to break the match.
  changed.glow.blurx += 1.0f;
  core->SetCurrentFontProperties(changed);
  EXPECT_EQ(Selected(), "User defined");
  EXPECT_EQ(Chooser(), "None|User defined|Glow|Shadow|Twin A|Twin B");
  // "User defined" now holds the changed filters, and applying it gives them back.
  EXPECT_FLOAT_EQ(Applied("User defined").glow.blurx, changed.glow.blurx);

  // Back to the effect's values, back to the effect.
  core->SetCurrentFontProperties(GlowFilters());
  EXPECT_EQ(Selected(), "Glow");

  // All filters off, whatever their other values, is "None".
  FontProperties off = Current();
  off.glow.enabled = false;
  // A changed value on a disabled filter does not keep the selection away from "None".
  off.dropshadow.distance = 99.0f;
  core->SetCurrentFontProperties(off);
  EXPECT_EQ(Selected(), "None");
}

TEST_F(EffectTrackingTest, OfTwoEffectsWithTheSameFiltersTheChosenOneStays) {
  core->SetSelectedEffect("Twin B");
  EXPECT_EQ(Selected(), "Twin B");
  FontProperties style = Current();
  // A change to a non-filter field does not break the match, so the effect chosen among equals is
  // kept.
  style.size = 12;  // not a filter
  core->SetCurrentFontProperties(style);
  EXPECT_EQ(Selected(), "Twin B");

  // Reached by hand from "User defined", the first in name order is taken.
  style.blur.blurx = 1;
  core->SetCurrentFontProperties(style);
  EXPECT_EQ(Selected(), "User defined");
  style.blur.blurx = 9;
  core->SetCurrentFontProperties(style);
  // Twin A precedes Twin B in name order, so it wins the tie.
  EXPECT_EQ(Selected(), "Twin A");
}

TEST_F(EffectTrackingTest, UserDefinedGivesWayToAnEffectWithTheSameFilters) {
  FontProperties style = Current();
  style.bevel.enabled = true;
  core->SetCurrentFontProperties(style);
  ASSERT_EQ(Selected(), "User defined");
  // An effect with exactly these filters arrives (saved or imported).
  wxString name = "Bevelled";
  ASSERT_EQ(core->SaveEffectAs(style, name), 0);
  // SaveEffectAs does not recheck the selection. The next SetCurrentFontProperties does, and finds
  // "Bevelled".
  EXPECT_EQ(Selected(), "User defined");
  style.size = 30;  // the next edit of the tag
  core->SetCurrentFontProperties(style);
  EXPECT_EQ(Selected(), "Bevelled");
}

TEST_F(EffectTrackingTest, SelectingATagTracksItsFilters) {
  core->SetSelectedEffect("Shadow");
  wxString h2 = "h2";
  // A new tag starts with its filters off, so it tracks to "None". Going back to h1 tracks its
  // shadow filters back to "Shadow".
  core->AddNewTag(h2, true);
  EXPECT_EQ(Selected(), "None");
  core->SetSelectedTag("h1");
  EXPECT_EQ(Selected(), "Shadow");
}

// ---- Saving ------------------------------------------------------------------

TEST_F(EffectLibraryTest, ASavedFileHasTheProgramsFormatExactly) {
  // The expected text fixes the writer's format. The name is escaped, and the four filters come in
  // the order bevel, glow, dropshadow, blur, with defaults for those not set. Floats have six
  // decimals, colours are written as #RRGGBB, and no font appears.
  Start();
  FontProperties style;
  style.glow.enabled = true;
  style.glow.strength = 3;
  style.glow.blurx = 12.0f;
  style.glow.blury = 12.0f;
  style.glow.alpha = 0.6f;
  style.glow.color = wxColour(0xFF, 0xAA, 0x00);
  style.font = "Not In The File";
  // This name needs both XML escaping and file-name sanitising, and the effect must keep it
  // verbatim.
  wxString name = "Warm <Glow> & \"Co\"";
  ASSERT_EQ(core->SaveEffectAs(style, name), 0);
  EXPECT_EQ(name, "Warm <Glow> & \"Co\"");

  const wxString expected = wxString::Format(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<LetterloomEffect appname=\"Letterloom\" appversion=\"4.1\" appbuild=\"%d\">\n"
      " <effect effectname=\"Warm &lt;Glow&gt; &amp; &quot;Co&quot;\">\n"
      "  <bevel enabled=\"0\" angle=\"45\" distance=\"4.000000\" strength=\"1\" quality=\"2\" "
      "highlightcolor=\"#0000FF\" shadowcolor=\"#FF0000\" type=\"1\"/>\n"
      "  <glow enabled=\"1\" strength=\"3\" blurx=\"12.000000\" blury=\"12.000000\" "
      "knockout=\"0\" inner=\"0\" quality=\"1\" alpha=\"0.600000\" color=\"#FFAA00\"/>\n"
      "  <dropshadow enabled=\"0\" quality=\"2\" angle=\"45\" knockout=\"0\" "
      "distance=\"4.000000\" color=\"#000000\" strength=\"1.000000\"/>\n"
      "  <blur enabled=\"0\" quality=\"2\" blurx=\"5\" blury=\"5\"/>\n"
      " </effect>\n"
      "</LetterloomEffect>\n",
      LETTERLOOM_BUILD_NUMBER);
  // In the file name, '<', '>' and '"' become '_', while '&' and spaces are kept.
  EXPECT_EQ(test::ReadFileText(UserFolder() + "Warm _Glow_ & _Co_.xml"), expected);
  EXPECT_EQ(test::ListTree(UserFolder()).size(), 1u);
  EXPECT_TRUE(LogText().Contains("Trying to save effect as: Warm <Glow> & \"Co\""));
}

TEST_F(EffectLibraryTest, ATakenNameGetsTheNextNumber) {
  Put(UserFolder(), "Glow.xml", EffectXml("Glow", GlowOn()));
  Start();
  FontProperties style;
  style.blur.enabled = true;
  wxString first = "Glow";
  // Each save checks the names taken so far, so the second "Glow" passes Glow(1) and becomes
  // Glow(2).
  ASSERT_EQ(core->SaveEffectAs(style, first), 0);
  EXPECT_EQ(first, "Glow(1)");
  wxString second = "Glow";
  ASSERT_EQ(core->SaveEffectAs(style, second), 0);
  EXPECT_EQ(second, "Glow(2)");

  wxString stored;
  EXPECT_TRUE(Stored(UserFolder() + "Glow(2).xml", &stored).blur.enabled);
  EXPECT_EQ(stored, "Glow(2)");
  EXPECT_EQ(Chooser(), "None|User defined|Glow|Glow(1)|Glow(2)");
  // Saving selects nothing by itself.
  EXPECT_EQ(Selected(), "None");
}

// Holds a name to save, the name it should end up with, and the file that should hold it.
struct TakenCase {
  const char* label;
  const char* name;
  const char* storedAs;
  const char* fileName;
};
void PrintTo(const TakenCase& c, std::ostream* os) { *os << c.label; }
class TakenNameTest : public EffectLibraryTest, public ::testing::WithParamInterface<TakenCase> {};

TEST_P(TakenNameTest, IsNumbered) {
  // "Shine.xml" and "Red_Blue.xml" hold other effects: their file names alone are taken.
  Put(UserFolder(), "Shine.xml", EffectXml("Other", GlowOn()));
  Put(UserFolder(), "Red_Blue.xml", EffectXml("Another", GlowOn()));
  // "Spark" is taken in the library by a file of another name.
  Put(SystemFolder(), "sp.xml", EffectXml("Spark", GlowOn()));
  Start();
  wxString name = GetParam().name;
  ASSERT_EQ(core->SaveEffectAs(FontProperties(), name), 0);
  EXPECT_EQ(name, GetParam().storedAs);
  wxString stored;
  Stored(UserFolder() + GetParam().fileName, &stored);
  EXPECT_EQ(stored, GetParam().storedAs);
}

// A name is numbered if it is reserved, if the chooser lists it, or if its sanitised file name
// already exists. For example, "Red/Blue" maps to the existing Red_Blue.xml, so it becomes
// "Red/Blue(1)" in Red_Blue(1).xml.
INSTANTIATE_TEST_SUITE_P(
    Cases, TakenNameTest,
    ::testing::Values(TakenCase{"None", "None", "None(1)", "None(1).xml"},
                      TakenCase{"UserDefined", "User defined", "User defined(1)",
                                "User defined(1).xml"},
                      TakenCase{"FileOnly", "Shine", "Shine(1)", "Shine(1).xml"},
                      TakenCase{"LibraryOnly", "Spark", "Spark(1)", "Spark(1).xml"},
                      TakenCase{"SameFileName", "Red/Blue", "Red/Blue(1)", "Red_Blue(1).xml"},
                      TakenCase{"Free", "Brand new", "Brand new", "Brand new.xml"}));

// Holds an effect name and the file name it must be saved under.
struct FileNameCase {
  const char* name;
  const char* fileName;
};
void PrintTo(const FileNameCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }
class EffectFileNameTest : public EffectLibraryTest,
                           public ::testing::WithParamInterface<FileNameCase> {};

TEST_P(EffectFileNameTest, StaysInsideTheEffectFolder) {
  Start();
  // FromUTF8 keeps the non-ASCII case intact.
  wxString name = wxString::FromUTF8(GetParam().name);
  ASSERT_EQ(core->SaveEffectAs(FontProperties(), name), 0);
  EXPECT_EQ(name, wxString::FromUTF8(GetParam().name));
  // The only file written anywhere is the one in the user effect folder.
  const wxArrayString files = test::ListTree(root.Path());
  wxArrayString effects;
  for (const wxString& file : files)
    if (file.EndsWith(".xml")) effects.Add(file);
  ASSERT_EQ(effects.size(), 1u) << wxJoin(files, ' ');
  EXPECT_EQ(effects[0], "Documents/Brasswing Software/Letterloom/Effects/" +
                            wxString::FromUTF8(GetParam().fileName));
  // The effect keeps its name and is listed.
  EXPECT_EQ(Chooser(), "None|User defined|" + wxString::FromUTF8(GetParam().name));
}

// Backslash, slash, colon, star, question mark, quote, angle brackets and bar each become '_', and
// a leading '.' gets a '_' in front. So ".." becomes "_.." plus ".xml", which is "_...xml".
// Non-ASCII characters are kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, EffectFileNameTest,
    ::testing::Values(FileNameCase{"Red/Blue", "Red_Blue.xml"},
                      FileNameCase{"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i.xml"},
                      FileNameCase{"../../../outside", "_.._.._.._outside.xml"},
                      FileNameCase{"/etc/passwd", "_etc_passwd.xml"},
                      FileNameCase{"..", "_...xml"},
                      FileNameCase{".hidden", "_.hidden.xml"},
                      FileNameCase{"Glühen ✦", "Glühen ✦.xml"}));

// With the user folder removed, saving falls back to the system folder.
TEST_F(EffectLibraryTest, WithoutAUserFolderEffectsAreSavedInTheSystemFolder) {
  Start();
  ASSERT_TRUE(wxFileName::Rmdir(core->GetUserEffectFolder()));
  wxString name = "Plain";
  ASSERT_EQ(core->SaveEffectAs(FontProperties(), name), 0);
  EXPECT_TRUE(wxFileExists(SystemFolder() + "Plain.xml"));
  EXPECT_EQ(Chooser(), "None|User defined|Plain");
}

TEST_F(EffectLibraryTest, WithoutAnyFolderNothingIsSaved) {
  Put(UserFolder(), "Glow.xml", EffectXml("Glow", GlowOn()));
  // Both folders end up gone, so the save fails with -14985 and leaves the name as given.
  Start(false);
  ASSERT_TRUE(wxRemoveFile(UserFolder() + "Glow.xml"));
  ASSERT_TRUE(wxFileName::Rmdir(core->GetUserEffectFolder()));
  wxString name = "Plain";
  EXPECT_EQ(core->SaveEffectAs(FontProperties(), name), -14985);
  EXPECT_EQ(name, "Plain");
  EXPECT_TRUE(LogText().Contains("Effect saving directory does not exist"));
  // The library is as it was.
  EXPECT_EQ(Chooser(), "None|User defined|Glow");
}

TEST_F(EffectLibraryTest, AFileThatCannotBeWrittenIsReported) {
  Put(UserFolder(), "Glow.xml", EffectXml("Glow", GlowOn()));
  Start();
  // Longer than any file name may be.
  wxString name = wxString('x', 300);
  const wxString path = UserFolder() + name + ".xml";
  EXPECT_EQ(core->SaveEffectAs(FontProperties(), name), -14980);
  EXPECT_EQ(name, wxString('x', 300));
  // The log names the full path that could not be written.
  EXPECT_TRUE(LogText().Contains("Error when saving XML to " + path));
  EXPECT_EQ(Chooser(), "None|User defined|Glow");
  // Only Glow.xml remains; no partial file is left behind.
  EXPECT_EQ(test::ListTree(UserFolder()).size(), 1u);
}

TEST_F(EffectLibraryTest, AnEffectWithoutANameIsNotSaved) {
  Start();
  wxString name;
  // An empty name is refused with the same code as a failed write, and nothing is written.
  EXPECT_EQ(core->SaveEffectAs(FontProperties(), name), -14980);
  EXPECT_TRUE(test::ListTree(UserFolder()).empty());
}

// Amber's glow stays on the tag when blur is added, so the new effect stores both filters.
TEST_F(EffectLibraryTest, SavingTheUserDefinedFiltersSelectsTheNewEffect) {
  Put(SystemFolder(), "a.xml", EffectXml("Amber", GlowOn()));
  Put(SystemFolder(), "z.xml", EffectXml("Zinc", ShadowOn()));
  Start();
  core->SetSelectedEffect("Amber");
  FontProperties style = Current();
  style.blur.enabled = true;
  style.blur.blurx = 3;
  core->SetCurrentFontProperties(style);
  ASSERT_EQ(Selected(), "User defined");

  wxString name = "Misty";
  ASSERT_EQ(core->SaveUserDefinedEffectAs(name), 0);
  EXPECT_EQ(name, "Misty");
  // Unlike SaveEffectAs, this call selects the effect it saved.
  EXPECT_EQ(Selected(), "Misty");
  EXPECT_EQ(Chooser(), "None|User defined|Amber|Misty|Zinc");
  const FontProperties stored = Stored(UserFolder() + "Misty.xml");
  EXPECT_TRUE(stored.EffectsEqual(style));
  EXPECT_TRUE(stored.blur.enabled && stored.glow.enabled);
  EXPECT_TRUE(Current().EffectsEqual(style));
}

// The user-defined filters live in memory and must survive another save that changes the library.
TEST_F(EffectLibraryTest, ARebuildKeepsTheUserDefinedFilters) {
  Start();
  FontProperties style = Current();
  style.dropshadow.enabled = true;
  style.dropshadow.angle = 120;
  core->SetCurrentFontProperties(style);
  ASSERT_EQ(Selected(), "User defined");

  // Another effect is saved meanwhile (as an import does).
  wxString other = "Other";
  ASSERT_EQ(core->SaveEffectAs(FontProperties(), other), 0);
  EXPECT_EQ(Selected(), "User defined");

  wxString name = "Mine";
  ASSERT_EQ(core->SaveUserDefinedEffectAs(name), 0);
  EXPECT_EQ(Stored(UserFolder() + "Mine.xml").dropshadow.angle, 120);
}

TEST_F(EffectLibraryTest, AFailedSaveOfTheUserDefinedFiltersKeepsTheSelection) {
  Start();
  FontProperties style = Current();
  style.glow.enabled = true;
  core->SetCurrentFontProperties(style);
  wxString name;
  // An empty name makes the save fail, and the selection stays "User defined", so the edited
  // filters remain available.
  EXPECT_EQ(core->SaveUserDefinedEffectAs(name), -14980);
  EXPECT_EQ(Selected(), "User defined");
}

// ---- Deleting ----------------------------------------------------------------

class EffectDeleteTest : public EffectLibraryTest {
 protected:
  // Sets up one system effect and two user effects; update counting begins once the library is
  // loaded.
  void SetUp() override {
    EffectLibraryTest::SetUp();
    Put(SystemFolder(), "Sys.xml", EffectXml("System Glow", GlowOn()));
    Put(UserFolder(), "one.xml", EffectXml("One", ShadowOn()));
    Put(UserFolder(), "two.xml", EffectXml("Two", BlurOn()));
    Start();
    CountControlsUpdates();
  }
};

TEST_F(EffectDeleteTest, DeletingTheSelectedEffectSelectsNone) {
  core->SetSelectedEffect("One");
  ASSERT_TRUE(Current().dropshadow.enabled);
  // An empty name means the selected effect.
  EXPECT_EQ(core->DeleteEffect("", false), 0);
  EXPECT_FALSE(wxFileExists(UserFolder() + "one.xml"));
  EXPECT_EQ(Chooser(), "None|User defined|System Glow|Two");
  EXPECT_EQ(Selected(), "None");
  EXPECT_TRUE(Current().EffectsEqual(FontProperties()));
  EXPECT_GE(controlsUpdates, 1);
  const wxString log = LogText();
  EXPECT_TRUE(log.Contains("Trying to delete effect: One"));
  EXPECT_TRUE(log.Contains("Effect successfully removed: "));
}

TEST_F(EffectDeleteTest, DeletingAnotherEffectKeepsTheSelection) {
  core->SetSelectedEffect("One");
  // Counting is reset after the selection, so exactly one update is expected for the deletion.
  controlsUpdates = 0;
  EXPECT_EQ(core->DeleteEffect("Two", false), 0);
  EXPECT_FALSE(wxFileExists(UserFolder() + "two.xml"));
  EXPECT_EQ(Chooser(), "None|User defined|One|System Glow");
  EXPECT_EQ(Selected(), "One");
  EXPECT_TRUE(Current().dropshadow.enabled);
  EXPECT_EQ(controlsUpdates, 1);
}

TEST_F(EffectDeleteTest, ASystemEffectNeedsPermission) {
  // Without permission, the system effect is refused with -14988 and its file stays; with
  // permission it is removed.
  EXPECT_EQ(core->DeleteEffect("System Glow", false), -14988);
  EXPECT_TRUE(wxFileExists(SystemFolder() + "Sys.xml"));
  EXPECT_EQ(Chooser(), "None|User defined|One|System Glow|Two");
  EXPECT_EQ(core->DeleteEffect("System Glow", true), 0);
  EXPECT_FALSE(wxFileExists(SystemFolder() + "Sys.xml"));
  EXPECT_EQ(Chooser(), "None|User defined|One|Two");
}

// A path that reaches the system folder through "." and ".." or a doubled separator still counts
// as inside it. A sibling folder whose name merely starts alike does not.
TEST_F(EffectDeleteTest, TheSystemFolderIsComparedAsAPath) {
  // The same folder reached through "." and ".." is still the system folder.
  ASSERT_EQ(core->LoadEffectToMember(Program() + "/./Effects/../Effects//Sys.xml"), 0);
  EXPECT_EQ(core->DeleteEffect("System Glow", false), -14988);
  // A folder whose name merely starts like the system folder's is another one.
  Put(Program() + "/Effects old/", "far.xml", EffectXml("Far", GlowOn("#010203")));
  ASSERT_EQ(core->LoadEffectToMember(Program() + "/Effects old/far.xml"), 0);
  EXPECT_EQ(core->DeleteEffect("Far", false), 0);
  EXPECT_FALSE(wxFileExists(Program() + "/Effects old/far.xml"));
}

// Holds a name to delete, with permission granted, and the code expected.
struct RefusedDeleteCase {
  const char* name;
  int code;
};
void PrintTo(const RefusedDeleteCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }
class RefusedDeleteTest : public EffectDeleteTest,
                          public ::testing::WithParamInterface<RefusedDeleteCase> {};

TEST_P(RefusedDeleteTest, ChangesNothing) {
  EXPECT_EQ(core->DeleteEffect(GetParam().name, true), GetParam().code);
  EXPECT_EQ(Chooser(), "None|User defined|One|System Glow|Two");
  EXPECT_EQ(test::ListTree(UserFolder()).size(), 2u);
  EXPECT_EQ(controlsUpdates, 0);
}

// The built-in names, an empty name while "None" is selected, an unknown name and a name differing
// only in case all get -14977.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedDeleteTest,
                         ::testing::Values(RefusedDeleteCase{"None", -14977},
                                           RefusedDeleteCase{"User defined", -14977},
                                           RefusedDeleteCase{"", -14977},  // "None" is selected
                                           RefusedDeleteCase{"Three", -14977},
                                           RefusedDeleteCase{"one", -14977}));

TEST_F(EffectDeleteTest, AFileThatIsGoneIsReported) {
  ASSERT_TRUE(wxRemoveFile(UserFolder() + "two.xml"));
  // The list is not rebuilt after the failure, so "Two" is still offered.
  EXPECT_EQ(core->DeleteEffect("Two", false), -14990);
  EXPECT_EQ(Chooser(), "None|User defined|One|System Glow|Two");
}

TEST_F(EffectDeleteTest, AFileThatCannotBeDeletedIsReported) {
  if (geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind the super-user";
  // Mode 0555 removes write permission from the folder, which stops files in it from being
  // removed. So deleting two.xml fails with -14981.
  ASSERT_EQ(chmod(UserFolder().utf8_str(), 0555), 0);
  EXPECT_EQ(core->DeleteEffect("Two", false), -14981);
  EXPECT_TRUE(wxFileExists(UserFolder() + "two.xml"));
  EXPECT_EQ(Chooser(), "None|User defined|One|System Glow|Two");
}

// ---- Not initialised ---------------------------------------------------------

TEST_F(EffectLibraryTest, NothingWorksBeforeInit) {
  Put(UserFolder(), "Glow.xml", EffectXml("Glow", GlowOn()));
  // Core(false) returns a core on which every call below returns -14998.
  CLetterloomCore* bare = Core(false);
  FontProperties filters;
  wxString name = "Glow";
  wxArrayString names;
  // The names list holds a sentinel, to prove GetEffectList leaves it alone when it fails.
  names.Add("kept");
  EXPECT_EQ(bare->BuildEffectList(), -14998);
  EXPECT_EQ(bare->LoadEffect(UserFolder() + "Glow.xml", filters, name), -14998);
  EXPECT_EQ(bare->LoadEffectToMember(UserFolder() + "Glow.xml"), -14998);
  EXPECT_EQ(bare->GetEffectList(names), -14998);
  EXPECT_EQ(names.size(), 1u);
  EXPECT_EQ(bare->GetSelectedEffect(name), -14998);
  EXPECT_EQ(bare->SetSelectedEffect("Glow"), -14998);
  EXPECT_EQ(bare->SaveEffectAs(filters, name), -14998);
  EXPECT_EQ(bare->SaveUserDefinedEffectAs(name), -14998);
  EXPECT_EQ(bare->DeleteEffect("Glow", true), -14998);
  // The name survives every failed call, including those that take it by reference.
  EXPECT_EQ(name, "Glow");
  EXPECT_TRUE(wxFileExists(UserFolder() + "Glow.xml"));
  EXPECT_EQ(test::ListTree(UserFolder()).size(), 1u);
}

}  // namespace
