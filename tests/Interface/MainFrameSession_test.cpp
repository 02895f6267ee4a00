// One whole working session through the main window: tags added, fonts
// picked, an effect applied, changed and saved as a new effect, the project
// stored, opened again and stored again; the stored files must come out the
// same and hold what the session made.
#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/htmllbox.h>

#include <string>
#include <type_traits>

#include "Interface/TagCommandsFixture.h"
#include "Library/CustomControls/TextColorPickerCtrl.h"
#include "Library/CustomControls/TextSlider.h"
#include "style/FontProperties.h"
#include "platform/KeyState.h"

namespace {

using Frame = LetterloomMainFrame;

std::string Bytes(const wxString& path) {
  wxFFile file(path, "rb");
  if (!file.IsOpened()) return "<missing>";
  std::string bytes(static_cast<size_t>(file.Length()), '\0');
  if (!bytes.empty()) file.Read(&bytes[0], bytes.size());
  return bytes;
}

class SessionTest : public test::TagCommandsFixture {
 protected:
  // Three fonts (two in foundry folders, one with its preview image), the
  // sIFR files and the system effect folder beside the program.
  void PrepareProgramFolder() override {
    test::TagCommandsFixture::PrepareProgramFolder();
    Put(Program() + "/Fonts/Type_House", "Old_Style.swf", "FWS old style");
    Put(Program() + "/Fonts/Type_House", "Old_Style.png", "PNG old style");
    Put(Program() + "/Fonts/Works_Press", "Wood_Type.swf", "FWS wood type");
    Put(Program() + "/Fonts", "Brush_Script.swf", "FWS brush script");
    for (const char* file : {"sifr.js", "sifr-config.js", "sIFR-screen.css", "sIFR-print.css"})
      Put(Program() + "/sIFR", file, wxString("// ") + file);
  }

  // Sends a list's or choice's selection event, as a click does.
  template <class Control>
  void Select(int id, int index) {
    auto* control = wxDynamicCast(wxWindow::FindWindowById(id, frame), Control);
    ASSERT_NE(control, nullptr);
    ASSERT_NE(index, wxNOT_FOUND);
    control->SetSelection(index);
    wxCommandEvent event(std::is_same<Control, wxChoice>::value ? wxEVT_CHOICE : wxEVT_LISTBOX, id);
    event.SetInt(index);
    event.SetEventObject(control);
    control->ProcessWindowEvent(event);
  }
  void ClickTag(const wxString& tag) {
    auto* list = wxDynamicCast(wxWindow::FindWindowById(Frame::ID_TAG_LISTBOX, frame), wxListBox);
    Select<wxListBox>(Frame::ID_TAG_LISTBOX, list->FindString("<" + tag + ">"));
  }
  wxSimpleHtmlListBox* FontList() {
    return wxDynamicCast(wxWindow::FindWindowById(Frame::ID_FONT_LISTBOX, frame),
                         wxSimpleHtmlListBox);
  }
  // Clicks the font's row: the button's press and release reach the list as
  // its own events, and the list selects the row under the pointer. The
  // program asks no other source whether the mouse picked the row.
  void ClickFontRow(const wxString& fontName) {
    wxSimpleHtmlListBox* fonts = FontList();
    int row = wxNOT_FOUND;
    for (size_t i = 0; i < fonts->GetCount(); ++i)
      if (fonts->GetString(i).Contains("fontfullpath") &&
          fonts->GetString(i).Contains(">" + fontName + "<"))
        row = static_cast<int>(i);
    ASSERT_NE(row, wxNOT_FOUND) << fontName;
    fonts->ScrollToRow(row);
    const wxRect rect = fonts->GetItemRect(row);
    ASSERT_FALSE(rect.IsEmpty());
    for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
      wxMouseEvent click(type);
      click.SetPosition(wxPoint(rect.x + 5, rect.y + rect.height / 2));
      click.SetLeftDown(type == wxEVT_LEFT_DOWN);
      click.SetEventObject(fonts);
      fonts->ProcessWindowEvent(click);
    }
  }
  // Clicks the tag in the tag list, then the font's row in the font list.
  void PickFont(const wxString& tag, const wxString& fontName) {
    ClickTag(tag);
    ClickFontRow(fontName);
  }
  // Presses and releases a key in the font list, as the list receives it.
  void PressKeyInFontList(int key) {
    for (const auto& type : {wxEVT_KEY_DOWN, wxEVT_KEY_UP}) {
      wxKeyEvent press(type);
      press.m_keyCode = key;
      press.SetEventObject(FontList());
      FontList()->ProcessWindowEvent(press);
    }
  }
  wxString FontOfSelectedTag() {
    FontProperties style;
    core->GetSelectedFontProperties(style);
    return style.foundry + "/" + style.font;
  }
  void ChooseEffect(const wxString& name) {
    auto* choice = wxDynamicCast(wxWindow::FindWindowById(Frame::ID_EFFECT_CHOICE, frame), wxChoice);
    Select<wxChoice>(Frame::ID_EFFECT_CHOICE, choice->FindString(name));
  }

