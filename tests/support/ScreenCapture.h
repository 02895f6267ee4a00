#pragma once
// Reads what the X server shows, for window tests that must see the real
// pixels (the embedded browser draws outside the toolkit's own buffers, so
// a toolkit screen context may hand back an older picture).
#include <wx/gdicmn.h>
#include <wx/image.h>

namespace test {

// The screen's pixels inside `rect` (screen coordinates), clipped to the
// screen; an invalid image without a display.
wxImage CaptureScreen(const wxRect& rect);

}  // namespace test
