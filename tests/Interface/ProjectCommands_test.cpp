// The main window's project commands, driven through their menu and tool
// events with every question answered by script: saving with its questions,
// new, open, closing, Get Code, the previews, help, tips and About.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "Interface/MessageSets.h"
#include "Interface/WindowFixture.h"
#include "Interface/addsifrtohtmldialog.h"
#include "Interface/dailytipdialog.h"
#include "Interface/letterloommainframe.h"
#include "Interface/letterloomsplash.h"
#include "core/ProjectTestHelpers.h"
#include "support/HttpClient.h"
#include "platform/Paths.h"
#include "style/FontProperties.h"

namespace {

using Frame = LetterloomMainFrame;
using projecttest::PutBytes;

// The exact save question that New, Open, closing and Exit must raise for an unsaved project;
// ExpectBox compares it whole, so any change to the wording fails the SaveQuestionTest cases.
const char kQuestion[] = "Current project is not saved. Do you want to save it?";
// Raised by Save as when the chosen project's files already exist; the answer decides whether
// anything is written.
const char kOverwrite[] = "Some files already exist. Overwrite them?";

// What the how-to-add dialog showed when it came up.
struct HowToAddSeen {
  // Filled only by the answer that ExpectHowToAdd queues; every field stays empty when the
  // how-to-add dialog never came up, so a test that expects a name or snippet fails on the text
  // rather than on a crash.
  wxString title, stepOne, stepTwo, link, snippet, folder;
};

// SetUp prepares files and scripted dialogs but makes no window: each test calls Open() when its
// files are in place, and TearDown destroys whatever window is still there.
class ProjectCommandsTest : public test::WindowFixture {
 protected:
  void SetUp() override {
    test::WindowFixture::SetUp();
    // A font library of two fonts and the sIFR files, so that stores succeed.
    PutBytes(Program() + "/Fonts/Type_House/Old_Style.swf", "FWS old style");
    PutBytes(Program() + "/Fonts/Type_House/Old_Style.png", "PNG old style");
    PutBytes(Program() + "/Fonts/Cafe_Sans.swf", "FWS cafe sans");
    for (const char* file : projecttest::kSupportFiles)
      PutBytes(Program() + "/sIFR/" + file, std::string("// ") + file);
    // Every Site() path lives here; CancelInTheSaveDialogWritesNothing relies on the folder
    // starting empty.
    wxMkdir(Sites());
    // Installed last: the trace start above installs and removes its own.
    scopedDialogs = std::make_unique<test::ScopedDialogs>();
    // A raw view into scopedDialogs, valid only until TearDown resets it; tests queue answers and
    // read recorded calls through it.
    dialogs = &**scopedDialogs;
  }
  void TearDown() override {
    // frame is null when a test already closed the window and called ForgetClosedWindow, so
    // nothing is destroyed twice.
    if (frame) frame->Destroy();
    scopedDialogs.reset();
    // Destroy only schedules deletion; processing pending events and idle time actually deletes
    // the window before the base fixture tears down the core it uses.
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
    test::WindowFixture::TearDown();
  }

  Frame* Open() {
    // The core is fetched before the window is built, because the window's constructor works
    // against it.
    core = Core();
    frame = new Frame("Letterloom", wxSize(1024, 768));
    // Shown so that IsShown checks on the window and its children mean something.
    frame->Show();
    return frame;
  }
  // Sends a menu or tool command as the window would receive it.
  void Send(int id) {
    // Menu items and tool buttons both send wxEVT_MENU, so one helper drives either kind of id.
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(frame);
    // ProcessEvent runs the handler at once: by the time Send returns, every scripted dialog of
    // the command has been answered and recorded.
    frame->GetEventHandler()->ProcessEvent(event);
  }
  // True when the window went away (it is destroyed at the next idle time).
  bool WindowClosed() const { return wxTheApp->IsScheduledForDestruction(frame); }
  void ForgetClosedWindow() {
    // Idle processing deletes the window that closing scheduled; the pointer is cleared so
    // TearDown does not touch the deleted window.
    wxTheApp->ProcessIdle();
    frame = nullptr;
  }

  wxString Sites() const { return root / "Sites"; }
  wxString Site(const wxString& name) const { return Platform::JoinPath(Sites(), name); }
  wxString SamplePage(const wxString& name) const {
    // For "Shop" this gives Sites/Shop files/Shop.html, the sample page a store writes beside the
    // project file.
    return Site(name + " files/" + name + ".html");
  }

  // Stores the current project as Sites/<name>.xml through the core.
  void Store(const wxString& name) {
    // The two false arguments are passed as they stand; 0 is the success result the tests expect.
    ASSERT_EQ(core->SaveProject(Site(name + ".xml"), false, false), 0);
    ASSERT_TRUE(core->IsProjectSaved());
  }
  // A change of the selected tag's colour: the project becomes unsaved.
  void ChangeColour(const wxColour& colour) {
    FontProperties style;
    // Starts from the selected tag's current style, so only the colour differs and the change is
    // easy to find in the stored XML.
    core->GetSelectedFontProperties(style);
    style.color = colour;
    ASSERT_EQ(core->SetCurrentFontProperties(style), 0);
    ASSERT_FALSE(core->IsProjectSaved());
  }
  wxString TagList() {
    wxArrayString tags;
    wxString selected;
    core->GetTagList(tags, selected);
    // Space-separated in list order, e.g. "<h1> <h2>"; the selection is read but not included.
    return wxJoin(tags, ' ');
  }
  void AddTag(const wxString& tag) {
    // Copied first because AddNewTag takes a non-const reference; a negative result fails the
    // test.
    wxString name = tag;
    ASSERT_GE(core->AddNewTag(name, false), 0);
  }
  // The note under the tag list; empty while it is hidden.
  wxString MissingFontsNote() {
    auto* note = wxDynamicCast(wxWindow::FindWindowById(Frame::ID_MISSING_FONTS_NOTE, frame), wxStaticText);
    // A distinct marker so a control that is not found is never mistaken for a hidden note.
    if (!note) return "<no note>";
    if (!note->IsShown()) return wxString();
    wxString label = note->GetLabel();
    label.Replace("\n", " ");  // wrapped to the list's width
    return label;
  }

