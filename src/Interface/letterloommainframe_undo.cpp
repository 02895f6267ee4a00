// The Edit menu: undo and redo of the engine's history, with the menu items
// naming what they would take back, and slider drags as one step each.
#include <wx/menu.h>
#include <wx/slider.h>

#include <vector>

#include "Interface/letterloommainframe.h"
#include "core/LetterloomCore.h"
#include "trace/TraceSystem.h"

namespace {

// What a step did, as the Edit menu names it.
wxString StepName(UndoHistory::Kind kind) {
  switch (kind) {
    case UndoHistory::Kind::Style: return _("Style Change");
    case UndoHistory::Kind::Font: return _("Font Choice");
    case UndoHistory::Kind::Effect: return _("Effect Choice");
    case UndoHistory::Kind::AddTag: return _("Add Tag");
    case UndoHistory::Kind::RenameTag: return _("Rename Tag");
    case UndoHistory::Kind::DeleteTag: return _("Delete Tag");
    case UndoHistory::Kind::Typing: return _("Typing");
  }
  return wxString();
}

}  // namespace

void LetterloomMainFrame::ConnectUndoCommands() {
  Bind(wxEVT_MENU, &LetterloomMainFrame::OnUndo, this, ID_MENUITEM_UNDO);
  Bind(wxEVT_MENU, &LetterloomMainFrame::OnRedo, this, ID_MENUITEM_REDO);
  Bind(wxEVT_UPDATE_UI, &LetterloomMainFrame::OnUpdateUndo, this, ID_MENUITEM_UNDO);
  Bind(wxEVT_UPDATE_UI, &LetterloomMainFrame::OnUpdateRedo, this, ID_MENUITEM_REDO);
  NoteSliderPressesIn(this);
  Bind(wxEVT_SCROLL_THUMBTRACK, &LetterloomMainFrame::OnSliderGrabbed, this);
  Bind(wxEVT_SCROLL_THUMBRELEASE, &LetterloomMainFrame::OnSliderReleased, this);
}

void LetterloomMainFrame::NoteSliderPressesIn(wxWindow* root) {
  // A press on a slider may move it at once (to where the pointer is)
  // before any drag: the step opens with the press and closes with the
  // release. The scroll events, which climb up from inside the compound
  // controls, cover a drag without them.
  std::vector<wxWindow*> windows = {root};
  for (size_t i = 0; i < windows.size(); ++i) {
    if (auto* slider = wxDynamicCast(windows[i], wxSlider)) {
      slider->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        BeginSliderDrag();
        event.Skip();
      });
      slider->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        EndSliderDrag();
        event.Skip();
      });
    }
    for (wxWindow* child : windows[i]->GetChildren())
      if (!child->IsTopLevel()) windows.push_back(child);
  }
}

void LetterloomMainFrame::OnUndo(wxCommandEvent&) {
  TRACE_MSG(TS_MESSAGE, "User requests to undo");
  EndSliderDrag();
  CLetterloomCore::GetInstance()->Undo();
}

void LetterloomMainFrame::OnRedo(wxCommandEvent&) {
  TRACE_MSG(TS_MESSAGE, "User requests to redo");
  EndSliderDrag();
  CLetterloomCore::GetInstance()->Redo();
}

void LetterloomMainFrame::OnUpdateUndo(wxUpdateUIEvent& event) {
  const UndoHistory& history = CLetterloomCore::GetInstance()->GetUndoHistory();
  event.Enable(history.CanUndo());
  event.SetText((history.CanUndo() ? wxString::Format(_("&Undo %s"), StepName(history.UndoKind()))
                                   : _("&Undo")) +
                "\tCtrl+Z");
}

void LetterloomMainFrame::OnUpdateRedo(wxUpdateUIEvent& event) {
  const UndoHistory& history = CLetterloomCore::GetInstance()->GetUndoHistory();
  event.Enable(history.CanRedo());
  event.SetText((history.CanRedo() ? wxString::Format(_("&Redo %s"), StepName(history.RedoKind()))
                                   : _("&Redo")) +
                "\tCtrl+Shift+Z");
}

void LetterloomMainFrame::OnSliderGrabbed(wxScrollEvent& event) {
  BeginSliderDrag();
  event.Skip();
}

void LetterloomMainFrame::BeginSliderDrag() {
  if (m_sliderDragging) return;
  m_sliderDragging = true;
  CLetterloomCore::GetInstance()->BeginUndoGroup();
}

void LetterloomMainFrame::OnSliderReleased(wxScrollEvent& event) {
  EndSliderDrag();
  event.Skip();
}

void LetterloomMainFrame::EndSliderDrag() {
  if (!m_sliderDragging) return;
  m_sliderDragging = false;
  CLetterloomCore::GetInstance()->EndUndoGroup();
}
