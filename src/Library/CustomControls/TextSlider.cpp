/*
 * Keeps a slider and a three-character number field equal through SetValue, which sets the slider
 * first and then writes the field from the slider's own value, so the field shows what the slider
 * actually holds. Slider moves, accepted typed numbers and Up/Down keys all reach SetValue with
 * notify, which sends a wxEVT_SLIDER command event carrying the value in its int. Typed text that
 * is not a whole number inside the slider's range turns red and leaves the slider alone; losing
 * focus rewrites the field from the slider.
 */
#include "Library/CustomControls/TextSlider.h"

#include <wx/slider.h>
#include <wx/textctrl.h>

#include "Library/CustomControls/CompactTextCtrl.h"
#include "trace/ErrorCodes.h"

namespace {
// A complete decimal integer: optional minus sign and digits only.
bool ParseWholeNumber(const wxString& text, long& number) {
  if (text.empty()) return false;
  for (size_t i = 0; i < text.length(); ++i) {
    const wxUniChar c = text[i];
    // A minus sign passes only as the first character and only with more after it: "-" and "5-"
    // fail, "-5" passes this loop.
    if (!(c >= '0' && c <= '9') && !(i == 0 && c == '-' && text.length() > 1)) return false;
  }
  return text.ToLong(&number, 10);
}
}  // namespace

CTextSlider::CTextSlider(wxWindow* parent, wxWindowID id, const wxSize& size,
                         const wxString& name) {
  Create(parent, id, wxDefaultPosition, size, name);
}

