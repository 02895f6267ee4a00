#pragma once
// A single-line text field with the theme's inner padding trimmed, so that a
// few digits fit the narrow fields of the custom controls. Elsewhere it is an
// ordinary wxTextCtrl.
#include <wx/textctrl.h>

class CCompactTextCtrl : public wxTextCtrl {
 public:
  CCompactTextCtrl(wxWindow* parent, wxWindowID id, const wxSize& size, long style,
                   const wxString& name);
};
