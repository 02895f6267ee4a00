#pragma once
// State of the keys and mouse buttons the program asks about, behind a seam
// that tests can set.
#include <functional>

namespace Platform {

// The mouse buttons count as keys: the font list asks whether a selection
// came from the mouse or from the arrow keys.
enum class InputKey { Shift, Ctrl, Alt, UpArrow, DownArrow, LeftButton, RightButton };

// True while the key is held down. Without a display every key reads as up.
// The arrows and mouse buttons also read as down while the controls' own
// events say so; where the toolkit cannot tell them (Wayland), only those
// events count.
bool IsKeyDown(InputKey key);

// Replaces the key and button reader; an empty function restores the real one.
void SetKeyStateReader(std::function<bool(InputKey)> reader);

// A control that asks about a key notes its key and button events here,
// before it handles them, so the real reader can answer from them.
void NoteKeyEvent(InputKey key, bool down);
// Forgets every noted key, when the control that noted them loses the focus
// (a release elsewhere never reaches it).
void ForgetNotedKeys();

}  // namespace Platform
