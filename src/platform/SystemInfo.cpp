/*
 * Answers small questions about the running system, each through one wxWidgets or operating system
 * call: the thread id, the display size, the system's name, bitness, byte order and host name.
 * GetDisplayInfo goes through HasGui, so it queries the display only while a GUI application
 * object exists.
 */
#include "platform/SystemInfo.h"

#include <wx/app.h>
#include <wx/gdicmn.h>
#include <wx/platinfo.h>
#include <wx/utils.h>

#ifdef __linux__
#include <sys/syscall.h>
#include <unistd.h>
#elif defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace Platform {

namespace {
std::uint32_t AskForThreadId() {
#ifdef __linux__
  return static_cast<std::uint32_t>(::syscall(SYS_gettid));
#elif defined(_WIN32)
  return static_cast<std::uint32_t>(::GetCurrentThreadId());
#else
  std::uint64_t id = 0;
  // The system's 64-bit id is cut to its low 32 bits on return.
  pthread_threadid_np(nullptr, &id);
  return static_cast<std::uint32_t>(id);
#endif
}
}  // namespace

std::uint32_t CurrentThreadId() {
  // Every traced call asks: the system is asked once per thread.
  thread_local const std::uint32_t id = AskForThreadId();
  return id;
}

bool HasGui() {
  wxAppConsole* app = wxAppConsole::GetInstance();
  return app != nullptr && app->IsGUI();
}

void GetDisplayInfo(int& width, int& height, int& depth) {
  // The zeros are set first, so a run without a GUI still hands back defined values.
  width = height = depth = 0;
  if (!HasGui()) return;
  wxDisplaySize(&width, &height);
  depth = wxDisplayDepth();
}

wxString GetOsDescription() { return wxGetOsDescription(); }

wxString GetArchitectureName() {
  return wxPlatformInfo::Get().GetBitness() == wxBITNESS_64 ? "64 bit" : "32 bit";
}

wxString GetEndiannessName() {
  switch (wxPlatformInfo::Get().GetEndianness()) {
    case wxENDIAN_BIG: return "Big endian";
    case wxENDIAN_PDP: return "PDP endian";
    // Any other answer, an unknown one included, reads as little endian.
    default: return "Little endian";
  }
}

wxString GetFullHostName() { return wxGetFullHostName(); }

}  // namespace Platform
