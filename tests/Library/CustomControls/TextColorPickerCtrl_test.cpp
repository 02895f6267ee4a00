// The colour field: typed colours, the swatch, the colour dialog and the
// events its owner receives.
#include <gtest/gtest.h>
#include <wx/clrpicker.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/generic/statbmpg.h>
#include <wx/textctrl.h>

#include "Library/CustomControls/TextColorPickerCtrl.h"
#include "support/TestSupport.h"

namespace {

// Id the control is created with; the owner's handlers count only events that carry this id and
// have the control itself as their source.
const int kColourId = 10081;
// Foreground of the field while its text is accepted or left alone; kRejected is the foreground
// the field gets when the text is refused.
const wxColour kNearBlack(2, 2, 2);
const wxColour kRejected(255, 0, 0);

// Each test gets a fresh 300x200 owner frame with one control in it, plus pointers to the
// control's two children. The children are found by window name inside the control, and
// wxDynamicCast leaves a pointer null if the name or the class differs; the first test asserts
// both pointers.
class TextColorPickerCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    trace = std::make_unique<test::TraceCapture>(folder.Path());
    frame = new wxFrame(nullptr, wxID_ANY, "owner", wxDefaultPosition, wxSize(300, 200));
    control = new CTextColorPickerCtrl(frame, kColourId, wxSize(90, 10), "textcolourpickerctrl");
    text = wxDynamicCast(wxWindow::FindWindowByName("text", control), wxTextCtrl);
    swatch = wxDynamicCast(wxWindow::FindWindowByName("staticBitmap", control),
                           wxGenericStaticBitmap);
    // Only events that carry the control's id and have the control as their source are recorded.
    // Skip lets any other handler still see them.
    frame->Bind(wxEVT_COLOURPICKER_CHANGED, [this](wxColourPickerEvent& event) {
      if (event.GetId() == kColourId && event.GetEventObject() == control)
        received.push_back(event.GetColour());
      event.Skip();
    });
  }
  // Destroy on a frame only schedules its deletion; ProcessIdle carries it out before the trace
  // capture is released.
  void TearDown() override {
    frame->Destroy();
    wxTheApp->ProcessIdle();
    trace.reset();
  }

  // Reads one pixel of the swatch's current bitmap; x and y must lie inside its 20x20 size.
  wxColour SwatchPixel(int x, int y) const {
    const wxImage image = swatch->GetBitmap().ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
  }
  // A left-button-up sent straight to the swatch's own handler opens the dialog, with no real
  // mouse or shown window.
  void ClickSwatch() {
    wxMouseEvent click(wxEVT_LEFT_UP);
    click.SetEventObject(swatch);
    swatch->GetEventHandler()->ProcessEvent(click);
  }

  test::TempDir folder;
  std::unique_ptr<test::TraceCapture> trace;
  wxFrame* frame = nullptr;
  CTextColorPickerCtrl* control = nullptr;
  wxTextCtrl* text = nullptr;
  wxGenericStaticBitmap* swatch = nullptr;
  std::vector<wxColour> received;
};

// The children's ids are fixed by the control: 10000 for the field and 5105 for the swatch. The
// swatch has a white frame at (0,0) and the colour inside it.
TEST_F(TextColorPickerCtrlTest, NewFieldIsBlackWithAFramedSwatch) {
  ASSERT_NE(text, nullptr);
  ASSERT_NE(swatch, nullptr);
  EXPECT_EQ(text->GetId(), 10000);
  EXPECT_EQ(swatch->GetId(), 5105);
  EXPECT_EQ(control->GetColour(), *wxBLACK);
  EXPECT_EQ(text->GetValue(), "#000000");
  EXPECT_EQ(swatch->GetBitmap().GetSize(), wxSize(20, 20));
  EXPECT_EQ(SwatchPixel(0, 0), *wxWHITE);
  EXPECT_EQ(SwatchPixel(10, 10), *wxBLACK);
  EXPECT_TRUE(received.empty());
}

// SetValue sends the text event synchronously, so the control parses "#00ff00", rewrites it as
// "#00FF00", repaints the swatch and sends exactly one event.
TEST_F(TextColorPickerCtrlTest, LowerCaseHexBecomesTheColourUpperCasedAndNotified) {
  text->SetValue("#00ff00");
  EXPECT_EQ(control->GetColour(), wxColour(0, 255, 0));
  EXPECT_EQ(text->GetValue(), "#00FF00");
  EXPECT_EQ(text->GetForegroundColour(), kNearBlack);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], wxColour(0, 255, 0));
  EXPECT_EQ(SwatchPixel(10, 10), wxColour(0, 255, 0));
}

// "#00" is too short to be a colour: the field turns red and the colour set earlier stays.
TEST_F(TextColorPickerCtrlTest, IncompleteHexTurnsRedAndChangesNothing) {
  control->SetColour(wxColour(10, 20, 30), false);
  text->SetValue("#00");
  EXPECT_EQ(text->GetForegroundColour(), kRejected);
  EXPECT_EQ(control->GetColour(), wxColour(10, 20, 30));
  EXPECT_TRUE(received.empty());
}

