#include "platform/KeyState.h"

#include <wx/defs.h>
#include <wx/utils.h>

#include "platform/SystemInfo.h"

namespace {
std::function<bool(Platform::InputKey)>& Reader() {
  static std::function<bool(Platform::InputKey)> reader;
  return reader;
}

bool ReadRealKey(Platform::InputKey key) {
  if (!Platform::HasGui()) return false;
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
}  // namespace

namespace Platform {

bool IsKeyDown(InputKey key) {
  return Reader() ? Reader()(key) : ReadRealKey(key);
}

void SetKeyStateReader(std::function<bool(InputKey)> reader) {
  Reader() = std::move(reader);
}

}  // namespace Platform
