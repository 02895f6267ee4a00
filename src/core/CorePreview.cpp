// The live preview of the selected tag and the previews in the default
// browser.
#include "core/LetterloomCore.h"

int CLetterloomCore::BuildHTMLForFlash() {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  if (m_sampleText.empty()) m_sampleText = " ";
  TRACE_RETURN(0);
}
