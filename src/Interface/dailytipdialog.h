#pragma once
// The tip of the day: a picture dialog without a frame that shows one tip of
// "Data/tips.txt" at a time, painted onto the picture, and can be dragged by
// the picture. It remembers the next tip and the "show at start-up" choice in
// the settings.
#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/dynarray.h>

class wxButton;
class wxCheckBox;
class wxDC;

class CDailytipDialog : public wxDialog {
 public:
  enum {
    ID_DAILYTIPDIALOG = 10090,
    ID_PREVIOUS_BUTTON = 10091,
    ID_NEXT_BUTTON = 10092,
    ID_CLOSE_BUTTON = 10093,
    ID_SHOWTIPS_CHECKBOX = 10094
  };
  // Width of the tip text and where its first line starts, in client pixels.
  static constexpr int kTipWidth = 300;
  static constexpr int kTipX = 210;
  static constexpr int kTipY = 100;

  CDailytipDialog() = default;
  CDailytipDialog(wxWindow* parent, const wxString& title, const wxSize& size);

  // True when the picture loaded and the dialog is fully set up; a dialog
  // without its picture keeps `size`, shows no tip and reads no settings.
  bool Create(wxWindow* parent, const wxString& title, const wxSize& size);

  // The "showdailytips" setting (true when never written).
  static bool GetShowDailyTips();

  const wxArrayString& GetTips() const { return m_tips; }
  int GetCurrentTip() const { return m_currentTip; }

  // Paints the picture, the check box's text and the current tip on `dc`;
  // the paint handler draws through this.
  void Draw(wxDC& dc);
  // The lines in which the current tip is drawn, measured in the tip's font
  // on `dc`; none when no tip is current.
  wxArrayString GetTipLines(wxDC& dc) const;

  // Breaks `text` at spaces into lines of at most `maxWidth` pixels, given
  // its partial extents (extents[i] = width of the text up to and including
  // character i). Every line but the last keeps the space it ends with. A
  // word wider than `maxWidth` is broken inside, where it must.
  static wxArrayString WrapText(const wxString& text, const wxArrayInt& extents, int maxWidth);

 private:
  void LoadTips();

  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnShowTipsClick(wxCommandEvent& event);
  void OnPreviousClick(wxCommandEvent& event);
  void OnNextClick(wxCommandEvent& event);
  void OnCloseClick(wxCommandEvent& event);

  wxCheckBox* m_showTips = nullptr;
  wxButton* m_previous = nullptr;
  wxButton* m_next = nullptr;
  wxButton* m_close = nullptr;
  wxBitmap m_background;
  wxArrayString m_tips;
  int m_currentTip = 0;
  int m_dragOffsetX = 0;
  int m_dragOffsetY = 0;

  wxDECLARE_EVENT_TABLE();
};
