// The main window's tag, effect and font commands, driven through the events
// of their menu items, tools, buttons and the tag list's context menu, with
// scripted answers and recorded message boxes.
#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/htmllbox.h>
#include <wx/menu.h>
#include <wx/progdlg.h>
#include <wx/timer.h>

#include <vector>

#include "Interface/TagCommandsFixture.h"
#include "core/ProductInfo.h"

namespace {

using test::DialogCall;
using Frame = LetterloomMainFrame;

// The set and parent of every message box, as "Set@window" or "Set@none",
// separated by spaces.
wxString SetName(long style) {
  // Each message set is paired with its name; the loop compares the style each set maps to against
  // the recorded style and returns the first name that matches.
  const std::pair<MessageSet, const char*> sets[] = {
      {MessageSet::Error, "Error"},     {MessageSet::Information, "Information"},
      {MessageSet::Notice, "Notice"},   {MessageSet::Confirm, "Confirm"},
      {MessageSet::Caution, "Caution"}, {MessageSet::Proceed, "Proceed"},
      {MessageSet::SaveQuestion, "SaveQuestion"}};
  for (const auto& set : sets)
    if (MessageSetStyle(set.first) == style) return set.second;
  // A style that no set produces is shown as its number, for example "style 5", so a failing
  // expectation still shows what was recorded.
  return wxString::Format("style %ld", style);
}

// Text that follows the typed name in the warning about a non-standard tag; the cases write "<NR>"
// in its place and each test puts it back before comparing.
const char kNotRecommended[] =
    " is not one of the recommended tags for use with Letterloom. You can use it, but there may "
    "be undesired consequences.";

// Fixture helpers that turn recorded dialogs, effect files and the font list into short strings
// and files that the tests can compare.
class TagCommandsTest : public test::TagCommandsFixture {
 protected:
  // Walks the recorded "message" calls in order and, for each one, writes its set name plus
  // "window" when the parent is the main frame, "other" for any other parent and "none" for no
  // parent, joined by single spaces.
  std::string BoxSets() {
    wxString text;
    for (const DialogCall& call : Calls("message"))
      text += (text.empty() ? "" : " ") + SetName(call.style) + "@" +
              (call.parent == frame ? "window" : call.parent ? "other" : "none");
    return Text(text);
  }
  // Writes a file under the test root's "picked" folder, creating the folder on first use, and
  // returns its full path so it can be offered as a file-dialog answer. A failed write is reported
  // but the test goes on.
  wxString Picked(const wxString& name, const wxString& text) {
    const wxString folder = root / "picked";
    if (!wxDirExists(folder)) wxMkdir(folder);
    const wxString path = Platform::JoinPath(folder, name);
    EXPECT_TRUE(test::WriteFileText(path, text));
    return path;
  }
  // Makes the selected tag's filters differ from every effect.
  void MakeUserDefined() {
    // Starts from the selected tag's current properties so that only the glow filter changes.
    FontProperties style;
    core->GetSelectedFontProperties(style);
    style.glow.enabled = true;
    style.glow.strength = 7;
    style.glow.color = wxColour(0x12, 0x34, 0x56);
    // A result of 0 means the core accepted the properties; ASSERT here ends only this helper, so
    // the calling test keeps running.
    ASSERT_EQ(core->SetCurrentFontProperties(style), 0);
  }
  // Path of an effect file in the user effect folder, for example "Warm.xml".
  wxString UserEffect(const wxString& file) const {
    return Platform::JoinPath(core->GetUserEffectFolder(), file);
  }
  // Looks up the font list by its id among the frame's children; the cast gives nullptr if that
  // window is not an HTML list box, and callers use the result without checking.
  wxSimpleHtmlListBox* FontList() {
    return wxDynamicCast(wxWindow::FindWindowById(Frame::ID_FONT_LISTBOX, frame),
                         wxSimpleHtmlListBox);
  }
  // A substring match on each row's HTML, so a name also matches when it appears inside a longer
  // name.
  bool FontListShows(const wxString& name) {
    for (size_t row = 0; row < FontList()->GetCount(); ++row)
      if (FontList()->GetString(row).Contains(name)) return true;
    return false;
  }
};

// ---- Every route reaches its command ----------------------------------------

struct RouteCase {
  // Window or menu id whose event is sent to the frame.
  int id;
  const char* firstCall;  // kind of the first dialog, or "launch"
  const char* message;    // its text, where it has one
};
// Lets gtest label each route case by its numeric id in failure output.
void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.id; }

class RouteTest : public TagCommandsTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(RouteTest, RouteRunsItsCommandUpToTheFirstQuestion) {
  const RouteCase& c = GetParam();
  // No answers are queued, so every question the command asks gets its refusing answer.
  Run(c.id);
  // Unanswered questions get No or Cancel, so each command stops at its
  // first dialog and changes nothing.
  const std::vector<DialogCall>& calls = Dialogs().calls;
  // The font maker routes open a program or a page without any dialog, and exactly one such launch
  // must be recorded.
  if (wxString(c.firstCall) == "launch") {
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Launcher().addresses.size() + Launcher().programs.size(), 1u);
    return;
  }
  // Exactly one dialog means the command stopped at its first question; the tag list must still
  // hold only the starting "<h1>", selected.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, c.firstCall);
  EXPECT_EQ(calls[0].message, c.message);
  EXPECT_EQ(TagList(), "<h1> selected <h1>");
  EXPECT_TRUE(Launcher().addresses.empty() && Launcher().programs.empty());
}

