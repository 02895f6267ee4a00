#pragma once
// The steps the program's sized dialogs take when they are made: their events
// stay inside them, their controls are made and laid out to fit, and they
// open centred over their parent.
#include <wx/dialog.h>

#include <functional>

// False when the toolkit could not make the window (no controls are made).
bool CreateFittedDialog(wxDialog& dialog, wxWindow* parent, wxWindowID id, const wxString& title,
                        const wxPoint& pos, const wxSize& size, long style,
                        const std::function<void()>& createControls);
