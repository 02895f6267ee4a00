// The window → core direction of the main window: every style control, list
// and text field hands its new value to the core. The core stores it,
// rewrites the preview and calls UpdateControls back before the handler
// returns, so no handler touches another control itself.
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/webview.h>

#include <climits>
#include <functional>

#include "Interface/letterloommainframe.h"
#include "Library/CustomControls/FontListBox.h"
#include "Library/CustomControls/TextColorPickerCtrl.h"
#include "Library/CustomControls/TextSlider.h"
#include "core/LetterloomCore.h"
#include "platform/KeyState.h"
#include "trace/TraceSystem.h"

namespace {

wxString ColourText(const wxColour& colour) {
  return wxString::Format("#%02X%02X%02X", colour.Red(), colour.Green(), colour.Blue());
}

// The size box's text as a whole decimal number; false for anything else.
bool ReadWholeNumber(const wxString& text, int& number) {
  // The empty test short-circuits before parsing. ToLong in base 10 fails on anything after the
  // digits, so "12pt" and "12.5" are refused while "14" gives 14.
  long value = 0;
  // The range test matters where long is wider than int: a value such as 3000000000 is refused
  // here instead of wrapping when cast to int.
  if (text.empty() || !text.ToLong(&value, 10) || value < INT_MIN || value > INT_MAX) return false;
  // number is written only on success, so on failure the caller's variable keeps the value it had.
  number = static_cast<int>(value);
  return true;
}

}  // namespace

