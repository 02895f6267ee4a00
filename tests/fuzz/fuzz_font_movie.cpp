// A font file made into a font movie with its preview: outlines, metrics,
// the kerning tables (GPOS and 'kern') and the names. A font that takes
// long (a hang) is a finding too: the run gives each input a few seconds.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "fontmovie/FontMovie.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const wxString file = fuzz::Root() + "/Picked/Fuzzed.ttf";
  if (!fuzz::WriteFile(file, data, size)) return 0;
  FontMovie::Request request;
  request.folder = fuzz::Root() + "/Movies";
  request.files[FontMovie::kRegular] = file;
  // Basic Latin only: the seeds hold a few of its letters, and a smaller set
  // leaves time for more inputs.
  for (std::uint32_t code = 0x20; code < 0x7F; ++code) request.characters.push_back(code);
  FontMovie::Result result;
  wxString error;
  FontMovie::Make(request, result, error);
  return 0;
}
