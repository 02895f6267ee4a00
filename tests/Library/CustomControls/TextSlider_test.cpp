// The slider with its number field: values, range, typing, keys and the
// events its owner receives.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "Library/CustomControls/TextSlider.h"
#include "support/TestSupport.h"

namespace {

// Id of the control itself; ControlEvents keeps its events apart from those the inner slider (id
// 10001) passes on.
const int kSliderId = 10003;

// Each test gets a fresh owner frame, one CTextSlider, and pointers to its number field and
// slider. The pointers are found by window name and are null if the name or the class differs.
class TextSliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    trace = std::make_unique<test::TraceCapture>(folder.Path());
    frame = new wxFrame(nullptr, wxID_ANY, "owner", wxDefaultPosition, wxSize(300, 200));
    control = new CTextSlider(frame, kSliderId, wxSize(90, 10), "textslider");
    text = wxDynamicCast(wxWindow::FindWindowByName("text", control), wxTextCtrl);
    slider = wxDynamicCast(wxWindow::FindWindowByName("slider", control), wxSlider);
    // The owner hears the control's own events and the children's passed-on ones.
    frame->Bind(wxEVT_SLIDER, [this](wxCommandEvent& event) {
      // Records the id and source of every wxEVT_SLIDER that reaches the frame, whether the
      // control or its slider sent it.
      ownerEvents.push_back({event.GetId(), event.GetEventObject()});
      event.Skip();
    });
  }
  void TearDown() override {
    frame->Destroy();
    wxTheApp->ProcessIdle();
    trace.reset();
  }

  // Counts only the events the control sent itself, leaving out the slider's events that bubble up
  // to the frame.
  int ControlEvents() const {
    int count = 0;
    for (const auto& event : ownerEvents)
      if (event.first == kSliderId && event.second == control) ++count;
    return count;
  }
  // Sends a typed character to the number field; true when the key filter
  // let it through to the field.
  bool Type(int key) {
    // ProcessEvent returns true when a handler consumed the key without skipping it, so a
    // swallowed key makes Type return false. An event sent this way inserts no text, which is why
    // the field still reads "50" after the key-filter test.
    wxKeyEvent event(wxEVT_CHAR);
    event.m_keyCode = key;
    event.SetEventObject(text);
    return !text->GetEventHandler()->ProcessEvent(event);
  }
  // Real keystrokes into the selected field; false when it cannot get the
  // keyboard focus.
  bool TypeReally(const char* keys) {
    // The frame must be shown and events processed before the field can take focus. SelectAll
    // makes the typed keys replace the current "50". On displays without focus, callers skip the
    // test.
    frame->Show();
    wxYield();
    text->SetFocus();
    text->SelectAll();
    wxYield();
    if (!text->HasFocus()) return false;
    // The simulator produces keystrokes at the system level, so they pass through the key filter
    // as real typing does.
    wxUIActionSimulator keyboard;
    keyboard.Text(keys);
    wxYield();
    return true;
  }
  // A kill-focus event sent straight to the field, as when the user tabs away; the control then
  // rewrites the field from its value.
  void LeaveField() {
    wxFocusEvent event(wxEVT_KILL_FOCUS, text->GetId());
    event.SetEventObject(text);
    text->GetEventHandler()->ProcessEvent(event);
  }

  test::TempDir folder;
  std::unique_ptr<test::TraceCapture> trace;
  wxFrame* frame = nullptr;
  CTextSlider* control = nullptr;
  wxTextCtrl* text = nullptr;
  wxSlider* slider = nullptr;
  std::vector<std::pair<int, wxObject*>> ownerEvents;
};

// A new control holds 50 in the range 0 to 100, shows it near-black, and asks for at least 60
// pixels of width. The children's ids are 10000 and 10001.
TEST_F(TextSliderTest, NewSliderShowsFiftyInZeroToHundred) {
  ASSERT_NE(text, nullptr);
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(text->GetId(), 10000);
  EXPECT_EQ(slider->GetId(), 10001);
  EXPECT_EQ(control->GetValue(), 50);
  EXPECT_EQ(slider->GetMin(), 0);
  EXPECT_EQ(slider->GetMax(), 100);
  EXPECT_EQ(text->GetValue(), "50");
  EXPECT_EQ(text->GetForegroundColour(), wxColour(2, 2, 2));
  EXPECT_EQ(control->GetMinSize().x, 60);
  EXPECT_TRUE(ownerEvents.empty());
}