// Each Bind that names an ID routes only that control's events to this frame's handler. Events of
// the same type from other controls pass on to whatever else handles them.
void LetterloomMainFrame::ConnectEditingHandlers() {
  // wxEVT_TEXT fires on every edit of the sample text, so each keystroke reaches OnUserText and
  // the core.
  Bind(wxEVT_TEXT, &LetterloomMainFrame::OnUserText, this, ID_USERTEXT);
  Bind(wxEVT_LISTBOX, &LetterloomMainFrame::OnTagListboxSelected, this, ID_TAG_LISTBOX);
  Bind(wxEVT_LISTBOX, &LetterloomMainFrame::OnFontListboxSelected, this, ID_FONT_LISTBOX);
  Bind(wxEVT_CHOICE, &LetterloomMainFrame::OnEffectChoiceSelected, this, ID_EFFECT_CHOICE);
  // The size combobox gets two handlers, one for a pick from its list and one for typed text. Both
  // lead to ApplySizeBoxText, so a size is validated in one place whichever way it arrives.
  Bind(wxEVT_COMBOBOX, &LetterloomMainFrame::OnFontsizecomboboxSelected, this,
       ID_FONTSIZE_COMBOBOX);
  Bind(wxEVT_TEXT, &LetterloomMainFrame::OnFontsizecomboboxUpdated, this, ID_FONTSIZE_COMBOBOX);

  // Each helper lambda binds one event type. A separate lambda is needed per event class because
  // the member-function pointer's parameter must match the event the toolkit sends (wxCommandEvent
  // here, wxColourPickerEvent below).
  const auto checkBox = [this](void (LetterloomMainFrame::*handler)(wxCommandEvent&), int id) {
    Bind(wxEVT_CHECKBOX, handler, this, id);
  };
  checkBox(&LetterloomMainFrame::OnFontBoldCheckbox, ID_BOLD_CHECKBOX);
  checkBox(&LetterloomMainFrame::OnFontItalicCheckbox, ID_ITALIC_CHECKBOX);
  checkBox(&LetterloomMainFrame::OnFontUnderlineCheckbox, ID_UNDERLINE_CHECKBOX);
  checkBox(&LetterloomMainFrame::OnBlurEnabledCheckbox, ID_BLUR_CHECKBOX);
  checkBox(&LetterloomMainFrame::OnDropShadowEnabledCheckbox, ID_DROPSHADOW_CHECKBOX);
  checkBox(&LetterloomMainFrame::OnDropShadowKnockoutCheckbox, ID_DROPSHADOW_KNOCKOUT);
  checkBox(&LetterloomMainFrame::OnBevelFilterEnabledCheckbox, ID_BEVEL_CHECKBOX);
  checkBox(&LetterloomMainFrame::OnGlowFilterEnabledCheckbox, ID_GLOW_CHECKBOX);
  checkBox(&LetterloomMainFrame::OnGlowFilterInnerCheckbox, ID_GLOW_INNER);
  checkBox(&LetterloomMainFrame::OnGlowFilterKnockoutCheckbox, ID_GLOW_KNOCKOUT);

  Bind(wxEVT_CHOICE, &LetterloomMainFrame::OnFontAlignmentChoiceSelected, this,
       ID_ALIGNMENT_CHOICE);
  Bind(wxEVT_CHOICE, &LetterloomMainFrame::OnBevelFilterTypeChoice, this, ID_BEVEL_TYPE);

  const auto colour = [this](void (LetterloomMainFrame::*handler)(wxColourPickerEvent&), int id) {
    Bind(wxEVT_COLOURPICKER_CHANGED, handler, this, id);
  };
  colour(&LetterloomMainFrame::OnFontColorColourPicker, ID_FONTCOLOR);
  colour(&LetterloomMainFrame::OnLinkColorColourPicker, ID_LINKCOLOR);
  colour(&LetterloomMainFrame::OnHoverColorColourPicker, ID_HOVERCOLOR);
  colour(&LetterloomMainFrame::OnBackgroundColorColourPicker, ID_BACKGROUNDCOLOR);
  colour(&LetterloomMainFrame::OnDropShadowColor, ID_DROPSHADOW_COLOR);
  colour(&LetterloomMainFrame::OnBevelHighlightColor, ID_BEVEL_HIGHLIGHTCOLOR);
  colour(&LetterloomMainFrame::OnBevelShadowColor, ID_BEVEL_SHADOWCOLOR);
  colour(&LetterloomMainFrame::OnGlowFilterColor, ID_GLOW_COLOR);

  // Each wxEVT_SLIDER the control emits calls its handler, which sends the core the value the
  // slider holds at that moment.
  const auto slider = [this](void (LetterloomMainFrame::*handler)(wxCommandEvent&), int id) {
    Bind(wxEVT_SLIDER, handler, this, id);
  };
  slider(&LetterloomMainFrame::OnOpacitySliderUpdated, ID_OPACITY_SLIDER);
  slider(&LetterloomMainFrame::OnBlurHBlur, ID_BLUR_HBLUR);
  slider(&LetterloomMainFrame::OnBlurVBlur, ID_BLUR_VBLUR);
  slider(&LetterloomMainFrame::OnDropShadowAngle, ID_DROPSHADOW_ANGLE);
  slider(&LetterloomMainFrame::OnDropShadowDistance, ID_DROPSHADOW_DISTANCE);
  slider(&LetterloomMainFrame::OnDropShadowStrength, ID_DROPSHADOW_STRENGTH);
  slider(&LetterloomMainFrame::OnBevelAngle, ID_BEVEL_ANGLE);
  slider(&LetterloomMainFrame::OnBevelDistance, ID_BEVEL_DISTANCE);
  slider(&LetterloomMainFrame::OnBevelStrength, ID_BEVEL_STRENGTH);
  slider(&LetterloomMainFrame::OnGlowAlpha, ID_GLOW_ALPHA);
  slider(&LetterloomMainFrame::OnGlowHBlur, ID_GLOW_HBLUR);
  slider(&LetterloomMainFrame::OnGlowVBlur, ID_GLOW_VBLUR);
  slider(&LetterloomMainFrame::OnGlowStrength, ID_GLOW_STRENGTH);

  // The release of either mouse button goes to the same handler. After a click it puts the list's
  // highlight back on the font the core reports as selected.
  m_fontList->Bind(wxEVT_LEFT_UP, &LetterloomMainFrame::OnFontListboxLeftUp, this);
  m_fontList->Bind(wxEVT_RIGHT_UP, &LetterloomMainFrame::OnFontListboxLeftUp, this);
  // The font list's selection handler asks how the row was reached; where
  // the toolkit cannot tell, the list's own events say it.
  for (const auto& type : {wxEVT_KEY_DOWN, wxEVT_KEY_UP})
    m_fontList->Bind(type, &LetterloomMainFrame::OnFontListboxKey, this);
  // LEFT_UP and RIGHT_UP are bound here a second time. Both handlers run on a release because each
  // calls Skip, which passes the event on.
  for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP,
                                 wxEVT_RIGHT_DOWN, wxEVT_RIGHT_DCLICK, wxEVT_RIGHT_UP})
    m_fontList->Bind(type, &LetterloomMainFrame::OnFontListboxButton, this);
  // A key or button released after focus has left the list never reaches OnFontListboxKey or
  // OnFontListboxButton. Forgetting noted keys on focus loss keeps such a key from staying noted
  // as down and colouring later selections.
  m_fontList->Bind(wxEVT_KILL_FOCUS, [](wxFocusEvent& event) {
    Platform::ForgetNotedKeys();
    event.Skip();
  });
  // Leaving the size box puts the size in force back into it.
  m_fontSize->Bind(wxEVT_KILL_FOCUS, &LetterloomMainFrame::OnFontsizecomboboxKillFocus, this);
}