// Every menu item, tool and button is paired with the first dialog its command opens. Tag dialogs
// are "modal" calls with no message text, and export stops at "No effect is selected." because no
// effect is chosen at the start.
INSTANTIATE_TEST_SUITE_P(
    Commands, RouteTest,
    ::testing::Values(
        RouteCase{Frame::ID_MENUITEM_ADDTAG, "modal", ""},
        RouteCase{Frame::ID_TOOL_ADDTAG, "modal", ""},
        RouteCase{Frame::ID_ADDTAG_BUTTON, "modal", ""},
        RouteCase{Frame::ID_MENUITEM_DELETETAG, "message", "Are you sure you want to delete this tag?"},
        RouteCase{Frame::ID_TOOL_DELETETAG, "message", "Are you sure you want to delete this tag?"},
        RouteCase{Frame::ID_DELETETAG_BUTTON, "message", "Are you sure you want to delete this tag?"},
        RouteCase{Frame::ID_MENUITEM_RENAMETAG, "modal", ""},
        RouteCase{Frame::ID_RENAMETAG_BUTTON, "modal", ""},
        RouteCase{Frame::ID_MENUITEM_SAVEEFFECT, "text", "Name for the effect:"},
        RouteCase{Frame::ID_SAVEEFFECT_BUTTON, "text", "Name for the effect:"},
        RouteCase{Frame::ID_MENUITEM_DELETEEFFECT, "message", "Are you sure you want to delete this effect?"},
        RouteCase{Frame::ID_DELETEEFFECT_BUTTON, "message", "Are you sure you want to delete this effect?"},
        RouteCase{Frame::ID_MENUITEM_IMPORTEFFECTS, "file", "Choose effect files to import"},
        RouteCase{Frame::ID_TOOL_IMPORTEFFECTS, "file", "Choose effect files to import"},
        RouteCase{Frame::ID_MENUITEM_EXPORTEFFECT, "message", "No effect is selected."},
        RouteCase{Frame::ID_TOOL_EXPORTEFFECT, "message", "No effect is selected."},
        RouteCase{Frame::ID_MENUITEM_IMPORTFONTS, "file", "Choose font files to import"},
        RouteCase{Frame::ID_TOOL_IMPORTFONTS, "file", "Choose font files to import"},
        RouteCase{Frame::ID_IMPORTFONTS_BUTTON, "file", "Choose font files to import"},
        RouteCase{Frame::ID_MENUITEM_GLYPHKILN, "launch", ""},
        RouteCase{Frame::ID_GLYPHKILN_BUTTON, "launch", ""}));

// ---- Add tag ----------------------------------------------------------------

struct AddCase {
  const char* label;
  // nullptr makes the tag dialog return Cancel; "" presses OK with nothing typed.
  const char* typed;  // nullptr: Cancel in the dialog
  // Answers for the message boxes, used in order, for example wxOK for the non-standard warning.
  std::vector<int> answers;
  // Expected boxes as "Caption: text" joined by " | ", with "<NR>" standing for kNotRecommended.
  const char* boxes;
  const char* sets;
  const char* tags;
  const char* trace;  // a line the log must hold
};
void PrintTo(const AddCase& c, std::ostream* os) { *os << c.label; }

class AddTagTest : public TagCommandsTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AddTagTest, DialogAnswerDecidesWhatIsAddedAndShown) {
  const AddCase& c = GetParam();
  // With no typed text the tag dialog is answered with an empty string and not accepted, which is
  // how Cancel is scripted.
  if (c.typed) AnswerTagDialog(c.typed);
  else AnswerTagDialog(wxString(), false);
  // Queued after the dialog answer; each message box takes the next entry.
  for (int answer : c.answers) Dialogs().messageAnswers.push_back(answer);

  Run(Frame::ID_MENUITEM_ADDTAG);

  wxString boxes(c.boxes);
  // Puts the full warning text back where the case wrote "<NR>".
  boxes.Replace("<NR>", kNotRecommended);
  EXPECT_EQ(Boxes(), Text(boxes));
  EXPECT_EQ(BoxSets(), c.sets);
  EXPECT_EQ(TagList(), c.tags);
  // The trace is streamed into the failure message so a missing log line is named.
  EXPECT_TRUE(LogText().Contains(c.trace)) << c.trace;
}

// Cancel and an empty OK both log an empty name, and the trailing "\n" proves nothing follows the
// colon. "H1" is refused like "h1". An accepted "Mytag" is stored as "<mytag>". "123" is warned
// about first and refused only after OK, giving two boxes.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddTagTest,
    ::testing::Values(
        AddCase{"Cancel", nullptr, {}, "", "", "<h1> selected <h1>",
                "User requests to add a new tag with name: \n"},
        AddCase{"EmptyOk", "", {}, "", "", "<h1> selected <h1>",
                "User requests to add a new tag with name: \n"},
        AddCase{"OfferedTag", "<h2>", {}, "", "", "<h1> <h2> selected <h2>",
                "User requests to add a new tag with name: <h2>"},
        AddCase{"TypedStandard", "h4", {}, "", "", "<h1> <h4> selected <h4>",
                "User requests to add a new tag with name: h4"},
        AddCase{"Existing", "h1", {}, "Error: Tag already exists", "Error@none",
                "<h1> selected <h1>", "User requests to add a new tag with name: h1"},
        AddCase{"ExistingUpperCase", "H1", {}, "Error: Tag already exists", "Error@none",
                "<h1> selected <h1>", "User requests to add a new tag with name: H1"},
        AddCase{"NonStandardCancelled", "Mytag", {wxCANCEL}, "Warning: Mytag<NR>", "Proceed@none",
                "<h1> selected <h1>", "User requests to add a new tag with name: Mytag"},
        AddCase{"NonStandardAccepted", "Mytag", {wxOK}, "Warning: Mytag<NR>", "Proceed@none",
                "<h1> <mytag> selected <mytag>", "User agrees to add a non standard tag: mytag"},
        AddCase{"Invalid", "123", {wxOK}, "Warning: 123<NR> | Error: Invalid tag name",
                "Proceed@none Error@none", "<h1> selected <h1>",
                "User requests to add a new tag with name: 123"}));

