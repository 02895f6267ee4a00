// An effect file: read, put on a tag whose web code is then generated, and
// imported into the effect library (and deleted from it again, so the
// library does not grow from one input to the next).
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "core/LetterloomCore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CLetterloomCore* core = fuzz::Core();
  const wxString file = fuzz::Root() + "/Picked/Fuzzed.xml";
  if (!fuzz::WriteFile(file, data, size)) return 0;

  FontProperties filters;
  wxString name;
  if (core->LoadEffect(file, filters, name) == 0) {
    FontProperties style;
    core->GetSelectedFontProperties(style);
    style.CopyEffects(filters);
    core->SetCurrentFontProperties(style);
    wxString snippet, page;
    core->GetHTMLSnippet(snippet, false);
    core->GetHTMLSampleCodeForBrowser(page, true);
  }

  wxString stored;
  if (core->ImportEffect(file, stored) == 0 && core->DeleteEffect(stored, false) != 0)
    fuzz::Fail("an imported effect cannot be deleted: " + stored);
  return 0;
}
