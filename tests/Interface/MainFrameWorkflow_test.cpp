// The designer's everyday workflow in the main window: edits undone and
// redone through the Edit menu, a slider drag as one step, the recent
// projects across a restart, files dropped onto the window, and every filter
// setting reaching the stored project.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/config.h>
#include <wx/dnd.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/webview.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Interface/EditingFixture.h"
#include "core/EffectTestHelpers.h"
#include "support/CoreTestAccess.h"
#include "support/TinyFont.h"

namespace {

using Frame = LetterloomMainFrame;

class WorkflowTest : public test::EditingFixture {
 protected:
  // The sIFR kit beside the program too, so that stored projects open
  // again without missing files.
  void PrepareProgramFolder() override {
    test::EditingFixture::PrepareProgramFolder();
    for (const char* file : {"sifr-config.js", "sIFR-print.css", "sIFR-screen.css", "sifr.js"})
      Put(Program() + "/sIFR", file, wxString("// ") + file);
  }
  void SetUp() override {
    test::EditingFixture::SetUp();
    wxConfigBase::Get()->Write("showhowtoaddaftersave", false);
    wxMkdir(Sites());
  }
  wxString Sites() const { return root / "Sites"; }
  wxString Site(const wxString& name) const { return Sites() + "/" + name; }

