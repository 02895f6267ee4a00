#pragma once
// Sets core state that new and loaded projects provide, for tests of the
// operations that work on it.
#include <wx/gdicmn.h>

#include <functional>

#include "core/LetterloomCore.h"

class CoreTestAccess {
 public:
  // The standard tags a new project sets: "<h1>" to "<h6>".
  static void SetStandardTags(CLetterloomCore* core) {
    core->m_standardTags.clear();
    for (int i = 1; i <= 6; ++i) core->m_standardTags.Add(wxString::Format("<h%d>", i));
  }
  // As a stored or loaded project leaves it.
  static void SetProjectSaved(CLetterloomCore* core, bool saved) { core->m_projectSaved = saved; }
  static void RemoveAllTags(CLetterloomCore* core) { core->m_tagStyles.clear(); }
  // The browser size the window last reported.
  static wxSize PreviewSize(CLetterloomCore* core) {
    return wxSize(core->m_previewWidth, core->m_previewHeight);
  }
  static const CLetterloomCore::TagStyleMap& TagStyles(CLetterloomCore* core) {
    return core->m_tagStyles;
  }
  // Style changes stop rewriting the embedded preview.
  static void StopEmbeddedPreview(CLetterloomCore* core) { core->m_embeddedPreviewPage.clear(); }
  // The clock that tells typing bursts apart.
  static void SetUndoClock(CLetterloomCore* core, std::function<wxLongLong()> clock) {
    core->m_undo.SetClock(std::move(clock));
  }
};
