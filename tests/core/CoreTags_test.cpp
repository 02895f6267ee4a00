/*
 * Checks how CLetterloomCore handles tags: cleaning names, recognising standard tags, adding,
 * removing, renaming and selecting tags, storing the style of the selected tag, calling the window
 * back, and fitting bold and italic to the styles a font's name offers. Every fixture test starts
 * from a core with the standard tags and only h1 selected, and reads the result back through
 * GetTagList, which lists names in angle brackets such as "<h1>". Most cases are tables run
 * through parameterised suites, so one row gives an input and every outcome expected of it. The
 * last test shows that every call returns -14998 and changes nothing once the core is released.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/CoreFixture.h"
#include "support/CoreTestAccess.h"

namespace {

// The escape character '\0' tells wxJoin not to escape anything, so a list such as "<h1>", "<p>"
// becomes exactly "<h1> <p>".
wxString Joined(const wxArrayString& list) { return wxJoin(list, ' ', '\0'); }

// A core with the standard tags and the single selected tag h1, as a new
// project leaves it.
class CoreTagsTest : public test::CoreFixture {
 protected:
  // The base SetUp runs first because Core() depends on it; an ASSERT failing here stops the test
  // before its body runs.
  void SetUp() override {
    test::CoreFixture::SetUp();
    core = Core();
    CoreTestAccess::SetStandardTags(core);
    ASSERT_EQ(core->SetSelectedTag("h1"), 0);
  }

  // Success is any non-negative result, since AddNewTag returns 3 as well as 0 for names it
  // accepts; false leaves the selection where it is. A failing ASSERT leaves only this helper, not
  // the test.
  void AddTags(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      wxString tag = name;
      ASSERT_GE(core->AddNewTag(tag, false), 0) << name;
    }
  }
  // Tags and Selected each read the whole list and keep only one half of it.
  wxString Tags() {
    wxArrayString tags;
    wxString selected;
    core->GetTagList(tags, selected);
    return Joined(tags);
  }
  wxString Selected() {
    wxArrayString tags;
    wxString selected;
    core->GetTagList(tags, selected);
    return selected;
  }
  // Reads the stored styles directly, keyed by the cleaned name without brackets ("subtitle"); a
  // missing tag yields a default FontProperties, so a comparison with FontProperties() cannot tell
  // a missing tag from a default one.
  FontProperties Style(const wxString& tag) {
    const auto& styles = CoreTestAccess::TagStyles(core);
    const auto found = styles.find(tag);
    return found == styles.end() ? FontProperties() : found->second;
  }

  CLetterloomCore* core = nullptr;
};

// ---- Cleaning and standard tags ----------------------------------------------

struct CleanCase {
  const char* name;
  const char* cleaned;
};
// Gives gtest a readable name for each row in failure messages.
void PrintTo(const CleanCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }
class CleanTagTest : public ::testing::TestWithParam<CleanCase> {};

// Per the table, cleaning lowercases and keeps the first run that starts with a letter and goes on
// with letters or digits: "2col" skips the leading digit to give "col", "h1.title" stops at the
// dot to give "h1", and "123" has no letter, so it gives "".
TEST_P(CleanTagTest, KeepsTheFirstRunOfLettersAndDigits) {
  EXPECT_EQ(CLetterloomCore::CleanTag(GetParam().name), GetParam().cleaned);
}

INSTANTIATE_TEST_SUITE_P(Cases, CleanTagTest,
                         ::testing::Values(CleanCase{"<H2>", "h2"}, CleanCase{"My Tag", "my"},
                                           CleanCase{"2col", "col"}, CleanCase{"h1.title", "h1"},
                                           CleanCase{"123", ""}, CleanCase{"", ""},
                                           CleanCase{"BlockQuote", "blockquote"},
                                           CleanCase{"!!", ""}, CleanCase{"x9y8", "x9y8"}));

// The quick test used on every preview rewrite agrees with cleaning.
TEST(CleanTagCheck, AgreesWithCleaning) {
  // The list mixes names that are already clean with names that have capitals, spaces, leading
  // digits, punctuation and non-ASCII letters. FromUTF8 turns the UTF-8 source bytes of "été" into
  // the right characters.
  for (const char* name : {"h1", "h2", "x9y8", "blockquote", "a", "", "H1", "h1 ", " h1", "2col",
                           "h-1", "h_1", "h1.title", "\u00e9t\u00e9", "z0", "<p>"}) {
    const wxString tag = wxString::FromUTF8(name);
    EXPECT_EQ(CLetterloomCore::IsCleanTag(tag), !tag.empty() && CLetterloomCore::CleanTag(tag) == tag)
        << name;
  }
}

TEST_F(CoreTagsTest, CleaningIsTracedWithBothNames) {
  // The cleaned name is thrown away; only the trace line with both names is checked.
  CLetterloomCore::CleanTag("<H2>");
  EXPECT_TRUE(LogText().Contains("<H2> tag name cleaned as h2"));
}

struct StandardCase {
  const char* name;
  bool standard;
};
void PrintTo(const StandardCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }
class StandardTagTest : public CoreTagsTest, public ::testing::WithParamInterface<StandardCase> {};

// Rows show that a bracketed capital name ("<H3>") counts as standard, h6 is the last standard
// tag, and "p" and the empty name are not standard.
TEST_P(StandardTagTest, ComparesTheCleanedName) {
  EXPECT_EQ(core->IsAStandardTag(GetParam().name), GetParam().standard);
}

INSTANTIATE_TEST_SUITE_P(Cases, StandardTagTest,
                         ::testing::Values(StandardCase{"<H3>", true}, StandardCase{"h3", true},
                                           StandardCase{"h6", true}, StandardCase{"h7", false},
                                           StandardCase{"p", false}, StandardCase{"", false}));

TEST_F(CoreTagsTest, StandardTagCheckIsTraced) {
  core->IsAStandardTag("h3");
  core->IsAStandardTag("p");
  const wxString log = LogText();
  EXPECT_TRUE(log.Contains("Checking if h3 is a standard tag..."));
  EXPECT_TRUE(log.Contains("...it is!"));
  EXPECT_TRUE(log.Contains("...it isn't!"));
}

TEST_F(CoreTagsTest, WithoutStandardTagsNothingIsStandard) {
  // Released, the core has no standard tags until Init starts a new project.
  core->Release();
  EXPECT_FALSE(core->IsAStandardTag("h1"));
  core->Init();
  EXPECT_TRUE(core->IsAStandardTag("h1"));
}

// ---- Adding ------------------------------------------------------------------

struct AddCase {
  const char* name;
  int result;
  const char* nameAfter;
  const char* tagsAfter;
};
void PrintTo(const AddCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }
class AddNewTagTest : public CoreTagsTest, public ::testing::WithParamInterface<AddCase> {};

// The project is marked saved first, so the check on the saved flag shows that any success clears
// it and any failure leaves it. The name is written back cleaned even when adding fails ("H1"
// becomes "h1", "!!" becomes "").
TEST_P(AddNewTagTest, CleansChecksAndAdds) {
  CoreTestAccess::SetProjectSaved(core, true);
  wxString name = GetParam().name;
  EXPECT_EQ(core->AddNewTag(name, false), GetParam().result);
  EXPECT_EQ(name, GetParam().nameAfter);
  EXPECT_EQ(Tags(), GetParam().tagsAfter);
  EXPECT_EQ(core->IsProjectSaved(), GetParam().result < 0);
  EXPECT_EQ(Selected(), "<h1>");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddNewTagTest,
    ::testing::Values(AddCase{"H1", -14978, "h1", "<h1>"}, AddCase{"!!", -14996, "", "<h1>"},
                      AddCase{"blockquote", 3, "blockquote", "<blockquote> <h1>"},
                      AddCase{"<h4>", 0, "h4", "<h1> <h4>"},
                      AddCase{"My Tag", 3, "my", "<h1> <my>"}));

// Each failure traces both its code and a message: -14978 for a name already present, -14996 for a
// name that cleans to nothing.
TEST_F(CoreTagsTest, AddingTracesItsFailures) {
  wxString name = "H1";
  core->AddNewTag(name, false);
  name = "!!";
  core->AddNewTag(name, false);
  const wxString log = LogText();
  EXPECT_TRUE(log.Contains("Returning with error -14978") && log.Contains("Tag already exists"));
  EXPECT_TRUE(log.Contains("Returning with error -14996") && log.Contains("Invalid tag name"));
}

// Only the font and foundry of the selected tag carry over to the new tag; size, bold, colour and
// glow go back to their defaults, which is why the expected style is a default with just those two
// fields set.
TEST_F(CoreTagsTest, ANewTagTakesTheSelectedFontAndDefaultsForTheRest) {
  FontProperties style;
  core->GetSelectedFontProperties(style);
  style.font = "Old Style";
  style.foundry = "Type House";
  style.size = 80;
  style.bold = true;
  style.color = wxColour(0x10, 0x20, 0x30);
  style.glow.enabled = true;
  core->SetCurrentFontProperties(style);

  wxString name = "h2";
  // true makes the new tag the selection, unlike the false used by AddTags.
  ASSERT_EQ(core->AddNewTag(name, true), 0);
  EXPECT_EQ(Selected(), "<h2>");
  FontProperties added;
  core->GetSelectedFontProperties(added);
  FontProperties expected;
  expected.font = "Old Style";
  expected.foundry = "Type House";
  EXPECT_TRUE(added == expected);
}

// Names sort by code unit, not by number: "h10" comes before "h2" because '1' is less than '2'.
TEST_F(CoreTagsTest, TagsAreListedInCodeUnitOrder) {
  AddTags({"p", "h10", "h2"});
  wxArrayString tags;
  wxString selected;
  EXPECT_EQ(core->GetTagList(tags, selected), 0);
  EXPECT_EQ(Joined(tags), "<h1> <h10> <h2> <p>");
  EXPECT_EQ(selected, "<h1>");
}

// h1 and h3 are in use, so the unused list is h2, h4, h5 and h6 in standard order; "p" is not
// standard and never appears in it.
TEST_F(CoreTagsTest, UnusedStandardTagsKeepTheStandardOrder) {
  AddTags({"p", "h3"});
  wxArrayString unused;
  EXPECT_EQ(core->GetUnusedTagList(unused), 0);
  EXPECT_EQ(Joined(unused), "<h2> <h4> <h5> <h6>");
}

// ---- Removing ----------------------------------------------------------------

TEST_F(CoreTagsTest, TheLastTagCannotBeRemoved) {
  // Removing the only tag fails with -14981 and leaves both the list and the saved flag as they
  // were.
  CoreTestAccess::SetProjectSaved(core, true);
  EXPECT_EQ(core->RemoveTag("h1"), -14981);
  EXPECT_EQ(Tags(), "<h1>");
  EXPECT_TRUE(core->IsProjectSaved());
  EXPECT_TRUE(LogText().Contains("Unable to delete tag"));
}

// RemoveTag accepts a bracketed capital name. When the selected tag goes, the first tag left in
// the list becomes the selection: h1 in the first half of this test, h2 once h1 has gone.
TEST_F(CoreTagsTest, RemovingTheSelectedTagSelectsTheFirstTag) {
  AddTags({"p"});
  core->SetSelectedTag("p");
  EXPECT_EQ(core->RemoveTag("<P>"), 0);
  EXPECT_EQ(Tags(), "<h1>");
  EXPECT_EQ(Selected(), "<h1>");

  AddTags({"h2", "h3"});
  core->SetSelectedTag("h1");
  EXPECT_EQ(core->RemoveTag("h1"), 0);
  EXPECT_EQ(Selected(), "<h2>");
}

TEST_F(CoreTagsTest, RemovingAnotherTagKeepsTheSelection) {
  AddTags({"h2", "p"});
  core->SetSelectedTag("p");
  EXPECT_EQ(core->RemoveTag("h1"), 0);
  EXPECT_EQ(Tags(), "<h2> <p>");
  EXPECT_EQ(Selected(), "<p>");
}

// An unknown name is not an error: the result is 0 and the list stays, but the project still
// counts as changed.
TEST_F(CoreTagsTest, RemovingAnUnknownTagOnlyMarksTheProjectUnsaved) {
  AddTags({"p"});
  CoreTestAccess::SetProjectSaved(core, true);
  EXPECT_EQ(core->RemoveTag("h5"), 0);
  EXPECT_EQ(Tags(), "<h1> <p>");
  EXPECT_EQ(Selected(), "<h1>");
  EXPECT_FALSE(core->IsProjectSaved());
}

// ---- Renaming ----------------------------------------------------------------

TEST_F(CoreTagsTest, RenamingKeepsTheWholeStyleAndMovesTheSelection) {
  AddTags({"h2"});
  core->SetSelectedTag("h2");
  FontProperties style;
  core->GetSelectedFontProperties(style);
  style.font = "Sans";
  style.size = 23;
  style.underline = true;
  style.bevel.enabled = true;
  style.bevel.type = 2;
  core->SetCurrentFontProperties(style);
  CoreTestAccess::SetProjectSaved(core, true);

  // "Subtitle" is cleaned to "subtitle"; the whole style moves with the tag, and the selection
  // follows because h2 was selected.
  EXPECT_EQ(core->RenameTag("<h2>", "Subtitle"), 0);
  EXPECT_EQ(Tags(), "<h1> <subtitle>");
  EXPECT_EQ(Selected(), "<subtitle>");
  EXPECT_TRUE(Style("subtitle") == style);
  EXPECT_FALSE(core->IsProjectSaved());
}

TEST_F(CoreTagsTest, RenamingAnotherTagKeepsTheSelection) {
  AddTags({"h2"});
  EXPECT_EQ(core->RenameTag("h2", "p"), 0);
  EXPECT_EQ(Tags(), "<h1> <p>");
  EXPECT_EQ(Selected(), "<h1>");
}

struct RenameCase {
  const char* from;
  const char* to;
  int result;
};
void PrintTo(const RenameCase& c, std::ostream* os) { *os << c.from << " -> " << c.to; }
class RenameTagTest : public CoreTagsTest, public ::testing::WithParamInterface<RenameCase> {};

// Renaming to a name that already exists, including the tag's own name, fails with -14978, and
// renaming to one that cleans to nothing fails with -14996; in each case the list, the selection
// and the saved flag stay unchanged.
TEST_P(RenameTagTest, RefusesNamesThatCannotBeAdded) {
  AddTags({"h2"});
  CoreTestAccess::SetProjectSaved(core, true);
  EXPECT_EQ(core->RenameTag(GetParam().from, GetParam().to), GetParam().result);
  EXPECT_EQ(Tags(), "<h1> <h2>");
  EXPECT_EQ(Selected(), "<h1>");
  EXPECT_TRUE(core->IsProjectSaved());
}

INSTANTIATE_TEST_SUITE_P(Cases, RenameTagTest,
                         ::testing::Values(RenameCase{"h2", "H1", -14978},
                                           RenameCase{"h2", "h2", -14978},
                                           RenameCase{"h2", "123", -14996},
                                           RenameCase{"h2", "", -14996}));

// ---- Selecting and the current style -----------------------------------------

TEST_F(CoreTagsTest, SelectingKeepsTheSavedFlag) {
  AddTags({"p"});
  CoreTestAccess::SetProjectSaved(core, true);
  // The trace shows the name as passed ("<P>"), while the list shows the cleaned name; selecting
  // is not a project change.
  EXPECT_EQ(core->SetSelectedTag("<P>"), 0);
  EXPECT_EQ(Selected(), "<p>");
  EXPECT_TRUE(core->IsProjectSaved());
  EXPECT_TRUE(LogText().Contains("Selected tag changed to <P>"));
}

TEST_F(CoreTagsTest, SelectingAnUnknownNameAddsItWithTheDefaultStyle) {
  // Unlike AddNewTag, which copies the selected font, an unknown name selected this way starts
  // from the default style; "aside" then sorts before "h1".
  EXPECT_EQ(core->SetSelectedTag("Aside"), 0);
  EXPECT_EQ(Tags(), "<aside> <h1>");
  EXPECT_TRUE(Style("aside") == FontProperties());
}

// A name that cleans to nothing leaves an entry that no list shows.
TEST_F(CoreTagsTest, AnEmptySelectedNameIsNeverListed) {
  // "!!" cleans to the empty name, which reads back as "<>" but is left out of the list, so h1
  // still counts as the last tag and cannot be removed.
  EXPECT_EQ(core->SetSelectedTag("!!"), 0);
  EXPECT_EQ(Selected(), "<>");
  EXPECT_EQ(Tags(), "<h1>");
  EXPECT_EQ(core->RemoveTag("h1"), -14981);
}

TEST_F(CoreTagsTest, TheCurrentStyleIsStoredAndReadBack) {
  CoreTestAccess::SetProjectSaved(core, true);
  FontProperties style;
  EXPECT_EQ(core->GetSelectedFontProperties(style), 0);
  EXPECT_TRUE(style == FontProperties());
  style.font = "Serif";
  style.align = 2;
  style.dropshadow.enabled = true;
  EXPECT_EQ(core->SetCurrentFontProperties(style), 0);
  EXPECT_FALSE(core->IsProjectSaved());
  FontProperties read;
  core->GetSelectedFontProperties(read);
  EXPECT_TRUE(read == style);
}

// Records the order of the callbacks and the delay each preview callback received.
struct Calls {
  std::vector<wxString> order;
  std::vector<int> delays;
};
// The context is the Calls object that was handed to SetInterfaceCallbacks.
void OnControls(void* context) { static_cast<Calls*>(context)->order.push_back("controls"); }
void OnPreview(void* context, int delay) {
  static_cast<Calls*>(context)->order.push_back("preview");
  static_cast<Calls*>(context)->delays.push_back(delay);
}

TEST_F(CoreTagsTest, StyleChangesAndSelectionCallTheWindowBack) {
  FontProperties style;
  core->GetSelectedFontProperties(style);
  core->SetCurrentFontProperties(style);  // no window yet: nothing to call

  Calls calls;
  ASSERT_EQ(core->SetInterfaceCallbacks(OnControls, OnPreview, &calls), 0);
  // A style change calls the controls callback first and then the preview; selecting calls both
  // again, so four entries follow, and both previews ask for a 500 delay.
  core->SetCurrentFontProperties(style);
  EXPECT_EQ(calls.order, (std::vector<wxString>{"controls", "preview"}));
  core->SetSelectedTag("h1");
  EXPECT_EQ(calls.order.size(), 4u);
  EXPECT_EQ(calls.delays, (std::vector<int>{500, 500}));
}

TEST_F(CoreTagsTest, SampleTextIsKeptWithoutMarkingTheProjectUnsaved) {
  Calls calls;
  core->SetInterfaceCallbacks(OnControls, OnPreview, &calls);
  CoreTestAccess::SetProjectSaved(core, true);
  // Sample text asks only for a preview and leaves the saved flag alone.
  EXPECT_EQ(core->SetUserText("Hello <b>you</b>"), 0);
  wxString text;
  EXPECT_EQ(core->GetUserText(text), 0);
  EXPECT_EQ(text, "Hello <b>you</b>");
  EXPECT_TRUE(core->IsProjectSaved());
  EXPECT_EQ(calls.order, (std::vector<wxString>{"preview"}));
  EXPECT_EQ(calls.delays, (std::vector<int>{500}));
}

// ---- Bold and italic against the styles a font offers -------------------------

struct StylesCase {
  const char* font;
  bool regular, italic, bold, boldItalic;
};
void PrintTo(const StylesCase& c, std::ostream* os) { *os << '"' << c.font << '"'; }
class SupportedStylesTest : public CoreTagsTest,
                            public ::testing::WithParamInterface<StylesCase> {};

TEST_P(SupportedStylesTest, ReadsTheStyleTagsOfTheName) {
  // boldItalic starts true so the test can show that the call sets it to false, not just leaves
  // it.
  bool regular = false, italic = false, bold = false, boldItalic = true;
  EXPECT_EQ(core->GetFontSupportedStyles(GetParam().font, regular, italic, bold, boldItalic), 0);
  EXPECT_EQ(regular, GetParam().regular);
  EXPECT_EQ(italic, GetParam().italic);
  EXPECT_EQ(bold, GetParam().bold);
  EXPECT_EQ(boldItalic, GetParam().boldItalic);
}

// A name with no style tags offers regular, italic and bold but not bold italic; bracketed tags
// list exactly what is offered. "[Bold]" with a capital is not read as a tag, so that name counts
// as untagged.
INSTANTIATE_TEST_SUITE_P(
    Cases, SupportedStylesTest,
    ::testing::Values(StylesCase{"Sans", true, true, true, false},
                      StylesCase{"", true, true, true, false},
                      StylesCase{"Sans[bold][italic]", false, true, true, false},
                      StylesCase{"Sans[bolditalic]", false, false, false, true},
                      StylesCase{"Sans[bold]", false, false, true, false},
                      StylesCase{"Sans[regular][bold][italic][bolditalic]", true, true, true,
                                 true},
                      StylesCase{"Sans[Bold]", true, true, true, false}));

struct AdjustCase {
  const char* font;
  bool bold, italic;              // handed in
  bool storedBold, storedItalic;  // kept
};
void PrintTo(const AdjustCase& c, std::ostream* os) {
  *os << '"' << c.font << "\" bold " << c.bold << " italic " << c.italic;
}
class BoldItalicTest : public CoreTagsTest, public ::testing::WithParamInterface<AdjustCase> {};

// The stored flags are fitted to the styles the font offers. For example, "Sans[italic]" with bold
// asked for keeps italic only, "Sans[bold]" with nothing asked for gets bold anyway, and "Sans"
// with bold and italic keeps bold alone because bold italic is not offered.
TEST_P(BoldItalicTest, FitsTheFlagsToTheFont) {
  FontProperties style;
  style.font = GetParam().font;
  style.bold = GetParam().bold;
  style.italic = GetParam().italic;
  core->SetCurrentFontProperties(style);
  FontProperties stored;
  core->GetSelectedFontProperties(stored);
  EXPECT_EQ(stored.bold, GetParam().storedBold);
  EXPECT_EQ(stored.italic, GetParam().storedItalic);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoldItalicTest,
    ::testing::Values(AdjustCase{"Sans", true, true, true, false},
                      AdjustCase{"Sans", false, true, false, true},
                      AdjustCase{"Sans", false, false, false, false},
                      AdjustCase{"Sans[bold]", false, false, true, false},
                      AdjustCase{"Sans[italic]", true, false, false, true},
                      AdjustCase{"Sans[regular][italic]", true, true, false, true},
                      AdjustCase{"Sans[regular]", true, true, false, false},
                      AdjustCase{"Sans[bolditalic]", false, false, true, true},
                      AdjustCase{"Sans[regular][bold][italic][bolditalic]", true, true, true,
                                 true},
                      AdjustCase{"Sans[bold][italic]", true, true, true, false}));

// Selecting a tag applies the same rule to the style stored for it.
TEST_F(CoreTagsTest, SelectingFitsTheStoredStyleToo) {
  FontProperties style;
  style.font = "Sans[italic]";
  style.bold = true;
  core->SetCurrentFontProperties(style);
  AddTags({"p"});
  // Moving the selection away and back makes SetSelectedTag load h1's stored style again and fit
  // it again.
  core->SetSelectedTag("p");
  core->SetSelectedTag("h1");
  FontProperties stored;
  core->GetSelectedFontProperties(stored);
  EXPECT_FALSE(stored.bold);
  EXPECT_TRUE(stored.italic);
}

// ---- Not initialised ----------------------------------------------------------

TEST_F(CoreTagsTest, EveryOperationWaitsForInitialisation) {
  // Every out argument holds a marker value ("keep", size 7, flag false) so the checks below show
  // that no call wrote to it while the core was released.
  core->Release();
  wxArrayString list;
  list.Add("keep");
  wxString text = "keep";
  FontProperties style;
  style.size = 7;
  bool flag = false;
  const std::vector<std::function<int()>> operations = {
      [&] { return core->GetTagList(list, text); },
      [&] { return core->GetUnusedTagList(list); },
      [&] { return core->AddNewTag(text, true); },
      [&] { return core->RemoveTag("h1"); },
      [&] { return core->RenameTag("h1", "p"); },
      [&] { return core->SetSelectedTag("h1"); },
      [&] { return core->GetSelectedFontProperties(style); },
      [&] { return core->SetCurrentFontProperties(style); },
      [&] { return core->SetUserText("x"); },
      [&] { return core->GetUserText(text); },
      [&] { return core->GetFontSupportedStyles("Sans", flag, flag, flag, flag); }};
  // The index in the message names the call that returned something else.
  for (size_t i = 0; i < operations.size(); ++i)
    EXPECT_EQ(operations[i](), -14998) << "operation " << i;
  EXPECT_EQ(Joined(list), "keep");
  EXPECT_EQ(text, "keep");
  EXPECT_EQ(style.size, 7);
  EXPECT_FALSE(flag);
  // Init starts a new project of its own.
  core->Init();
  EXPECT_EQ(Tags(), "<h1>");
}

}  // namespace