TEST_F(TagCommandsTest, AddDialogOffersTheUnusedStandardTags) {
  // With "<h1>" and "<h3>" in use, the dialog must leave both out of its choices.
  AddTag("h3");
  TagDialogSeen seen;
  AnswerTagDialog(wxString(), false, &seen);
  Run(Frame::ID_TOOL_ADDTAG);
  EXPECT_EQ(seen.title, "Add a new tag");
  EXPECT_EQ(seen.parent, frame);
  // The '\0' escape character makes wxJoin escape nothing, so the choices are joined plainly with
  // spaces.
  EXPECT_EQ(wxJoin(seen.choices, ' ', '\0'), "<h2> <h4> <h5> <h6>");
  // The first unused standard tag is the text shown in the dialog.
  EXPECT_EQ(seen.shownText, "<h2>");
}

// ---- Rename tag -------------------------------------------------------------

struct RenameCase {
  const char* label;
  const char* typed;  // nullptr: Cancel in the dialog
  std::vector<int> answers;
  const char* boxes;
  const char* tags;
};
void PrintTo(const RenameCase& c, std::ostream* os) { *os << c.label; }

class RenameTagTest : public TagCommandsTest, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(RenameTagTest, SelectedTagIsRenamedOrTheReasonShown) {
  const RenameCase& c = GetParam();
  // The added "<h2>" becomes the selected tag, so it is the one renamed.
  AddTag("h2");
  if (c.typed) AnswerTagDialog(c.typed);
  else AnswerTagDialog(wxString(), false);
  // Entries answer the non-standard warning in the cases that trigger it.
  for (int answer : c.answers) Dialogs().messageAnswers.push_back(answer);

  Run(Frame::ID_RENAMETAG_BUTTON);

  wxString boxes(c.boxes);
  boxes.Replace("<NR>", kNotRecommended);
  EXPECT_EQ(Boxes(), Text(boxes));
  EXPECT_EQ(TagList(), c.tags);
  EXPECT_TRUE(LogText().Contains("User requests to rename tag: <h2>"));
  // The second log line holds the typed name, or nothing after the colon when the dialog was
  // cancelled.
  EXPECT_TRUE(LogText().Contains(wxString::Format(
      "User requests to rename selected tag (<h2>) to: %s\n", c.typed ? c.typed : "")));
}

// A refused rename leaves "<h2>" in place and selected; an accepted one puts the new name in its
// place and selects it, as "<intro>" does after wxOK.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenameTagTest,
    ::testing::Values(
        RenameCase{"Cancel", nullptr, {}, "", "<h1> <h2> selected <h2>"},
        RenameCase{"Standard", "h4", {}, "", "<h1> <h4> selected <h4>"},
        RenameCase{"Existing", "h1", {}, "Error: Tag already exists", "<h1> <h2> selected <h2>"},
        RenameCase{"NonStandardCancelled", "intro", {wxCANCEL}, "Warning: intro<NR>",
                   "<h1> <h2> selected <h2>"},
        RenameCase{"NonStandardAccepted", "intro", {wxOK}, "Warning: intro<NR>",
                   "<h1> <intro> selected <intro>"},
        RenameCase{"Invalid", "--", {wxOK}, "Warning: --<NR> | Error: Invalid tag name",
                   "<h1> <h2> selected <h2>"}));

TEST_F(TagCommandsTest, RenameDialogNamesTheSelectedTag) {
  // "<h2>" is added so that two tags are in use and the rename targets the selected "<h2>".
  AddTag("h2");
  TagDialogSeen seen;
  AnswerTagDialog(wxString(), false, &seen);
  Run(Frame::ID_MENUITEM_RENAMETAG);
  EXPECT_EQ(seen.title, "Rename current tag");
  EXPECT_EQ(seen.parent, frame);
  // Both tags in use are left out of the offered choices, including the one being renamed.
  EXPECT_EQ(wxJoin(seen.choices, ' ', '\0'), "<h3> <h4> <h5> <h6>");
}

// ---- Delete tag -------------------------------------------------------------

struct DeleteTagCase {
  const char* label;
  // When true, "<h2>" is added and selected, so it is the tag the command deletes.
  bool secondTag;
  int answer;
  const char* boxes;
  const char* tags;
};
void PrintTo(const DeleteTagCase& c, std::ostream* os) { *os << c.label; }

class DeleteTagTest : public TagCommandsTest,
                      public ::testing::WithParamInterface<DeleteTagCase> {};

TEST_P(DeleteTagTest, ConfirmedDeletionRemovesTheSelectedTag) {
  const DeleteTagCase& c = GetParam();
  // Without a second tag the only tag, "<h1>", is the one selected and targeted.
  if (c.secondTag) AddTag("h2");
  // The single answer goes to the confirmation box.
  Dialogs().messageAnswers.push_back(c.answer);
  Run(Frame::ID_TOOL_DELETETAG);
  EXPECT_EQ(Boxes(), c.boxes);
  EXPECT_EQ(TagList(), c.tags);
  EXPECT_TRUE(LogText().Contains(
      wxString("User requests to remove selected tag: ") + (c.secondTag ? "<h2>" : "<h1>")));
}

// Yes removes "<h2>" and selects "<h1>", No keeps both tags, and deleting the only tag is refused
// with an error, but only after Yes was given.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteTagTest,
    ::testing::Values(
        DeleteTagCase{"Yes", true, wxYES, "Confirm: Are you sure you want to delete this tag?",
                      "<h1> selected <h1>"},
        DeleteTagCase{"No", true, wxNO, "Confirm: Are you sure you want to delete this tag?",
                      "<h1> <h2> selected <h2>"},
        DeleteTagCase{"OnlyTag", false, wxYES,
                      "Confirm: Are you sure you want to delete this tag? | "
                      "Error: You need to have at least one tag.",
                      "<h1> selected <h1>"}));

