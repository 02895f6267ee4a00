#pragma once
// State of the keys and mouse buttons the program asks about, behind a seam
// that tests can set.
#include <functional>

namespace Platform {

// The mouse buttons count as keys: the font list asks whether a selection
// came from the mouse or from the arrow keys.
enum class InputKey { Shift, Ctrl, Alt, UpArrow, DownArrow, LeftButton, RightButton };

// True while the key is held down. Without a display every key reads as up.
bool IsKeyDown(InputKey key);

// Replaces the key and button reader; an empty function restores the real one.
void SetKeyStateReader(std::function<bool(InputKey)> reader);

}  // namespace Platform