// Every style handler follows this path. It reads the full properties of the selected tag, lets
// change alter one field, and writes the whole struct back, so every other field keeps the core's
// value rather than what the controls show.
void LetterloomMainFrame::ChangeStyle(const wxString& traceText,
                                      const std::function<void(FontProperties&)>& change,
                                      wxEvent& event) {
  TRACE_MSG(TS_MESSAGE, traceText);
  CLetterloomCore* core = CLetterloomCore::GetInstance();
  FontProperties style;
  core->GetSelectedFontProperties(style);
  // The change lambda holds its value by copy, so it does not depend on the control after the
  // handler has read it.
  change(style);
  core->SetCurrentFontProperties(style);
  // Skip comes last, after the core has taken the style, so the control's own default processing
  // still runs.
  event.Skip();
}

// ---- Size box ----

void LetterloomMainFrame::ApplySizeBoxText(wxCommandEvent& event) {
  // The text is read from the control rather than from the event, so both combobox events see the
  // same current text.
  const wxString text = m_fontSize->GetValue();
  int size = 0;
  // Text that does not parse is only traced, not applied. An example is an empty box while the
  // user clears it to type a new size. The style keeps its old size until a whole number arrives,
  // and focus loss restores it.
  if (!ReadWholeNumber(text, size)) {
    TRACE_MSG(TS_MESSAGE, "Font size control changed to: " + text);
    event.Skip();
    return;
  }
  // The trace text goes through ChangeStyle, so a readable size is traced exactly once, with the
  // same message as the refused case.
  ChangeStyle("Font size control changed to: " + text,
              [size](FontProperties& style) { style.size = size; }, event);
}

void LetterloomMainFrame::OnFontsizecomboboxSelected(wxCommandEvent& event) {
  ApplySizeBoxText(event);
}

void LetterloomMainFrame::OnFontsizecomboboxUpdated(wxCommandEvent& event) {
  ApplySizeBoxText(event);
}

void LetterloomMainFrame::OnFontsizecomboboxKillFocus(wxFocusEvent& event) {
  FontProperties style;
  // The size the core holds for the selected tag is the one shown after focus leaves, whatever the
  // box held.
  CLetterloomCore::GetInstance()->GetSelectedFontProperties(style);
  // A size of 24 becomes the text "24" and is compared against the box as typed.
  const wxString size = wxString::Format("%d", style.size);
  // The size in force replaces whatever unreadable text the user left.
  if (m_fontSize->GetValue() != size) m_fontSize->ChangeValue(size);
  event.Skip();
}

// ---- Text style ----

void LetterloomMainFrame::OnFontColorColourPicker(wxColourPickerEvent& event) {
  // The colour comes from the event, which carries the picker's new value.
  const wxColour colour = event.GetColour();
  ChangeStyle("Font color changed to: " + ColourText(colour),
              [colour](FontProperties& style) { style.color = colour; }, event);
}