  // The whole project as undo must bring it back: every tag's whole style,
  // the tag list with its selection, and the sample text.
  struct Project {
    CLetterloomCore::TagStyleMap styles;
    std::string tags;
    wxString text;
    bool operator==(const Project& other) const {
      return styles == other.styles && tags == other.tags && text == other.text;
    }
  };
  Project Now() {
    Project project;
    project.styles = CoreTestAccess::TagStyles(core);
    project.tags = TagList();
    core->GetUserText(project.text);
    return project;
  }
  // The controls show the selected tag's style.
  void ExpectControlsShow(const FontProperties& style, const std::string& step) {
    EXPECT_EQ(Find<wxComboBox>(Frame::ID_FONTSIZE_COMBOBOX)->GetValue(),
              wxString::Format("%d", style.size)) << step;
    EXPECT_EQ(Find<wxCheckBox>(Frame::ID_BOLD_CHECKBOX)->GetValue(), style.bold) << step;
    EXPECT_EQ(Find<wxChoice>(Frame::ID_TEXTTRANSFORM_CHOICE)->GetSelection(), style.texttransform)
        << step;
    EXPECT_EQ(Find<wxCheckBox>(Frame::ID_BLUR_CHECKBOX)->GetValue(), style.blur.enabled) << step;
    EXPECT_EQ(Find<CTextSlider>(Frame::ID_BLUR_HBLUR)->GetValue(), style.blur.blurx) << step;
    EXPECT_EQ(Find<wxCheckBox>(Frame::ID_DROPSHADOW_KNOCKOUT)->GetValue(),
              style.dropshadow.knockout) << step;
    EXPECT_EQ(Find<CTextColorPickerCtrl>(Frame::ID_FONTCOLOR)->GetColour(), style.color) << step;
  }
  void TypeSampleText(const wxString& text) {
    auto* box = Find<wxTextCtrl>(Frame::ID_USERTEXT);
    box->SetValue(text);  // sends the change event, as typing does
  }
  int EffectIndex(const wxString& name) {
    return Find<wxChoice>(Frame::ID_EFFECT_CHOICE)->FindString(name, true);
  }
  // Brings the core and the window down and up again, as quitting and
  // starting the program does; the settings file stays.
  void Restart() {
    frame->Destroy();
    frame = nullptr;
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
    CLetterloomCore::DestroyInstance();
    core = Core();
    frame = new Frame("Letterloom", wxSize(1024, 768));
    wxTheApp->ProcessPendingEvents();
  }
  wxMenu* RecentMenu() {
    wxMenu* file = frame->GetMenuBar()->GetMenu(0);
    return file->FindItemByPosition(2)->GetSubMenu();
  }
  std::string RecentLabels() {
    wxString text;
    for (wxMenuItem* item : RecentMenu()->GetMenuItems())
      text += (text.empty() ? "" : " | ") +
              (item->IsSeparator() ? wxString("---") : item->GetItemLabelText());
    return Text(text);
  }
  void Drop(const wxArrayString& files, wxWindow* on = nullptr) {
    wxDropTarget* target = (on ? on : frame)->GetDropTarget();
    ASSERT_NE(target, nullptr);
    static_cast<wxFileDropTarget*>(target)->OnDropFiles(20, 20, files);
    // The drop is handled once the drag is over.
    wxTheApp->ProcessPendingEvents();
  }
};

// ---- Undo and redo -----------------------------------------------------------

// Twenty edits of every kind, made through the controls and commands; each
// undo through the Edit menu brings back exactly the project before the edit,
// and redo goes forward to the end again.
TEST_F(WorkflowTest, TwentyMixedEditsAreUndoneOneByOneAndRedone) {
  const wxColour red(0xC0, 0x10, 0x20), blue(0x10, 0x20, 0xC0);
  const std::vector<std::pair<const char*, std::function<void()>>> edits = {
      {"colour", [&] { Pick(Frame::ID_FONTCOLOR, red); }},
      {"size", [&] { TypeSize("64"); }},
      {"bold", [&] { Toggle(Frame::ID_BOLD_CHECKBOX); }},
      {"alignment", [&] { Choose(Frame::ID_ALIGNMENT_CHOICE, 2); }},
      {"case", [&] { Choose(Frame::ID_TEXTTRANSFORM_CHOICE, 1); }},
      {"letter spacing", [&] { TypeSize("3", Frame::ID_LETTERSPACING); }},
      {"blur on", [&] { Toggle(Frame::ID_BLUR_CHECKBOX); }},
      {"blur x", [&] { Slide(Frame::ID_BLUR_HBLUR, 12); }},
      {"blur quality", [&] { Choose(Frame::ID_BLUR_QUALITY, 0); }},
      {"shadow on", [&] { Toggle(Frame::ID_DROPSHADOW_CHECKBOX); }},
      {"shadow knockout", [&] { Toggle(Frame::ID_DROPSHADOW_KNOCKOUT); }},
      {"shadow distance", [&] { Slide(Frame::ID_DROPSHADOW_DISTANCE, 20); }},
      {"effect", [&] { Choose(Frame::ID_EFFECT_CHOICE, EffectIndex("Warm")); }},
      {"font", [&] {
         SelectFontRow(FontRow("Brush"),
                       [](Platform::InputKey key) { return key == Platform::InputKey::LeftButton; });
       }},
      {"add tag", [&] {
         AnswerTagDialog("h2");
         Run(Frame::ID_MENUITEM_ADDTAG);
       }},
      {"link colour of the new tag", [&] { Pick(Frame::ID_LINKCOLOR, blue); }},
      {"rename tag", [&] {
         AnswerTagDialog("subtitle");
         Dialogs().messageAnswers.push_back(wxOK);  // not a standard tag: go on
         Run(Frame::ID_MENUITEM_RENAMETAG);
       }},
      {"sample text", [&] { TypeSampleText("Grand Opening"); }},
      {"glow on", [&] { Toggle(Frame::ID_GLOW_CHECKBOX); }},
      {"delete tag", [&] {
         Dialogs().messageAnswers.push_back(wxYES);
         Run(Frame::ID_MENUITEM_DELETETAG);
       }},
  };
  std::vector<Project> projects = {Now()};
  for (const auto& [name, edit] : edits) {
    edit();
    projects.push_back(Now());
    ASSERT_FALSE(projects.back() == projects[projects.size() - 2]) << name << " changed nothing";
  }
  ASSERT_EQ(core->GetUndoHistory().UndoCount(), edits.size());

  for (size_t i = edits.size(); i > 0; --i) {
    Run(Frame::ID_MENUITEM_UNDO);
    EXPECT_TRUE(Now() == projects[i - 1]) << "undoing " << edits[i - 1].first;
    ExpectControlsShow(Style(), edits[i - 1].first);
  }
  EXPECT_FALSE(core->GetUndoHistory().CanUndo());
  for (size_t i = 1; i <= edits.size(); ++i) {
    Run(Frame::ID_MENUITEM_REDO);
    EXPECT_TRUE(Now() == projects[i]) << "redoing " << edits[i - 1].first;
  }
  EXPECT_FALSE(core->GetUndoHistory().CanRedo());
  EXPECT_TRUE(LogText().Contains("User requests to undo"));
}

TEST_F(WorkflowTest, TheEditMenuNamesTheStepAndIsOffWithNothingToDo) {
  frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  wxMenuBar* bar = frame->GetMenuBar();
  EXPECT_FALSE(bar->FindItem(Frame::ID_MENUITEM_UNDO)->IsEnabled());
  EXPECT_FALSE(bar->FindItem(Frame::ID_MENUITEM_REDO)->IsEnabled());
  AnswerTagDialog("h3");
  Run(Frame::ID_MENUITEM_ADDTAG);
  frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_TRUE(bar->FindItem(Frame::ID_MENUITEM_UNDO)->IsEnabled());
  EXPECT_EQ(bar->FindItem(Frame::ID_MENUITEM_UNDO)->GetItemLabel(), "&Undo Add Tag\tCtrl+Z");
  Run(Frame::ID_MENUITEM_UNDO);
  frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_EQ(bar->FindItem(Frame::ID_MENUITEM_REDO)->GetItemLabel(), "&Redo Add Tag\tCtrl+Shift+Z");
  EXPECT_FALSE(bar->FindItem(Frame::ID_MENUITEM_UNDO)->IsEnabled());
}

// The mouse grabs the drop shadow's distance slider, drags it across many
// values and lets go: the preview saw every value, and one undo takes the
// whole drag back.
TEST_F(WorkflowTest, ASliderDragIsUndoneAsOneStep) {
  SetStyle([](FontProperties& s) { s.dropshadow.enabled = true; });
  const FontProperties before = Style();
  const size_t steps = core->GetUndoHistory().UndoCount();
  frame->Show();
  frame->Raise();
  auto* distance = Find<CTextSlider>(Frame::ID_DROPSHADOW_DISTANCE);
  auto* slider = wxDynamicCast(wxWindow::FindWindowByName("slider", distance), wxSlider);
  ASSERT_NE(slider, nullptr);
  PumpUntil([] { return false; }, 500);
  const wxRect rect = slider->GetScreenRect();
  const int y = rect.y + rect.height / 2;
  const int traces = test::CountLinesContaining(LogText(), "Drop shadow filter distance set to");

  wxUIActionSimulator mouse;
  mouse.MouseMove(rect.x + 8, y);
  PumpUntil([] { return false; }, 200);
  mouse.MouseDown();
  for (int x = rect.x + 8; x <= rect.x + rect.width * 3 / 4; x += 6) {
    mouse.MouseMove(x, y);
    PumpUntil([] { return false; }, 30);
  }
  mouse.MouseUp();
  PumpUntil([] { return false; }, 300);

  const int moved = test::CountLinesContaining(LogText(), "Drop shadow filter distance set to") - traces;
  if (moved == 0) GTEST_SKIP() << "no pointer on this display";
  EXPECT_GE(moved, 5) << "the drag went through several values";
  EXPECT_GT(Style().dropshadow.distance, 40.0f);
  EXPECT_EQ(core->GetUndoHistory().UndoCount(), steps + 1);
  Run(Frame::ID_MENUITEM_UNDO);
  EXPECT_TRUE(Style() == before);
  EXPECT_EQ(distance->GetValue(), 4);
}

// ---- Recent projects and the dialogs' folders ----------------------------------

TEST_F(WorkflowTest, RecentProjectsAfterThreeStoresAndARestart) {
  EXPECT_EQ(RecentLabels(), "(no projects yet)");
  for (const char* name : {"Alpha", "Beta", "Gamma"}) {
    wxArrayString answer;
    answer.Add(Site(wxString(name) + ".xml"));
    Dialogs().fileAnswers.push_back(answer);
    Run(Frame::ID_MENUITEM_SAVEAS);
    ASSERT_EQ(core->GetProjectPath(), Site(wxString(name) + ".xml"));
  }
  // The save dialog opened in the documents folder, then where the last project went.
  const std::vector<test::DialogCall> files = Calls("file");
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].defaultValue, Documents());
  EXPECT_EQ(files[1].defaultValue, Sites());
  EXPECT_EQ(files[2].defaultValue, Sites());

  Restart();
  const std::string expected = Text("1 Gamma.xml  (" + Sites() + ") | 2 Beta.xml  (" + Sites() +
                                    ") | 3 Alpha.xml  (" + Sites() + ") | --- | Clear this list");
  EXPECT_EQ(RecentLabels(), expected);
  EXPECT_TRUE(Calls("message").empty());

  // A project file that went away is taken off the list at the next start.
  ASSERT_TRUE(wxRemoveFile(Site("Beta.xml")));
  Dialogs().calls.clear();
  Restart();
  EXPECT_EQ(Boxes(), Text("Recent projects: This project no longer exists and has been taken off "
                          "the recent projects:\n - " + Site("Beta.xml")));
  EXPECT_EQ(RecentLabels(), Text("1 Gamma.xml  (" + Sites() + ") | 2 Alpha.xml  (" + Sites() +
                                 ") | --- | Clear this list"));

  // Choosing one opens it as Open does, after the save question.
  Dialogs().calls.clear();
  Dialogs().messageAnswers.push_back(wxNO);
  Run(Frame::ID_MENUITEM_RECENT_FIRST + 1);
  EXPECT_EQ(Boxes(), "Project is not saved: Current project is not saved. Do you want to save it?");
  EXPECT_EQ(core->GetProjectPath(), Site("Alpha.xml"));
  EXPECT_EQ(RecentLabels(), Text("1 Alpha.xml  (" + Sites() + ") | 2 Gamma.xml  (" + Sites() +
                                 ") | --- | Clear this list"));
  Run(Frame::ID_MENUITEM_CLEAR_RECENT);
  EXPECT_EQ(RecentLabels(), "(no projects yet)");
}

