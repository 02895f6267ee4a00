// The program's windows as the user sees them on screen, opened through their
// commands: the main window, the tip of the day, the how-to-add dialog, the
// new-tag dialog and the About window. Each must really be drawn on the
// screen. With LETTERLOOM_MANUAL_PICTURES set to a folder, the pictures are
// written there (that is how the user manual's pictures are made).
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <set>

#include "Interface/TagCommandsFixture.h"
#include "Interface/dailytipdialog.h"
#include "Interface/letterloomsplash.h"
#include "support/ScreenCapture.h"

namespace {

using Frame = LetterloomMainFrame;

class ManualPicturesTest : public test::TagCommandsFixture {
 protected:
  // The shipped fonts, sIFR kit and tips, as a fresh installation has them.
  void PrepareProgramFolder() override {
    test::TagCommandsFixture::PrepareProgramFolder();
    for (const char* folder : {"Fonts", "sIFR"}) {
      const wxString from = Platform::JoinPath(LETTERLOOM_STAGE_DIR, folder);
      wxArrayString files;
      wxDir::GetAllFiles(from, &files);
      ASSERT_FALSE(files.empty()) << folder;
      for (const wxString& file : files) {
        const wxString to = Platform::JoinPath(Program(), folder) + file.Mid(from.length());
        wxFileName::Mkdir(wxFileName(to).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        ASSERT_TRUE(wxCopyFile(file, to)) << file;
      }
    }
    wxCopyFile(Platform::JoinPath(Platform::JoinPath(LETTERLOOM_STAGE_DIR, "Data"), "tips.txt"),
               Platform::JoinPath(Platform::JoinPath(Program(), "Data"), "tips.txt"));
  }
  void SetUp() override {
    test::TagCommandsFixture::SetUp();
    frame->Show();
    Pump(2500);  // the first preview load
  }

  static void Pump(int ms) {
    const wxLongLong end = wxGetLocalTimeMillis() + ms;
    while (wxGetLocalTimeMillis() < end) {
      wxTheApp->Yield(true);
      wxMilliSleep(10);
    }
  }

  // Distinct colours of a picture, counted up to 64: a window that is not
  // drawn shows one or two flat colours.
  static size_t Colours(const wxImage& image) {
    std::set<unsigned long> colours;
    const unsigned char* data = image.GetData();
    for (int i = 0; i < image.GetWidth() * image.GetHeight() && colours.size() < 64; ++i, data += 3)
      colours.insert((data[0] << 16) | (data[1] << 8) | data[2]);
    return colours.size();
  }

  // Captures `window` from the screen once it is drawn there (a busy machine
  // may take a while to paint it), checks that it is, and keeps the picture
  // for the manual when asked to.
  void Picture(wxWindow* window, const char* name) {
    window->Raise();
    Pump(400);
    const wxRect rect = window->GetScreenRect();
    wxImage image = test::CaptureScreen(rect);
    for (int wait = 0; wait < 50 && image.IsOk() && Colours(image) < 64; ++wait) {
      Pump(100);
      image = test::CaptureScreen(rect);
    }
    ASSERT_TRUE(image.IsOk()) << name;
    EXPECT_EQ(image.GetSize(), rect.GetSize()) << name;
    EXPECT_GE(Colours(image), 64u) << name;

    wxString folder;
    if (wxGetEnv("LETTERLOOM_MANUAL_PICTURES", &folder))
      image.SaveFile(Platform::JoinPath(folder, wxString(name) + ".png"), wxBITMAP_TYPE_PNG);
  }

  // Answers the next modal dialog after taking its picture.
  void PictureOfNextModal(const char* name, int answer) {
    Dialogs().modalAnswers.push_back([this, name, answer](wxDialog& dialog) {
      dialog.Show();
      Picture(&dialog, name);
      dialog.Hide();
      return answer;
    });
  }
};

TEST_F(ManualPicturesTest, MainWindow) {
  wxString tag = "h2";
  ASSERT_GE(core->AddNewTag(tag, true), 0);
  SelectEffect("Shadowy");
  auto* text = wxDynamicCast(wxWindow::FindWindowById(Frame::ID_USERTEXT, frame), wxTextCtrl);
  ASSERT_NE(text, nullptr);
  text->SetValue("Grand Opening");
  Pump(3000);  // the reload, then the kit draws the font movie
  Picture(frame, "mainwindow");
}

TEST_F(ManualPicturesTest, TipOfTheDay) {
  Run(Frame::ID_MENUITEM_SHOWDAILYTIPS);
  CDailytipDialog* tip = nullptr;
  for (wxWindow* child : frame->GetChildren())
    if (auto* dialog = dynamic_cast<CDailytipDialog*>(child)) tip = dialog;
  ASSERT_NE(tip, nullptr);
  ASSERT_TRUE(tip->IsShown());
  Picture(tip, "tipoftheday");
}

TEST_F(ManualPicturesTest, HowToAddDialog) {
  ASSERT_EQ(core->SaveProject(Platform::JoinPath(Documents(), "Headings.xml"), false, false), 0);
  PictureOfNextModal("howtoadd", wxID_OK);
  Run(Frame::ID_TOOL_GETCODE);
  EXPECT_TRUE(Dialogs().modalAnswers.empty());
}

TEST_F(ManualPicturesTest, NewTagDialog) {
  PictureOfNextModal("newtag", wxID_CANCEL);
  Run(Frame::ID_MENUITEM_ADDTAG);
  EXPECT_TRUE(Dialogs().modalAnswers.empty());
}

TEST_F(ManualPicturesTest, AboutWindow) {
  Run(Frame::ID_MENUITEM_ABOUT);
  CLetterloomSplash* about = nullptr;
  for (wxWindow* child : frame->GetChildren())
    if (auto* window = dynamic_cast<CLetterloomSplash*>(child)) about = window;
  ASSERT_NE(about, nullptr);
  Picture(about, "about");
}

}  // namespace