void LetterloomMainFrame::OnLinkColorColourPicker(wxColourPickerEvent& event) {
  const wxColour colour = event.GetColour();
  ChangeStyle("Link color changed to: " + ColourText(colour),
              [colour](FontProperties& style) { style.linkcolor = colour; }, event);
}

void LetterloomMainFrame::OnHoverColorColourPicker(wxColourPickerEvent& event) {
  const wxColour colour = event.GetColour();
  ChangeStyle("Hover color changed to: " + ColourText(colour),
              [colour](FontProperties& style) { style.hovercolor = colour; }, event);
}

void LetterloomMainFrame::OnBackgroundColorColourPicker(wxColourPickerEvent& event) {
  const wxColour colour = event.GetColour();
  ChangeStyle("Background color changed to: " + ColourText(colour),
              [colour](FontProperties& style) { style.backgroundcolor = colour; }, event);
}

void LetterloomMainFrame::OnFontAlignmentChoiceSelected(wxCommandEvent& event) {
  // The zero-based index of the chosen entry is what is stored as the alignment, not its label.
  const int align = m_alignment->GetSelection();
  ChangeStyle(wxString::Format("Font alignment changed to: %d", align),
              [align](FontProperties& style) { style.align = align; }, event);
}

void LetterloomMainFrame::OnFontBoldCheckbox(wxCommandEvent& event) {
  // By the time the handler runs, the checkbox already holds its toggled value.
  const bool on = m_bold->GetValue();
  // The bool is traced as 1 or 0, since %d is given an int.
  ChangeStyle(wxString::Format("Font bold checkbox changed to: %d", on ? 1 : 0),
              [on](FontProperties& style) { style.bold = on; }, event);
}

void LetterloomMainFrame::OnFontItalicCheckbox(wxCommandEvent& event) {
  const bool on = m_italic->GetValue();
  ChangeStyle(wxString::Format("Font italic checkbox changed to: %d", on ? 1 : 0),
              [on](FontProperties& style) { style.italic = on; }, event);
}

void LetterloomMainFrame::OnFontUnderlineCheckbox(wxCommandEvent& event) {
  const bool on = m_underline->GetValue();
  ChangeStyle(wxString::Format("Font underline checkbox changed to: %d", on ? 1 : 0),
              [on](FontProperties& style) { style.underline = on; }, event);
}

void LetterloomMainFrame::OnOpacitySliderUpdated(wxCommandEvent& event) {
  // The opacity is stored as the slider's whole-number position, with no scaling.
  const int opacity = m_opacity->GetValue();
  ChangeStyle(wxString::Format("Opacity slider changed to: %d", opacity),
              [opacity](FontProperties& style) { style.opacity = opacity; }, event);
}

// ---- Blur ----

void LetterloomMainFrame::OnBlurEnabledCheckbox(wxCommandEvent& event) {
  const bool on = m_blur->GetValue();
  ChangeStyle(wxString::Format("Blur filter switched to: %d", on ? 1 : 0),
              [on](FontProperties& style) { style.blur.enabled = on; }, event);
}

void LetterloomMainFrame::OnBlurHBlur(wxCommandEvent& event) {
  // The blur amounts go to the core as the slider's integers; only some filter fields below are
  // given explicit float casts.
  const int value = m_blurHBlur->GetValue();
  ChangeStyle(wxString::Format("Blur filter H blur set to: %d", value),
              [value](FontProperties& style) { style.blur.blurx = value; }, event);
}

void LetterloomMainFrame::OnBlurVBlur(wxCommandEvent& event) {
  const int value = m_blurVBlur->GetValue();
  ChangeStyle(wxString::Format("Blur filter V blur set to: %d", value),
              [value](FontProperties& style) { style.blur.blury = value; }, event);
}

// ---- Drop shadow ----

void LetterloomMainFrame::OnDropShadowEnabledCheckbox(wxCommandEvent& event) {
  const bool on = m_dropShadow->GetValue();
  ChangeStyle(wxString::Format("Drop shadow filter switched to: %d", on ? 1 : 0),
              [on](FontProperties& style) { style.dropshadow.enabled = on; }, event);
}

