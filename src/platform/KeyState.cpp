/*
 * Answers whether a key or mouse button is down, either through a reader that a test installed or
 * from the toolkit combined with key events that controls noted. Noted state is one bit per key,
 * indexed by the enum's value: NoteKeyEvent sets or clears a bit, ForgetNotedKeys clears them all,
 * and only the non-modifier keys are read from these bits.
 */
#include "platform/KeyState.h"

#include <wx/defs.h>
#include <wx/utils.h>

#include <bitset>

#include "platform/DisplayServer.h"
#include "platform/SystemInfo.h"

namespace {
std::function<bool(Platform::InputKey)>& Reader() {
  static std::function<bool(Platform::InputKey)> reader;
  return reader;
}

// The count relies on RightButton being the last enumerator: seven keys, bits 0 to 6, so a key
// added after it must move this bound too.
constexpr std::size_t kKeyCount = static_cast<std::size_t>(Platform::InputKey::RightButton) + 1;

std::bitset<kKeyCount>& NotedKeys() {
  static std::bitset<kKeyCount> noted;
  return noted;
}

bool IsModifier(Platform::InputKey key) {
  return key == Platform::InputKey::Shift || key == Platform::InputKey::Ctrl ||
         key == Platform::InputKey::Alt;
}

bool ReadToolkitKey(Platform::InputKey key) {
  switch (key) {
    case Platform::InputKey::Shift: return wxGetKeyState(WXK_SHIFT);
    case Platform::InputKey::Ctrl: return wxGetKeyState(WXK_CONTROL);
    case Platform::InputKey::Alt: return wxGetKeyState(WXK_ALT);
    case Platform::InputKey::UpArrow: return wxGetKeyState(WXK_UP);
    case Platform::InputKey::DownArrow: return wxGetKeyState(WXK_DOWN);
    case Platform::InputKey::LeftButton: return wxGetMouseState().LeftIsDown();
    case Platform::InputKey::RightButton: return wxGetMouseState().RightIsDown();
  }
  return false;
}

bool ReadRealKey(Platform::InputKey key) {
  // Without a display the toolkit is never asked, so every key reads as up, noted or not.
  if (!Platform::HasGui()) return false;
  if (IsModifier(key)) return ReadToolkitKey(key);
  // Off X11 the toolkit answers only for modifiers (and asserts for any
  // other key): there the controls' events alone tell.
  const bool noted = NotedKeys().test(static_cast<std::size_t>(key));
  // Where the toolkit cannot read arrows and buttons, a noted key is the whole answer; elsewhere
  // either source saying down is enough.
  if (!Platform::ToolkitKnowsAllKeys()) return noted;
  return noted || ReadToolkitKey(key);
}
}  // namespace

namespace Platform {

bool IsKeyDown(InputKey key) {
  // Any installed reader, even one that always answers false, replaces the real reading entirely.
  return Reader() ? Reader()(key) : ReadRealKey(key);
}

void SetKeyStateReader(std::function<bool(InputKey)> reader) {
  Reader() = std::move(reader);
}

void NoteKeyEvent(InputKey key, bool down) {
  NotedKeys().set(static_cast<std::size_t>(key), down);
}

void ForgetNotedKeys() { NotedKeys().reset(); }

}  // namespace Platform