TEST_F(TagCommandsTest, OnlyTagMessageComesAfterTheConfirmation) {
  // Yes lets the command get past the confirmation to the check for a last tag.
  Dialogs().messageAnswers.push_back(wxYES);
  Run(Frame::ID_DELETETAG_BUTTON);
  // Both boxes have no parent, and the confirmation comes before the error.
  EXPECT_EQ(BoxSets(), "Confirm@none Error@none");
}

TEST_F(TagCommandsTest, WithoutASelectedRowTagCommandsSayNoTagIsSelected) {
  // The tag list box, looked up so its selection can be cleared.
  auto* list = wxDynamicCast(wxWindow::FindWindowById(Frame::ID_TAG_LISTBOX, frame), wxListBox);
  for (int id : {static_cast<int>(Frame::ID_MENUITEM_DELETETAG),
                 static_cast<int>(Frame::ID_MENUITEM_RENAMETAG)}) {
    // With no row selected, each command must refuse before opening any dialog.
    list->SetSelection(wxNOT_FOUND);
    // Recorded calls are cleared each round so the expectations see only this command's boxes.
    Dialogs().calls.clear();
    Run(id);
    EXPECT_EQ(Boxes(), "Error: No tag is selected") << id;
    EXPECT_EQ(BoxSets(), "Error@none") << id;
    // No tag dialog is opened when no tag is selected.
    EXPECT_TRUE(Calls("modal").empty()) << id;
  }
  // The tag stays, and with nothing selected the text after "selected" is empty.
  EXPECT_EQ(TagList(), "<h1> selected ");
}

// ---- Tag list context menu --------------------------------------------------

TEST_F(TagCommandsTest, ContextMenuNamesTheSelectedTag) {
  // Three tags, with "<h2>" selected, so the labels can be checked to name the selected tag and
  // not the last one added.
  AddTag("h2");
  AddTag("h3");
  SelectTag("h2");
  const std::unique_ptr<wxMenu> menu = frame->CreateTagContextMenu();
  // Four items: add, a separator, delete and rename.
  ASSERT_EQ(menu->GetMenuItemCount(), 4u);
  const wxMenuItemList& items = menu->GetMenuItems();
  std::vector<wxString> shown;
  // Separators are written as "----" and other items as "id label", so ids and labels are checked
  // together.
  for (wxMenuItem* item : items)
    shown.push_back(item->IsSeparator() ? wxString("----")
                                        : wxString::Format("%d %s", item->GetId(),
                                                           item->GetItemLabel()));
  EXPECT_EQ(shown, (std::vector<wxString>{"10001 Add tag", "----", "10018 Delete <h2> tag",
                                           "10021 Rename <h2> tag"}));
}

TEST_F(TagCommandsTest, ContextMenuItemsActOnTheSelectedTag) {
  AddTag("h2");
  AddTag("h3");
  SelectTag("h2");
  // The item comes back from the list the menu was shown over.
  wxWindow* list = wxWindow::FindWindowById(Frame::ID_TAG_LISTBOX, frame);
  Dialogs().messageAnswers.push_back(wxYES);
  // The event is built like a chosen menu item and given the list as its source.
  wxCommandEvent chosen(wxEVT_MENU, Frame::ID_MENUITEM_DELETETAG);
  chosen.SetEventObject(list);
  // Processed on the list, the menu command must travel up from the list to the frame's handler.
  list->ProcessWindowEvent(chosen);
  EXPECT_EQ(Boxes(), "Confirm: Are you sure you want to delete this tag?");
  // Yes removes the selected "<h2>", and "<h1>" becomes the selection.
  EXPECT_EQ(TagList(), "<h1> <h3> selected <h1>");

  // The rename acts on "<h1>", which the deletion left selected, and replaces it with "<h5>".
  AnswerTagDialog("h5");
  wxCommandEvent rename(wxEVT_MENU, Frame::ID_MENUITEM_RENAMETAG);
  rename.SetEventObject(list);
  list->ProcessWindowEvent(rename);
  EXPECT_EQ(TagList(), "<h3> <h5> selected <h5>");

  // The add command from the same menu adds "<h6>" and selects it.
  AnswerTagDialog("h6");
  wxCommandEvent add(wxEVT_MENU, Frame::ID_MENUITEM_ADDTAG);
  add.SetEventObject(list);
  list->ProcessWindowEvent(add);
  EXPECT_EQ(TagList(), "<h3> <h5> <h6> selected <h6>");
}

// ---- Save effect ------------------------------------------------------------

TEST_F(TagCommandsTest, SaveEffectAsksForANameWithUserDefinedAsDefault) {
  // Filters that match no effect make the choice show "User defined", which becomes the name
  // offered by default.
  MakeUserDefined();
  // The text prompt is answered with "Sunset".
  Dialogs().textAnswers.push_back("Sunset");
  Run(Frame::ID_SAVEEFFECT_BUTTON);

  const std::vector<DialogCall> prompts = Calls("text");
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].message, "Name for the effect:");
  EXPECT_EQ(prompts[0].caption, "Effect name");
  EXPECT_EQ(prompts[0].defaultValue, "User defined");
  EXPECT_EQ(prompts[0].parent, frame);
  EXPECT_EQ(Boxes(), "");
  // The new effect joins the choice and is selected; the choice is written as its entries joined
  // by "|", then "selected" and the current entry.
  EXPECT_EQ(EffectChoice(), "None|User defined|Shadowy|Sunset|Warm selected Sunset");
  EXPECT_TRUE(LogText().Contains("User requests to save current effect as: Sunset"));
}