TEST_F(WorkflowTest, ARecentProjectGoneSinceTheStartIsTakenOffWhenChosen) {
  wxArrayString answer;
  answer.Add(Site("Gone.xml"));
  Dialogs().fileAnswers.push_back(answer);
  Run(Frame::ID_MENUITEM_SAVEAS);
  ASSERT_TRUE(wxRemoveFile(Site("Gone.xml")));
  Dialogs().calls.clear();
  Run(Frame::ID_MENUITEM_RECENT_FIRST);
  EXPECT_EQ(Boxes(), Text("Recent projects: This project no longer exists and has been taken off "
                          "the recent projects:\n - " + Site("Gone.xml")));
  EXPECT_EQ(RecentLabels(), "(no projects yet)");
  EXPECT_TRUE(core->IsProjectSaved());  // the stored project stays open
}

// ---- Drag and drop -------------------------------------------------------------

TEST_F(WorkflowTest, ADropOfAFontAnEffectAndAProjectIsHandledInOneGo) {
  const wxString incoming = root / "Incoming";
  wxMkdir(incoming);
  const wxString font = incoming + "/Tiny Test-Regular.ttf";
  ASSERT_TRUE(test::WriteTrueType(font, test::BoxFont({'A', 'B', 'C', ' '})));
  const wxString effect = incoming + "/glowing.xml";
  ASSERT_TRUE(test::WriteFileText(effect, effecttest::EffectXml("Dropped Glow", effecttest::GlowOn())));
  // A stored project with a tag of its own; then an unsaved change here.
  AddTag("p");
  ASSERT_EQ(core->SaveProject(Site("Dropped"), false, false), 0);
  ASSERT_EQ(core->NewProject(), 0);
  SetStyle([](FontProperties& s) { s.size = 33; });
  Dialogs().calls.clear();
  Dialogs().messageAnswers.push_back(wxNO);  // the save question: do not save

  wxArrayString files;
  files.Add(font);
  files.Add(effect);
  files.Add(Site("Dropped.xml"));
  Drop(files, wxWindow::FindWindowById(Frame::ID_TAG_LISTBOX, frame));

  const std::vector<test::DialogCall> boxes = Calls("message");
  ASSERT_EQ(boxes.size(), 2u) << Boxes();
  EXPECT_EQ(boxes[0].message, "Current project is not saved. Do you want to save it?");
  EXPECT_EQ(boxes[1].caption, "Dropped files");
  EXPECT_EQ(Text(boxes[1].message),
            Text("Fonts imported:\n - " + font + "\n\nEffects imported:\n - Dropped Glow\n\n"
                 "Project opened: " + Site("Dropped.xml")));
  EXPECT_EQ(boxes[1].style, MessageSetStyle(MessageSet::Information));
  // The font is in the library, the effect in the chooser, the project open.
  wxArrayString rows;
  wxString selected;
  core->GetInstalledFontList(rows, selected);
  EXPECT_TRUE(wxJoin(rows, '\n').Contains("Tiny Test")) << wxJoin(rows, '\n');
  EXPECT_NE(EffectChoice().find("Dropped Glow"), std::string::npos);
  EXPECT_EQ(core->GetProjectPath(), Site("Dropped.xml"));
  EXPECT_EQ(TagList(), "<h1> <p> selected <h1>");
  EXPECT_NE(RecentLabels().find("Dropped.xml"), std::string::npos);
}