// Raising the maximum keeps the minimum at 0 and the value at 50. The field still takes at most
// three characters, so typing "3601" leaves "360", which equals the maximum and is accepted.
TEST_F(TextSliderTest, SetMaxWidensTheRangeButTheFieldKeepsThreeCharacters) {
  control->SetMax(360);
  EXPECT_EQ(slider->GetMin(), 0);
  EXPECT_EQ(slider->GetMax(), 360);
  EXPECT_EQ(control->GetValue(), 50);
  EXPECT_EQ(text->GetValue(), "50");

  if (!TypeReally("3601")) GTEST_SKIP() << "no keyboard focus on this display";
  EXPECT_EQ(text->GetValue(), "360");
  EXPECT_EQ(control->GetValue(), 360);
}

// The slider pulls 50 down to the new maximum of 15, and the field shows the slider's value.
TEST_F(TextSliderTest, NarrowerRangeShowsTheValueTheSliderKeeps) {
  control->SetMax(15);
  EXPECT_EQ(control->GetValue(), 15);
  EXPECT_EQ(text->GetValue(), "15");
}

// 400 is above 360: the field turns red and the value stays 50. Leaving the field puts back "50"
// in near-black, and no event is sent at either step.
TEST_F(TextSliderTest, OutOfRangeNumberTurnsRedAndLeavingTheFieldRestoresIt) {
  control->SetMax(360);
  text->SetValue("400");
  EXPECT_EQ(text->GetForegroundColour(), wxColour(255, 0, 0));
  EXPECT_EQ(control->GetValue(), 50);
  EXPECT_EQ(ControlEvents(), 0);

  LeaveField();
  EXPECT_EQ(text->GetValue(), "50");
  EXPECT_EQ(text->GetForegroundColour(), wxColour(2, 2, 2));
  EXPECT_EQ(ControlEvents(), 0);
}

// 275 lies in 0..360: the slider moves there, the field stays near-black, and the owner gets at
// least one event from the control.
TEST_F(TextSliderTest, AcceptedNumberMovesTheSliderAndNotifies) {
  control->SetMax(360);
  text->SetValue("275");
  EXPECT_EQ(control->GetValue(), 275);
  EXPECT_EQ(slider->GetValue(), 275);
  EXPECT_EQ(text->GetForegroundColour(), wxColour(2, 2, 2));
  EXPECT_GE(ControlEvents(), 1);
}

// Wraps one refused text as a test parameter.
struct RejectedText {
  const char* text;
};
class TextSliderRejects : public TextSliderTest,
                          public ::testing::WithParamInterface<RejectedText> {};

// With range 0..127 and value 12, each text is refused: empty, a trailing letter, a minus sign,
// one past the maximum, a leading space and a hex prefix. The field turns red, the value stays 12,
// and no event is sent.
TEST_P(TextSliderRejects, TextThatIsNotAWholeNumberInRange) {
  control->SetMax(127);
  control->SetValue(12, false);
  text->SetValue(GetParam().text);
  EXPECT_EQ(text->GetForegroundColour(), wxColour(255, 0, 0));
  EXPECT_EQ(control->GetValue(), 12);
  EXPECT_EQ(ControlEvents(), 0);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextSliderRejects,
                         ::testing::Values(RejectedText{""}, RejectedText{"1x"},
                                           RejectedText{"-1"}, RejectedText{"128"},
                                           RejectedText{" 7"}, RejectedText{"0x7"}));

// At the maximum, Up is consumed by the control, so Type returns false. The value stays 15, yet an
// event is still sent.
TEST_F(TextSliderTest, UpAtTheMaximumStaysAndStillNotifies) {
  control->SetMax(15);
  control->SetValue(15, false);
  EXPECT_FALSE(Type(WXK_UP));
  EXPECT_EQ(control->GetValue(), 15);
  EXPECT_EQ(text->GetValue(), "15");
  EXPECT_GE(ControlEvents(), 1);
}

// Up and Down move the value by one: 20 to 21, then down twice to 19. Down at the minimum 0 stays
// at 0.
TEST_F(TextSliderTest, UpAndDownStepByOne) {
  control->SetValue(20, false);
  Type(WXK_UP);
  EXPECT_EQ(control->GetValue(), 21);
  Type(WXK_DOWN);
  Type(WXK_DOWN);
  EXPECT_EQ(control->GetValue(), 19);
  EXPECT_EQ(text->GetValue(), "19");
  control->SetValue(0, false);
  Type(WXK_DOWN);
  EXPECT_EQ(control->GetValue(), 0);
}

