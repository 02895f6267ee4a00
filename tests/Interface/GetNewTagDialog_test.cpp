// The new-tag dialog: its two modes and what each way of answering it leaves
// in the caller's name.
#include "Interface/getnewtagdialog.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/stattext.h>

#include <functional>

#include "Interface/DialogFixture.h"
#include "Interface/ToolkitDialogs.h"

namespace {

// Dialogs are created on the fixture's parent frame and never deleted here; TearDown destroys that
// frame and runs idle processing afterwards.
class GetNewTagDialogTest : public test::DialogFixture {
 protected:
  CGetNewTagDialog* MakeDialog() { return new CGetNewTagDialog(parent, "Add a new tag"); }
  static wxComboBox* Combo(wxWindow* dialog) {
    return wxDynamicCast(dialog->FindWindow(CGetNewTagDialog::ID_TAGNAME_COMBOBOX), wxComboBox);
  }
  // A missing label yields "<no prompt>", so the equality checks fail with a readable value rather
  // than dereferencing null.
  static wxString Prompt(wxWindow* dialog) {
    auto* prompt = wxDynamicCast(dialog->FindWindow(wxID_STATIC), wxStaticText);
    return prompt ? prompt->GetLabelText() : wxString("<no prompt>");
  }
  // Keeps the given order, which the tests rely on when they check combo entries by index and
  // expect the first to be shown.
  static wxArrayString Tags(std::initializer_list<const char*> names) {
    wxArrayString tags;
    for (const char* name : names) tags.Add(name);
    return tags;
  }
};

TEST_F(GetNewTagDialogTest, AddModeOffersTheTagsAndShowsTheFirst) {
  CGetNewTagDialog* dialog = MakeDialog();
  wxString name;
  // The name is passed by reference and held by the dialog; SetTags itself does not write it (see
  // the empty-list test below).
  EXPECT_EQ(dialog->SetTags(Tags({"h2", "h3"}), name, wxString(), false), 0);
  EXPECT_EQ(dialog->GetTitle(), "Add a new tag");
  EXPECT_EQ(Prompt(dialog), "Choose a name for the new tag:");
  wxComboBox* combo = Combo(dialog);
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->GetCount(), 2u);
  EXPECT_EQ(combo->GetString(0), "h2");
  EXPECT_EQ(combo->GetString(1), "h3");
  EXPECT_EQ(combo->GetValue(), "h2");
  EXPECT_GE(combo->GetSize().x, 300);
}

TEST_F(GetNewTagDialogTest, WithoutTagsTheBoxStaysEmpty) {
  CGetNewTagDialog* dialog = MakeDialog();
  wxString name = "untouched";
  EXPECT_EQ(dialog->SetTags(wxArrayString(), name, wxString(), false), 0);
  EXPECT_EQ(Combo(dialog)->GetCount(), 0u);
  EXPECT_EQ(Combo(dialog)->GetValue(), "");
  EXPECT_EQ(name, "untouched");  // attached, not yet written
}

TEST_F(GetNewTagDialogTest, RenameModeNamesTheCurrentTagInTitleAndPrompt) {
  CGetNewTagDialog* dialog = MakeDialog();
  wxString name;
  // Rename mode takes the current tag as given, brackets included, and puts it into the prompt
  // verbatim.
  dialog->SetTags(Tags({"h2"}), name, "<h1>", true);
  EXPECT_EQ(dialog->GetTitle(), "Rename current tag");
  EXPECT_EQ(Prompt(dialog), "Choose a new name for <h1> tag:");

  // A long current name still fits into the dialog.
  CGetNewTagDialog* other = MakeDialog();
  other->SetTags(Tags({"h2"}), name, "<averyveryveryverylongtagnamethatneedsroom>", true);
  auto* prompt = wxDynamicCast(other->FindWindow(wxID_STATIC), wxStaticText);
  // The prompt's rectangle is in the dialog's client coordinates, so its right edge must not pass
  // the client width.
  EXPECT_LE(prompt->GetRect().GetRight(), other->GetClientSize().x);
}

// One way of answering the dialog and the name it must leave.
struct Answer {
  // Used as the test-name suffix by the instantiation below, so each value must be unique and made
  // of letters, digits or underscores.
  const char* how;
  // Answers the dialog through the dialog itself or its combo box.
  std::function<void(wxDialog*, wxComboBox*)> act;
  const char* expectedName;
  // The dialog's return code after `act`, whether it ended by a button, its close box or Escape.
  int expectedCode;
};
// Names the case in test listings.
void PrintTo(const Answer& c, std::ostream* os) { *os << c.how; }

class GetNewTagDialogAnswerTest : public GetNewTagDialogTest,
                                  public ::testing::WithParamInterface<Answer> {};

