// The how-to-add dialog: its steps for saved and unsaved projects, the link
// to the project's folder, the snippet box and the after-save setting.
#include "Interface/addsifrtohtmldialog.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "Interface/DialogFixture.h"
#include "Interface/ToolkitDialogs.h"

namespace {

// The kit snippet that MakeDialog gives every dialog. The snippet-box tests compare the box
// against it byte for byte, so its line breaks and trailing newline count.
const char* const kSnippet =
    "<link rel=\"stylesheet\" href=\"letterloomdata/all.css\" type=\"text/css\" />\n"
    "<script src=\"letterloomdata/sifr.js\" type=\"text/javascript\"></script>\n";
// The stylesheet-only snippet, shown once the CSS radio button is chosen. It differs from
// kSnippet, so a box comparison tells which of the two is on screen.
const char* const kCssSnippet =
    "<link rel=\"stylesheet\" href=\"letterloomdata/webfonts.css\" type=\"text/css\" />\n";

// Fixture for the how-to-add dialog. Dialogs are made with new on the fixture's parent and are
// never deleted in the tests themselves.
class AddSIFRToHTMLDialogTest : public test::DialogFixture {
 protected:
  // Builds the dialog as the main window does: snippet, name, path.
  CAddSIFRToHTMLDialog* MakeDialog(const wxString& name, const wxString& path) {
    // The title and size are fixed, and name and path are set after both snippets. The tests then
    // read the step texts, the link text and the log lines that these setters produce.
    auto* dialog = new CAddSIFRToHTMLDialog(
        parent, "How to add your cool fonts to an existing Website", wxSize(400, 300));
    dialog->SetCodeSnippet(kSnippet);
    dialog->SetCssSnippet(kCssSnippet);
    // An empty name makes the dialog fall back to the example name "foo" in both steps.
    dialog->SetProjectName(name);
    dialog->SetProjectPath(path);
    return dialog;
  }
  // The link label: the blue label of step 2.
  static wxStaticText* Link(wxWindow* dialog) {
    // Looks only at direct children and returns the first static text whose foreground is pure
    // blue (0,0,255). It returns nullptr when there is none, so any other label painted that exact
    // blue would be taken for the link.
    for (wxWindow* child : dialog->GetChildren()) {
      auto* label = wxDynamicCast(child, wxStaticText);
      if (label && label->GetForegroundColour() == wxColour(0, 0, 255)) return label;
    }
    return nullptr;
  }
  // Compares against GetLabelText, the label with mnemonics stripped. It is used to find the two
  // halves of step 2 that surround the link.
  static wxWindow* LabelWithText(wxWindow* dialog, const wxString& text) {
    for (wxWindow* child : dialog->GetChildren()) {
      auto* label = wxDynamicCast(child, wxStaticText);
      if (label && label->GetLabelText() == text) return label;
    }
    return nullptr;
  }
  // Hands a made-up mouse event at client point (2,2) straight to the window's handlers, with no
  // real pointer involved. This checks the handlers the link binds, not hit-testing.
  static void Release(wxWindow* window, wxEventType type) {
    wxMouseEvent mouse(type);
    mouse.SetEventObject(window);
    mouse.SetPosition(wxPoint(2, 2));
    window->ProcessWindowEvent(mouse);
  }
  // Records every document the dialog asks to open, in call order. The tests read
  // launcher->documents to see which folders were opened and how often.
  test::ScopedLauncher launcher;
};

// Without a name or path, the link text is empty and a click opens nothing. The log still says the
// empty name was set, which is why the expected message starts with a space.
TEST_F(AddSIFRToHTMLDialogTest, UnsavedProjectIsCalledFooAndHasNoLink) {
  CAddSIFRToHTMLDialog* dialog = MakeDialog(wxString(), wxString());
  EXPECT_EQ(dialog->GetStepOneText(),
            "1. Save your Letterloom project as desired (e.g. as \"foo\").");
  EXPECT_EQ(dialog->GetStepTwoText(),
            "2. Copy the \"letterloomdata\" folder from \"foo files\" folder");
  EXPECT_EQ(dialog->GetLinkText(), "");
  EXPECT_EQ(dialog->GetStepTwoEndText(), " to your Website folder.");
  // The link label exists even while empty, so the release below really reaches its handler.
  ASSERT_NE(Link(dialog), nullptr);
  Release(Link(dialog), wxEVT_LEFT_UP);
  EXPECT_TRUE(launcher->documents.empty());
  EXPECT_TRUE(LogText().Contains(" has been set as project name."));
}

TEST_F(AddSIFRToHTMLDialogTest, ProjectNamedSiteShowsItsNameAndOpensItsFolder) {
  // The space in "My Web" checks that the opened folder matches the path exactly, space included.
  const wxString folder = root / "My Web";
  CAddSIFRToHTMLDialog* dialog = MakeDialog("site", Platform::JoinPath(folder, "site.xml"));
  EXPECT_EQ(dialog->GetStepOneText(),
            "1. Save your Letterloom project as desired (e.g. as \"site\").");
  EXPECT_EQ(dialog->GetStepTwoText(),
            "2. Copy the \"letterloomdata\" folder from \"site files\" folder");
  // The link text appears only once a project path is known; compare the empty link of the unsaved
  // case.
  EXPECT_EQ(dialog->GetLinkText(), " (open it)");
  EXPECT_EQ(dialog->GetStepTwoEndText(), " to your Website folder.");
  EXPECT_TRUE(LogText().Contains("site has been set as project name."));
  EXPECT_TRUE(LogText().Contains(Platform::JoinPath(folder, "site.xml") +
                                 " has been set as project path."));

  // The link sits, blue, between the two halves of step 2.
  wxStaticText* link = Link(dialog);
  ASSERT_NE(link, nullptr);
  // Step 2 is split into three labels. These lookups by text rely on the start and end texts being
  // unique among the dialog's labels.
  wxWindow* start = LabelWithText(dialog, dialog->GetStepTwoText());
  wxWindow* end = LabelWithText(dialog, dialog->GetStepTwoEndText());
  ASSERT_TRUE(start && end);
  EXPECT_GT(link->GetSize().x, 0);
  // Left to right: the link starts no earlier than the last column of the start label, and the end
  // label starts no earlier than the link's last column.
  EXPECT_GE(link->GetPosition().x, start->GetRect().GetRight());
  EXPECT_GE(end->GetPosition().x, link->GetRect().GetRight());
  // A left release and a right release each open the folder again. The folder opened is the one
  // holding site.xml, not the file itself.
  Release(link, wxEVT_LEFT_UP);
  Release(link, wxEVT_RIGHT_UP);
  ASSERT_EQ(launcher->documents.size(), 2u);
  EXPECT_EQ(launcher->documents[0], folder);
  EXPECT_EQ(launcher->documents[1], folder);
  // Presses alone open nothing.
  Release(link, wxEVT_LEFT_DOWN);
  EXPECT_EQ(launcher->documents.size(), 2u);
}

// The CSS choice is written to "howtoaddcss" at once, and the next dialog reads it, opening on the
// CSS snippet. Choosing the kit radio button switches back and stores false.
TEST_F(AddSIFRToHTMLDialogTest, OffersBothSnippetsAndKeepsTheChoice) {
  CAddSIFRToHTMLDialog* dialog = MakeDialog("site", wxString());
  auto* box = wxDynamicCast(dialog->FindWindow(CAddSIFRToHTMLDialog::ID_SNIPPET_TEXTCTRL), wxTextCtrl);
  ASSERT_NE(box, nullptr);
  // The kit's snippet first, as before.
  EXPECT_FALSE(dialog->ShowsCssSnippet());
  EXPECT_EQ(box->GetValue(), kSnippet);
  test::Choose(dialog, CAddSIFRToHTMLDialog::ID_CSS_SNIPPET_RADIO);
  EXPECT_TRUE(dialog->ShowsCssSnippet());
  EXPECT_EQ(box->GetValue(), kCssSnippet);
  // With a default of false, only a stored true passes.
  EXPECT_TRUE(wxConfigBase::Get()->ReadBool("howtoaddcss", false));
  // The next dialog opens on the snippet chosen last.
  CAddSIFRToHTMLDialog* next = MakeDialog("site", wxString());
  EXPECT_TRUE(next->ShowsCssSnippet());
  auto* nextBox = wxDynamicCast(next->FindWindow(CAddSIFRToHTMLDialog::ID_SNIPPET_TEXTCTRL), wxTextCtrl);
  EXPECT_EQ(nextBox->GetValue(), kCssSnippet);
  test::Choose(next, CAddSIFRToHTMLDialog::ID_KIT_SNIPPET_RADIO);
  EXPECT_EQ(nextBox->GetValue(), kSnippet);
  // With a default of true, a missing entry would read true and fail, so the entry must exist and
  // be false.
  EXPECT_FALSE(wxConfigBase::Get()->ReadBool("howtoaddcss", true));
}

TEST_F(AddSIFRToHTMLDialogTest, NameIsShownAsWritten) {
  // The ampersand must survive into both step texts exactly as given.
  CAddSIFRToHTMLDialog* dialog = MakeDialog("Tom & Jerry", wxString());
  EXPECT_EQ(dialog->GetStepOneText(),
            "1. Save your Letterloom project as desired (e.g. as \"Tom & Jerry\").");
  EXPECT_EQ(dialog->GetStepTwoText(),
            "2. Copy the \"letterloomdata\" folder from \"Tom & Jerry files\" folder");
}

// Project file paths and the folder that the link opens.
struct FolderCase {
  // Names the generated test and is printed by PrintTo.
  const char* name;
  // Passed to SetProjectPath.
  const char* path;
  // Expected from GetProjectFolder and as the one opened document. Empty means the link opens
  // nothing.
  const char* folder;
};
// Names the case in test listings.
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

// Reuses the dialog fixture and runs the link test once per FolderCase.
class AddSIFRToHTMLDialogFolderTest : public AddSIFRToHTMLDialogTest,
                                      public ::testing::WithParamInterface<FolderCase> {};

TEST_P(AddSIFRToHTMLDialogFolderTest, LinkOpensTheFolderOfTheProjectFile) {
  // For example, "/home//ann//web//site.xml" gives "/home/ann/web", with doubled separators
  // collapsed and the file name dropped. "/site.xml" gives "/", and a bare "site.xml" gives no
  // folder.
  CAddSIFRToHTMLDialog* dialog = MakeDialog("site", GetParam().path);
  EXPECT_EQ(dialog->GetProjectFolder(), GetParam().folder);
  Release(Link(dialog), wxEVT_LEFT_UP);
  // An empty folder must mean no launch at all, not a launch of an empty path.
  if (wxString(GetParam().folder).empty()) {
    EXPECT_TRUE(launcher->documents.empty());
  } else {
    ASSERT_EQ(launcher->documents.size(), 1u);
    EXPECT_EQ(launcher->documents[0], GetParam().folder);
  }
}

// The lambda names each instance after FolderCase::name, for example .../TopFolder, so a failure
// shows which path broke.
INSTANTIATE_TEST_SUITE_P(
    Paths, AddSIFRToHTMLDialogFolderTest,
    ::testing::Values(FolderCase{"Plain", "/home/ann/web/site.xml", "/home/ann/web"},
                      FolderCase{"DoubledSeparators", "/home//ann//web//site.xml", "/home/ann/web"},
                      FolderCase{"SpacesInNames", "/home/ann/My Web/my site.xml",
                                 "/home/ann/My Web"},
                      FolderCase{"TopFolder", "/site.xml", "/"},
                      FolderCase{"NoFolder", "site.xml", ""}, FolderCase{"NoPath", "", ""}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

// The box must hold the kit snippet read-only and multi-line, wholly selected from 0 to
// GetLastPosition, in a fixed-width teletype font.
TEST_F(AddSIFRToHTMLDialogTest, SnippetBoxHoldsTheSnippetSelectedAndReadOnly) {
  CAddSIFRToHTMLDialog* dialog = MakeDialog("site", wxString());
  auto* box =
      wxDynamicCast(dialog->FindWindow(CAddSIFRToHTMLDialog::ID_SNIPPET_TEXTCTRL), wxTextCtrl);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetValue(), kSnippet);
  EXPECT_FALSE(box->IsEditable());
  EXPECT_TRUE(box->IsMultiLine());
  long from = -1, to = -1;
  box->GetSelection(&from, &to);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, box->GetLastPosition());
  // Code in the desktop's monospace font.
  EXPECT_TRUE(box->GetFont().IsFixedWidth());
  EXPECT_EQ(box->GetFont().GetFamily(), wxFONTFAMILY_TELETYPE);

  // A new snippet replaces the old one.
  dialog->SetCodeSnippet("<script></script>");
  // Setting a snippet after construction replaces the box's text rather than appending to it.
  EXPECT_EQ(box->GetValue(), "<script></script>");
}

// The check box is ticked when the setting is absent. A toggle writes the in-memory setting at
// once, but the settings file stays unchanged until something flushes it.
TEST_F(AddSIFRToHTMLDialogTest, CheckBoxFollowsTheSettingAndWritesItAtOnce) {
  auto* shown = MakeDialog("site", wxString());
  auto* box =
      wxDynamicCast(shown->FindWindow(CAddSIFRToHTMLDialog::ID_SHOWAFTERSAVE_CHECKBOX), wxCheckBox);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->GetValue());
  EXPECT_EQ(box->GetLabel(), "Show this window after saving a project.");

