// The window → core direction: each style control changes exactly its field
// of the selected tag's style, the lists, the effect choice, the sample text
// and the browser size reach the core, the size box keeps to whole numbers,
// and the embedded browser reloads once per burst of edits.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/htmllbox.h>
#include <wx/listbox.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/webview.h>

#include <functional>
#include <string>
#include <vector>

#include "Interface/EditingFixture.h"
#include "Library/CustomControls/TextColorPickerCtrl.h"
#include "Library/CustomControls/TextSlider.h"
#include "platform/KeyState.h"
#include "platform/Paths.h"
#include "support/CoreTestAccess.h"
#include "support/ScreenCapture.h"

namespace {

using Frame = LetterloomMainFrame;

// The editing fixture's helpers used below act on controls by id, read and replace the selected
// tag's style, and read the log and dialog calls.
class EditingTest : public test::EditingFixture {};

// ---- Each style control changes exactly its field ----

struct ControlCase {
  // The name serves as the test name and the printed case name.
  const char* name;
  // Performs the user action on the live frame.
  std::function<void(EditingTest&)> act;
  // Applies the same change to a copy of the style, giving the exact result expected.
  std::function<void(FontProperties&)> expect;
  // A substring that the control's handler must write to the log.
  const char* trace;
};

class StyleControlTest : public EditingTest, public ::testing::WithParamInterface<ControlCase> {};

// The expected style comes from applying the case's change to a copy of the current style. After
// the action, the whole style must equal that copy, so a control that also touched a neighbouring
// field fails. The assert before the action rejects a case whose target value already equals the
// starting value, since such a case would pass even if the control did nothing.
TEST_P(StyleControlTest, ChangesExactlyItsField) {
  // Every filter on, so that each control is live as the user would see it.
  SetStyle([](FontProperties& s) {
    s.blur.enabled = s.dropshadow.enabled = s.glow.enabled = s.bevel.enabled = true;
  });
  FontProperties expected = Style();
  GetParam().expect(expected);
  ASSERT_FALSE(expected == Style()) << "the case must change something";

  GetParam().act(*this);

  EXPECT_TRUE(Style() == expected);
  EXPECT_TRUE(LogText().Contains(GetParam().trace)) << GetParam().trace;
}

using S = FontProperties;
// Every picker case uses this colour, so each colour trace reads #C01020 in uppercase hex.
const wxColour kRed(0xC0, 0x10, 0x20);
// Worked examples from the cases: GlowAlpha slides to 70 and expects alpha 0.7f, logged as
// 0.700000, so the slider's percent is divided by 100. ShadowDistance slides to 17 and expects
// 17.0f. LineHeight types "1,25", expects 1.25f, and the trace keeps the typed text. The Off cases
// toggle a filter that the test switched on, so they expect false.
INSTANTIATE_TEST_SUITE_P(
    Controls, StyleControlTest,
    ::testing::Values(
        ControlCase{"SizeTyped", [](EditingTest& t) { t.TypeSize("64"); },
                    [](S& s) { s.size = 64; }, "Font size control changed to: 64"},
        ControlCase{"TextColour", [](EditingTest& t) { t.Pick(Frame::ID_FONTCOLOR, kRed); },
                    [](S& s) { s.color = kRed; }, "Font color changed to: #C01020"},
        ControlCase{"LinkColour", [](EditingTest& t) { t.Pick(Frame::ID_LINKCOLOR, kRed); },
                    [](S& s) { s.linkcolor = kRed; }, "Link color changed to: #C01020"},
        ControlCase{"HoverColour", [](EditingTest& t) { t.Pick(Frame::ID_HOVERCOLOR, kRed); },
                    [](S& s) { s.hovercolor = kRed; }, "Hover color changed to: #C01020"},
        ControlCase{"BackgroundColour",
                    [](EditingTest& t) { t.Pick(Frame::ID_BACKGROUNDCOLOR, kRed); },
                    [](S& s) { s.backgroundcolor = kRed; }, "Background color changed to: #C01020"},
        ControlCase{"Alignment", [](EditingTest& t) { t.Choose(Frame::ID_ALIGNMENT_CHOICE, 3); },
                    [](S& s) { s.align = 3; }, "Font alignment changed to: 3"},
        ControlCase{"Bold", [](EditingTest& t) { t.Toggle(Frame::ID_BOLD_CHECKBOX); },
                    [](S& s) { s.bold = true; }, "Font bold checkbox changed to: 1"},
        ControlCase{"Italic", [](EditingTest& t) { t.Toggle(Frame::ID_ITALIC_CHECKBOX); },
                    [](S& s) { s.italic = true; }, "Font italic checkbox changed to: 1"},
        ControlCase{"Underline", [](EditingTest& t) { t.Toggle(Frame::ID_UNDERLINE_CHECKBOX); },
                    [](S& s) { s.underline = true; }, "Font underline checkbox changed to: 1"},
        ControlCase{"Opacity", [](EditingTest& t) { t.Slide(Frame::ID_OPACITY_SLIDER, 60); },
                    [](S& s) { s.opacity = 60; }, "Opacity slider changed to: 60"},
        ControlCase{"BlurOff", [](EditingTest& t) { t.Toggle(Frame::ID_BLUR_CHECKBOX); },
                    [](S& s) { s.blur.enabled = false; }, "Blur filter switched to: 0"},
        ControlCase{"BlurH", [](EditingTest& t) { t.Slide(Frame::ID_BLUR_HBLUR, 9); },
                    [](S& s) { s.blur.blurx = 9; }, "Blur filter H blur set to: 9"},
        ControlCase{"BlurV", [](EditingTest& t) { t.Slide(Frame::ID_BLUR_VBLUR, 11); },
                    [](S& s) { s.blur.blury = 11; }, "Blur filter V blur set to: 11"},
        ControlCase{"ShadowOff", [](EditingTest& t) { t.Toggle(Frame::ID_DROPSHADOW_CHECKBOX); },
                    [](S& s) { s.dropshadow.enabled = false; }, "Drop shadow filter switched to: 0"},
        ControlCase{"ShadowKnockout",
                    [](EditingTest& t) { t.Toggle(Frame::ID_DROPSHADOW_KNOCKOUT); },
                    [](S& s) { s.dropshadow.knockout = true; },
                    "Drop shadow filter knockout checkbox switched to: 1"},
        ControlCase{"ShadowColour",
                    [](EditingTest& t) { t.Pick(Frame::ID_DROPSHADOW_COLOR, kRed); },
                    [](S& s) { s.dropshadow.color = kRed; }, "Drop shadow color changed to: #C01020"},
        ControlCase{"ShadowAngle", [](EditingTest& t) { t.Slide(Frame::ID_DROPSHADOW_ANGLE, 200); },
                    [](S& s) { s.dropshadow.angle = 200; }, "Drop shadow filter angle set to: 200"},
        ControlCase{"ShadowDistance",
                    [](EditingTest& t) { t.Slide(Frame::ID_DROPSHADOW_DISTANCE, 17); },
                    [](S& s) { s.dropshadow.distance = 17.0f; },
                    "Drop shadow filter distance set to: 17"},
        ControlCase{"ShadowStrength",
                    [](EditingTest& t) { t.Slide(Frame::ID_DROPSHADOW_STRENGTH, 7); },
                    [](S& s) { s.dropshadow.strength = 7.0f; },
                    "Drop shadow filter strength set to: 7"},
        ControlCase{"BevelOff", [](EditingTest& t) { t.Toggle(Frame::ID_BEVEL_CHECKBOX); },
                    [](S& s) { s.bevel.enabled = false; }, "Bevel filter switched to: 0"},
        ControlCase{"BevelType", [](EditingTest& t) { t.Choose(Frame::ID_BEVEL_TYPE, 2); },
                    [](S& s) { s.bevel.type = 2; }, "Bevel filter type set to: 2"},
        ControlCase{"BevelShadow",
                    [](EditingTest& t) { t.Pick(Frame::ID_BEVEL_SHADOWCOLOR, kRed); },
                    [](S& s) { s.bevel.shadowcolor = kRed; },
                    "Bevel filter shadow color changed to: #C01020"},
        ControlCase{"BevelHighlight",
                    [](EditingTest& t) { t.Pick(Frame::ID_BEVEL_HIGHLIGHTCOLOR, kRed); },
                    [](S& s) { s.bevel.highlightcolor = kRed; },
                    "Bevel filter highlight color changed to: #C01020"},
        ControlCase{"BevelAngle", [](EditingTest& t) { t.Slide(Frame::ID_BEVEL_ANGLE, 90); },
                    [](S& s) { s.bevel.angle = 90; }, "Bevel filter angle set to: 90"},
        ControlCase{"BevelDistance", [](EditingTest& t) { t.Slide(Frame::ID_BEVEL_DISTANCE, 12); },
                    [](S& s) { s.bevel.distance = 12.0f; }, "Bevel filter distance set to: 12"},
        ControlCase{"BevelStrength", [](EditingTest& t) { t.Slide(Frame::ID_BEVEL_STRENGTH, 5); },
                    [](S& s) { s.bevel.strength = 5; }, "Bevel filter strength set to: 5"},
        ControlCase{"GlowOff", [](EditingTest& t) { t.Toggle(Frame::ID_GLOW_CHECKBOX); },
                    [](S& s) { s.glow.enabled = false; }, "Glow filter switched to: 0"},
        ControlCase{"GlowInner", [](EditingTest& t) { t.Toggle(Frame::ID_GLOW_INNER); },
                    [](S& s) { s.glow.inner = true; }, "Glow filter inner checkbox switched to: 1"},
        ControlCase{"GlowKnockout", [](EditingTest& t) { t.Toggle(Frame::ID_GLOW_KNOCKOUT); },
                    [](S& s) { s.glow.knockout = true; },
                    "Glow filter knockout checkbox switched to: 1"},
        ControlCase{"GlowColour", [](EditingTest& t) { t.Pick(Frame::ID_GLOW_COLOR, kRed); },
                    [](S& s) { s.glow.color = kRed; }, "Glow filter color changed to: #C01020"},
        ControlCase{"GlowAlpha", [](EditingTest& t) { t.Slide(Frame::ID_GLOW_ALPHA, 70); },
                    [](S& s) { s.glow.alpha = 0.7f; }, "Glow filter alpha set to: 0.700000"},
        ControlCase{"GlowH", [](EditingTest& t) { t.Slide(Frame::ID_GLOW_HBLUR, 30); },
                    [](S& s) { s.glow.blurx = 30.0f; }, "Glow filter H blur set to: 30"},
        ControlCase{"GlowV", [](EditingTest& t) { t.Slide(Frame::ID_GLOW_VBLUR, 31); },
                    [](S& s) { s.glow.blury = 31.0f; }, "Glow filter V blur set to: 31"},
        ControlCase{"GlowStrength", [](EditingTest& t) { t.Slide(Frame::ID_GLOW_STRENGTH, 9); },
                    [](S& s) { s.glow.strength = 9; }, "Glow filter strength set to: 9"},
        ControlCase{"BlurQuality", [](EditingTest& t) { t.Choose(Frame::ID_BLUR_QUALITY, 0); },
                    [](S& s) { s.blur.quality = 0; }, "Blur filter quality set to: 0"},
        ControlCase{"ShadowQuality",
                    [](EditingTest& t) { t.Choose(Frame::ID_DROPSHADOW_QUALITY, 6); },
                    [](S& s) { s.dropshadow.quality = 6; }, "Drop shadow filter quality set to: 6"},
        ControlCase{"GlowQuality", [](EditingTest& t) { t.Choose(Frame::ID_GLOW_QUALITY, 2); },
                    [](S& s) { s.glow.quality = 2; }, "Glow filter quality set to: 2"},
        ControlCase{"BevelQuality", [](EditingTest& t) { t.Choose(Frame::ID_BEVEL_QUALITY, 14); },
                    [](S& s) { s.bevel.quality = 14; }, "Bevel filter quality set to: 14"},
        ControlCase{"TextTransform",
                    [](EditingTest& t) { t.Choose(Frame::ID_TEXTTRANSFORM_CHOICE, 3); },
                    [](S& s) { s.texttransform = 3; }, "Text transform changed to: 3"},
        ControlCase{"LetterSpacing",
                    [](EditingTest& t) { t.TypeSize("-1.5", Frame::ID_LETTERSPACING); },
                    [](S& s) { s.letterspacing = -1.5f; }, "Letter spacing set to: -1.5"},
        // A decimal comma, as a German keyboard types it.
        ControlCase{"LineHeight", [](EditingTest& t) { t.TypeSize("1,25", Frame::ID_LINEHEIGHT); },
                    [](S& s) { s.lineheight = 1.25f; }, "Line height set to: 1,25"}),
    [](const ::testing::TestParamInfo<ControlCase>& info) { return std::string(info.param.name); });

// ---- The refresh direction never echoes back ----

TEST_F(EditingTest, RefreshAfterACoreChangeSendsNoEventBack) {
  // The handler trace count taken here must not grow. Pushing core changes into the controls must
  // not fire the handlers as though the user had edited them.
  const int before = HandlerTraces();
  SetStyle([](FontProperties& s) {
    s.size = 77;
    s.align = 1;
    s.color = wxColour(1, 2, 3);
    s.linkcolor = wxColour(4, 5, 6);
    s.hovercolor = wxColour(7, 8, 9);
    s.backgroundcolor = wxColour(10, 11, 12);
    s.bold = s.underline = true;
    s.blur.enabled = s.dropshadow.enabled = s.glow.enabled = s.bevel.enabled = true;
    s.dropshadow.angle = 100;
    s.dropshadow.distance = 6.5f;
    s.dropshadow.color = wxColour(13, 14, 15);
    s.glow.alpha = 0.5f;
    s.glow.blurx = 12.9f;
    s.bevel.type = 0;
    s.bevel.shadowcolor = wxColour(16, 17, 18);
  });
  // The core setters return 0 on success, and AddNewTag returns a non-negative value.
  ASSERT_EQ(core->SetUserText("Echo"), 0);
  ASSERT_EQ(core->SetSelectedEffect("Warm"), 0);
  wxString tag = "h3";
  ASSERT_GE(core->AddNewTag(tag, true), 0);

  // No handler fired for any of the style fields, the text, the effect or the new tag. Even so,
  // the text box and the tag list show the new values, and the list names the tag in angle
  // brackets.
  EXPECT_EQ(HandlerTraces(), before);
  EXPECT_EQ(Find<wxTextCtrl>(Frame::ID_USERTEXT)->GetValue(), "Echo");
  EXPECT_EQ(Find<wxListBox>(Frame::ID_TAG_LISTBOX)->GetStringSelection(), "<h3>");
}

TEST_F(EditingTest, SampleTextSetByTheRefreshComesBackOnceUnchanged) {
  // Counting log lines rather than testing for presence shows how many text-change events the
  // refresh caused.
  const int before = test::CountLinesContaining(LogText(), "User input text control changed to");
  ASSERT_EQ(core->SetUserText("Hello there"), 0);
  // The refresh callback is called directly with the frame. It may echo the text box change once,
  // but the text stored in the core must come back unchanged.
  Frame::UpdateControlsCB(frame);
  EXPECT_EQ(test::CountLinesContaining(LogText(), "User input text control changed to"), before + 1);
  wxString text;
  core->GetUserText(text);
  EXPECT_EQ(text, "Hello there");
}

// ---- Size box ----

TEST_F(EditingTest, SizeBoxTakesWholeNumbersOnlyAndRestoresOnLeaving) {
  // Non-numeric text is not applied and stays visible while typing. Leaving the box puts back the
  // size in force, 40 at the start.
  TypeSize("abc");
  EXPECT_EQ(Style().size, 40);
  EXPECT_EQ(Find<wxComboBox>(Frame::ID_FONTSIZE_COMBOBOX)->GetValue(), "abc");
  LeaveSizeBox();
  EXPECT_EQ(Find<wxComboBox>(Frame::ID_FONTSIZE_COMBOBOX)->GetValue(), "40");

  // A decimal, an empty box, trailing letters, and a number beyond a 32-bit int are all refused.
  for (const char* text : {"12.5", "", "3x", "99999999999"}) {
    TypeSize(text);
    EXPECT_EQ(Style().size, 40) << text;
  }
  // Not one of the offered sizes, and still taken at once.
  TypeSize("250");
  EXPECT_EQ(Style().size, 250);
  LeaveSizeBox();
  EXPECT_EQ(Find<wxComboBox>(Frame::ID_FONTSIZE_COMBOBOX)->GetValue(), "250");
}

// The kit draws sizes from 6 to 300 pixels well: a size beyond is not
// applied, shows red, and leaving the box says why and puts the size back.
TEST_F(EditingTest, ASizeBeyondWhatTheKitDrawsIsRefusedWithAMessage) {
  // Each attempt clears the recorded dialog calls first, so Boxes holds only this attempt's
  // message. The limits are inclusive: 301 and 5 sit just outside the 6 to 300 range, while 0, -20
  // and 9999 lie well outside.
  auto* box = Find<wxComboBox>(Frame::ID_FONTSIZE_COMBOBOX);
  for (const char* text : {"9999", "301", "5", "0", "-20"}) {
    Dialogs().calls.clear();
    TypeSize(text);
    EXPECT_EQ(Style().size, 40) << text;
    // A changed foreground colour marks the refused text while it is still in the box.
    EXPECT_NE(box->GetForegroundColour(), wxNullColour) << text;
    LeaveSizeBox();
    wxTheApp->ProcessPendingEvents();  // the message waits until the focus moved on
    EXPECT_EQ(Boxes(), Text(wxString::Format(
                           "Size: The size must be from 6 to 300 pixels: larger text cannot be "
                           "drawn reliably in a web page, smaller text cannot be read.\n\n%s is "
                           "outside that range; the size stays 40.",
                           text)));
    EXPECT_EQ(box->GetValue(), "40") << text;
  }
  // Enter says so at once.
  Dialogs().calls.clear();
  TypeSize("1000");
  // Enter shows the message at once without the box losing focus, and it still restores 40.
  wxCommandEvent enter(wxEVT_TEXT_ENTER, Frame::ID_FONTSIZE_COMBOBOX);
  Send(box, enter);
  EXPECT_EQ(Calls("message").size(), 1u);
  EXPECT_EQ(box->GetValue(), "40");
  // The ends of the range are drawn.
  TypeSize("300");
  // Both ends of the range are applied, which confirms that the limits are inclusive.
  EXPECT_EQ(Style().size, 300);
  TypeSize("6");
  EXPECT_EQ(Style().size, 6);
}

// Letter spacing refuses units, exponents, empty text and values such as 200 and -25, staying at
// 0. Line height refuses 0.2, 5 and nan, staying at 1.
TEST_F(EditingTest, NumberBoxesTakeOnlyNumbersInTheirRange) {
  for (const char* text : {"abc", "1.5px", "200", "-25", "1e2", ""}) {
    TypeSize(text, Frame::ID_LETTERSPACING);
    EXPECT_EQ(Style().letterspacing, 0.0f) << text;
  }
  LeaveSizeBox(Frame::ID_LETTERSPACING);
  EXPECT_EQ(Shown(Frame::ID_LETTERSPACING), "0");
  for (const char* text : {"0.2", "5", "nan"}) {
    TypeSize(text, Frame::ID_LINEHEIGHT);
    EXPECT_EQ(Style().lineheight, 1.0f) << text;
  }
  // "1." on the way to "1.5" stays as typed.
  TypeSize("1.", Frame::ID_LINEHEIGHT);
  // An unfinished number is left as typed rather than rewritten to "1", so typing can continue.
  EXPECT_EQ(Shown(Frame::ID_LINEHEIGHT), "1.");
  TypeSize("1.5", Frame::ID_LINEHEIGHT);
  EXPECT_EQ(Style().lineheight, 1.5f);
  // Up and Down step the value in force, within the range.
  auto* spacing = wxDynamicCast(wxWindow::FindWindowById(Frame::ID_LETTERSPACING, frame), wxTextCtrl);
  // Starting from 0, three Ups and one Down are two net steps and give 1, so each step is 0.5.
  // From 99.8 one Up gives 100, not 100.3, so the step stops at the upper limit.
  for (int key : {WXK_UP, WXK_UP, WXK_UP, WXK_DOWN}) {
    wxKeyEvent press(wxEVT_KEY_DOWN);
    press.m_keyCode = key;
    Send(spacing, press);
  }
  EXPECT_EQ(Style().letterspacing, 1.0f);
  EXPECT_EQ(Shown(Frame::ID_LETTERSPACING), "1");
  SetStyle([](FontProperties& s) { s.letterspacing = 99.8f; });
  wxKeyEvent up(wxEVT_KEY_DOWN);
  up.m_keyCode = WXK_UP;
  Send(spacing, up);
  EXPECT_EQ(Style().letterspacing, 100.0f);
  // A style set elsewhere shows in the boxes.
  SetStyle([](FontProperties& s) { s.letterspacing = 2.25f; s.lineheight = 0.75f; });
  // Values set in the core are shown without trailing zeros: 2.25 appears as "2.25".
  EXPECT_EQ(Shown(Frame::ID_LETTERSPACING), "2.25");
  EXPECT_EQ(Shown(Frame::ID_LINEHEIGHT), "0.75");
}

// Picking from the dropdown sends a combobox event carrying the index, as a real selection would,
// and the size follows the chosen entry's text.
TEST_F(EditingTest, SizeBoxSelectionFromTheList) {
  auto* box = Find<wxComboBox>(Frame::ID_FONTSIZE_COMBOBOX);
  const int index = box->FindString("18");
  ASSERT_NE(index, wxNOT_FOUND);
  box->SetSelection(index);
  wxCommandEvent event(wxEVT_COMBOBOX, Frame::ID_FONTSIZE_COMBOBOX);
  event.SetInt(index);
  Send(box, event);
  EXPECT_EQ(Style().size, 18);
}

// ---- Bold and italic through their boxes ----

TEST_F(EditingTest, BoldAndItalicBoxesFollowTheFontsVariantsAsTheUserChecks) {
  // Which boxes are enabled follows the bracketed variant list in the font string. With regular
  // and bold only, italic stays disabled. With separate italic and bold, checking bold disables
  // italic and unchecking re-enables it. With a bold italic variant, both stay enabled throughout.
  auto* bold = Find<wxCheckBox>(Frame::ID_BOLD_CHECKBOX);
  auto* italic = Find<wxCheckBox>(Frame::ID_ITALIC_CHECKBOX);

  SetStyle([](FontProperties& s) { s.font = "Serif [regular] [bold]"; });
  EXPECT_TRUE(bold->IsEnabled());
  EXPECT_FALSE(italic->IsEnabled());
  Toggle(Frame::ID_BOLD_CHECKBOX);
  EXPECT_TRUE(Style().bold);
  EXPECT_FALSE(italic->IsEnabled());

  SetStyle([](FontProperties& s) {
    s.font = "Serif [regular] [italic] [bold]";
    s.bold = false;
  });
  EXPECT_TRUE(italic->IsEnabled());
  Toggle(Frame::ID_BOLD_CHECKBOX);
  EXPECT_FALSE(italic->IsEnabled());
  Toggle(Frame::ID_BOLD_CHECKBOX);
  EXPECT_TRUE(italic->IsEnabled());

  // With a bold italic variant both boxes stay enabled whatever the user checks.
  SetStyle([](FontProperties& s) { s.font = "Serif [regular] [bolditalic]"; });
  for (int id : {Frame::ID_BOLD_CHECKBOX, Frame::ID_ITALIC_CHECKBOX, Frame::ID_BOLD_CHECKBOX}) {
    Toggle(id);
    EXPECT_TRUE(bold->IsEnabled() && italic->IsEnabled());
  }
}

// ---- Effect buttons and the title ----

TEST_F(EditingTest, EffectChoiceSelectsAndSetsTheButtons) {
  // For each named effect, the choice reaches the core and logs the change. Save stays disabled,
  // and Delete is enabled except for "None". Editing a filter then flips the choice to "User
  // defined", with Save enabled and Delete disabled.
  auto* save = Find<wxButton>(Frame::ID_SAVEEFFECT_BUTTON);
  auto* remove = Find<wxButton>(Frame::ID_DELETEEFFECT_BUTTON);
  auto* choice = Find<wxChoice>(Frame::ID_EFFECT_CHOICE);
  struct Case {
    const char* effect;
    bool saveOn, deleteOn;
  };
  for (const Case& c : {Case{"Warm", false, true}, Case{"None", false, false},
                        Case{"Shadowy", false, true}}) {
    const int index = choice->FindString(c.effect);
    ASSERT_NE(index, wxNOT_FOUND) << c.effect;
    Choose(Frame::ID_EFFECT_CHOICE, index);
    wxString selected;
    core->GetSelectedEffect(selected);
    EXPECT_EQ(selected, c.effect);
    EXPECT_EQ(save->IsEnabled(), c.saveOn) << c.effect;
    EXPECT_EQ(remove->IsEnabled(), c.deleteOn) << c.effect;
    EXPECT_TRUE(LogText().Contains(wxString("Effect selection changed to: ") + c.effect));
  }
  // Changing a filter by hand makes the effect "User defined" again.
  Toggle(Frame::ID_GLOW_CHECKBOX);
  EXPECT_EQ(choice->GetStringSelection(), "User defined");
  EXPECT_TRUE(save->IsEnabled());
  EXPECT_FALSE(remove->IsEnabled());
}

TEST_F(EditingTest, TitleShowsTheProjectAndItsSavedState) {
  // The title has two spaces after the program name; an unsaved project shows "(not saved)".
  EXPECT_EQ(frame->GetTitle(), "Letterloom  (not saved)");
  ASSERT_EQ(core->SaveProject(Platform::JoinPath(Documents(), "foo.xml"), false, false), 0);
  // After saving, the title shows the file name without its folder or extension, and any later
  // edit appends "(not saved)" again.
  EXPECT_EQ(frame->GetTitle(), "Letterloom  - foo");
  Toggle(Frame::ID_UNDERLINE_CHECKBOX);
  EXPECT_EQ(frame->GetTitle(), "Letterloom  - foo (not saved)");
}

// ---- Lists, sample text, browser size ----

TEST_F(EditingTest, TagListSelectionSelectsTheTag) {
  // The new tag becomes the selected one, as the refresh test above shows, so size 90 lands on
  // <h4>. Selecting <h1> must bring back its own size of 40, both in the style and in the size
  // box.
  wxString tag = "h4";
  ASSERT_GE(core->AddNewTag(tag, true), 0);
  SetStyle([](FontProperties& s) { s.size = 90; });
  auto* list = Find<wxListBox>(Frame::ID_TAG_LISTBOX);
  list->SetStringSelection("<h1>");
  wxCommandEvent event(wxEVT_LISTBOX, Frame::ID_TAG_LISTBOX);
  Send(list, event);
  EXPECT_TRUE(LogText().Contains("Tag selected: <h1>"));
  EXPECT_EQ(Style().size, 40);
  EXPECT_EQ(Find<wxComboBox>(Frame::ID_FONTSIZE_COMBOBOX)->GetValue(), "40");
}

TEST_F(EditingTest, SampleTextReachesTheCore) {
  auto* text = Find<wxTextCtrl>(Frame::ID_USERTEXT);
  text->SetValue("Grand Opening");  // sends the change event as typing does
  wxString stored;
  core->GetUserText(stored);
  EXPECT_EQ(stored, "Grand Opening");
  EXPECT_TRUE(LogText().Contains("User input text control changed to: Grand Opening"));
}

// The core receives the browser's size less 40 pixels in each direction. For example, an 800x600
// browser gives 760x560, both in the log and in the preview size.
TEST_F(EditingTest, BrowserSizeReachesTheCoreLessTheMargins) {
  wxWebView* browser = Find<wxWebView>(Frame::ID_BROWSER);
  ASSERT_NE(browser, nullptr);
  const wxSize size = browser->GetSize();
  wxSizeEvent event(size, Frame::ID_BROWSER);
  Send(browser, event);
  EXPECT_TRUE(LogText().Contains(
      wxString::Format("IECtrl size changed to: %dx%d", size.x - 40, size.y - 40)));
  EXPECT_EQ(CoreTestAccess::PreviewSize(core), wxSize(size.x - 40, size.y - 40));
}

// gtest finds these PrintTo overloads by argument-dependent lookup, so failures name the case
// instead of dumping its bytes.
void PrintTo(const ControlCase& c, std::ostream* out) { *out << c.name; }

struct FontPick {
  const char* name;
  const char* row;  // text in the row picked
  // These say which inputs the key-state callback reports as held during the selection.
  bool mouse, up, down;
  const char* font;  // the style's font afterwards
};
void PrintTo(const FontPick& pick, std::ostream* out) { *out << pick.name; }

class FontPickTest : public EditingTest, public ::testing::WithParamInterface<FontPick> {};

TEST_P(FontPickTest, SelectionReachesTheCoreWithTheKeyState) {
  const FontPick& pick = GetParam();
  const int row = FontRow(pick.row);
  ASSERT_NE(row, wxNOT_FOUND) << pick.row;
  // The lambda copies the case and answers only the left button and the up and down arrows from
  // it; every other key reads as not held. Font rows carry the file name, and the expected style
  // font drops the extension and turns underscores into spaces.
  SelectFontRow(row, [pick](Platform::InputKey key) {
    switch (key) {
      case Platform::InputKey::LeftButton: return pick.mouse;
      case Platform::InputKey::UpArrow: return pick.up;
      case Platform::InputKey::DownArrow: return pick.down;
      default: return false;
    }
  });
  EXPECT_TRUE(LogText().Contains("New font list selection: "));
  EXPECT_EQ(Style().font, pick.font);
}

// HeadingDown picks a heading row while Down is held, and the selection moves on to the next font
// below it, "Caps".
INSTANTIATE_TEST_SUITE_P(
    Rows, FontPickTest,
    ::testing::Values(FontPick{"FontByMouse", "Brush_Script.swf", true, false, false, "Brush Script"},
                      FontPick{"FontByKey", "Caps.swf", false, false, true, "Caps"},
                      // The arrow keys move off a heading to the next font that way.
                      FontPick{"HeadingDown", ">Type House<", false, false, true, "Caps"}),
    [](const ::testing::TestParamInfo<FontPick>& info) { return std::string(info.param.name); });

// After Brush Script is picked, a mouse release of either button that leaves the selection on row
// 0 puts the selection back on Brush Script. Each restore is logged, giving two lines.
TEST_F(EditingTest, ClickOnTheFontListShowsTheCurrentFontAgain) {
  const int brush = FontRow("Brush_Script.swf");
  ASSERT_NE(brush, wxNOT_FOUND);
  SelectFontRow(brush, [](Platform::InputKey key) { return key == Platform::InputKey::LeftButton; });
  auto* list = Find<wxSimpleHtmlListBox>(Frame::ID_FONT_LISTBOX);
  ASSERT_EQ(list->GetSelection(), brush);

  list->SetSelection(0);  // the click landed on a heading
  for (wxEventType type : {wxEVT_LEFT_UP, wxEVT_RIGHT_UP}) {
    wxMouseEvent click(type);
    Send(list, click);
    EXPECT_EQ(list->GetSelection(), brush);
    // The selection is reset to the heading so that the second release also has something to
    // restore.
    list->SetSelection(0);
  }
  EXPECT_EQ(test::CountLinesContaining(LogText(), "Font list click. Selecting previous selection"), 2);
}

// ---- The embedded browser follows the edits ----

class PreviewReloadTest : public EditingTest {
 protected:
  // The start time is taken before the base setup builds the frame, so the measured delay covers
  // the whole start. The frame is shown so that the browser loads and paints.
  void SetUp() override {
    opened = wxGetLocalTimeMillis();
    EditingTest::SetUp();
    frame->Show();
    // Only the preview page counts, not the blank page the browser starts with.
    Find<wxWebView>(Frame::ID_BROWSER)->Bind(wxEVT_WEBVIEW_LOADED, [this](wxWebViewEvent& event) {
      // Only the preview page's localhost loads are timed. Skip lets the frame's own handling of
      // the event still run.
      if (event.GetURL().StartsWith("http://localhost:")) loads.push_back(wxGetLocalTimeMillis());
      event.Skip();
    });
  }
  wxLongLong opened;
  std::vector<wxLongLong> loads;
};

TEST_F(PreviewReloadTest, FirstLoadComesTwoSecondsAfterStart) {
  // The test waits up to 10 s for the first preview load. That load must come at least 1900 ms
  // after the start, allowing timer slack on the two-second delay, and it must show the core's
  // preview URL.
  ASSERT_TRUE(PumpUntil([this] { return !loads.empty(); }, 10000));
  EXPECT_GE((loads.front() - opened).ToLong(), 1900);
  EXPECT_EQ(Find<wxWebView>(Frame::ID_BROWSER)->GetCurrentURL(), core->GetPreviewURL());
}

// The test waits for the first load, then makes one style change and drains its reload. It then
// moves the slider 20 times, 20 ms apart, so no gap reaches half a second. Within 2.5 s exactly
// one load must follow, at least 480 ms after the last move, allowing 20 ms of slack on the half
// second.
TEST_F(PreviewReloadTest, TwentySliderChangesReloadOnceHalfASecondAfterTheLast) {
  ASSERT_TRUE(PumpUntil([this] { return !loads.empty(); }, 10000));
  PumpUntil([] { return false; }, 300);
  loads.clear();
  SetStyle([](FontProperties& s) { s.dropshadow.enabled = true; });
  // That change's reload may come late on a busy machine: the slider's
  // count starts once no load has come for a second.
  PumpUntil([this] { return !loads.empty(); }, 5000);
  // The loop keeps waiting while loads are still arriving, and ends after a full second with none,
  // so late reloads do not count toward the slider.
  for (size_t seen = 0; seen != loads.size();) {
    seen = loads.size();
    PumpUntil([] { return false; }, 1000);
  }
  loads.clear();

  wxLongLong last = 0;
  for (int value = 1; value <= 20; ++value) {
    Slide(Frame::ID_DROPSHADOW_DISTANCE, value);
    last = wxGetLocalTimeMillis();
    PumpUntil([] { return false; }, 20);
  }
  EXPECT_EQ(Style().dropshadow.distance, 20.0f);
  PumpUntil([] { return false; }, 2500);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_GE((loads.front() - last).ToLong(), 480);
}

// The capture reads the actual screen pixels within the window's screen rectangle, so the window
// must be visible and on top.
wxImage ScreenImage(wxWindow* window) { return test::CaptureScreen(window->GetScreenRect()); }

// wxImage data holds three bytes per pixel in red, green, blue order. A pixel counts as near when
// each channel differs from the colour by less than 40.
int CountNear(const wxImage& image, const wxColour& colour) {
  int count = 0;
  const unsigned char* data = image.GetData();
  for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i, data += 3)
    if (std::abs(data[0] - colour.Red()) < 40 && std::abs(data[1] - colour.Green()) < 40 &&
        std::abs(data[2] - colour.Blue()) < 40)
      ++count;
  return count;
}

