// Undo and redo of the project's changes: each changing operation records
// what it did in the history, and Undo and Redo put the recorded state back.
#include "core/LetterloomCore.h"

CLetterloomCore::ChangeRecord::ChangeRecord(CLetterloomCore& core, UndoHistory::Kind kind)
    : m_core(core), m_kind(kind), m_outermost(core.m_changeDepth++ == 0) {
  if (m_outermost) m_before = core.CaptureProject();
}

CLetterloomCore::ChangeRecord::~ChangeRecord() {
  --m_core.m_changeDepth;
  if (m_outermost && m_core.m_initialized)
    m_core.m_undo.Record(m_kind, m_before, m_core.CaptureProject());
}

ProjectState CLetterloomCore::CaptureProject() const {
  ProjectState state;
  state.tags = m_tagStyles;
  state.selectedTag = m_selectedTag;
  state.selectedEffect = m_selectedEffect;
  state.sampleText = m_sampleText;
  return state;
}

void CLetterloomCore::RestoreProject(const ProjectState& state, bool changesProject) {
  m_tagStyles = state.tags;
  m_sampleText = state.sampleText;
  m_selectedEffect = state.selectedEffect;
  m_selectedTag = state.selectedTag;
  // The selection always names a tag of the project.
  if (!m_tagStyles.count(m_selectedTag)) {
    for (const auto& entry : m_tagStyles) {
      if (!entry.first.empty()) {
        m_selectedTag = entry.first;
        break;
      }
    }
  }
  if (changesProject) m_projectSaved = false;
  // Applying without a change of its own: the effect name follows the
  // filters, the preview is rewritten and the window refreshed.
  const FontProperties style = m_tagStyles[m_selectedTag];
  ApplyCurrentStyle(style, false);
}

int CLetterloomCore::Undo() {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  if (!m_undo.CanUndo()) TRACE_RETURN(LL_ERR_GENERAL, "Nothing to undo");
  const bool changesProject = m_undo.UndoChangesProject();
  ProjectState state = CaptureProject();
  m_undo.Undo(state);
  RestoreProject(state, changesProject);
  TRACE_RETURN(0);
}

int CLetterloomCore::Redo() {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  if (!m_undo.CanRedo()) TRACE_RETURN(LL_ERR_GENERAL, "Nothing to redo");
  const bool changesProject = m_undo.RedoChangesProject();
  ProjectState state = CaptureProject();
  m_undo.Redo(state);
  RestoreProject(state, changesProject);
  TRACE_RETURN(0);
}

int CLetterloomCore::BeginUndoGroup() {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  m_undo.BeginGroup();
  TRACE_RETURN(0);
}

int CLetterloomCore::EndUndoGroup() {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  m_undo.EndGroup();
  TRACE_RETURN(0);
}