TEST_F(TagCommandsTest, SaveEffectUnderATakenNameStoresANumberedVariant) {
  MakeUserDefined();
  // "Warm" already exists, so the effect is stored as "Warm(1)" and selected, without any box.
  Dialogs().textAnswers.push_back("Warm");
  Run(Frame::ID_MENUITEM_SAVEEFFECT);
  EXPECT_EQ(EffectChoice(), "None|User defined|Shadowy|Warm|Warm(1) selected Warm(1)");
  EXPECT_EQ(Boxes(), "");
}

TEST_F(TagCommandsTest, SaveEffectCancelledSavesNothing) {
  // No text answer is queued, so the prompt is cancelled and the log shows an empty name.
  MakeUserDefined();
  Run(Frame::ID_MENUITEM_SAVEEFFECT);
  EXPECT_EQ(Boxes(), "");
  EXPECT_EQ(EffectChoice(), "None|User defined|Shadowy|Warm selected User defined");
  EXPECT_TRUE(LogText().Contains("User requests to save current effect as: \n"));
}

TEST_F(TagCommandsTest, SaveEffectFailureIsShown) {
  MakeUserDefined();
  // Both effect folders are removed so the save has nowhere to write.
  ASSERT_TRUE(wxFileName::Rmdir(core->GetUserEffectFolder(), wxPATH_RMDIR_RECURSIVE));
  ASSERT_TRUE(wxFileName::Rmdir(SystemEffects(), wxPATH_RMDIR_RECURSIVE));
  Dialogs().textAnswers.push_back("Sunset");
  Run(Frame::ID_MENUITEM_SAVEEFFECT);
  // The box's caption is "Unable to save" and its parent is the main window.
  EXPECT_EQ(Boxes(), "Unable to save: Unable to save the effect");
  EXPECT_EQ(BoxSets(), "Error@window");
}

// ---- Delete effect ----------------------------------------------------------

struct DeleteEffectCase {
  const char* label;
  // Any other name is selected in the effect choice.
  const char* effect;  // "User defined": made by changing the filters
  // Answers in order: the confirmation, then the system-effect question where one is asked.
  std::vector<int> answers;
  // Deletes the effect's file before the command runs.
  bool removeFileFirst;
  const char* boxes;
  const char* sets;
  const char* choice;
  // Whether the checked file still exists afterwards.
  bool fileRemains;
};
void PrintTo(const DeleteEffectCase& c, std::ostream* os) { *os << c.label; }

class DeleteEffectTest : public TagCommandsTest,
                         public ::testing::WithParamInterface<DeleteEffectCase> {};

// First box of every deletion.
const char kSureEffect[] = "Confirm: Are you sure you want to delete this effect?";
// Second box, asked only for a system effect; the cases join it right after <SURE>.
const char kSystemEffect[] =
    " | Warning: Selected effect is a system effect. Do you really want to delete it?";

TEST_P(DeleteEffectTest, ConfirmedDeletionRemovesTheEffect) {
  const DeleteEffectCase& c = GetParam();
  const wxString effect(c.effect);
  // "User defined" is reached by changing the filters, not by choosing it from the list.
  if (effect == "User defined") MakeUserDefined();
  else SelectEffect(effect);
  // "Shadowy" lives in the system effect folder; every other case checks "Warm.xml", which shows
  // that deleting "None" or "User defined" leaves that file alone.
  const wxString file = effect == "Shadowy" ? SystemEffects() + "Shadowy.xml" : UserEffect("Warm.xml");
  if (c.removeFileFirst) ASSERT_TRUE(wxRemoveFile(file));
  for (int answer : c.answers) Dialogs().messageAnswers.push_back(answer);

  Run(Frame::ID_DELETEEFFECT_BUTTON);

  wxString boxes(c.boxes);
  boxes.Replace("<SURE>", kSureEffect);
  boxes.Replace("<SYSTEM>", kSystemEffect);
  EXPECT_EQ(Boxes(), Text(boxes));
  EXPECT_EQ(BoxSets(), c.sets);
  EXPECT_EQ(EffectChoice(), c.choice);
  EXPECT_EQ(wxFileExists(file), c.fileRemains);
  EXPECT_TRUE(LogText().Contains("User requests to delete selected effect: " + effect));
}

// Deleting "None" or "User defined" is confirmed but removes nothing. A user effect goes away
// after one Yes and the choice falls back to "None". A system effect needs a second Yes after a
// Caution box. When Warm's file is already gone, the entry stays listed and selected.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteEffectTest,
    ::testing::Values(
        DeleteEffectCase{"None", "None", {wxYES}, false, "<SURE>", "Confirm@none",
                         "None|User defined|Shadowy|Warm selected None", true},
        DeleteEffectCase{"UserDefined", "User defined", {wxYES}, false, "<SURE>", "Confirm@none",
                         "None|User defined|Shadowy|Warm selected User defined", true},
        DeleteEffectCase{"UserEffect", "Warm", {wxYES}, false, "<SURE>", "Confirm@none",
                         "None|User defined|Shadowy selected None", false},
        DeleteEffectCase{"UserEffectNo", "Warm", {wxNO}, false, "<SURE>", "Confirm@none",
                         "None|User defined|Shadowy|Warm selected Warm", true},
        DeleteEffectCase{"SystemEffectNo", "Shadowy", {wxYES, wxNO}, false, "<SURE><SYSTEM>",
                         "Confirm@none Caution@none",
                         "None|User defined|Shadowy|Warm selected Shadowy", true},
        DeleteEffectCase{"SystemEffectYes", "Shadowy", {wxYES, wxYES}, false, "<SURE><SYSTEM>",
                         "Confirm@none Caution@none", "None|User defined|Warm selected None",
                         false},
        DeleteEffectCase{"FileAlreadyGone", "Warm", {wxYES}, true, "<SURE>", "Confirm@none",
                         "None|User defined|Shadowy|Warm selected Warm", false}));

// ---- Export effect ----------------------------------------------------------

