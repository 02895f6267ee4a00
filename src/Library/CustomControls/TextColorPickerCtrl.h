#pragma once
// CTextColorPickerCtrl: a colour field that shows its colour as "#RRGGBB"
// text with a small swatch at its right end. Typing a complete colour or
// picking one in the colour dialog (a click on the swatch) changes it; the
// owner hears of every change through a colour-picker-changed event carrying
// this control's id and the new colour.
#include <wx/containr.h>
#include <wx/control.h>
#include <wx/image.h>

class wxGenericStaticBitmap;
class wxTextCtrl;

class CTextColorPickerCtrl : public wxNavigationEnabled<wxControl> {
 public:
  // Child ids inside the control.
  enum { ID_TEXT = 10000, ID_SWATCH = wxID_STATIC };

  CTextColorPickerCtrl() = default;
  CTextColorPickerCtrl(wxWindow* parent, wxWindowID id, const wxSize& size = wxDefaultSize,
                       const wxString& name = "textcolourpickerctrl");
  bool Create(wxWindow* parent, wxWindowID id, const wxColour& colour,
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
              const wxString& name = "textcolourpickerctrl");

  wxColour GetColour() const { return m_colour; }
  // 0; -14998 before creation; -14997 for an invalid colour (nothing changes).
  int SetColour(const wxColour& colour, bool notify);
  // Lays out the children; -14998 before creation.
  int UpdateUI();

  static wxColour NormalTextColour() { return wxColour(2, 2, 2); }
  static wxColour RejectedTextColour() { return wxColour(255, 0, 0); }

 private:
  void SetTextColour(const wxColour& colour);
  void OnTextUpdated(wxCommandEvent& event);
  void OnTextKillFocus(wxFocusEvent& event);
  void OnSwatchLeftUp(wxMouseEvent& event);
  void OnSize(wxSizeEvent& event);

  bool m_created = false;
  wxTextCtrl* m_text = nullptr;
  wxGenericStaticBitmap* m_swatch = nullptr;
  wxImage m_swatchImage;
  wxColour m_colour = *wxBLACK;
  wxColour m_frameColour = *wxWHITE;
};
