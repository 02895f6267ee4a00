#pragma once
// CTextSlider: a horizontal slider with a narrow number field at its right
// end. Dragging the slider updates the number, typing a number (or Up/Down in
// the field) moves the slider; the owner hears of every change through a
// slider-updated event carrying this control's id.
#include <wx/containr.h>
#include <wx/control.h>

class wxSlider;
class wxTextCtrl;

class CTextSlider : public wxNavigationEnabled<wxControl> {
 public:
  // Child ids inside the control.
  enum { ID_TEXT = 10000, ID_SLIDER = 10001 };

  CTextSlider() = default;
  CTextSlider(wxWindow* parent, wxWindowID id, const wxSize& size = wxDefaultSize,
              const wxString& name = "textslider");
  bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, const wxString& name = "textslider");

  // The slider's value; -1 before creation.
  int GetValue() const;
  // Moves slider and number; with `notify` the owner receives a slider event.
  void SetValue(int value, bool notify);
  // Range becomes 0 ... maximum.
  void SetMax(int maximum);
  // Lays out the children; -14998 before creation.
  int UpdateUI();

  // Text colours of the number field.
  static wxColour NormalTextColour() { return wxColour(2, 2, 2); }
  static wxColour RejectedTextColour() { return wxColour(255, 0, 0); }

 private:
  void SendValueEvent();
  void SetTextColour(const wxColour& colour);
  void OnSliderUpdated(wxCommandEvent& event);
  void OnTextUpdated(wxCommandEvent& event);
  void OnTextKillFocus(wxFocusEvent& event);
  void OnTextChar(wxKeyEvent& event);
  void OnSize(wxSizeEvent& event);

  bool m_created = false;
  wxTextCtrl* m_text = nullptr;
  wxSlider* m_slider = nullptr;
};