TEST_F(TagCommandsTest, ExportWithoutASavedEffectAsksForNoFolder) {
  // An unsaved "User defined" effect cannot be exported, and the folder chooser is never opened.
  MakeUserDefined();
  Run(Frame::ID_MENUITEM_EXPORTEFFECT);
  EXPECT_EQ(Boxes(), "Error: You must save your effect before exporting it.");
  EXPECT_EQ(BoxSets(), "Error@none");
  EXPECT_TRUE(Calls("folder").empty());
  EXPECT_TRUE(LogText().Contains("User requests to export selected effect"));

  // Calls are cleared so the second check sees only the second command's dialogs.
  Dialogs().calls.clear();
  // With "None" selected, the tool reports that no effect is selected.
  SelectEffect("None");
  Run(Frame::ID_TOOL_EXPORTEFFECT);
  EXPECT_EQ(Boxes(), "Error: No effect is selected.");
  EXPECT_TRUE(Calls("folder").empty());
}

struct ExportCase {
  const char* label;
  const char* folder;  // below the test's root; "" is Cancel
  bool existing;       // a file of that name is already there
  std::vector<int> answers;
  const char* boxes;   // <TARGET> is the written file's path
  const char* sets;
  bool written;        // the target holds the effect afterwards
};
void PrintTo(const ExportCase& c, std::ostream* os) { *os << c.label; }

class ExportTest : public TagCommandsTest, public ::testing::WithParamInterface<ExportCase> {};

const char kOverwrite[] =
    "Warning: A file with the same name already exists.\nDo you want to overwrite it?";

TEST_P(ExportTest, ChosenFolderReceivesTheEffectFile) {
  const ExportCase& c = GetParam();
  // "Warm" is a user effect whose file is what the export copies.
  SelectEffect("Warm");
  ASSERT_TRUE(wxMkdir(root / "out"));
  const wxString target = Platform::JoinPath(root / "out", "Warm.xml");
  // "older" differs from the effect file, so a kept file and a replaced file can be told apart
  // afterwards.
  if (c.existing) ASSERT_TRUE(test::WriteFileText(target, "older"));
  // An empty folder answer is how Cancel is scripted; any other answer is a path below the test
  // root.
  Dialogs().folderAnswers.push_back(*c.folder ? root / c.folder : wxString());
  // Answers the overwrite question in the cases that reach it.
  for (int answer : c.answers) Dialogs().messageAnswers.push_back(answer);

  Run(Frame::ID_MENUITEM_EXPORTEFFECT);

  const std::vector<DialogCall> folders = Calls("folder");
  ASSERT_EQ(folders.size(), 1u);
  // The chooser names the effect, has no default folder and uses style 0, with the frame as its
  // parent.
  EXPECT_EQ(folders[0].message, "Choose a folder for \"Warm\" effect:");
  EXPECT_EQ(folders[0].defaultValue, "");
  EXPECT_EQ(folders[0].style, 0);
  EXPECT_EQ(folders[0].parent, frame);
  wxString boxes(c.boxes);
  boxes.Replace("<OVERWRITE>", kOverwrite);
  // The expected report holds the target's full path.
  boxes.Replace("<TARGET>", target);
  EXPECT_EQ(Boxes(), Text(boxes));
  EXPECT_EQ(BoxSets(), c.sets);
  // True only when the target now holds the same text as Warm's own file; a missing target or the
  // "older" text counts as not written.
  EXPECT_EQ(test::ReadFileText(target) == test::ReadFileText(UserEffect("Warm.xml")), c.written);
}

// "nowhere" is never created below the root, so that export is refused with a directory error.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportTest,
    ::testing::Values(
        ExportCase{"Cancel", "", false, {}, "", "", false},
        ExportCase{"Written", "out", false, {}, "Information: Your effect has been saved as:\n<TARGET>",
                   "Information@none", true},
        ExportCase{"ExistingKept", "out", true, {wxNO}, "<OVERWRITE>", "Caution@none", false},
        ExportCase{"ExistingReplaced", "out", true, {wxYES},
                   "<OVERWRITE> | Information: Your effect has been saved as:\n<TARGET>",
                   "Caution@none Information@none", true},
        ExportCase{"MissingFolder", "nowhere", false, {}, "Error: Invalid directory.",
                   "Information@none", false}));

TEST_F(TagCommandsTest, ExportOfAnEffectWhoseFileIsGoneCannotSave) {
  SelectEffect("Warm");
  // Removing the selected effect's file makes the export fail after the folder has been chosen.
  ASSERT_TRUE(wxRemoveFile(UserEffect("Warm.xml")));
  ASSERT_TRUE(wxMkdir(root / "out"));
  Dialogs().folderAnswers.push_back(root / "out");
  Run(Frame::ID_TOOL_EXPORTEFFECT);
  EXPECT_EQ(Boxes(), "Error: Unable to save.");
  EXPECT_EQ(BoxSets(), "Error@none");
}

// ---- Import effects ---------------------------------------------------------

