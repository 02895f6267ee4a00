/*
 * Shows the About window as a borderless, stay-on-top frame sized to a picture read from the data
 * archive, with the version line drawn over it on every paint. The constructor loads the picture
 * through CreateControls and then centres the frame on its parent. OnPaint paints through Draw
 * into a buffered DC. A press of any mouse button closes the window. When the picture cannot be
 * loaded, the frame keeps the size it was given and nothing is painted.
 */
#include "Interface/letterloomsplash.h"

#include <wx/dcbuffer.h>
#include <wx/intl.h>

#include "BuildInfo.h"
#include "core/ProductInfo.h"
#include "trace/TraceSystem.h"
#include "wxIncludes.h"

wxBEGIN_EVENT_TABLE(CLetterloomSplash, wxFrame)
  EVT_PAINT(CLetterloomSplash::OnPaint)
  EVT_MOUSE_EVENTS(CLetterloomSplash::OnMouse)
wxEND_EVENT_TABLE()

CLetterloomSplash::CLetterloomSplash(wxWindow* parent, const wxString& title,
                                     const wxSize& size)
    : wxFrame(parent, ID_LETTERLOOMSPLASH, title, wxDefaultPosition, size,
              wxBORDER_NONE | wxSTAY_ON_TOP, "frame") {
  TRACE_ENTRY();
  // Every pixel is painted by OnPaint.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  CreateControls();
  CentreOnParent();
  TRACE_RETURN_VOID();
}

void CLetterloomSplash::CreateControls() {
  TRACE_ENTRY();
  // A nonzero result is a failure. The bitmap is reset to an invalid one so that Draw refuses to
  // paint.
  if (GetBitmapFromZip("LetterloomSplash.png", GetDataArchivePath(), m_background) != 0) {
    m_background = wxBitmap();
    TRACE_MSG(TS_ERROR, "Unable to load splash screen bitmap (LetterloomSplash.png)");
  } else {
    // With the client area sized to the picture, kVersionX and kVersionY fall on the picture as
    // drawn at 0,0.
    SetClientSize(m_background.GetSize());
  }
  TRACE_RETURN_VOID();
}

wxString CLetterloomSplash::GetVersionText() {
  return _("version ") + Product::kVersion + " (" + _("build ") +
         wxString::Format("%lu", static_cast<unsigned long>(LETTERLOOM_BUILD_NUMBER)) + ")";
}

bool CLetterloomSplash::Draw(wxDC& dc) {
  if (!m_background.IsOk()) return false;
  dc.DrawBitmap(m_background, 0, 0, true);
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBackgroundMode(wxTRANSPARENT);
  dc.SetTextForeground(*wxBLACK);
  dc.SetFont(wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
  dc.DrawText(GetVersionText(), kVersionX, kVersionY);
  return true;
}

void CLetterloomSplash::OnPaint(wxPaintEvent& WXUNUSED(event)) {
  TRACE_ENTRY();
  wxAutoBufferedPaintDC dc(this);
  if (!Draw(dc)) TRACE_MSG(TS_ERROR, "Background image is not initialized");
  TRACE_RETURN_VOID();
}

// A press of any button closes the window; moving, the wheel, entering and
// leaving do nothing.
void CLetterloomSplash::OnMouse(wxMouseEvent& event) {
  if (!event.ButtonDown(wxMOUSE_BTN_ANY)) return;
  TRACE_ENTRY();
  // A window with a parent is closed with force. One without a parent is destroyed directly.
  if (GetParent())
    Close(true);
  else
    Destroy();
  TRACE_RETURN_VOID();
}
