/*
 * Keeps a colour in step between a text field showing it as HTML "#RRGGBB" and a framed swatch
 * bitmap drawn from m_swatchImage. Create builds both children, then SetColour paints the swatch
 * and rewrites the text, and UpdateUI lays them out; both refuse to act until m_created is set, so
 * Create sets it before calling them. Typed text that parses and equals its own HTML form, or a
 * colour picked in the dialog a swatch click opens, goes through SetColour with notify, which
 * sends a wxColourPickerEvent; losing focus rewrites the field from m_colour.
 */
#include "Library/CustomControls/TextColorPickerCtrl.h"

#include <wx/clrpicker.h>
#include <wx/generic/statbmpg.h>
#include <wx/textctrl.h>

#include "Library/CustomControls/CompactTextCtrl.h"
#include "trace/ErrorCodes.h"
#include "platform/ModalDialogs.h"

namespace {
const int kSwatchSize = 20;
}

CTextColorPickerCtrl::CTextColorPickerCtrl(wxWindow* parent, wxWindowID id, const wxSize& size,
                                           const wxString& name) {
  Create(parent, id, *wxBLACK, wxDefaultPosition, size, name);
}

bool CTextColorPickerCtrl::Create(wxWindow* parent, wxWindowID id, const wxColour& colour,
                                  const wxPoint& pos, const wxSize& size, const wxString& name) {
  TRACE_ENTRY();
  if (!wxControl::Create(parent, id, pos, size, wxBORDER_NONE | wxTAB_TRAVERSAL,
                         wxDefaultValidator, name)) {
    TRACE_RETURN_CODE(0, "Unable to create the control");
    return false;
  }

  m_text = new CCompactTextCtrl(this, ID_TEXT, wxSize(GetSize().x, 20), wxTE_CENTRE, "text");
  m_text->SetFont(wxFont(9, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
  m_text->SetMaxLength(15);
  m_text->Bind(wxEVT_TEXT, &CTextColorPickerCtrl::OnTextUpdated, this);
  m_text->Bind(wxEVT_KILL_FOCUS, &CTextColorPickerCtrl::OnTextKillFocus, this);

  // A generic bitmap control: it has a window of its own, so it receives clicks.
  m_swatchImage.Create(kSwatchSize, kSwatchSize);
  m_swatch = new wxGenericStaticBitmap(this, ID_SWATCH, wxBitmap(m_swatchImage),
                                       wxDefaultPosition, wxSize(kSwatchSize, kSwatchSize), 0,
                                       "staticBitmap");
  m_swatch->SetCursor(wxCursor(wxCURSOR_HAND));
  m_swatch->SetToolTip(_("Choose a color"));
  m_swatch->Bind(wxEVT_LEFT_UP, &CTextColorPickerCtrl::OnSwatchLeftUp, this);

  // Three pixels of margin above and below the taller child: a 20-pixel text field gives a control
  // height of 26.
  const int height = wxMax(m_text->GetSize().y, m_swatch->GetSize().y) + 6;
  SetMinSize(wxSize(60, height));
  SetSize(wxSize(GetSize().x, height));
  // Bound only now, and OnSize also waits for m_created, so the SetSize calls above do no layout;
  // UpdateUI below does the first one.
  Bind(wxEVT_SIZE, &CTextColorPickerCtrl::OnSize, this);

  m_created = true;
  SetColour(colour, false);
  UpdateUI();
  TRACE_RETURN_CODE(1, wxString());
  return true;
}

void CTextColorPickerCtrl::SetTextColour(const wxColour& colour) {
  if (m_text->GetForegroundColour() != colour) m_text->SetForegroundColour(colour);
}

int CTextColorPickerCtrl::SetColour(const wxColour& colour, bool notify) {
  TRACE_ENTRY();
  if (!m_created) TRACE_RETURN(LL_ERR_NOT_INITIALIZED, "Object is not initialized");
  m_frameColour = wxColour("#FFFFFF");
  if (!colour.IsOk()) TRACE_RETURN(LL_ERR_INVALID_ARGUMENT, "Invalid colour");
  m_colour = colour;

  // A colour square with a one-pixel frame.
  m_swatchImage.SetRGB(wxRect(0, 0, kSwatchSize, kSwatchSize), m_frameColour.Red(),
                       m_frameColour.Green(), m_frameColour.Blue());
  // The inner 18 by 18 square takes the colour, leaving a one-pixel frame of m_frameColour around
  // the 20 by 20 image.
  m_swatchImage.SetRGB(wxRect(1, 1, kSwatchSize - 2, kSwatchSize - 2), colour.Red(),
                       colour.Green(), colour.Blue());
  if (m_swatch) m_swatch->SetBitmap(wxBitmap(m_swatchImage));

  if (m_text) {
    SetTextColour(NormalTextColour());
    // ChangeValue raises no text event, so OnTextUpdated is not re-entered; the caret is put back,
    // clamped to the new text's length.
    const long caret = m_text->GetInsertionPoint();
    m_text->ChangeValue(colour.GetAsString(wxC2S_HTML_SYNTAX));
    m_text->SetInsertionPoint(wxMin(caret, m_text->GetLastPosition()));
  }
  if (notify) {
    wxColourPickerEvent event(this, GetId(), colour);
    GetEventHandler()->ProcessEvent(event);
  }
  TRACE_RETURN(0);
}

int CTextColorPickerCtrl::UpdateUI() {
  TRACE_ENTRY();
  if (!m_created) TRACE_RETURN(LL_ERR_NOT_INITIALIZED, "Object is not initialized");
  if (m_text && m_swatch) {
    const wxSize swatchSize = m_swatch->GetSize();
    m_text->Move(0, 3);
    // Example: control width 100 and swatch width 20 give a 75-pixel text field, with the swatch
    // at x 77, centred on the field's height.
    m_text->SetSize(GetSize().x - swatchSize.x - 5, m_text->GetSize().y);
    const wxSize textSize = m_text->GetSize();
    m_swatch->Move(textSize.x + 2, (textSize.y - swatchSize.y) / 2 + 3);
  }
  TRACE_RETURN(0);
}

void CTextColorPickerCtrl::OnTextUpdated(wxCommandEvent& event) {
  if (m_created && m_text) {
    const wxString text = m_text->GetValue();
    wxColour parsed;
    // Text that does not parse turns red and stays as typed; m_colour is unchanged.
    if (!parsed.Set(text)) {
      SetTextColour(RejectedTextColour());
      m_text->Refresh();
    } else if (parsed.IsOk() && text.IsSameAs(parsed.GetAsString(wxC2S_HTML_SYNTAX), false)) {
      SetColour(parsed, true);
    }
    // Anything else that parses (a colour name, an rgb() form) is left as typed.
  }
  event.Skip();
}

void CTextColorPickerCtrl::OnTextKillFocus(wxFocusEvent& event) {
  // Discards any unaccepted entry and restores the normal text colour, without notifying.
  if (m_created) SetColour(m_colour, false);
  event.Skip();
}

void CTextColorPickerCtrl::OnSwatchLeftUp(wxMouseEvent& event) {
  wxColour chosen;
  // The dialog starts from the current colour; cancelling or an invalid result leaves everything
  // as it was.
  if (Platform::GetDialogs().ColourDialog(this, m_colour, chosen) == wxID_OK && chosen.IsOk())
    SetColour(chosen, true);
  event.Skip();
}

void CTextColorPickerCtrl::OnSize(wxSizeEvent& event) {
  if (m_created) UpdateUI();
  event.Skip();
}