  // Written before the dialog is built, since the box takes its state at creation.
  Settings().Write("showhowtoaddaftersave", false);
  auto* dialog = MakeDialog("site", wxString());
  EXPECT_FALSE(
      wxDynamicCast(dialog->FindWindow(CAddSIFRToHTMLDialog::ID_SHOWAFTERSAVE_CHECKBOX), wxCheckBox)
          ->GetValue());
  test::Toggle(dialog, CAddSIFRToHTMLDialog::ID_SHOWAFTERSAVE_CHECKBOX, true);
  EXPECT_TRUE(Settings().ReadBool("showhowtoaddaftersave", false));
  EXPECT_FALSE(SettingsFileText().Contains("showhowtoaddaftersave"));  // not flushed
}

TEST_F(AddSIFRToHTMLDialogTest, OkStoresTheCheckBoxAndEndsWithOk) {
  CAddSIFRToHTMLDialog* dialog = MakeDialog("site", wxString());
  auto* box = wxDynamicCast(dialog->FindWindow(CAddSIFRToHTMLDialog::ID_SHOWAFTERSAVE_CHECKBOX),
                            wxCheckBox);
  // SetValue sends no event, so only the OK handler can store the false, and the flushed file
  // shows "=0".
  box->SetValue(false);  // no event: only OK writes it
  // CallAfter queues the click so that it runs inside the modal loop that ShowModal starts below.
  dialog->CallAfter([dialog] { test::Click(dialog, CAddSIFRToHTMLDialog::ID_OK_BUTTON); });
  ToolkitDialogs toolkit;
  EXPECT_EQ(toolkit.ShowModal(*dialog), wxID_OK);
  EXPECT_TRUE(SettingsFileText().Contains("showhowtoaddaftersave=0")) << SettingsFileText();
}

