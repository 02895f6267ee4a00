#pragma once
// A main window over an initialised core for the tag, effect and font
// commands: a system effect "Shadowy", a user effect "Warm", scripted dialogs
// and a recording launcher. Commands are sent as the events of their routes.
#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/toolbar.h>

#include <functional>
#include <memory>
#include <string>

#include "Interface/MessageSets.h"
#include "Interface/WindowFixture.h"
#include "Interface/getnewtagdialog.h"
#include "Interface/letterloommainframe.h"
#include "core/EffectTestHelpers.h"

namespace test {

class TagCommandsFixture : public WindowFixture {
 protected:
  using Frame = LetterloomMainFrame;

  void SetUp() override {
    WindowFixture::SetUp();
    PrepareProgramFolder();
    core = Core();
    Put(core->GetUserEffectFolder(), "Warm.xml", effecttest::EffectXml("Warm", effecttest::GlowOn()));
    Put(SystemEffects(), "Shadowy.xml", effecttest::EffectXml("Shadowy", effecttest::ShadowOn()));
    ASSERT_EQ(core->BuildEffectList(), 0);
    // Installed only now: the trace capture of the fixture uses (and then
    // removes) scripted dialogs of its own.
    m_dialogs = std::make_unique<ScopedDialogs>();
    m_launcher = std::make_unique<ScopedLauncher>();
    frame = new Frame("Letterloom", wxSize(1024, 768));
  }

  void TearDown() override {
    // Destroyed now, so that its timer cannot fire into another test.
    if (frame) frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
    m_launcher.reset();
    m_dialogs.reset();
    WindowFixture::TearDown();
  }

  // Folders and files the core must find when it starts.
  virtual void PrepareProgramFolder() { wxMkdir(SystemEffects()); }

  wxString SystemEffects() const { return Program() + "/Effects/"; }

  // Two fonts of the foundry "Type House" (Caps, Old Style) and one without
  // a foundry (Brush Script), beside the program.
  void PutThreeFonts() {
    Put(Program() + "/Fonts/Type_House", "Old_Style.swf", "FWS old style");
    Put(Program() + "/Fonts/Type_House", "Caps.swf", "FWS caps");
    Put(Program() + "/Fonts", "Brush_Script.swf", "FWS brush script");
  }

  static void Put(const wxString& folder, const wxString& name, const wxString& text) {
    if (!wxDirExists(folder)) wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    ASSERT_TRUE(WriteFileText(Platform::JoinPath(folder, name), text));
  }

  ScriptedDialogs& Dialogs() { return **m_dialogs; }
  RecordingLauncher& Launcher() { return **m_launcher; }

  // The calls of one kind ("message", "file", "folder", "text", "modal").
  std::vector<DialogCall> Calls(const wxString& kind) {
    std::vector<DialogCall> found;
    for (const DialogCall& call : Dialogs().calls)
      if (call.kind == kind) found.push_back(call);
    return found;
  }
  // Texts are compared as UTF-8 strings, which failed checks print as text.
  static std::string Text(const wxString& text) { return std::string(text.utf8_str()); }

  // Every message box as "caption: text", separated by " | ".
  std::string Boxes() {
    wxString text;
    for (const DialogCall& call : Calls("message"))
      text += (text.empty() ? "" : " | ") + call.caption + ": " + call.message;
    return Text(text);
  }

  // Sends the event of one route: a button's click from the button, a
  // tool's from the toolbar, a menu item's from the frame.
  void Run(int id) {
    wxWindow* source = wxWindow::FindWindowById(id, frame);
    // Plain and image buttons are both wxButtons (several controls have
    // children whose ids equal menu ids).
    if (source && wxDynamicCast(source, wxButton)) {
      wxCommandEvent click(wxEVT_BUTTON, id);
      click.SetEventObject(source);
      source->ProcessWindowEvent(click);
      return;
    }
    wxToolBar* tools = frame->GetToolBar();
    if (tools && tools->FindById(id)) {
      wxCommandEvent tool(wxEVT_TOOL, id);
      tool.SetEventObject(tools);
      tools->ProcessWindowEvent(tool);
      return;
    }
    wxCommandEvent item(wxEVT_MENU, id);
    item.SetEventObject(frame);
    frame->ProcessWindowEvent(item);
  }

  // What the new-tag dialog showed when it was answered.
  struct TagDialogSeen {
    wxString title;
    wxArrayString choices;
    wxString shownText;
    wxWindow* parent = nullptr;
  };

  // Answers the next new-tag dialog: types `text` and clicks OK, or clicks
  // Cancel when `ok` is false.
  void AnswerTagDialog(const wxString& text, bool ok = true, TagDialogSeen* seen = nullptr) {
    Dialogs().modalAnswers.push_back([text, ok, seen](wxDialog& dialog) {
      auto* combo =
          wxDynamicCast(dialog.FindWindow(CGetNewTagDialog::ID_TAGNAME_COMBOBOX), wxComboBox);
      if (seen) {
        seen->title = dialog.GetTitle();
        seen->parent = dialog.GetParent();
        if (combo) {
          seen->choices = combo->GetStrings();
          seen->shownText = combo->GetValue();
        }
      }
      if (ok && combo) combo->SetValue(text);
      const int id = ok ? wxID_OK : wxID_CANCEL;
      wxWindow* button = dialog.FindWindow(id);
      wxCommandEvent click(wxEVT_BUTTON, id);
      click.SetEventObject(button);
      (button ? button : &dialog)->ProcessWindowEvent(click);
      return id;
    });
  }

  // The tags as the window's list shows them, and the selected one.
  std::string TagList() {
    auto* list = wxDynamicCast(wxWindow::FindWindowById(Frame::ID_TAG_LISTBOX, frame), wxListBox);
    return Text(wxJoin(list->GetStrings(), ' ', '\0') + " selected " + list->GetStringSelection());
  }
  void SelectTag(const wxString& tag) { ASSERT_EQ(core->SetSelectedTag(tag), 0); }
  wxString AddTag(const wxString& tag) {
    wxString name = tag;
    EXPECT_GE(core->AddNewTag(name, true), 0);
    return name;
  }
  // The effect chooser's entries, and the selected one.
  std::string EffectChoice() {
    auto* choice =
        wxDynamicCast(wxWindow::FindWindowById(Frame::ID_EFFECT_CHOICE, frame), wxChoice);
    return Text(wxJoin(choice->GetStrings(), '|', '\0') + " selected " +
                choice->GetStringSelection());
  }
  void SelectEffect(const wxString& name) { ASSERT_EQ(core->SetSelectedEffect(name), 0); }

  CLetterloomCore* core = nullptr;
  Frame* frame = nullptr;

 private:
  std::unique_ptr<ScopedDialogs> m_dialogs;
  std::unique_ptr<ScopedLauncher> m_launcher;
};

}  // namespace test