// Before the change, fewer than 20 near-green pixels may be on screen. After green is picked as
// the text colour and the reload has had 500 ms to paint, more than 200 must appear. The frame is
// raised first so that the capture sees it.
TEST_F(PreviewReloadTest, PreviewShowsTheNewTextColour) {
  ASSERT_TRUE(PumpUntil([this] { return !loads.empty(); }, 10000));
  frame->Raise();
  PumpUntil([] { return false; }, 300);
  wxWebView* browser = Find<wxWebView>(Frame::ID_BROWSER);
  const wxColour green(0x10, 0xB0, 0x30);
  EXPECT_LT(CountNear(ScreenImage(browser), green), 20);

  loads.clear();
  Pick(Frame::ID_FONTCOLOR, green);
  ASSERT_EQ(Style().color, green);
  ASSERT_TRUE(PumpUntil([this] { return !loads.empty(); }, 5000));
  PumpUntil([] { return false; }, 500);
  const wxImage preview = ScreenImage(browser);
  wxString folder;
  // A screenshot of the whole window is saved only when the environment variable names a folder.
  if (wxGetEnv("LETTERLOOM_SCREENSHOT_DIR", &folder)) {
    ScreenImage(frame).SaveFile(Platform::JoinPath(folder, "mainwindow-green-preview.png"),
                                wxBITMAP_TYPE_PNG);
  }
  EXPECT_GT(CountNear(preview, green), 200);
}

}  // namespace