// `name` starts as "before" so that cancelling cases, which expect "", prove the dialog wrote an
// empty name. The dialog is shown modelessly, so each answer only hides it.
TEST_P(GetNewTagDialogAnswerTest, LeavesTheExpectedName) {
  CGetNewTagDialog* dialog = MakeDialog();
  wxString name = "before";
  dialog->SetTags(Tags({"h2", "h3"}), name, wxString(), false);
  dialog->Show();
  GetParam().act(dialog, Combo(dialog));
  EXPECT_EQ(name, GetParam().expectedName);
  EXPECT_EQ(dialog->GetReturnCode(), GetParam().expectedCode);
  EXPECT_FALSE(dialog->IsShown());
}

// Escape is delivered as a char-hook event to the dialog itself, where a dialog sees keys before
// its controls do.
void PressEscape(wxDialog* dialog) {
  wxKeyEvent key(wxEVT_CHAR_HOOK);
  key.m_keyCode = WXK_ESCAPE;
  key.SetEventObject(dialog);
  dialog->ProcessWindowEvent(key);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, GetNewTagDialogAnswerTest,
    ::testing::Values(Answer{"OkWithTheShownTag",
                             [](wxDialog* d, wxComboBox*) { test::Click(d, wxID_OK); }, "h2",
                             wxID_OK},
                      Answer{"OkWithTheSecondChoice",
                             [](wxDialog* d, wxComboBox* c) {
                               // Selects "h3" without an event; OK must read the box's current
                               // value.
                               c->SetSelection(1);
                               test::Click(d, wxID_OK);
                             },
                             "h3", wxID_OK},
                      Answer{"OkWithTypedTextKeptAsItStands",
                             [](wxDialog* d, wxComboBox* c) {
                               // The surrounding spaces must survive, because no trimming is
                               // expected.
                               c->SetValue("  My Tag ");
                               test::Click(d, wxID_OK);
                             },
                             "  My Tag ", wxID_OK},
                      Answer{"OkWithAnEmptyBox",
                             [](wxDialog* d, wxComboBox* c) {
                               c->SetValue("");
                               test::Click(d, wxID_OK);
                             },
                             "", wxID_OK},
                      Answer{"CancelAfterTyping",
                             [](wxDialog* d, wxComboBox* c) {
                               // Typed text is discarded on cancel: the name becomes "" and not
                               // "p".
                               c->SetValue("p");
                               test::Click(d, wxID_CANCEL);
                             },
                             "", wxID_CANCEL},
                      Answer{"CloseBoxAfterTyping",
                             [](wxDialog* d, wxComboBox* c) {
                               c->SetValue("p");
                               // Closing a modeless dialog this way is expected to end it with
                               // wxID_CANCEL.
                               d->Close();
                             },
                             "", wxID_CANCEL},
                      Answer{"EscapeAfterTyping",
                             [](wxDialog* d, wxComboBox* c) {
                               c->SetValue("p");
                               PressEscape(d);
                             },
                             "", wxID_CANCEL}),
    [](const ::testing::TestParamInfo<Answer>& info) { return std::string(info.param.how); });

// After OK writes "p", a second answer to the same dialog must not change the name again.
TEST_F(GetNewTagDialogTest, OnlyTheFirstAnswerWritesTheName) {
  CGetNewTagDialog* dialog = MakeDialog();
  wxString name;
  dialog->SetTags(Tags({"h2"}), name, wxString(), false);
  dialog->Show();
  Combo(dialog)->SetValue("p");
  test::Click(dialog, wxID_OK);
  ASSERT_EQ(name, "p");
  // OK hid the dialog, so it is shown again before the second answer.
  dialog->Show();
  test::Click(dialog, wxID_CANCEL);
  EXPECT_EQ(name, "p");
}

// Escape during a real modal loop must end that loop with wxID_CANCEL and empty the name, even
// after text was typed.
TEST_F(GetNewTagDialogTest, ShownModallyEscapeEndsItWithAnEmptyName) {
  CGetNewTagDialog* dialog = MakeDialog();
  wxString name = "before";
  dialog->SetTags(Tags({"h2"}), name, wxString(), false);
  bool escaped = false;
  // Runs inside the dialog's own event loop.
  dialog->CallAfter([&] {
    // CallAfter runs the lambda only once ShowModal's loop is processing events, so this records
    // whether the dialog was modal by then.
    escaped = dialog->IsModal();
    Combo(dialog)->SetValue("typed");
    PressEscape(dialog);
  });
  ToolkitDialogs toolkit;
  EXPECT_EQ(toolkit.ShowModal(*dialog), wxID_CANCEL);
  EXPECT_TRUE(escaped);
  EXPECT_EQ(name, "");
}

TEST_F(GetNewTagDialogTest, ShownModallyOkEndsItWithTheText) {
  CGetNewTagDialog* dialog = MakeDialog();
  wxString name;
  dialog->SetTags(Tags({"h2"}), name, wxString(), false);
  // The OK click inside the modal loop must end it with wxID_OK and write the typed text, not the
  // first choice "h2".
  dialog->CallAfter([&] {
    Combo(dialog)->SetValue("blockquote");
    test::Click(dialog, wxID_OK);
  });
  ToolkitDialogs toolkit;
  EXPECT_EQ(toolkit.ShowModal(*dialog), wxID_OK);
  EXPECT_EQ(name, "blockquote");
}

}  // namespace
