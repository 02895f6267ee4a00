#pragma once
// What the fuzz targets share: a private folder made once per run, with a
// program folder (two installed fonts, the sIFR files) and a documents
// folder, and an initialised core working in them.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

class CLetterloomCore;

namespace fuzz {

// The folder of this run; removed when the run ends.
const wxString& Root();
// The core, initialised once, without the embedded preview.
CLetterloomCore* Core();
// Writes bytes into a file, making its folder; false when it cannot.
bool WriteFile(const wxString& path, const std::uint8_t* data, std::size_t size);
// Ends the run with a message: libFuzzer keeps the input that led here.
[[noreturn]] void Fail(const wxString& what);

}  // namespace fuzz
