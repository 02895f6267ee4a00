#pragma once
// Numbers as the user types them into the window's number boxes.
#include <wx/string.h>

// A whole decimal number and nothing else around it.
bool ReadWholeNumber(const wxString& text, int& number);
// A decimal number with "." or "," as its decimal mark and nothing else
// around it ("1.5", "-2", "0,75").
bool ReadDecimal(const wxString& text, double& number);
