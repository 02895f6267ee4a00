#include "Interface/dailytipdialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/dcbuffer.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/textfile.h>
#include <wx/tipdlg.h>

#include <memory>

#include "platform/DisplayServer.h"
#include "platform/Paths.h"
#include "trace/TraceSystem.h"
#include "wxIncludes.h"

namespace {

// The tips file, relative to the working folder (the program's folder).
wxString TipsFilePath() { return Platform::JoinPath("Data", "tips.txt"); }

wxFont TextFont(int points) {
  return wxFont(points, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
}

// True when the file holds at least one line that the tip reader would give
// as a tip: not a comment, not blank.
bool HasTipLines(const wxString& path) {
  if (!wxFileExists(path)) return false;
  wxLogNull quiet;  // a file that cannot be read gives no tips, not a message box
  wxTextFile file(path);
  if (!file.Open()) return false;
  for (size_t i = 0; i < file.GetLineCount(); ++i) {
    const wxString& line = file[i];
    if (!line.StartsWith("#") && !wxString(line).Trim().empty()) return true;
  }
  return false;
}

}  // namespace

wxBEGIN_EVENT_TABLE(CDailytipDialog, wxDialog)
  EVT_PAINT(CDailytipDialog::OnPaint)
  EVT_LEFT_DOWN(CDailytipDialog::OnLeftDown)
  EVT_LEFT_UP(CDailytipDialog::OnLeftUp)
  EVT_MOTION(CDailytipDialog::OnMotion)
  EVT_MOUSE_CAPTURE_LOST(CDailytipDialog::OnCaptureLost)
  EVT_CHECKBOX(CDailytipDialog::ID_SHOWTIPS_CHECKBOX, CDailytipDialog::OnShowTipsClick)
  EVT_BUTTON(CDailytipDialog::ID_PREVIOUS_BUTTON, CDailytipDialog::OnPreviousClick)
  EVT_BUTTON(CDailytipDialog::ID_NEXT_BUTTON, CDailytipDialog::OnNextClick)
  EVT_BUTTON(CDailytipDialog::ID_CLOSE_BUTTON, CDailytipDialog::OnCloseClick)
wxEND_EVENT_TABLE()

CDailytipDialog::CDailytipDialog(wxWindow* parent, const wxString& title, const wxSize& size) {
  TRACE_ENTRY();
  Create(parent, title, size);
  TRACE_RETURN_VOID();
}

bool CDailytipDialog::Create(wxWindow* parent, const wxString& title, const wxSize& size) {
  TRACE_ENTRY();
  SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
  const long style =
      wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxSTAY_ON_TOP | wxBORDER_NONE | wxTAB_TRAVERSAL;
  if (!wxDialog::Create(parent, ID_DAILYTIPDIALOG, title, wxDefaultPosition, size, style,
                        "dialog")) {
    TRACE_RETURN_CODE(0, "Unable to create the dialog");
    return false;
  }
  // Every pixel is painted by OnPaint.
  SetBackgroundStyle(wxBG_STYLE_PAINT);

  m_showTips = new wxCheckBox(this, ID_SHOWTIPS_CHECKBOX, wxEmptyString, wxPoint(160, 240));
  m_showTips->SetValue(true);
  m_previous = new wxButton(this, ID_PREVIOUS_BUTTON, _("<- Previous"), wxPoint(160, 270));
  m_next = new wxButton(this, ID_NEXT_BUTTON, _("Next->"), wxPoint(280, 270));
  m_close = new wxButton(this, ID_CLOSE_BUTTON, _("Close"), wxPoint(480, 270));

  CentreOnParent();
  const wxIconBundle icons = GetProgramIcons(GetDataArchivePath());
  if (!icons.IsEmpty()) SetIcons(icons);

  if (GetBitmapFromZip("LetterloomTipDay.png", GetDataArchivePath(), m_background) != 0) {
    m_background = wxBitmap();
    TRACE_RETURN_CODE(0, wxString());
    return false;
  }

  // The client area takes exactly the picture's size.
  const wxSize frame = GetSize() - GetClientSize();
  SetSize(m_background.GetSize() + frame);
  CentreOnScreen();

  if (wxConfigBase* config = wxConfigBase::Get())
    m_showTips->SetValue(config->ReadBool("showdailytips", true));

  const wxRect previous = m_previous->GetRect();
  m_next->Move(previous.x + previous.width + 10, previous.y);
  m_close->Move(GetSize().x - m_close->GetSize().x - 10, previous.y);

  LoadTips();

  long index = 0;
  if (wxConfigBase* config = wxConfigBase::Get()) index = config->ReadLong("lastshowntip", 0);
  // A negative stored index counts as too large, as an unsigned number.
  m_currentTip =
      static_cast<unsigned long>(index) >= m_tips.GetCount() ? 0 : static_cast<int>(index);

  TRACE_RETURN_CODE(1, wxString());
  return true;
}

void CDailytipDialog::LoadTips() {
  TRACE_ENTRY();
  m_tips.Clear();
  const wxString path = TipsFilePath();
  // The toolkit's reader gives a comment line or its own apology as a tip
  // when a file has no tips at all; such a file gives an empty list here.
  if (!HasTipLines(path)) {
    TRACE_MSG(TS_WARNING, "No tips found in " + path);
    TRACE_RETURN_VOID();
  }
  std::unique_ptr<wxTipProvider> reader;
  {
    wxLogNull quiet;
    reader.reset(wxCreateFileTipProvider(path, 0));
  }
  // The reader's position grows with every tip until it wraps to the start.
  size_t position = reader->GetCurrentTip();
  for (;;) {
    const wxString tip = reader->GetTip();
    const size_t next = reader->GetCurrentTip();
    if (next <= position) break;
    position = next;
    if (tip.empty()) continue;
    m_tips.Add(tip);
    TRACE_MSG(TS_MESSAGE, tip);
  }
  TRACE_RETURN_VOID();
}

bool CDailytipDialog::GetShowDailyTips() {
  TRACE_ENTRY();
  bool show = true;
  if (wxConfigBase* config = wxConfigBase::Get()) show = config->ReadBool("showdailytips", true);
  TRACE_RETURN_CODE(show ? 1 : 0, wxString());
  return show;
}

wxArrayString CDailytipDialog::WrapText(const wxString& text, const wxArrayInt& extents,
                                        int maxWidth) {
  wxArrayString lines;
  const size_t length = text.length();
  if (length == 0 || extents.GetCount() < length) {
    if (length) lines.Add(text);
    return lines;
  }
  // Width of the characters from `from` through `to`.
  auto width = [&](size_t from, size_t to) {
    return extents[to] - (from > 0 ? extents[from - 1] : 0);
  };

  size_t start = 0;        // first character of the line being filled
  size_t candidate = 0;    // last character of the line if it ends here
  bool haveBreak = false;  // `candidate` is a break found since `start`
  size_t scan = 0;
  while (scan < length) {
    size_t p = text.find(' ', scan);
    if (p == wxString::npos) p = length - 1;
    if (width(start, p) > maxWidth) {
      if (haveBreak) {
        lines.Add(text.Mid(start, candidate - start + 1));
        start = candidate + 1;
      } else if (text[p] == ' ' && p > start && width(start, p - 1) <= maxWidth) {
        // Only the word's own space runs over: the space stays invisible.
        lines.Add(text.Mid(start, p - start + 1));
        start = p + 1;
      } else {
        // A word wider than a line: it is cut after the last character that
        // still fits (at least one, so that the text always moves on).
        size_t cut = start;
        while (cut + 1 < p && width(start, cut + 1) <= maxWidth) ++cut;
        lines.Add(text.Mid(start, cut - start + 1));
        start = cut + 1;
      }
      candidate = start;
      haveBreak = false;
      scan = start + 1;
    } else {
      candidate = p;
      haveBreak = true;
      scan = p + 1;
    }
  }
  if (start < length) lines.Add(text.Mid(start));
  return lines;
}

wxArrayString CDailytipDialog::GetTipLines(wxDC& dc) const {
  if (m_currentTip < 0 || m_currentTip >= static_cast<int>(m_tips.GetCount())) return {};
  const wxString& tip = m_tips[m_currentTip];
  dc.SetFont(TextFont(9));
  wxArrayInt extents;
  if (!dc.GetPartialTextExtents(tip, extents)) return wxArrayString(1, &tip);
  return WrapText(tip, extents, kTipWidth);
}

void CDailytipDialog::Draw(wxDC& dc) {
  if (m_background.IsOk()) {
    dc.DrawBitmap(m_background, 0, 0, true);
    dc.SetTextForeground(*wxBLACK);
  } else {
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    dc.SetTextForeground(GetForegroundColour());
  }
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBackgroundMode(wxTRANSPARENT);

  // The check box has no label of its own: its text is painted beside it.
  dc.SetFont(TextFont(8));
  const wxRect box = m_showTips->GetRect();
  dc.DrawText(_("Show tips on startup"), box.x + box.width + 3, box.y);

  const wxArrayString lines = GetTipLines(dc);  // leaves the 9-point font set
  const int lineHeight = dc.GetCharHeight() + 2;
  for (size_t n = 0; n < lines.GetCount(); ++n)
    dc.DrawText(lines[n], kTipX, kTipY + static_cast<int>(n) * lineHeight);
}

void CDailytipDialog::OnPaint(wxPaintEvent& WXUNUSED(event)) {
  TRACE_ENTRY();
  wxAutoBufferedPaintDC dc(this);
  Draw(dc);
  TRACE_RETURN_VOID();
}

void CDailytipDialog::OnLeftDown(wxMouseEvent& event) {
  TRACE_ENTRY();
  // Where the compositor places windows, only it can move one: it is asked
  // to take over the drag.
  if (!Platform::PositionsHonoured() && Platform::BeginInteractiveMove(*this)) {
    TRACE_MSG(TS_MESSAGE, "Tip of the day moved by the compositor");
    TRACE_RETURN_VOID();
  }
  if (!HasCapture()) CaptureMouse();
  const wxPoint pointer = ClientToScreen(event.GetPosition());
  const wxPoint position = GetPosition();
  m_dragOffsetX = pointer.x - position.x;
  m_dragOffsetY = pointer.y - position.y;
  TRACE_RETURN_VOID();
}

void CDailytipDialog::OnMotion(wxMouseEvent& event) {
  if (HasCapture() && event.Dragging() && event.LeftIsDown()) {
    const wxPoint pointer = ClientToScreen(event.GetPosition());
    Move(pointer.x - m_dragOffsetX, pointer.y - m_dragOffsetY);
  }
}

void CDailytipDialog::OnLeftUp(wxMouseEvent& WXUNUSED(event)) {
  TRACE_ENTRY();
  if (HasCapture()) ReleaseMouse();
  TRACE_RETURN_VOID();
}

// The toolkit took the capture away (another window grabbed the pointer):
// the drag simply ends.
void CDailytipDialog::OnCaptureLost(wxMouseCaptureLostEvent& WXUNUSED(event)) {
  TRACE_ENTRY();
  TRACE_RETURN_VOID();
}

void CDailytipDialog::OnShowTipsClick(wxCommandEvent& event) {
  TRACE_ENTRY();
  if (wxConfigBase* config = wxConfigBase::Get()) config->Write("showdailytips", event.IsChecked());
  TRACE_RETURN_VOID();
}

void CDailytipDialog::OnPreviousClick(wxCommandEvent& WXUNUSED(event)) {
  TRACE_ENTRY();
  --m_currentTip;
  if (m_currentTip < 0) m_currentTip = static_cast<int>(m_tips.GetCount()) - 1;
  Refresh();
  TRACE_RETURN_VOID();
}

void CDailytipDialog::OnNextClick(wxCommandEvent& WXUNUSED(event)) {
  TRACE_ENTRY();
  ++m_currentTip;
  if (m_currentTip >= static_cast<int>(m_tips.GetCount())) m_currentTip = 0;
  Refresh();
  TRACE_RETURN_VOID();
}

void CDailytipDialog::OnCloseClick(wxCommandEvent& WXUNUSED(event)) {
  TRACE_ENTRY();
  if (wxConfigBase* config = wxConfigBase::Get()) {
    config->Write("showdailytips", m_showTips->GetValue());
    // The next dialog starts at the tip after this one; it wraps the index
    // itself when this was the last.
    config->Write("lastshowntip", static_cast<long>(m_currentTip) + 1);
    config->Flush();
  }
  Close(false);
  TRACE_RETURN_VOID();
}