TEST_F(TagCommandsTest, ImportOfThreeFilesWithOneBadShowsOneBox) {
  wxArrayString files;
  // Two valid effects around a file that is not an effect, so successes and failures are both
  // reported.
  files.Add(Picked("alpha.xml", effecttest::EffectXml("Alpha", effecttest::BlurOn())));
  files.Add(Picked("notes.xml", "not an effect"));
  files.Add(Picked("beta.xml", effecttest::EffectXml("Beta", effecttest::GlowOn("#112233"))));
  Dialogs().fileAnswers.push_back(files);

  Run(Frame::ID_TOOL_IMPORTEFFECTS);

  const std::vector<DialogCall> chooser = Calls("file");
  ASSERT_EQ(chooser.size(), 1u);
  EXPECT_EQ(chooser[0].message, "Choose effect files to import");
  EXPECT_EQ(chooser[0].caption, "*.xml");  // the wildcard
  // The chooser opens existing files, allows several at once and shows a preview.
  EXPECT_EQ(chooser[0].style, wxFD_OPEN | wxFD_MULTIPLE | wxFD_PREVIEW);
  EXPECT_EQ(chooser[0].parent, frame);
  // A single box lists the imported names first and then the path of each file that failed.
  EXPECT_EQ(Boxes(),
            Text("Unable to import: 2 effects have been imported:\n - Alpha\n - Beta\n\n"
                 "These effect files could not be imported:\n - " + files[1]));
  // Any failed file makes the whole report an Error box with the window as parent.
  EXPECT_EQ(BoxSets(), "Error@window");
  // Imported effects join the choice while the selection stays on "None".
  EXPECT_EQ(EffectChoice(), "None|User defined|Alpha|Beta|Shadowy|Warm selected None");
  const wxString log = LogText();
  EXPECT_TRUE(log.Contains("User requests to import effects"));
  EXPECT_TRUE(log.Contains("Unable to import effect from: " + files[1]));
  EXPECT_TRUE(log.Contains("Effect has been successfully imported from: " + files[2] + " as: Beta"));
}

TEST_F(TagCommandsTest, ImportOfOneGoodFileShowsTheSingularLine) {
  wxArrayString files;
  // The name is taken: the box shows the name it was stored under.
  files.Add(Picked("warm.xml", effecttest::EffectXml("Warm", effecttest::BlurOn())));
  Dialogs().fileAnswers.push_back(files);
  Run(Frame::ID_MENUITEM_IMPORTEFFECTS);
  // With one effect, the report switches to the singular "1 effect has been imported".
  EXPECT_EQ(Boxes(), "Effects imported: 1 effect has been imported:\n - Warm(1)");
  EXPECT_EQ(BoxSets(), "Information@window");
}

TEST_F(TagCommandsTest, ImportOfOnlyBadFilesCountsNone) {
  wxArrayString files;
  // An XML file that is not an effect, plus a path that was never written.
  files.Add(Picked("a.xml", "<nothing/>"));
  files.Add(root / "picked" + "/missing.xml");
  Dialogs().fileAnswers.push_back(files);
  Run(Frame::ID_MENUITEM_IMPORTEFFECTS);
  // With no successes, the count line ends without a colon or name list, and both failed paths
  // follow in order.
  EXPECT_EQ(Boxes(), Text("Unable to import: 0 effects have been imported\n\n"
                          "These effect files could not be imported:\n - " +
                          files[0] + "\n - " + files[1]));
}

TEST_F(TagCommandsTest, ImportCancelledShowsNothing) {
  // No file answers are queued, so both choosers are cancelled.
  Run(Frame::ID_MENUITEM_IMPORTEFFECTS);
  Run(Frame::ID_MENUITEM_IMPORTFONTS);
  EXPECT_EQ(Boxes(), "");
  // Each cancelled import logs its own line, so the text is expected twice.
  EXPECT_EQ(test::CountLinesContaining(LogText(), "No files have been choosen"), 2);
}

// ---- Import fonts, refresh, font maker --------------------------------------

TEST_F(TagCommandsTest, ImportedFontsAreAllReportedAndListed) {
  wxArrayString files;
  // The listed name must show these file names' words with underscores turned into spaces.
  files.Add(Picked("Type_Foundry___Brush_Script.swf", "FWS brush"));
  files.Add(Picked("Plain_Face.swf", "FWS plain"));
  Dialogs().fileAnswers.push_back(files);

  Run(Frame::ID_IMPORTFONTS_BUTTON);

  const std::vector<DialogCall> chooser = Calls("file");
  ASSERT_EQ(chooser.size(), 1u);
  EXPECT_EQ(chooser[0].message, "Choose font files to import");
  // The font chooser's wildcard accepts four font file extensions.
  EXPECT_EQ(chooser[0].caption, "Font files (*.swf;*.png;*.ttf;*.otf)|*.swf;*.png;*.ttf;*.otf");
  EXPECT_EQ(chooser[0].style, wxFD_OPEN | wxFD_MULTIPLE | wxFD_PREVIEW);
  EXPECT_EQ(chooser[0].parent, frame);
  // With no failures, the report is an Information box saying that all fonts were imported.
  EXPECT_EQ(Boxes(), "All fonts imported: All the fonts have been successfully imported.");
  EXPECT_EQ(BoxSets(), "Information@window");
  EXPECT_TRUE(FontListShows("Brush Script"));
  EXPECT_TRUE(FontListShows("Plain Face"));
  EXPECT_TRUE(LogText().Contains("All the fonts have been successfully imported."));
}