  // Answers the next modal dialog by recording what the how-to-add dialog
  // showed and pressing OK.
  void ExpectHowToAdd(HowToAddSeen& seen) {
    // seen is captured by reference, so it must outlive the command that shows the dialog; every
    // caller keeps it in the same scope as its Send.
    dialogs->modalAnswers.push_back([&seen](wxDialog& dialog) {
      auto* howTo = dynamic_cast<CAddSIFRToHTMLDialog*>(&dialog);
      // Any other modal dialog is cancelled and leaves seen empty, so the test's own checks show
      // what came up instead.
      if (!howTo) return wxID_CANCEL;
      seen.title = howTo->GetTitle();
      seen.stepOne = howTo->GetStepOneText();
      seen.stepTwo = howTo->GetStepTwoText();
      seen.link = howTo->GetLinkText();
      seen.folder = howTo->GetProjectFolder();
      // The snippet control is looked up by id; when it is absent the snippet stays empty.
      auto* snippet = wxDynamicCast(
          howTo->FindWindow(CAddSIFRToHTMLDialog::ID_SNIPPET_TEXTCTRL), wxTextCtrl);
      if (snippet) seen.snippet = snippet->GetValue();
      return wxID_OK;
    });
  }

  // The kinds of the recorded dialog calls, e.g. "message file modal".
  wxString CallKinds() const {
    // Joined in the order the dialogs came up, so a test checks both which dialogs appeared and
    // their order.
    wxString kinds;
    for (const test::DialogCall& call : dialogs->calls)
      kinds += (kinds.empty() ? "" : " ") + call.kind;
    return kinds;
  }
  template <class Window>
  std::vector<Window*> ShownChildren() const {
    std::vector<Window*> found;
    for (wxWindow* child : frame->GetChildren()) {
      auto* window = dynamic_cast<Window*>(child);
      // Windows scheduled for destruction are skipped: a closed dialog stays a child until the
      // next idle time and would otherwise still be counted.
      if (window && window->IsShown() && !wxTheApp->IsScheduledForDestruction(window))
        found.push_back(window);
    }
    return found;
  }

  // One path picked in a file dialog.
  static wxArrayString Choice(const wxString& path) { return wxArrayString(1, &path); }