void LetterloomMainFrame::OnDropShadowKnockoutCheckbox(wxCommandEvent& event) {
  const bool on = m_dropShadowKnockout->GetValue();
  ChangeStyle(wxString::Format("Drop shadow filter knockout checkbox switched to: %d", on ? 1 : 0),
              [on](FontProperties& style) { style.dropshadow.knockout = on; }, event);
}

void LetterloomMainFrame::OnDropShadowColor(wxColourPickerEvent& event) {
  const wxColour colour = event.GetColour();
  ChangeStyle("Drop shadow color changed to: " + ColourText(colour),
              [colour](FontProperties& style) { style.dropshadow.color = colour; }, event);
}

void LetterloomMainFrame::OnDropShadowAngle(wxCommandEvent& event) {
  const int value = m_dropShadowAngle->GetValue();
  ChangeStyle(wxString::Format("Drop shadow filter angle set to: %d", value),
              [value](FontProperties& style) { style.dropshadow.angle = value; }, event);
}

void LetterloomMainFrame::OnDropShadowDistance(wxCommandEvent& event) {
  const int value = m_dropShadowDistance->GetValue();
  ChangeStyle(wxString::Format("Drop shadow filter distance set to: %d", value),
              [value](FontProperties& style) { style.dropshadow.distance = static_cast<float>(value); },
              event);
}

void LetterloomMainFrame::OnDropShadowStrength(wxCommandEvent& event) {
  const int value = m_dropShadowStrength->GetValue();
  ChangeStyle(wxString::Format("Drop shadow filter strength set to: %d", value),
              [value](FontProperties& style) { style.dropshadow.strength = static_cast<float>(value); },
              event);
}

// ---- Bevel ----

void LetterloomMainFrame::OnBevelFilterEnabledCheckbox(wxCommandEvent& event) {
  const bool on = m_bevel->GetValue();
  ChangeStyle(wxString::Format("Bevel filter switched to: %d", on ? 1 : 0),
              [on](FontProperties& style) { style.bevel.enabled = on; }, event);
}

void LetterloomMainFrame::OnBevelFilterTypeChoice(wxCommandEvent& event) {
  // As with alignment, the zero-based index of the chosen entry is what is stored as the bevel
  // type.
  const int type = m_bevelType->GetSelection();
  ChangeStyle(wxString::Format("Bevel filter type set to: %d", type),
              [type](FontProperties& style) { style.bevel.type = type; }, event);
}

void LetterloomMainFrame::OnBevelHighlightColor(wxColourPickerEvent& event) {
  const wxColour colour = event.GetColour();
  ChangeStyle("Bevel filter highlight color changed to: " + ColourText(colour),
              [colour](FontProperties& style) { style.bevel.highlightcolor = colour; }, event);
}

void LetterloomMainFrame::OnBevelShadowColor(wxColourPickerEvent& event) {
  const wxColour colour = event.GetColour();
  ChangeStyle("Bevel filter shadow color changed to: " + ColourText(colour),
              [colour](FontProperties& style) { style.bevel.shadowcolor = colour; }, event);
}

void LetterloomMainFrame::OnBevelAngle(wxCommandEvent& event) {
  const int value = m_bevelAngle->GetValue();
  ChangeStyle(wxString::Format("Bevel filter angle set to: %d", value),
              [value](FontProperties& style) { style.bevel.angle = value; }, event);
}

void LetterloomMainFrame::OnBevelDistance(wxCommandEvent& event) {
  const int value = m_bevelDistance->GetValue();
  ChangeStyle(wxString::Format("Bevel filter distance set to: %d", value),
              [value](FontProperties& style) { style.bevel.distance = static_cast<float>(value); },
              event);
}

void LetterloomMainFrame::OnBevelStrength(wxCommandEvent& event) {
  const int value = m_bevelStrength->GetValue();
  ChangeStyle(wxString::Format("Bevel filter strength set to: %d", value),
              [value](FontProperties& style) { style.bevel.strength = value; }, event);
}