TEST_F(WorkflowTest, FilesThatAreNoneOfTheKindsAreNamedAndOneProjectOpens) {
  ASSERT_EQ(core->SaveProject(Site("First"), false, false), 0);
  ASSERT_EQ(core->SaveProject(Site("Second"), false, false), 0);
  ASSERT_TRUE(test::WriteFileText(Site("notes.txt"), "my notes"));
  Dialogs().calls.clear();
  wxArrayString files;
  files.Add(Site("First.xml"));
  files.Add(Site("notes.txt"));
  files.Add(Site("Second.xml"));
  Drop(files);
  EXPECT_EQ(Boxes(),
            Text("Dropped files: Project opened: " + Site("First.xml") +
                 "\n\nOnly one project can be open at a time; these were not opened:\n - " +
                 Site("Second.xml") +
                 "\n\nThese files are neither fonts, effects nor projects and were left alone:\n"
                 " - " + Site("notes.txt")));
  EXPECT_EQ(core->GetProjectPath(), Site("First.xml"));
}

// Every part of the window takes drops, but the preview: a file dropped on
// its browser is caught on the way to it and handled as a drop.
TEST_F(WorkflowTest, TheWholeWindowTakesDropsAndThePreviewPassesThemOn) {
  for (int id : {Frame::ID_USERTEXT, Frame::ID_FONT_LISTBOX, Frame::ID_EFFECT_CHOICE,
                 Frame::ID_FONTSIZE_COMBOBOX})
    EXPECT_NE(wxWindow::FindWindowById(id, frame)->GetDropTarget(), nullptr) << id;
  auto* preview = wxDynamicCast(wxWindow::FindWindowById(Frame::ID_BROWSER, frame), wxWebView);
  if (!preview) GTEST_SKIP() << "no browser control";
  EXPECT_EQ(preview->GetDropTarget(), nullptr);

  const wxString effect = root / "shadow effect.xml";
  ASSERT_TRUE(test::WriteFileText(effect, effecttest::EffectXml("Dragged", effecttest::ShadowOn())));
  wxWebViewEvent navigating(wxEVT_WEBVIEW_NAVIGATING, Frame::ID_BROWSER,
                            wxFileName::FileNameToURL(wxFileName(effect)), "");
  navigating.SetEventObject(preview);
  preview->GetEventHandler()->ProcessEvent(navigating);
  EXPECT_FALSE(navigating.IsAllowed());
  wxTheApp->ProcessPendingEvents();
  EXPECT_EQ(Boxes(), "Dropped files: Effects imported:\n - Dragged");
  // The preview's own pages still load.
  wxWebViewEvent own(wxEVT_WEBVIEW_NAVIGATING, Frame::ID_BROWSER, core->GetPreviewURL(), "");
  own.SetEventObject(preview);
  preview->GetEventHandler()->ProcessEvent(own);
  EXPECT_TRUE(own.IsAllowed());
}

