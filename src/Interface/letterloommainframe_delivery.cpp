// The main window's part in choosing between the two deliveries of a
// project: the sIFR kit (every filter, needs JavaScript) or web fonts drawn
// by CSS alone. A row above the preview switches the preview between the
// two pages, and a note on the effect panel tells when a filter is on that
// only the kit draws.
#include <wx/config.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "Interface/letterloommainframe.h"
#include "core/CssEffects.h"
#include "core/LetterloomCore.h"
#include "style/FontProperties.h"
#include "trace/TraceSystem.h"

namespace {

// The settings key that remembers the preview's delivery.
const char* const kPreviewShowsCssKey = "previewshowscss";
// Wide enough for the effect panel's column.
const int kNoteWidth = 215;

}  // namespace

wxSizer* LetterloomMainFrame::CreatePreviewDeliveryRow(wxWindow* parent) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(parent, wxID_STATIC, _("Drawn by:")), 0,
           wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  m_previewKitRadio = new wxRadioButton(parent, ID_PREVIEW_KIT_RADIO, _("sIFR kit"),
                                        wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_previewKitRadio->SetToolTip(_("The sIFR kit draws every filter; visitors need JavaScript"));
  row->Add(m_previewKitRadio, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  m_previewCssRadio = new wxRadioButton(parent, ID_PREVIEW_CSS_RADIO, _("CSS web fonts"));
  m_previewCssRadio->SetToolTip(
      _("Web fonts and CSS alone, no script; filters CSS cannot draw are left out"));
  row->Add(m_previewCssRadio, 0, wxALIGN_CENTER_VERTICAL);
  Bind(wxEVT_RADIOBUTTON, &LetterloomMainFrame::OnPreviewDeliveryRadio, this, ID_PREVIEW_KIT_RADIO);
  Bind(wxEVT_RADIOBUTTON, &LetterloomMainFrame::OnPreviewDeliveryRadio, this, ID_PREVIEW_CSS_RADIO);
  return row;
}

void LetterloomMainFrame::RestorePreviewDelivery() {
  bool css = false;
  if (wxConfigBase* config = wxConfigBase::Get()) css = config->ReadBool(kPreviewShowsCssKey, false);
  (css ? m_previewCssRadio : m_previewKitRadio)->SetValue(true);
}

void LetterloomMainFrame::OnPreviewDeliveryRadio(wxCommandEvent& WXUNUSED(event)) {
  const bool css = m_previewCssRadio->GetValue();
  TRACE_MSG(TS_MESSAGE, css ? "User requests the preview drawn by CSS web fonts"
                            : "User requests the preview drawn by the sIFR kit");
  if (wxConfigBase* config = wxConfigBase::Get()) config->Write(kPreviewShowsCssKey, css);
  CLetterloomCore::GetInstance()->SetPreviewShowsCss(css);
}

wxStaticText* LetterloomMainFrame::CreateKitOnlyNote(wxWindow* parent) {
  m_kitOnlyNote = new wxStaticText(parent, wxID_STATIC, wxEmptyString);
  m_kitOnlyNote->SetForegroundColour(wxColour(0xA0, 0x40, 0x00));
  m_kitOnlyNote->Hide();
  return m_kitOnlyNote;
}

void LetterloomMainFrame::UpdateKitOnlyNote(const FontProperties& style) {
  const wxArrayString parts = CssEffects::KitOnlyParts(style);
  wxString note;
  for (std::size_t i = 0; i < parts.size(); ++i)
    note << (i ? ", " : _("Drawn by the sIFR kit only: ")) << wxGetTranslation(parts[i]);
  if (!note.empty()) note << ".";
  wxString shown = m_kitOnlyNote->GetLabelText();
  shown.Replace("\n", " ");  // the line breaks of its wrapping
  if (shown == note && m_kitOnlyNote->IsShown() == !note.empty()) return;
  m_kitOnlyNote->SetLabelText(note);
  m_kitOnlyNote->Wrap(kNoteWidth);
  m_kitOnlyNote->Show(!note.empty());
  m_kitOnlyNote->GetContainingSizer()->Layout();
}