  // File › Save as, answering the file dialog (and the how-to-add dialog
  // that follows a store through it).
  void SaveAs(const wxString& path, bool overwriteQuestion) {
    Dialogs().fileAnswers.push_back(wxArrayString(1, &path));
    if (overwriteQuestion) Dialogs().messageAnswers.push_back(wxYES);
    Dialogs().modalAnswers.push_back([](wxDialog&) { return wxID_OK; });
    Run(Frame::ID_MENUITEM_SAVEAS);
  }
  // File › Open on a saved project: no question, then the file dialog.
  void Open(const wxString& path) {
    Dialogs().fileAnswers.push_back(wxArrayString(1, &path));
    Run(Frame::ID_MENUITEM_OPEN);
  }

  // Every stored file (project file and files folder) with its contents. The
  // sample page's "Brewed on" line carries the time of the store and is left
  // out, so that two stores a second apart still compare.
  std::map<wxString, std::string> Stored() {
    std::map<wxString, std::string> files;
    for (const wxString& name : test::ListTree(root / "Site")) {
      std::string bytes = Bytes(root / "Site" + "/" + name);
      const size_t brewed = bytes.find("<!--      Brewed on:");
      if (brewed != std::string::npos) bytes.erase(brewed, bytes.find('\n', brewed) - brewed);
      files[name] = bytes;
    }
    return files;
  }
};

