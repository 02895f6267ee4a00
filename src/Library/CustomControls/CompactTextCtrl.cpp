#include "Library/CustomControls/CompactTextCtrl.h"

CCompactTextCtrl::CCompactTextCtrl(wxWindow* parent, wxWindowID id, const wxSize& size,
                                   long style, const wxString& name)
    : wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, size, style, wxDefaultValidator,
                 name) {
#ifdef __WXGTK3__
  // GTK 3 themes give entries a minimum height of about 34 pixels and wide
  // side padding, which would clip a 30 x 18 field to a single digit.
  GTKApplyCssStyle("* { padding: 0 2px; min-height: 0; }");
#endif
}