// ---- Glow ----

void LetterloomMainFrame::OnGlowFilterEnabledCheckbox(wxCommandEvent& event) {
  const bool on = m_glow->GetValue();
  ChangeStyle(wxString::Format("Glow filter switched to: %d", on ? 1 : 0),
              [on](FontProperties& style) { style.glow.enabled = on; }, event);
}

void LetterloomMainFrame::OnGlowFilterInnerCheckbox(wxCommandEvent& event) {
  const bool on = m_glowInner->GetValue();
  ChangeStyle(wxString::Format("Glow filter inner checkbox switched to: %d", on ? 1 : 0),
              [on](FontProperties& style) { style.glow.inner = on; }, event);
}

void LetterloomMainFrame::OnGlowFilterKnockoutCheckbox(wxCommandEvent& event) {
  const bool on = m_glowKnockout->GetValue();
  ChangeStyle(wxString::Format("Glow filter knockout checkbox switched to: %d", on ? 1 : 0),
              [on](FontProperties& style) { style.glow.knockout = on; }, event);
}

void LetterloomMainFrame::OnGlowFilterColor(wxColourPickerEvent& event) {
  const wxColour colour = event.GetColour();
  ChangeStyle("Glow filter color changed to: " + ColourText(colour),
              [colour](FontProperties& style) { style.glow.color = colour; }, event);
}

void LetterloomMainFrame::OnGlowAlpha(wxCommandEvent& event) {
  // The slider's integer is scaled to a fraction: a position of 75 gives 0.75.
  const double alpha = m_glowAlpha->GetValue() / 100.0;
  // %f prints six decimals, so 0.75 is traced as 0.750000.
  ChangeStyle(wxString::Format("Glow filter alpha set to: %f", alpha),
              [alpha](FontProperties& style) { style.glow.alpha = static_cast<float>(alpha); },
              event);
}

void LetterloomMainFrame::OnGlowHBlur(wxCommandEvent& event) {
  const int value = m_glowHBlur->GetValue();
  ChangeStyle(wxString::Format("Glow filter H blur set to: %d", value),
              [value](FontProperties& style) { style.glow.blurx = static_cast<float>(value); },
              event);
}

void LetterloomMainFrame::OnGlowVBlur(wxCommandEvent& event) {
  const int value = m_glowVBlur->GetValue();
  ChangeStyle(wxString::Format("Glow filter V blur set to: %d", value),
              [value](FontProperties& style) { style.glow.blury = static_cast<float>(value); },
              event);
}

void LetterloomMainFrame::OnGlowStrength(wxCommandEvent& event) {
  const int value = m_glowStrength->GetValue();
  ChangeStyle(wxString::Format("Glow filter strength set to: %d", value),
              [value](FontProperties& style) { style.glow.strength = value; }, event);
}

// ---- Lists, effect choice, sample text, browser size ----

void LetterloomMainFrame::OnTagListboxSelected(wxCommandEvent& event) {
  // GetStringSelection gives an empty string when no row is selected, and that empty tag is passed
  // to the core as it is.
  const wxString tag = m_tagList->GetStringSelection();
  TRACE_MSG(TS_MESSAGE, "Tag selected: " + tag);
  CLetterloomCore::GetInstance()->SetSelectedTag(tag);
  event.Skip();
}

void LetterloomMainFrame::OnFontListboxSelected(wxCommandEvent& event) {
  const int selection = m_fontList->GetSelection();
  // When nothing is selected, the core is given an empty row name instead of an index lookup that
  // would fail.
  const wxString row = selection == wxNOT_FOUND ? wxString() : m_fontList->GetString(selection);
  TRACE_MSG(TS_MESSAGE, "New font list selection: " + row);
  using Platform::InputKey;
  // The selection counts as made by mouse if either button is reported down at this moment. The
  // list's own button handlers note those presses where the toolkit cannot report them.
  const bool byMouse =
      Platform::IsKeyDown(InputKey::LeftButton) || Platform::IsKeyDown(InputKey::RightButton);
  // The core is told, along with the row, whether the up or down arrow is held. It can then tell a
  // keyboard step from a click.
  CLetterloomCore::GetInstance()->SelectInstalledFont(row, byMouse,
                                                      Platform::IsKeyDown(InputKey::UpArrow),
                                                      Platform::IsKeyDown(InputKey::DownArrow));
  event.Skip();
}