// Closing through the close box ends with wxID_CANCEL, and the cleared box is never stored.
TEST_F(AddSIFRToHTMLDialogTest, CloseBoxEndsWithCancelAndWritesNothing) {
  CAddSIFRToHTMLDialog* dialog = MakeDialog("site", wxString());
  auto* box = wxDynamicCast(dialog->FindWindow(CAddSIFRToHTMLDialog::ID_SHOWAFTERSAVE_CHECKBOX),
                            wxCheckBox);
  box->SetValue(false);
  dialog->CallAfter([dialog] { dialog->Close(); });
  ToolkitDialogs toolkit;
  EXPECT_EQ(toolkit.ShowModal(*dialog), wxID_CANCEL);
  EXPECT_FALSE(Settings().HasEntry("showhowtoaddaftersave"));
}

// Uses real pointer input, so the link must also be found by hit-testing on screen, not only have
// a handler.
TEST_F(AddSIFRToHTMLDialogTest, RealClickOnTheLinkOpensTheFolder) {
  const wxString folder = root / "web";
  CAddSIFRToHTMLDialog* dialog = MakeDialog("site", Platform::JoinPath(folder, "site.xml"));
  dialog->Show();
  // Fifteen rounds of yield plus a 20 ms sleep, about 300 ms, let the window appear and its
  // pending events be handled before the next step.
  auto settle = [] {
    for (int i = 0; i < 15; ++i) {
      wxYield();
      wxMilliSleep(20);
    }
  };
  settle();
  wxStaticText* link = Link(dialog);
  ASSERT_NE(link, nullptr);
  const wxRect area = link->GetScreenRect();
  wxUIActionSimulator mouse;
  // Aims at the centre of the link's screen rectangle. For example, a 60x16 label at (100,50) is
  // clicked at (130,58).
  mouse.MouseMove(area.GetPosition() + wxPoint(area.width / 2, area.height / 2));
  settle();
  mouse.MouseClick();
  settle();
  ASSERT_EQ(launcher->documents.size(), 1u);
  EXPECT_EQ(launcher->documents[0], folder);
}

}  // namespace