// Digits (keypad ones too), Backspace, Delete, Left, Right and Tab pass through; letters, minus,
// dot, space, Home and End are consumed. None of these synthetic keys changes the value or sends
// an event.
TEST_F(TextSliderTest, KeyFilterPassesEditingKeysAndSwallowsTheRest) {
  for (int key : std::initializer_list<int>{'0', '7', '9', WXK_NUMPAD3, WXK_BACK, WXK_DELETE, WXK_LEFT, WXK_RIGHT, WXK_TAB})
    EXPECT_TRUE(Type(key)) << key;
  for (int key : std::initializer_list<int>{'a', 'Z', '-', '.', ' ', WXK_HOME, WXK_END})
    EXPECT_FALSE(Type(key)) << key;
  EXPECT_EQ(text->GetValue(), "50");
  EXPECT_EQ(control->GetValue(), 50);
  EXPECT_EQ(ControlEvents(), 0);
}

// notify=false sends nothing and notify=true sends exactly one event. 500 is clamped to the
// maximum of 100, and the field shows the clamped value.
TEST_F(TextSliderTest, SetValueWithoutNotifySendsNothing) {
  control->SetValue(20, false);
  EXPECT_EQ(control->GetValue(), 20);
  EXPECT_EQ(text->GetValue(), "20");
  EXPECT_TRUE(ownerEvents.empty());

  control->SetValue(30, true);
  EXPECT_EQ(ControlEvents(), 1);
  // Values outside the range are kept inside it.
  control->SetValue(500, false);
  EXPECT_EQ(control->GetValue(), 100);
  EXPECT_EQ(text->GetValue(), "100");
}

// The drag is simulated by moving the slider and then sending its wxEVT_SLIDER. The control
// updates the field to "70" and sends its own event. The slider's event also bubbles up to the
// frame, after the control's, so ownerEvents holds two entries and the second one has the slider's
// id.
TEST_F(TextSliderTest, DraggingTheSliderUpdatesTheNumberAndPassesBothEventsOn) {
  slider->SetValue(70);
  wxCommandEvent drag(wxEVT_SLIDER, slider->GetId());
  drag.SetEventObject(slider);
  slider->GetEventHandler()->ProcessEvent(drag);
  EXPECT_EQ(text->GetValue(), "70");
  EXPECT_EQ(ControlEvents(), 1);
  ASSERT_EQ(ownerEvents.size(), 2u);
  EXPECT_EQ(ownerEvents[1].first, 10001);
}

// The slider starts 6 pixels left of the control and is 3 pixels wider than the space the field
// leaves. The field starts 6 pixels before the slider's right end, so the two overlap, and the
// control is as tall as the taller child.
TEST_F(TextSliderTest, LayoutPutsTheFieldAtTheRightEnd) {
  control->SetSize(120, control->GetSize().y);
  EXPECT_EQ(control->UpdateUI(), 0);
  EXPECT_EQ(slider->GetPosition().x, -6);
  EXPECT_EQ(slider->GetSize().x, control->GetClientSize().x - text->GetSize().x + 3);
  EXPECT_EQ(text->GetPosition().x, slider->GetSize().x - 6);
  EXPECT_EQ(control->GetSize().y, wxMax(text->GetSize().y, slider->GetSize().y));
}

// Without a window, GetValue gives -1 and UpdateUI gives -14998. SetValue and SetMax change
// nothing and leave "Object is not initialized" in the trace.
TEST(TextSliderUncreated, ReportsInsteadOfActing) {
  test::TempDir folder;
  test::TraceCapture trace(folder.Path());
  CTextSlider control;
  EXPECT_EQ(control.GetValue(), -1);
  EXPECT_EQ(control.UpdateUI(), -14998);
  control.SetValue(5, true);
  control.SetMax(10);
  EXPECT_EQ(control.GetValue(), -1);
  EXPECT_TRUE(trace.Text().Contains("Object is not initialized"));
}

// 'b' is consumed by the key filter, so the field receives "400". 4 and 40 lie in 0..360 and are
// applied; 400 is refused, so the value stays 40 while the field turns red.
TEST_F(TextSliderTest, RealKeystrokesEditTheValue) {
  control->SetMax(360);
  if (!TypeReally("4b00")) GTEST_SKIP() << "no keyboard focus on this display";
  // "4" and "40" are accepted on the way, the letter never arrives, "400" is not.
  EXPECT_EQ(text->GetValue(), "400");
  EXPECT_EQ(text->GetForegroundColour(), wxColour(255, 0, 0));
  EXPECT_EQ(control->GetValue(), 40);
}

}  // namespace
