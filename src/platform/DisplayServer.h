#pragma once
// What the display server lets a program do with its windows. X11 lets a
// program place its windows and tells it every key; Wayland places windows
// itself, reports keys only to the focused window, and moves a window only
// when the compositor is asked to start an interactive move.
#include <wx/gdicmn.h>

class wxTopLevelWindow;

namespace Platform {

enum class DisplayServer { None, X11, Wayland, Other };

// The display server of the running GUI; None without one.
DisplayServer CurrentDisplayServer();

// Whether a window's position can be read and set by the program.
bool PositionsHonoured();

// Whether the toolkit can tell the state of keys that are not modifiers
// (arrows) and of the mouse buttons at any moment, not only from events.
bool ToolkitKnowsAllKeys();

// The size of a top-level window as the user sees it. On X11 that is the
// toolkit's size; a Wayland window drawn with client-side shadows is smaller
// than the toolkit's size by its shadows.
wxSize VisibleFrameSize(wxTopLevelWindow& window);
// Resizes `window` so that the user sees `size`. The shadows are known only
// once the window is shown: before, this is the toolkit's SetSize.
void SetVisibleFrameSize(wxTopLevelWindow& window, const wxSize& size);

// Lets the compositor move `window` with the pointer, from inside the
// handler of the button press that starts the drag. False where the
// display server has no such request (the caller moves the window itself).
bool BeginInteractiveMove(wxTopLevelWindow& window);

}  // namespace Platform