TEST_F(TagCommandsTest, FontFilesAreMadeIntoMoviesAndListedWithTheirPreviews) {
  // A real TrueType font is copied in so that a movie and a preview are actually made from it.
  const wxString font = root / "picked" + "/DejaVuSans.ttf";
  wxMkdir(root / "picked");
  ASSERT_TRUE(wxCopyFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", font));
  wxArrayString files;
  files.Add(font);
  files.Add(Picked("broken.otf", "not a font"));
  Dialogs().fileAnswers.push_back(files);

  Run(Frame::ID_IMPORTFONTS_BUTTON);

  // One failed file changes the caption to "Some fonts imported" and lists that file.
  EXPECT_EQ(Boxes(), Text("Some fonts imported: These files could not be imported:\n\n - " + files[1]));
  // The font is stored under its family name with "[regular]" added.
  const wxString movie = Platform::JoinPath(core->GetUserFontFolder(), "DejaVu_Sans[regular].swf");
  EXPECT_TRUE(wxFileExists(movie));
  bool listed = false;
  for (size_t row = 0; row < FontList()->GetCount(); ++row) {
    const wxString text = FontList()->GetString(row);
    // Each row showing the family name sets the flag again, so the last matching row decides
    // whether its preview image is referenced.
    if (text.Contains(">DejaVu Sans<")) listed = text.Contains("DejaVu_Sans[regular].png");
  }
  EXPECT_TRUE(listed);
}

// While fonts are made into movies the window keeps handling events: a
// timer runs, finds the progress dialog and presses its Cancel button, and
// the import stops after the font it was making.
TEST_F(TagCommandsTest, AFontImportShowsItsProgressAndStopsWhenCancelled) {
  wxMkdir(root / "picked");
  // Three real fonts, so there is still work left after the first font when Cancel is pressed.
  const char* const fonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                               "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf",
                               "/usr/share/fonts/truetype/tuffy/Tuffy.ttf"};
  wxArrayString files;
  for (const char* font : fonts) {
    // Each copy keeps the font's own file name inside "picked".
    files.Add(root / "picked" + "/" + wxFileName(font).GetFullName());
    ASSERT_TRUE(wxCopyFile(font, files.Last()));
  }
  Dialogs().fileAnswers.push_back(files);

  wxString seenTitle;
  int ticks = 0;
  wxTimer timer;
  // Counts ticks and presses Cancel on the first progress dialog it finds among the top-level
  // windows; once seenTitle is set, later ticks do nothing.
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    ++ticks;
    for (wxWindow* window : wxTopLevelWindows) {
      auto* progress = wxDynamicCast(window, wxGenericProgressDialog);
      if (!progress || !seenTitle.empty()) continue;
      seenTitle = progress->GetTitle();
      wxWindow* cancel = progress->FindWindow(wxID_CANCEL);
      // ASSERT inside the lambda returns only from this handler.
      ASSERT_TRUE(cancel);
      wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
      click.SetEventObject(cancel);
      // The click is sent to the button's own handler, as a real press would be.
      cancel->GetEventHandler()->ProcessEvent(click);
    }
  });
  // The timer fires only while the import lets events run, which ticks > 0 then proves.
  timer.Start(5);
  Run(Frame::ID_IMPORTFONTS_BUTTON);
  timer.Stop();

  EXPECT_EQ(seenTitle, "Importing fonts");
  EXPECT_GT(ticks, 0);
  const wxString folder = core->GetUserFontFolder();
  EXPECT_TRUE(wxFileExists(Platform::JoinPath(folder, "DejaVu_Sans[regular].swf")));
  // The font after the one being made when Cancel was pressed is never written.
  EXPECT_FALSE(wxFileExists(Platform::JoinPath(folder, "Tuffy[regular].swf")));
  // A stopped import shows no report box, and the log records the stop.
  EXPECT_EQ(Boxes(), "");
  EXPECT_TRUE(LogText().Contains("The user stopped the import"));
  // The font finished before the stop is still listed.
  EXPECT_TRUE(FontListShows("DejaVu Sans"));
}

TEST_F(TagCommandsTest, FontsThatAllFailStillSaySomeFontsImported) {
  wxArrayString files;
  // A text file and a path that does not exist both fail.
  files.Add(Picked("readme.txt", "text"));
  files.Add(root / "picked" + "/gone.swf");
  Dialogs().fileAnswers.push_back(files);
  Run(Frame::ID_TOOL_IMPORTFONTS);
  const wxString report =
      "These files could not be imported:\n\n - " + files[0] + "\n - " + files[1];
  // Even with nothing imported, the caption still reads "Some fonts imported", and the same
  // failure list goes to the log.
  EXPECT_EQ(Boxes(), Text("Some fonts imported: " + report));
  EXPECT_EQ(BoxSets(), "Information@window");
  EXPECT_TRUE(LogText().Contains(report));
}

TEST_F(TagCommandsTest, FontsRefusedForWantOfAFontFolderAreReportedAsNotImported) {
  wxString userFonts = core->GetUserFontFolder();
  // Without the user font folder, the import has nowhere to put the file.
  ASSERT_TRUE(wxFileName::Rmdir(userFonts, wxPATH_RMDIR_RECURSIVE));
  wxArrayString files;
  files.Add(Picked("Plain_Face.swf", "FWS plain"));
  Dialogs().fileAnswers.push_back(files);
  Run(Frame::ID_MENUITEM_IMPORTFONTS);
  EXPECT_EQ(Boxes(),
            Text("Some fonts imported: These files could not be imported:\n\n - " + files[0]));
}

TEST_F(TagCommandsTest, RefreshFontListReadsTheFontFoldersAgain) {
  // The file is put straight into the folder, so the list cannot know about it until it is
  // refreshed.
  Put(core->GetUserFontFolder(), "Late_Arrival.swf", "FWS late");
  EXPECT_FALSE(FontListShows("Late Arrival"));
  Run(Frame::ID_MENUITEM_REFRESHFONTLIST);
  EXPECT_TRUE(FontListShows("Late Arrival"));
  // Refreshing opens no dialog.
  EXPECT_TRUE(Dialogs().calls.empty());
}

TEST_F(TagCommandsTest, FontMakerStartsWhenInstalledAndItsPageOpensOtherwise) {
  // With no program present, the font maker's web page is opened.
  Run(Frame::ID_MENUITEM_GLYPHKILN);
  EXPECT_EQ(Launcher().addresses, std::vector<wxString>{Product::kFontMakerPage});
  EXPECT_TRUE(LogText().Contains("User requests to open Glyphkiln"));

  const wxString program = Platform::JoinPath(Program(), Product::kFontMakerProgram);
  // A small script at the program's path counts as an installed font maker.
  ASSERT_TRUE(test::WriteFileText(program, "#!/bin/sh\n"));
  Run(Frame::ID_GLYPHKILN_BUTTON);
  ASSERT_EQ(Launcher().programs.size(), 1u);
  // The launched command must contain the program's path; nothing else in it is checked.
  EXPECT_TRUE(Launcher().programs[0].Contains(program));
  EXPECT_TRUE(Dialogs().calls.empty());
}

}  // namespace