bool CTextSlider::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                         const wxSize& size, const wxString& name) {
  TRACE_ENTRY();
  if (!wxControl::Create(parent, id, pos, size, wxBORDER_NONE | wxTAB_TRAVERSAL,
                         wxDefaultValidator, name)) {
    TRACE_RETURN_CODE(0, "Unable to create the control");
    return false;
  }

  // Starts at 50 in the range 0..100.
  m_slider = new wxSlider(this, ID_SLIDER, 50, 0, 100, wxDefaultPosition, wxDefaultSize,
                          wxSL_HORIZONTAL, wxDefaultValidator, "slider");
  m_slider->Bind(wxEVT_SLIDER, &CTextSlider::OnSliderUpdated, this);

  m_text = new CCompactTextCtrl(this, ID_TEXT, wxSize(30, 18), wxTE_CENTRE, "text");
  m_text->SetFont(wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
  // Three characters, enough for "100".
  m_text->SetMaxLength(3);
  m_text->Bind(wxEVT_TEXT, &CTextSlider::OnTextUpdated, this);
  m_text->Bind(wxEVT_KILL_FOCUS, &CTextSlider::OnTextKillFocus, this);
  m_text->Bind(wxEVT_CHAR, &CTextSlider::OnTextChar, this);

  const int height = wxMax(m_text->GetSize().y, m_slider->GetSize().y);
  SetMinSize(wxSize(60, height));
  SetSize(wxSize(GetSize().x, height));
  Bind(wxEVT_SIZE, &CTextSlider::OnSize, this);

  m_created = true;
  SetValue(50, false);
  UpdateUI();
  TRACE_RETURN_CODE(1, wxString());
  return true;
}

int CTextSlider::GetValue() const {
  // -1 tells a caller that no slider exists yet.
  if (!m_created || !m_slider) return -1;
  return m_slider->GetValue();
}

void CTextSlider::SetTextColour(const wxColour& colour) {
  if (m_text->GetForegroundColour() != colour) m_text->SetForegroundColour(colour);
}

void CTextSlider::SetValue(int value, bool notify) {
  TRACE_ENTRY();
  if (!m_created) TRACE_RETURN_VOID("Object is not initialized");
  if (m_slider) m_slider->SetValue(value);
  if (m_slider && m_text) {
    // The caret is saved, then clamped to the new text length; ChangeValue raises no text event,
    // so OnTextUpdated does not run again.
    const long caret = m_text->GetInsertionPoint();
    SetTextColour(NormalTextColour());
    m_text->ChangeValue(wxString::Format("%d", m_slider->GetValue()));
    m_text->SetInsertionPoint(wxMin(caret, m_text->GetLastPosition()));
  }
  if (notify) SendValueEvent();
  TRACE_RETURN_VOID();
}

void CTextSlider::SetMax(int maximum) {
  TRACE_ENTRY();
  if (!m_created || !m_slider) TRACE_RETURN_VOID("Object is not initialized");
  // Kept to tell whether SetRange moved the value.
  const int before = m_slider->GetValue();
  m_slider->SetRange(0, maximum);
  if (m_text) {
    m_text->SetMaxLength(3);
    // A narrower range may have pulled the value in; the field must not
    // keep showing a number the slider no longer holds.
    if (m_slider->GetValue() != before)
      m_text->ChangeValue(wxString::Format("%d", m_slider->GetValue()));
  }
  Refresh();
  TRACE_RETURN_VOID();
}

int CTextSlider::UpdateUI() {
  TRACE_ENTRY();
  if (!m_created) TRACE_RETURN(LL_ERR_NOT_INITIALIZED, "Object is not initialized");
  if (m_slider && m_text) {
    const int height = GetSize().y;
    const wxSize sliderSize = m_slider->GetSize();
    const wxSize textSize = m_text->GetSize();
    // The slider's own left margin is hidden behind the control's edge.
    m_slider->Move(-6, (height - sliderSize.y) / 2 + 1);
    m_slider->SetSize(GetClientSize().x - textSize.x + 3, sliderSize.y);
    const int sliderWidth = m_slider->GetSize().x;
    m_text->Move(sliderWidth - 6, (height - textSize.y) / 2);
  }
  TRACE_RETURN(0);
}

void CTextSlider::SendValueEvent() {
  wxCommandEvent event(wxEVT_SLIDER, GetId());
  event.SetEventObject(this);
  // Reads back through GetValue, so the event carries the slider's value, not the number asked
  // for.
  event.SetInt(GetValue());
  GetEventHandler()->ProcessEvent(event);
}

void CTextSlider::OnSliderUpdated(wxCommandEvent& event) {
  // The slider already holds the new value; this rewrites the field and notifies the owner.
  SetValue(m_slider->GetValue(), true);
  event.Skip();
}

void CTextSlider::OnTextUpdated(wxCommandEvent& event) {
  if (m_created && m_text && m_slider) {
    long number = 0;
    // With the range 0..100, "150" or "abc" is rejected and shown in red.
    const bool accepted = ParseWholeNumber(m_text->GetValue(), number) &&
                          number >= m_slider->GetMin() && number <= m_slider->GetMax();
    if (accepted) {
      SetTextColour(NormalTextColour());
      m_text->Refresh();
      // The number lies inside the slider's range, so the cast keeps it.
      SetValue(static_cast<int>(number), true);
    } else {
      SetTextColour(RejectedTextColour());
      m_text->Refresh();
    }
  }
  event.Skip();
}

void CTextSlider::OnTextKillFocus(wxFocusEvent& event) {
  // Puts the slider's value back over a number that was not accepted.
  if (m_created && m_slider) SetValue(m_slider->GetValue(), false);
  event.Skip();
}

// Editing keys are passed on to the field; '-' is not among them, so only non-negative numbers can
// be typed.
void CTextSlider::OnTextChar(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  const bool editing = (key >= '0' && key <= '9') || (key >= WXK_NUMPAD0 && key <= WXK_NUMPAD9) ||
                       key == WXK_BACK || key == WXK_DELETE || key == WXK_LEFT ||
                       key == WXK_RIGHT || key == WXK_TAB;
  if (editing) {
    event.Skip();
    return;
  }
  if ((key == WXK_UP || key == WXK_DOWN) && m_created && m_slider && m_text) {
    // One step per key; the field is then written with SetValue, which does raise the text event.
    m_slider->SetValue(m_slider->GetValue() + (key == WXK_UP ? 1 : -1));
    // Raises the text event, so the number check runs and the owner hears.
    m_text->SetValue(wxString::Format("%d", m_slider->GetValue()));
  }
  // Every other key is swallowed.
}

void CTextSlider::OnSize(wxSizeEvent& event) {
  // Waits for m_created, so size events during Create do no layout.
  if (m_created) UpdateUI();
  event.Skip();
}
