#pragma once
// A main window over three installed fonts, and what the user does to its
// controls, each sent as the control's own event so that the window's
// connections are exercised too.
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/htmllbox.h>
#include <wx/slider.h>

#include <functional>

#include "Interface/TagCommandsFixture.h"
#include "Library/CustomControls/TextColorPickerCtrl.h"
#include "Library/CustomControls/TextSlider.h"
#include "platform/KeyState.h"
#include "style/FontProperties.h"

namespace test {

class EditingFixture : public TagCommandsFixture {
 protected:
  void PrepareProgramFolder() override {
    TagCommandsFixture::PrepareProgramFolder();
    PutThreeFonts();
  }
  void TearDown() override {
    Platform::SetKeyStateReader(nullptr);
    TagCommandsFixture::TearDown();
  }

  template <class T>
  T* Find(int id) {
    return wxDynamicCast(wxWindow::FindWindowById(id, frame), T);
  }
  FontProperties Style() {
    FontProperties style;
    core->GetSelectedFontProperties(style);
    return style;
  }
  void SetStyle(const std::function<void(FontProperties&)>& change) {
    FontProperties style = Style();
    change(style);
    ASSERT_EQ(core->SetCurrentFontProperties(style), 0);
  }


 public:
  // What the user does to each kind of control, sent as that control's own
  // event so that the window's connections are exercised too.
  void Send(wxWindow* source, wxEvent& event) {
    event.SetEventObject(source);
    source->ProcessWindowEvent(event);
  }
  void Toggle(int id) {
    auto* box = Find<wxCheckBox>(id);
    box->SetValue(!box->GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, id);
    event.SetInt(box->GetValue());
    Send(box, event);
  }
  void Choose(int id, int index) {
    auto* choice = Find<wxChoice>(id);
    choice->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, id);
    event.SetInt(index);
    Send(choice, event);
  }
  void Slide(int id, int value) {
    // dynamic_cast: the custom controls carry no class info of their own.
    if (auto* textSlider = dynamic_cast<CTextSlider*>(wxWindow::FindWindowById(id, frame))) {
      textSlider->SetValue(value, true);
      return;
    }
    auto* slider = Find<wxSlider>(id);
    slider->SetValue(value);
    wxCommandEvent event(wxEVT_SLIDER, id);
    event.SetInt(value);
    Send(slider, event);
  }
  void Pick(int id, const wxColour& colour) { Find<CTextColorPickerCtrl>(id)->SetColour(colour, true); }
  // Typing into a number box (the size box unless told).
  void TypeSize(const wxString& text, int id = Frame::ID_FONTSIZE_COMBOBOX) {
    wxWindow* box = wxWindow::FindWindowById(id, frame);
    dynamic_cast<wxTextEntry*>(box)->ChangeValue(text);
    wxCommandEvent event(wxEVT_TEXT, id);
    event.SetString(text);
    Send(box, event);
  }
  void LeaveSizeBox(int id = Frame::ID_FONTSIZE_COMBOBOX) {
    wxWindow* box = wxWindow::FindWindowById(id, frame);
    wxFocusEvent event(wxEVT_KILL_FOCUS, id);
    Send(box, event);
  }
  // The text a number box or field shows.
  wxString Shown(int id) {
    return dynamic_cast<wxTextEntry*>(wxWindow::FindWindowById(id, frame))->GetValue();
  }


 protected:
  // Handler traces that a refresh must never cause (the sample text aside).
  int HandlerTraces() {
    int count = 0;
    for (const char* text :
         {"Font size control changed", "color changed to", "Font bold checkbox", "Font italic",
          "Font underline", "Font alignment", "Opacity slider", "filter switched", "set to:",
          "checkbox switched", "Tag selected:", "New font list selection", "Effect selection"})
      count += test::CountLinesContaining(LogText(), text);
    return count;
  }

  // Index of the first font-list row containing `text`.
  int FontRow(const wxString& text) {
    const wxArrayString rows = Find<wxSimpleHtmlListBox>(Frame::ID_FONT_LISTBOX)->GetStrings();
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].Contains(text)) return static_cast<int>(i);
    return wxNOT_FOUND;
  }
  void SelectFontRow(int row, std::function<bool(Platform::InputKey)> keys) {
    Platform::SetKeyStateReader(std::move(keys));
    auto* list = Find<wxSimpleHtmlListBox>(Frame::ID_FONT_LISTBOX);
    list->SetSelection(row);
    wxCommandEvent event(wxEVT_LISTBOX, Frame::ID_FONT_LISTBOX);
    event.SetInt(row);
    Send(list, event);
    Platform::SetKeyStateReader(nullptr);
  }

  template <class Predicate>
  static bool PumpUntil(Predicate done, int ms) {
    const wxLongLong end = wxGetLocalTimeMillis() + ms;
    while (!done() && wxGetLocalTimeMillis() < end) {
      wxTheApp->Yield(true);
      wxMilliSleep(5);
    }
    return done();
  }
};

}  // namespace test