  CLetterloomCore* core = nullptr;
  Frame* frame = nullptr;
  std::unique_ptr<test::ScopedDialogs> scopedDialogs;
  test::ScriptedDialogs* dialogs = nullptr;
  // Tests read what it recorded (addresses, programs) and set its openCommands associations, so no
  // browser or viewer actually starts.
  test::ScopedLauncher launcher;
};

// Fetches what an address "http://localhost:<port>/<page>" of the local web
// server serves.
test::HttpResponse Fetch(const wxString& address) {
  long port = 0;
  address.AfterFirst(':').AfterFirst(':').BeforeFirst('/').ToLong(&port);
  // Only the last path segment is requested, e.g. "/Shop.html"; an address with deeper folders
  // would lose them.
  return test::Get(static_cast<int>(port), ("/" + address.AfterLast('/')).ToStdString());
}

void ExpectBox(const test::DialogCall& call, const wxString& text, const wxString& caption,
               MessageSet set) {
  EXPECT_EQ(call.kind, "message");
  EXPECT_EQ(call.message, text);
  EXPECT_EQ(call.caption, caption);
  // The style is compared to the one the message set stands for, so a box with the right text but
  // the wrong icon or buttons still fails.
  EXPECT_EQ(call.style, MessageSetStyle(set)) << text;
}

// ---- Save and Save as ------------------------------------------------------

TEST_F(ProjectCommandsTest, SaveOfAStoredUnchangedProjectShowsAndWritesNothing) {
  Open();
  // Stored, so the project has a path and counts as saved.
  Store("Shop");
  // Gone files would come back with any store.
  ASSERT_TRUE(wxRemoveFile(SamplePage("Shop")));
  ASSERT_TRUE(wxRemoveFile(Site("Shop.xml")));

  // Both the menu item and the tool button must leave an unchanged project alone.
  for (int id : {Frame::ID_MENUITEM_SAVE, Frame::ID_TOOL_SAVE}) Send(id);

  EXPECT_TRUE(dialogs->calls.empty()) << CallKinds();
  EXPECT_FALSE(wxFileExists(SamplePage("Shop")));
  EXPECT_FALSE(wxFileExists(Site("Shop.xml")));
  EXPECT_TRUE(LogText().Contains("Project is already saved"));
  EXPECT_TRUE(LogText().Contains("User requests to save the project"));
}

TEST_F(ProjectCommandsTest, SaveOfAChangedProjectWithAPathStoresOverItsFoldersWithoutAQuestion) {
  for (int id : {Frame::ID_MENUITEM_SAVE, Frame::ID_TOOL_SAVE}) {
    SCOPED_TRACE(id);
    // The window and its stored project carry over into the second round; only the first round
    // opens and stores.
    if (!frame) {
      Open();
      Store("Shop");
    }
    // The blue part differs per round, so the second round's check finds a colour the first round
    // never wrote.
    const wxColour colour(0x12, 0x34, id == Frame::ID_TOOL_SAVE ? 0x78 : 0x56);
    ChangeColour(colour);

    Send(id);

    // Overwriting its own folders asks nothing; the how-to-add dialog only
    // follows a store through the save dialog.
    EXPECT_TRUE(dialogs->calls.empty()) << CallKinds();
    EXPECT_TRUE(core->IsProjectSaved());
    EXPECT_EQ(core->GetProjectPath(), Site("Shop.xml"));
    EXPECT_TRUE(test::ReadFileText(Site("Shop.xml")).Contains(colour.GetAsString(wxC2S_HTML_SYNTAX)));
  }
}

TEST_F(ProjectCommandsTest, SaveOfANewProjectAsksForAFileAndThenShowsHowToAdd) {
  Open();
  // Chosen without ".xml"; the checks below find Shop.xml, so the extension is added by the save.
  dialogs->fileAnswers.push_back(Choice(Site("Shop")));
  HowToAddSeen seen;
  ExpectHowToAdd(seen);

  Send(Frame::ID_MENUITEM_SAVE);

  // The save dialog, then the how-to-add dialog, and nothing else.
  ASSERT_EQ(CallKinds(), "file modal");
  const test::DialogCall& file = dialogs->calls[0];
  EXPECT_EQ(file.message, "Save project");
  EXPECT_EQ(file.caption, "*.xml");  // the wildcard
  // Save style without the file dialog's own overwrite question.
  EXPECT_EQ(file.style, wxFD_SAVE);

  EXPECT_TRUE(core->IsProjectSaved());
  EXPECT_TRUE(wxFileExists(Site("Shop.xml")));
  EXPECT_TRUE(wxFileExists(SamplePage("Shop")));
  // The title names the project once it is stored.
  EXPECT_EQ(frame->GetTitle(), "Letterloom  - Shop");

  wxString snippet;
  // The dialog must show the same snippet the core produces for the project.
  core->GetHTMLSnippet(snippet, false);
  EXPECT_EQ(seen.title, "How to add your cool fonts to an existing Website");
  EXPECT_TRUE(seen.stepOne.Contains("\"Shop\"")) << seen.stepOne;
  EXPECT_TRUE(seen.stepTwo.Contains("\"Shop files\"")) << seen.stepTwo;
  EXPECT_FALSE(seen.link.Trim().empty());
  EXPECT_EQ(seen.folder, Sites());
  EXPECT_EQ(seen.snippet, snippet);
  EXPECT_FALSE(snippet.empty());
}

TEST_F(ProjectCommandsTest, HowToAddAfterSavingFollowsItsSetting) {
  Open();
  // Turned off, so the store through the save dialog is followed by no how-to-add dialog.
  wxConfigBase::Get()->Write("showhowtoaddaftersave", false);
  dialogs->fileAnswers.push_back(Choice(Site("Shop.xml")));

  Send(Frame::ID_TOOL_SAVE);

  EXPECT_EQ(CallKinds(), "file");
  EXPECT_TRUE(core->IsProjectSaved());

  // Save as goes through the save dialog too; switched back on, it shows.
  wxConfigBase::Get()->Write("showhowtoaddaftersave", true);
  dialogs->calls.clear();
  dialogs->fileAnswers.push_back(Choice(Site("Other.xml")));
  HowToAddSeen seen;
  ExpectHowToAdd(seen);
  Send(Frame::ID_MENUITEM_SAVEAS);
  EXPECT_EQ(CallKinds(), "file modal");
  EXPECT_TRUE(seen.stepOne.Contains("\"Other\"")) << seen.stepOne;
}

TEST_F(ProjectCommandsTest, CancelInTheSaveDialogWritesNothing) {
  Open();
  // No file answer is queued, which the scripted dialogs treat as Cancel.
  Send(Frame::ID_MENUITEM_SAVE);  // no file answer: Cancel

  EXPECT_EQ(CallKinds(), "file");
  EXPECT_FALSE(core->IsProjectSaved());
  // Not even the project's folders are created.
  EXPECT_TRUE(test::ListTree(Sites()).empty());
  EXPECT_TRUE(LogText().Contains("Saving cancelled by the user when selecting file"));
}

// Save as on a changed project, choosing its own file again.
struct OverwriteCase {
  // name labels the case; stored is whether the project must end up saved.
  const char* name;
  int answer;
  bool stored;
};
// Makes gtest print the case name instead of the raw bytes of the struct.
void PrintTo(const OverwriteCase& param, std::ostream* out) { *out << param.name; }

class SaveAsOverwriteTest : public ProjectCommandsTest,
                            public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(SaveAsOverwriteTest, SameFileAsksTheOverwriteQuestion) {
  const OverwriteCase& param = GetParam();
  Open();
  Store("Shop");
  const wxColour colour(0x12, 0x34, 0x56);
  ChangeColour(colour);
  // The project's own file again, so the existing files trigger the overwrite question.
  dialogs->fileAnswers.push_back(Choice(Site("Shop.xml")));
  dialogs->messageAnswers.push_back(param.answer);
  HowToAddSeen seen;
  ExpectHowToAdd(seen);

  Send(Frame::ID_MENUITEM_SAVEAS);

  // Checked before indexing calls[1] below.
  ASSERT_GE(dialogs->calls.size(), 2u);
  EXPECT_EQ(dialogs->calls[0].kind, "file");
  EXPECT_EQ(dialogs->calls[0].message, "Save project");
  ExpectBox(dialogs->calls[1], kOverwrite, "Files exist", MessageSet::SaveQuestion);
  EXPECT_EQ(core->IsProjectSaved(), param.stored);
  EXPECT_EQ(test::ReadFileText(Site("Shop.xml")).Contains(colour.GetAsString(wxC2S_HTML_SYNTAX)),
            param.stored);
  // The how-to-add dialog follows only when the files were actually written.
  EXPECT_EQ(CallKinds(), param.stored ? "file message modal" : "file message");
  if (!param.stored)
    EXPECT_TRUE(LogText().Contains(
        "Saving canceled by the user when prompting for some files or dirs overwriting"));
}

// Yes stores; No and Cancel both leave the project unsaved and the file as it was.
INSTANTIATE_TEST_SUITE_P(Answers, SaveAsOverwriteTest,
                         ::testing::Values(OverwriteCase{"Yes", wxYES, true},
                                           OverwriteCase{"No", wxNO, false},
                                           OverwriteCase{"Cancel", wxCANCEL, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProjectCommandsTest, AFailedStoreIsReportedAndNewDoesNotGoOn) {
  Open();
  AddTag("h2");
  // The base folder would have to be made below a plain file.
  ASSERT_TRUE(test::WriteFileText(Site("blocker"), "x"));
  // Yes to the save question before New, then the file below the blocker in the save dialog.
  dialogs->messageAnswers.push_back(wxYES);
  dialogs->fileAnswers.push_back(Choice(Site("blocker/Shop.xml")));

  Send(Frame::ID_MENUITEM_NEW);

  // Save question, save dialog, then the error box, with no how-to-add dialog after the failed
  // store.
  ASSERT_EQ(CallKinds(), "message file message");
  ExpectBox(dialogs->calls[2],
            "Unable to save the project.\n\n" + Site("blocker/") + ": " +
                wxSysErrorMsgStr(ENOTDIR),
            "Unexpected error", MessageSet::Error);
  EXPECT_FALSE(core->IsProjectSaved());
  // New did not go on: the tag added above is still there.
  EXPECT_EQ(TagList(), "<h1> <h2>");
  EXPECT_TRUE(LogText().Contains("Some error happened when saving"));
}

TEST_F(ProjectCommandsTest, AFileThatCannotBeStoredIsNamedAndTheProjectStaysUnsaved) {
  Open();
  Store("Shop");
  const std::string storedBefore = test::ReadBytes(Site("Shop.xml"));
  ChangeColour(wxColour(0x12, 0x34, 0x56));
  // A folder stands where the CSS goes.
  const wxString css = Site("Shop files/letterloomdata/all.css");
  // The CSS file is replaced by a folder of the same name, so writing it fails with EISDIR.
  ASSERT_TRUE(wxRemoveFile(css));
  PutBytes(css + "/inside", "x");

  Send(Frame::ID_MENUITEM_SAVE);

  ASSERT_EQ(CallKinds(), "message");
  ExpectBox(dialogs->calls[0],
            "Unable to save the project.\n\n" + css + ": " + wxSysErrorMsgStr(EISDIR),
            "Unexpected error", MessageSet::Error);
  EXPECT_FALSE(core->IsProjectSaved());
  EXPECT_TRUE(frame->GetTitle().EndsWith("(not saved)")) << frame->GetTitle();
  // The project file keeps its earlier bytes, without the new colour.
  EXPECT_EQ(test::ReadBytes(Site("Shop.xml")), storedBefore);
}

TEST_F(ProjectCommandsTest, APreviewThatCannotBeWrittenIsNamedAndNotOpened) {
  Open();
  Store("Shop");
  // The preview of a stored project rewrites its web folder.
  const wxString page = SamplePage("Shop");
  ASSERT_TRUE(wxRemoveFile(page));
  // A folder where the sample page goes makes the preview's rewrite fail with EISDIR.
  PutBytes(page + "/inside", "x");

  Send(Frame::ID_MENU_PREVIEWCURRENTPROJECT);

  ASSERT_EQ(CallKinds(), "message");
  ExpectBox(dialogs->calls[0],
            "Unable to write the preview.\n\n" + page + ": " + wxSysErrorMsgStr(EISDIR),
            "Unexpected error", MessageSet::Error);
  // No address is handed on when the page could not be written.
  EXPECT_TRUE(launcher->addresses.empty());
}

// ---- The question before New, Open and closing ------------------------------

enum class Command { New, Open, Close, Exit };

// One row of the command-by-answer table that QuestionCases builds.
struct QuestionCase {
  std::string name;
  Command command;
  int answer;            // to "Current project is not saved..."
  bool fileChosen;       // after Yes: a file in the save dialog, else Cancel
  bool goesOn;           // the command goes on after the question
};
void PrintTo(const QuestionCase& param, std::ostream* out) { *out << param.name; }

class SaveQuestionTest : public ProjectCommandsTest,
                         public ::testing::WithParamInterface<QuestionCase> {
 protected:
  void Run(Command command) {
    switch (command) {
      case Command::New: Send(Frame::ID_MENUITEM_NEW); break;
      case Command::Open: Send(Frame::ID_TOOL_OPEN); break;
      // Close(false) can be vetoed; its result tells whether the window agreed to close.
      case Command::Close: closeResult = frame->Close(false); break;
      case Command::Exit: Send(Frame::ID_MENUITEM_EXIT); break;
    }
  }
  bool closeResult = false;
};

TEST_P(SaveQuestionTest, AnswersDecideWhetherTheCommandGoesOn) {
  const QuestionCase& param = GetParam();
  Open();
  AddTag("h2");  // still a project nobody stored
  dialogs->messageAnswers.push_back(param.answer);
  // Only YesThenFile gets a file: one answer for the save dialog and one for the how-to-add dialog
  // that follows a store.
  if (param.answer == wxYES && param.fileChosen)
    dialogs->fileAnswers.push_back(Choice(Site("Shop.xml")));
  if (param.answer == wxYES && param.fileChosen)
    dialogs->modalAnswers.push_back([](wxDialog&) { return wxID_OK; });

  Run(param.command);

  ASSERT_FALSE(dialogs->calls.empty());
  ExpectBox(dialogs->calls[0], kQuestion, "Project is not saved", MessageSet::SaveQuestion);
  const bool stored = param.answer == wxYES && param.fileChosen;
  EXPECT_EQ(wxFileExists(Site("Shop.xml")), stored);
  wxString expected = "message";
  // E.g. YesThenCancel gives "message file" and YesThenFile "message file modal"; Open that goes
  // on then adds its own open dialog.
  if (param.answer == wxYES) expected += stored ? " file modal" : " file";
  if (param.command == Command::Open && param.goesOn) expected += " file";
  EXPECT_EQ(CallKinds(), expected);

  switch (param.command) {
    case Command::New:
      EXPECT_EQ(TagList(), param.goesOn ? "<h1>" : "<h1> <h2>");
      break;
    case Command::Open:
      // Cancel in the open dialog keeps the project, stored or not.
      EXPECT_EQ(TagList(), "<h1> <h2>");
      EXPECT_EQ(core->IsProjectSaved(), stored);
      EXPECT_EQ(core->GetProjectPath(), stored ? Site("Shop.xml") : wxString());
      if (param.goesOn) {
        EXPECT_EQ(dialogs->calls.back().message, "Open...");
        EXPECT_EQ(dialogs->calls.back().caption, "*.xml");
        EXPECT_EQ(dialogs->calls.back().style, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
      }
      break;
    case Command::Close:
    case Command::Exit:
      // Only Close returns a result; Exit goes through the menu.
      if (param.command == Command::Close) EXPECT_EQ(closeResult, param.goesOn);
      EXPECT_EQ(WindowClosed(), param.goesOn);
      // A window that did close is deleted at idle time; a window that stayed must still be
      // visible.
      if (param.goesOn) ForgetClosedWindow();
      else EXPECT_TRUE(frame->IsShown());
      break;
  }
}

// Four commands by four answers gives sixteen cases named like "NewNo" or "ExitYesThenFile".
std::vector<QuestionCase> QuestionCases() {
  std::vector<QuestionCase> cases;
  const struct {
    Command command;
    const char* name;
  } commands[] = {{Command::New, "New"},
                  {Command::Open, "Open"},
                  {Command::Close, "Close"},
                  {Command::Exit, "Exit"}};
  for (const auto& command : commands) {
    const struct {
      const char* name;
      int answer;
      bool fileChosen;
      bool goesOn;
    } answers[] = {{"No", wxNO, false, true},
                   {"Cancel", wxCANCEL, false, false},
                   {"YesThenCancel", wxYES, false, false},
                   {"YesThenFile", wxYES, true, true}};
    for (const auto& answer : answers) {
      cases.push_back({std::string(command.name) + answer.name, command.command, answer.answer, answer.fileChosen,
                       answer.goesOn});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Commands, SaveQuestionTest, ::testing::ValuesIn(QuestionCases()),
                         [](const auto& info) { return info.param.name; });

TEST_F(ProjectCommandsTest, AStoredProjectIsReplacedWithoutAQuestion) {
  Open();
  AddTag("h2");
  // Stored right after the change, so the project is saved and New must not ask.
  Store("Shop");

  Send(Frame::ID_TOOL_NEW);

  EXPECT_TRUE(dialogs->calls.empty()) << CallKinds();
  EXPECT_EQ(TagList(), "<h1>");
  EXPECT_FALSE(core->IsProjectSaved());
  EXPECT_TRUE(LogText().Contains("User requests new project"));
}

TEST_F(ProjectCommandsTest, ClosingStoresTheGeometryAndFlushesItEvenWhenCancelled) {
  Open();
  // A size the settings file does not hold yet, checked below before closing.
  frame->SetSize(900, 740);
  const wxString settings = core->GetSettingsFilePath();
  ASSERT_FALSE(test::ReadFileText(settings).Contains("windowsizew=900"));
  // Cancel to the save question vetoes the close.
  dialogs->messageAnswers.push_back(wxCANCEL);

  EXPECT_FALSE(frame->Close(false));

  // The geometry reached the settings file although the close was cancelled.
  const wxString stored = test::ReadFileText(settings);
  EXPECT_TRUE(stored.Contains("windowsizew=900")) << stored;
  EXPECT_TRUE(stored.Contains("windowsizeh=740")) << stored;
  EXPECT_TRUE(stored.Contains("windowposx=")) << stored;
  EXPECT_FALSE(WindowClosed());
  EXPECT_TRUE(LogText().Contains("Main window is being closed"));
  EXPECT_TRUE(LogText().Contains("Saving cancelled by the user after asking"));
}

TEST_F(ProjectCommandsTest, AForcedCloseEndsTheWindowWhateverTheAnswer) {
  Open();
  // The answer is Cancel, yet a forced close cannot be vetoed.
  dialogs->messageAnswers.push_back(wxCANCEL);

  frame->Close(true);

  // The question is still asked; only its answer is ignored.
  EXPECT_EQ(CallKinds(), "message");
  EXPECT_TRUE(WindowClosed());
  ForgetClosedWindow();
}

// ---- Open and the result of loading ----------------------------------------

struct LoadCase {
  const char* name;
  // 0, 1 and 2 are the cases Prepare builds from a stored project; the LL_ERR codes come from
  // files that fail to load.
  int result;  // expected LoadProject result, for the record
  // An empty text means no box is expected after the open.
  const char* text;
  const char* caption;
  MessageSet set;
};
void PrintTo(const LoadCase& param, std::ostream* out) { *out << param.name; }

class OpenResultTest : public ProjectCommandsTest,
                       public ::testing::WithParamInterface<LoadCase> {
 protected:
  // Makes a project file that loads with the case's result; returns its path.
  wxString Prepare(int result) {
    const wxString path = Site("Shop.xml");
    switch (result) {
      case LL_ERR_NOT_OUR_FILE:
        test::WriteFileText(path, "<?xml version=\"1.0\"?>\n<somethingelse/>\n");
        break;
      case LL_ERR_OLD_PROJECT:
        test::WriteFileText(path, "<?xml version=\"1.0\"?>\n<brasswingletterloom/>\n");
        break;
      case LL_ERR_FILE_UNREADABLE:
        test::WriteFileText(path, "this is no XML at all <");
        break;
      default: {
        // A stored project with h1 in Old Style and h2 in Café Sans.
        AddTag("h2");
        core->SetSelectedTag("h2");
        FontProperties style;
        core->GetSelectedFontProperties(style);
        style.foundry = "";
        style.font = "Cafe Sans";
        core->SetCurrentFontProperties(style);
        Store("Shop");
        // Result 1: the sample page is removed so the load reports a missing file.
        if (result == 1) wxRemoveFile(SamplePage("Shop"));
        if (result == 2) {
          // Café Sans neither installed nor in the project's fonts folder.
          wxRemoveFile(Program() + "/Fonts/Cafe_Sans.swf");
          wxRemoveFile(Site("Shop files/letterloomdata/fonts/___Cafe_Sans.swf"));
          // Refreshes the installed list so the removed font counts as not installed.
          core->UpdateFontList(false);
        }
        // Back to a fresh project, so opening the file afterwards is a real change.
        core->NewProject();
      }
    }
    return path;
  }
};

TEST_P(OpenResultTest, EachResultShowsItsOwnBox) {
  const LoadCase& param = GetParam();
  Open();
  const wxString path = Prepare(param.result);
  AddTag("h3");
  ASSERT_FALSE(core->IsProjectSaved());
  // No to the save question, then the prepared file in the open dialog.
  dialogs->messageAnswers.push_back(wxNO);  // not saving the project
  dialogs->fileAnswers.push_back(Choice(path));

  Send(Frame::ID_MENUITEM_OPEN);

  if (param.text[0] == '\0') {
    EXPECT_EQ(CallKinds(), "message file");
  } else {
    ASSERT_EQ(CallKinds(), "message file message");
    ExpectBox(dialogs->calls[2], wxString::FromUTF8(param.text), param.caption, param.set);
  }
  if (param.result >= 0) {
    EXPECT_TRUE(core->IsProjectSaved());
    EXPECT_EQ(core->GetProjectName(), "Shop");
    // With Cafe Sans gone only <h1> is listed, while the note below names <h2>.
    EXPECT_EQ(TagList(), param.result == 2 ? "<h1>" : "<h1> <h2>");
  } else {
    // A failed open leaves the project as it was.
    EXPECT_FALSE(core->IsProjectSaved());
    EXPECT_TRUE(core->GetProjectPath().empty());
    EXPECT_EQ(TagList(), "<h1> <h3>");
  }
  // The tag whose font is missing is named under the tag list.
  EXPECT_EQ(MissingFontsNote(), param.result == 2 ? "Fonts missing for <h2>" : "");
  EXPECT_TRUE(LogText().Contains(wxString::Format("Loading project from: %s", path)));
}

// "letterloom PATH.xml": the project named at start is opened with the same
// boxes, and without asking for a file or about the new project.
TEST_P(OpenResultTest, AProjectNamedAtStartShowsTheSameBox) {
  const LoadCase& param = GetParam();
  Open();
  const wxString path = Prepare(param.result);
  // Called directly as at start: no open dialog is shown, and the fresh project from Prepare
  // raises no save question either.
  frame->OpenProjectFile(path);
  if (param.text[0] == '\0') {
    // A complete load shows no box at all.
    EXPECT_EQ(CallKinds(), "");
  } else {
    ASSERT_EQ(CallKinds(), "message");
    ExpectBox(dialogs->calls[0], wxString::FromUTF8(param.text), param.caption, param.set);
  }
  if (param.result >= 0) EXPECT_EQ(core->GetProjectName(), "Shop");
}

// Six results: a complete load, two warnings shown as notices, and three files that cannot be
// opened.
INSTANTIATE_TEST_SUITE_P(
    Results, OpenResultTest,
    ::testing::Values(
        LoadCase{"Complete", 0, "", "", MessageSet::Error},
        LoadCase{"FilesMissing", 1,
                 "The project has been loaded with some warnings (is any file missing?)",
                 "Some warnings happened", MessageSet::Notice},
        LoadCase{"FontsMissing", 2,
                 "These tags use fonts that are not installed:\n\n<h2>: Cafe Sans\n\nThey stay "
                 "in the project with their whole style and are stored with it. Install the "
                 "fonts and they come back.",
                 "Fonts are missing", MessageSet::Notice},
        LoadCase{"NotOurs", LL_ERR_NOT_OUR_FILE, "Invalid file format", "Unable to open",
                 MessageSet::Error},
        LoadCase{"OldVersion", LL_ERR_OLD_PROJECT,
                 "The project you are trying to open was saved with a previous version of "
                 "Letterloom.\n\nPlease contact Brasswing Software for support.",
                 "Unable to open", MessageSet::Error},
        LoadCase{"Unreadable", LL_ERR_FILE_UNREADABLE, "Unable to load the project.",
                 "Unable to open", MessageSet::Error}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Get Code and the previews -----------------------------------------------

TEST_F(ProjectCommandsTest, GetCodeOfAnUnsavedProjectShowsFooAndNoLink) {
  Open();
  // The menu item and the tool button each bring up the dialog once, hence "modal modal" below.
  for (int id : {Frame::ID_MENU_ADDTOMYWEB, Frame::ID_TOOL_GETCODE}) {
    HowToAddSeen seen;
    ExpectHowToAdd(seen);
    Send(id);
    EXPECT_EQ(seen.title, "How to add your cool fonts to an existing Website") << id;
    // An unsaved project has no name, and the dialog shows "foo" in its place.
    EXPECT_TRUE(seen.stepOne.Contains("\"foo\"")) << seen.stepOne;
    EXPECT_TRUE(seen.link.Trim().empty()) << seen.link;
    EXPECT_TRUE(seen.snippet.Contains("sifr")) << seen.snippet;
  }
  EXPECT_EQ(CallKinds(), "modal modal");
  // Get Code shows the code but does not store the project.
  EXPECT_FALSE(core->IsProjectSaved());
  EXPECT_TRUE(LogText().Contains("User requests to add to an existing web"));
}

TEST_F(ProjectCommandsTest, PreviewOfAllTagsOpensTheDefaultBrowser) {
  Open();
  Send(Frame::ID_MENU_PREVIEWCURRENTPROJECT);
  Send(Frame::ID_TOOL_PREVIEW);

  // One address per command, each served by the local web server.
  ASSERT_EQ(launcher->addresses.size(), 2u);
  for (const wxString& address : launcher->addresses) {
    EXPECT_TRUE(address.StartsWith("http://localhost:")) << address;
    EXPECT_TRUE(address.EndsWith(".html")) << address;
    // Fetched from the server to prove the page is served and not just named.
    const test::HttpResponse page = Fetch(address);
    EXPECT_EQ(page.status, 200) << address;
    EXPECT_NE(page.body.find("sIFR"), std::string::npos) << page.body;
  }
  EXPECT_TRUE(dialogs->calls.empty()) << CallKinds();
  EXPECT_EQ(test::CountLinesContaining(LogText(), "User requests to have a web browser preview"),
            2);
}

TEST_F(ProjectCommandsTest, PreviewOfMyWebpageServesTheChosenPage) {
  Open();
  const wxString page = Site("index.html");
  ASSERT_TRUE(test::WriteFileText(page, "<html><body>mine</body></html>"));
  // The page chosen in the open dialog is the one served.
  dialogs->fileAnswers.push_back(Choice(page));

  Send(Frame::ID_MENU_PREVIEWMYWEB);

  ASSERT_EQ(CallKinds(), "file");
  EXPECT_EQ(dialogs->calls[0].message, "Select your web page to preview it");
  // The caption holds the dialog's wildcard: HTML, HTM, then all files.
  EXPECT_EQ(dialogs->calls[0].caption,
            "HTML files (*.html)|*.html|HTM files (*.htm)|*.htm|All files (*.*)|*.*");
  EXPECT_EQ(dialogs->calls[0].style, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  ASSERT_EQ(launcher->addresses.size(), 1u);
  EXPECT_TRUE(launcher->addresses[0].StartsWith("http://localhost:"));
  EXPECT_TRUE(launcher->addresses[0].EndsWith("/index.html")) << launcher->addresses[0];
  // The served body equals the file's text byte for byte.
  EXPECT_EQ(Fetch(launcher->addresses[0]).body, "<html><body>mine</body></html>");
  EXPECT_TRUE(LogText().Contains("User selects " + page));
}

TEST_F(ProjectCommandsTest, PreviewOfMyWebpageCancelledStartsNothing) {
  Open();
  // No file answer is queued, so the dialog is cancelled.
  Send(Frame::ID_MENU_PREVIEWMYWEB);

  EXPECT_EQ(CallKinds(), "file");
  EXPECT_TRUE(launcher->addresses.empty());
  EXPECT_TRUE(LogText().Contains("Preview has been cancelled"));
}

// ---- Help ------------------------------------------------------------------------

TEST_F(ProjectCommandsTest, HelpWithoutAManualSaysSo) {
  Open();
  // SetUp puts no manual in the program folder.
  Send(Frame::ID_MENUITEM_HELP);

  ASSERT_EQ(CallKinds(), "message");
  ExpectBox(dialogs->calls[0], "Unable to locate the help file.", "Error", MessageSet::Error);
  EXPECT_TRUE(launcher->programs.empty());
  EXPECT_TRUE(launcher->addresses.empty());
  EXPECT_TRUE(LogText().Contains("The help file does not exist"));
}

struct HelpCase {
  const char* name;
  const char* pdfCommand;   // the association for PDF files, "" for none
  const char* htmlCommand;  // the association for HTML files, "" for none
  const char* started;      // the viewer started, "" when none
};
void PrintTo(const HelpCase& param, std::ostream* out) { *out << param.name; }

class HelpTest : public ProjectCommandsTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(HelpTest, FallsBackFromPdfToHtmlToTheManualsFolder) {
  const HelpCase& param = GetParam();
  Open();
  const wxString manual =
      Platform::JoinPath(Platform::JoinPath(Program(), "Manuals"), "Letterloom Manual W.pdf");
  // A file with only a PDF header; its presence is all the help command needs.
  PutBytes(manual, "%PDF-1.4");
  // An empty entry means no association is registered for that kind of file.
  if (*param.pdfCommand) launcher->openCommands["pdf"] = param.pdfCommand;
  if (*param.htmlCommand) launcher->openCommands["html"] = param.htmlCommand;

  Send(Frame::ID_MENUITEM_HELP);

  EXPECT_TRUE(dialogs->calls.empty()) << CallKinds();
  const wxString log = LogText();
  EXPECT_TRUE(log.Contains("User requests the help PDF located at: " + manual));
  if (*param.started) {
    ASSERT_EQ(launcher->programs.size(), 1u);
    // The started command is the association followed by a space and the manual's path.
    EXPECT_EQ(launcher->programs[0], wxString(param.started) + " " + manual);
    EXPECT_TRUE(launcher->addresses.empty());
    EXPECT_TRUE(log.Contains(launcher->programs[0] + " is the used command."));
  } else {
    EXPECT_TRUE(launcher->programs.empty());
    ASSERT_EQ(launcher->addresses.size(), 1u);
    // The folder that holds the manual, as an address.
    const wxString folder = Platform::JoinPath(Program(), "Manuals");
    // Without any association, the folder holding the manual is handed on as a file address.
    EXPECT_EQ(launcher->addresses[0], wxFileName::FileNameToURL(wxFileName::DirName(folder)));
    EXPECT_EQ(wxFileName::URLToFileName(launcher->addresses[0]).GetPath(), folder);
    EXPECT_TRUE(log.Contains("Unable to get a command to open the help pdf."));
  }
  // The empty PDF command is logged only when no PDF association is registered.
  EXPECT_EQ(log.Contains("The command to launch PDF is empty"), *param.pdfCommand == '\0');
}

// The PDF viewer wins over the browser; the browser is used when only HTML has one; with neither,
// the folder opens.
INSTANTIATE_TEST_SUITE_P(Associations, HelpTest,
                         ::testing::Values(HelpCase{"Pdf", "pdfviewer", "browser", "pdfviewer"},
                                           HelpCase{"HtmlOnly", "", "browser", "browser"},
                                           HelpCase{"None", "", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Tips and About -------------------------------------------------------------

TEST_F(ProjectCommandsTest, GetATipTwiceOpensTwoTipDialogs) {
  Open();
  Send(Frame::ID_MENUITEM_SHOWDAILYTIPS);
  Send(Frame::ID_MENUITEM_SHOWDAILYTIPS);

  const auto tips = ShownChildren<CDailytipDialog>();
  ASSERT_EQ(tips.size(), 2u);
  for (CDailytipDialog* tip : tips) {
    EXPECT_EQ(tip->GetTitle(), "Daily tip");
    // Not modal, so both dialogs stay open side by side.
    EXPECT_FALSE(tip->IsModal());
  }
  EXPECT_TRUE(dialogs->calls.empty()) << CallKinds();
  // The line is logged once for each of the two commands.
  EXPECT_EQ(test::CountLinesContaining(LogText(), "User changes showdailytips checkbox"), 2);

  // Closed, a tip dialog goes; the other stays.
  tips[0]->Close(false);
  // Idle processing completes the close; the other dialog must still be shown.
  wxTheApp->ProcessIdle();
  EXPECT_EQ(ShownChildren<CDailytipDialog>().size(), 1u);
}

TEST_F(ProjectCommandsTest, AboutOpensTheAboutWindowWithoutBlocking) {
  Open();
  Send(Frame::ID_MENUITEM_ABOUT);

  const auto about = ShownChildren<CLetterloomSplash>();
  ASSERT_EQ(about.size(), 1u);
  EXPECT_EQ(about[0]->GetTitle(), "LetterloomSplash");
  // Parented to the window, which is how ShownChildren finds it among the window's children.
  EXPECT_EQ(about[0]->GetParent(), frame);
  EXPECT_TRUE(dialogs->calls.empty()) << CallKinds();
  EXPECT_TRUE(LogText().Contains("User requests About dialog"));
}

}  // namespace
