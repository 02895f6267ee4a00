#pragma once
// Facts about the running system, for the trace banner and the window code.
#include <wx/string.h>
#include <cstdint>

namespace Platform {

// The operating system's id of the calling thread.
std::uint32_t CurrentThreadId();

// Size and colour depth of the primary display; zeros when there is no display.
void GetDisplayInfo(int& width, int& height, int& depth);

// e.g. "Linux 6.1.0-18-amd64 x86_64"
wxString GetOsDescription();
// "32 bit" or "64 bit"
wxString GetArchitectureName();
// "Little endian", "Big endian" or "PDP endian"
wxString GetEndiannessName();
// Fully qualified host name.
wxString GetFullHostName();

// Whether a GUI application object is running (windows can be made).
bool HasGui();

}  // namespace Platform