void LetterloomMainFrame::OnFontListboxKey(wxKeyEvent& event) {
  // Only KEY_DOWN notes a key as pressed; KEY_UP notes its release.
  const bool down = event.GetEventType() == wxEVT_KEY_DOWN;
  switch (event.GetKeyCode()) {
    case WXK_UP:
    // The numpad arrows are noted as the same keys as the main arrows, so either set counts as
    // arrow navigation.
    case WXK_NUMPAD_UP: Platform::NoteKeyEvent(Platform::InputKey::UpArrow, down); break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: Platform::NoteKeyEvent(Platform::InputKey::DownArrow, down); break;
    // Every other key is ignored here and noted as neither pressed nor released.
    default: break;
  }
  // Skip lets the list go on handling the key, so the arrow still moves its selection.
  event.Skip();
}

void LetterloomMainFrame::OnFontListboxButton(wxMouseEvent& event) {
  // A double click counts as a press, so a second click that arrives as DCLICK still marks the
  // button down.
  const bool down = event.ButtonDown() || event.ButtonDClick();
  // Only the left and right buttons are noted; middle and extra buttons change no noted state.
  if (event.GetButton() == wxMOUSE_BTN_LEFT)
    Platform::NoteKeyEvent(Platform::InputKey::LeftButton, down);
  else if (event.GetButton() == wxMOUSE_BTN_RIGHT)
    Platform::NoteKeyEvent(Platform::InputKey::RightButton, down);
  event.Skip();
}

void LetterloomMainFrame::OnFontListboxLeftUp(wxMouseEvent& event) {
  TRACE_MSG(TS_MESSAGE, "Font list click. Selecting previous selection");
  wxArrayString rows;
  wxString selected;
  // The core fills both its row list and the name of its selected font. Only the name is used, to
  // find the row to highlight again.
  CLetterloomCore::GetInstance()->GetInstalledFontList(rows, selected);
  // A click on a heading or on the shop row leaves the current font shown.
  const int row = selected.empty() ? wxNOT_FOUND : m_fontList->FindString(selected, true);
  // SetSelection sends no wxEVT_LISTBOX, so putting the highlight back does not select the font a
  // second time.
  if (row != wxNOT_FOUND) m_fontList->SetSelection(row);
  event.Skip();
}

void LetterloomMainFrame::OnEffectChoiceSelected(wxCommandEvent& event) {
  // The effect is passed to the core by its label, not its index.
  const wxString effect = m_effectChoice->GetStringSelection();
  TRACE_MSG(TS_MESSAGE, "Effect selection changed to: " + effect);
  CLetterloomCore::GetInstance()->SetSelectedEffect(effect);
  event.Skip();
}

void LetterloomMainFrame::OnUserText(wxCommandEvent& event) {
  const wxString text = m_userText->GetValue();
  TRACE_MSG(TS_MESSAGE, "User input text control changed to: " + text);
  // The whole text is sent each time, not just the edit.
  CLetterloomCore::GetInstance()->SetUserText(text);
  event.Skip();
}

void LetterloomMainFrame::OnFlashPlayerSize(wxSizeEvent& event) {
  // The preview window's own size is preferred. The event's size is used only while there is no
  // preview window.
  const wxSize size = m_preview ? m_preview->GetSize() : event.GetSize();
  TRACE_MSG(TS_MESSAGE,
            wxString::Format("IECtrl size changed to: %dx%d", size.x - 40, size.y - 40));
  // The core is given 40 less than each side of the preview: 640x480 becomes 600x440, the same
  // figures the trace above shows.
  CLetterloomCore::GetInstance()->SetFlashPlayerSize(size.x - 40, size.y - 40);
  event.Skip();
}