// A colour name is neither applied nor marked, so the field keeps whatever foreground it had.
// After "re" it was red, so "red" stays red.
TEST_F(TextColorPickerCtrlTest, ColourNameIsNeitherAppliedNorMarked) {
  text->SetValue("red");
  EXPECT_EQ(text->GetForegroundColour(), kNearBlack);
  EXPECT_EQ(control->GetColour(), *wxBLACK);
  EXPECT_EQ(text->GetValue(), "red");

  // After a rejected keystroke the name keeps the red it was left with.
  text->SetValue("re");
  EXPECT_EQ(text->GetForegroundColour(), kRejected);
  text->SetValue("red");
  EXPECT_EQ(text->GetForegroundColour(), kRejected);
  EXPECT_EQ(control->GetColour(), *wxBLACK);
  EXPECT_TRUE(received.empty());
}

// Losing focus rewrites the field from the stored colour: "#12" becomes "#12ABEF" again, and no
// event is sent.
TEST_F(TextColorPickerCtrlTest, LeavingTheFieldPutsTheColourBack) {
  control->SetColour(wxColour(0x12, 0xAB, 0xEF), false);
  text->SetValue("#12");
  EXPECT_EQ(text->GetForegroundColour(), kRejected);
  wxFocusEvent leave(wxEVT_KILL_FOCUS, text->GetId());
  leave.SetEventObject(text);
  text->GetEventHandler()->ProcessEvent(leave);
  EXPECT_EQ(text->GetValue(), "#12ABEF");
  EXPECT_EQ(text->GetForegroundColour(), kNearBlack);
  EXPECT_TRUE(received.empty());
}

// SetColour returns 0 on success, and its second argument alone decides whether an event is sent.
// The swatch keeps a 1-pixel white border (0 and 19) around the fill (1 to 18).
TEST_F(TextColorPickerCtrlTest, SetColourDrawsTheSwatchAndNotifiesOnlyWhenAsked) {
  EXPECT_EQ(control->SetColour(wxColour(0, 0, 255), false), 0);
  EXPECT_TRUE(received.empty());
  EXPECT_EQ(text->GetValue(), "#0000FF");
  EXPECT_EQ(SwatchPixel(0, 0), *wxWHITE);
  EXPECT_EQ(SwatchPixel(19, 19), *wxWHITE);
  EXPECT_EQ(SwatchPixel(1, 1), wxColour(0, 0, 255));
  EXPECT_EQ(SwatchPixel(18, 18), wxColour(0, 0, 255));

  EXPECT_EQ(control->SetColour(wxColour(0xC0, 0x80, 0x40), true), 0);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], wxColour(0xC0, 0x80, 0x40));
}

// wxColour() is not valid: -14997 is returned, and colour, text and events all stay as they were.
TEST_F(TextColorPickerCtrlTest, InvalidColourIsRefused) {
  control->SetColour(wxColour(1, 2, 3), false);
  EXPECT_EQ(control->SetColour(wxColour(), true), -14997);
  EXPECT_EQ(control->GetColour(), wxColour(1, 2, 3));
  EXPECT_EQ(text->GetValue(), "#010203");
  EXPECT_TRUE(received.empty());
}

// ScopedDialogs answers each colour dialog from colourAnswers and records every call it gets.
TEST_F(TextColorPickerCtrlTest, SwatchClickOpensTheColourDialog) {
  test::ScopedDialogs dialogs;
  dialogs->colourAnswers.push_back(wxColour(0x33, 0x66, 0x99));
  ClickSwatch();
  ASSERT_EQ(dialogs->calls.size(), 1u);
  EXPECT_EQ(dialogs->calls[0].kind, "colour");
  EXPECT_EQ(control->GetColour(), wxColour(0x33, 0x66, 0x99));
  EXPECT_EQ(text->GetValue(), "#336699");
  ASSERT_EQ(received.size(), 1u);
}

// An invalid colour as the answer is how a cancelled dialog is given; the colour stays black and
// no event is sent.
TEST_F(TextColorPickerCtrlTest, CancelledColourDialogChangesNothing) {
  test::ScopedDialogs dialogs;
  dialogs->colourAnswers.push_back(wxColour());  // Cancel
  ClickSwatch();
  EXPECT_EQ(dialogs->calls.size(), 1u);
  EXPECT_EQ(control->GetColour(), *wxBLACK);
  EXPECT_TRUE(received.empty());
}

// For a width of 140, the field is 140-20-5 = 115 wide at (0,3), and the swatch starts 2 pixels
// after it at x=117. The swatch is centred on the field's height, shifted down by the same 3, and
// the control is as tall as the taller child plus 6.
TEST_F(TextColorPickerCtrlTest, LayoutPutsTheSwatchBesideTheField) {
  control->SetSize(140, control->GetSize().y);
  EXPECT_EQ(control->UpdateUI(), 0);
  EXPECT_EQ(text->GetPosition(), wxPoint(0, 3));
  EXPECT_EQ(text->GetSize().x, 140 - 20 - 5);
  EXPECT_EQ(swatch->GetPosition().x, text->GetSize().x + 2);
  EXPECT_EQ(swatch->GetPosition().y, (text->GetSize().y - 20) / 2 + 3);
  EXPECT_EQ(control->GetSize().y, wxMax(text->GetSize().y, 20) + 6);
}

// A default-constructed control has no window; both calls return -14998, the code that goes with
// the "Object is not initialized" trace in the other tests.
TEST(TextColorPickerCtrlUncreated, ReportsInsteadOfActing) {
  test::TempDir folder;
  test::TraceCapture trace(folder.Path());
  CTextColorPickerCtrl control;
  EXPECT_EQ(control.SetColour(*wxRED, true), -14998);
  EXPECT_EQ(control.UpdateUI(), -14998);
}

}  // namespace