// ---- Every filter setting reaches the stored project ---------------------------------

TEST_F(WorkflowTest, TheBlurGroupAndTheOtherOptionsChangeTheStoredProject) {
  Toggle(Frame::ID_BLUR_CHECKBOX);
  Slide(Frame::ID_BLUR_HBLUR, 12);
  Slide(Frame::ID_BLUR_VBLUR, 7);
  Choose(Frame::ID_BLUR_QUALITY, 0);
  Toggle(Frame::ID_DROPSHADOW_CHECKBOX);
  Toggle(Frame::ID_DROPSHADOW_KNOCKOUT);
  Toggle(Frame::ID_GLOW_CHECKBOX);
  Toggle(Frame::ID_GLOW_INNER);
  Toggle(Frame::ID_GLOW_KNOCKOUT);
  Toggle(Frame::ID_BEVEL_CHECKBOX);
  Choose(Frame::ID_BEVEL_QUALITY, 4);
  wxArrayString answer;
  answer.Add(Site("Filters.xml"));
  Dialogs().fileAnswers.push_back(answer);
  Run(Frame::ID_MENUITEM_SAVE);

  const wxString stored = test::ReadFileText(Site("Filters.xml"));
  for (const char* element :
       {"<blur enabled=\"1\" quality=\"0\" blurx=\"12\" blury=\"7\"/>",
        "<dropshadow enabled=\"1\" quality=\"2\" angle=\"45\" knockout=\"1\" ",
        "knockout=\"1\" inner=\"1\" quality=\"1\"", "strength=\"1\" quality=\"4\""})
    EXPECT_TRUE(stored.Contains(element)) << element << "\n" << stored;
  // The kit is told: the blur with its one pass.
  const wxString page =
      test::ReadFileText(Site("Filters files/Filters.html"));
  EXPECT_TRUE(page.Contains("BlurFilter: { quality: 1, blurY: 7, blurX: 12 }")) << page;
}

TEST_F(WorkflowTest, AFoldedFilterGroupStaysFoldedAfterARestart) {
  frame->Show();
  EXPECT_TRUE(Find<CTextSlider>(Frame::ID_GLOW_ALPHA)->IsShown());
  Run(Frame::ID_GLOW_FOLD);
  EXPECT_FALSE(frame->IsFilterGroupOpen(Frame::kGlowGroup));
  EXPECT_FALSE(Find<CTextSlider>(Frame::ID_GLOW_ALPHA)->IsShown());
  // The group's on/off box stays in sight.
  EXPECT_TRUE(Find<wxCheckBox>(Frame::ID_GLOW_CHECKBOX)->IsShown());
  Restart();
  EXPECT_FALSE(frame->IsFilterGroupOpen(Frame::kGlowGroup));
  EXPECT_TRUE(frame->IsFilterGroupOpen(Frame::kBlurGroup));
  Run(Frame::ID_GLOW_FOLD);
  EXPECT_TRUE(Find<CTextSlider>(Frame::ID_GLOW_ALPHA)->IsShown());
}

}  // namespace