TEST_F(SessionTest, StoredSessionOpensAndStoresAgainUnchanged) {
  ASSERT_TRUE(wxMkdir(root / "Site"));
  const wxString projectFile = root / "Site" + "/Headings.xml";

  // Tags through the Tags menu, the toolbar and the tag button.
  AnswerTagDialog("<h2>");
  Run(Frame::ID_MENUITEM_ADDTAG);
  AnswerTagDialog("Intro");
  Dialogs().messageAnswers.push_back(wxOK);  // the non-standard warning
  Run(Frame::ID_TOOL_ADDTAG);
  AnswerTagDialog("h3");
  Run(Frame::ID_ADDTAG_BUTTON);
  // ...and one taken away again through the context menu's item.
  Dialogs().messageAnswers.push_back(wxYES);
  wxWindow* list = wxWindow::FindWindowById(Frame::ID_TAG_LISTBOX, frame);
  wxCommandEvent remove(wxEVT_MENU, Frame::ID_MENUITEM_DELETETAG);
  remove.SetEventObject(list);
  list->ProcessWindowEvent(remove);
  EXPECT_EQ(TagList(), "<h1> <h2> <intro> selected <h1>");

  PickFont("h2", "Brush Script");
  // By arrow key: down from the first foundry's font steps over its shop row
  // and the next foundry's heading onto that foundry's font.
  ClickTag("intro");
  ClickFontRow("Old Style");
  EXPECT_EQ(FontOfSelectedTag(), "Type House/Old Style");
  PressKeyInFontList(WXK_DOWN);
  EXPECT_EQ(FontOfSelectedTag(), "Works Press/Wood Type");
  PickFont("intro", "Brush Script");
  // The effect, then a change of it that makes it the user's own, saved
  // under a name of the user's choosing.
  ChooseEffect("Shadowy");
  dynamic_cast<CTextSlider*>(wxWindow::FindWindowById(Frame::ID_DROPSHADOW_DISTANCE, frame))
      ->SetValue(9, true);
  dynamic_cast<CTextColorPickerCtrl*>(wxWindow::FindWindowById(Frame::ID_DROPSHADOW_COLOR, frame))
      ->SetColour(wxColour(0x80, 0x20, 0x10), true);
  EXPECT_EQ(EffectChoice(), "None|User defined|Shadowy|Warm selected User defined");
  Dialogs().textAnswers.push_back("Deep shadow");
  Run(Frame::ID_MENUITEM_SAVEEFFECT);
  EXPECT_EQ(EffectChoice(),
            "None|User defined|Deep shadow|Shadowy|Warm selected Deep shadow");
  ASSERT_TRUE(wxMkdir(root / "Exported"));
  Dialogs().folderAnswers.push_back(root / "Exported");
  Run(Frame::ID_TOOL_EXPORTEFFECT);
  const wxString saved =
      test::ReadFileText(Platform::JoinPath(core->GetUserEffectFolder(), "Deep shadow.xml"));
  EXPECT_TRUE(saved.Contains("effectname=\"Deep shadow\""));
  EXPECT_EQ(test::ReadFileText(root / "Exported" + "/Deep shadow.xml"), saved);
  EXPECT_EQ(Boxes(),
            Text("Warning: intro is not one of the recommended tags for use with Letterloom. "
                 "You can use it, but there may be undesired consequences. | Confirm: Are you "
                 "sure you want to delete this tag? | Information: Your effect has been saved "
                 "as:\n" + root / "Exported" + "/Deep shadow.xml"));

  SaveAs(projectFile, false);
  const std::map<wxString, std::string> first = Stored();
  EXPECT_TRUE(core->IsProjectSaved());

  // What the session made is in the stored files.
  ASSERT_TRUE(first.count("Headings.xml"));
  const wxString project = wxString::FromUTF8(first.at("Headings.xml"));
  for (const char* tag : {"h1", "h2", "intro"})
    EXPECT_TRUE(project.Contains(wxString::Format("<%s font=", tag))) << tag;
  EXPECT_FALSE(project.Contains("<h3 "));
  EXPECT_TRUE(project.Contains("<intro font=\"Brush Script\" foundry=\"\""));
  EXPECT_TRUE(project.Contains("<h2 font=\"Brush Script\" foundry=\"\""));
  EXPECT_TRUE(project.Contains("<h1 font=\"Old Style\" foundry=\"Type House\""));
  EXPECT_TRUE(project.Contains(
      "<dropshadow enabled=\"1\" quality=\"2\" angle=\"45\" knockout=\"0\" "
      "distance=\"9.000000\" color=\"#802010\""));
  EXPECT_EQ(first.at("Headings files/letterloomdata/fonts/___Brush_Script.swf"),
            "FWS brush script");
  EXPECT_EQ(first.at("Headings files/letterloomdata/fonts/Type_House___Old_Style.swf"),
            "FWS old style");

  // Opened again, the window shows the project as it was stored.
  Open(projectFile);
  EXPECT_EQ(TagList(), "<h1> <h2> <intro> selected <h1>");
  EXPECT_EQ(EffectChoice(), "None|User defined|Deep shadow|Shadowy|Warm selected None");
  EXPECT_TRUE(core->IsProjectSaved());
  // The tag that got the saved effect shows it again.
  ClickTag("intro");
  EXPECT_EQ(EffectChoice(), "None|User defined|Deep shadow|Shadowy|Warm selected Deep shadow");
  ClickTag("h1");

  // Stored again over its own folders (Save as onto itself answers the
  // overwrite question), every file comes out the same.
  SaveAs(projectFile, true);
  EXPECT_TRUE(Dialogs().messageAnswers.empty());
  EXPECT_TRUE(Dialogs().modalAnswers.empty());
  const std::map<wxString, std::string> second = Stored();
  EXPECT_EQ(second.size(), first.size());
  for (const auto& file : first) {
    ASSERT_TRUE(second.count(file.first)) << file.first;
    EXPECT_EQ(second.at(file.first), file.second) << file.first;
  }
}

// The arrow keys step over headings and shop rows in both directions, from
// the list's own key events alone, on any display server.
TEST_F(SessionTest, ArrowKeysStepOverHeadingsAndShopRows) {
  ClickTag("h1");
  ClickFontRow("Wood Type");
  PressKeyInFontList(WXK_UP);
  EXPECT_EQ(FontOfSelectedTag(), "Type House/Old Style");
  PressKeyInFontList(WXK_DOWN);
  EXPECT_EQ(FontOfSelectedTag(), "Works Press/Wood Type");
  PressKeyInFontList(WXK_DOWN);
  EXPECT_EQ(FontOfSelectedTag(), "/Brush Script");
  // Released keys and buttons read as up again.
  for (const auto key : {Platform::InputKey::UpArrow, Platform::InputKey::DownArrow,
                         Platform::InputKey::LeftButton})
    EXPECT_FALSE(Platform::IsKeyDown(key));
}

}  // namespace
