#include "platform/KeyState.h"

#include <wx/defs.h>
#include <wx/utils.h>

#include "platform/SystemInfo.h"

namespace {
std::function<bool(Platform::ModifierKey)>& Reader() {
  static std::function<bool(Platform::ModifierKey)> reader;
  return reader;
}

bool ReadRealKey(Platform::ModifierKey key) {
  if (!Platform::HasGui()) return false;
  switch (key) {
    case Platform::ModifierKey::Shift: return wxGetKeyState(WXK_SHIFT);
    case Platform::ModifierKey::Ctrl: return wxGetKeyState(WXK_CONTROL);
    case Platform::ModifierKey::Alt: return wxGetKeyState(WXK_ALT);
  }
  return false;
}
}  // namespace

namespace Platform {

bool IsKeyDown(ModifierKey key) {
  return Reader() ? Reader()(key) : ReadRealKey(key);
}

void SetKeyStateReader(std::function<bool(ModifierKey)> reader) {
  Reader() = std::move(reader);
}

}  // namespace Platform
