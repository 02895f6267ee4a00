#pragma once
// The About window: the splash picture without a frame, with the version
// line painted on it. Any mouse click closes it.
#include <wx/bitmap.h>
#include <wx/frame.h>

class wxDC;

class CLetterloomSplash : public wxFrame {
 public:
  enum { ID_LETTERLOOMSPLASH = 10031 };
  // Where the version line's top-left corner lies on the picture.
  static constexpr int kVersionX = 187;
  static constexpr int kVersionY = 70;

  CLetterloomSplash(wxWindow* parent, const wxString& title, const wxSize& size);

  void CreateControls();
  void OnPaint(wxPaintEvent& event);

  // "version 4.1 (build N)".
  static wxString GetVersionText();
  // Paints the picture and the version line on `dc`; false when there is no
  // picture, and then nothing is painted.
  bool Draw(wxDC& dc);

 private:
  void OnMouse(wxMouseEvent& event);

  wxBitmap m_background;

  wxDECLARE_EVENT_TABLE();
};
