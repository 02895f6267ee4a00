#pragma once
// State of the modifier keys, behind a seam that tests can set.
#include <functional>

namespace Platform {

enum class ModifierKey { Shift, Ctrl, Alt };

// True while the key is held down. Without a display every key reads as up.
bool IsKeyDown(ModifierKey key);

// Replaces the keyboard reader; an empty function restores the real one.
void SetKeyStateReader(std::function<bool(ModifierKey)> reader);

}  // namespace Platform
