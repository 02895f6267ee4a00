#pragma once
// The undo and redo history of a project. Each step keeps only what one
// change altered (the styles of the tags it touched, the selection, the
// effect name, the sample text), both as it was and as it became, so a long
// history of small edits stays small.
#include <wx/longlong.h>
#include <wx/string.h>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "style/FontProperties.h"

// What a project consists of as far as undo is concerned.
struct ProjectState {
  std::map<wxString, FontProperties> tags;
  wxString selectedTag;
  wxString selectedEffect;
  wxString sampleText;
};

class UndoHistory {
 public:
  // What a step did, for the Edit menu's wording.
  enum class Kind { Style, Font, Effect, AddTag, RenameTag, DeleteTag, Typing };

  // Steps kept before the oldest ones are forgotten.
  static constexpr size_t kDefaultLimit = 1000;
  // Sample text typed with pauses shorter than this joins the step before.
  static constexpr long kTypingPauseMs = 1000;

  explicit UndoHistory(size_t limit = kDefaultLimit);

  // Records the change from `before` to `after` as a new step, or joins it
  // to the last step (inside a group, or while one typing burst goes on).
  // Nothing is recorded when the two are equal. Clears what could be redone.
  void Record(Kind kind, const ProjectState& before, const ProjectState& after);

  // Every change recorded between the two calls becomes one step (a slider
  // dragged from grip to release). Groups nest; the outermost one counts.
  void BeginGroup();
  void EndGroup();
  bool InGroup() const { return m_groupDepth > 0; }

  bool CanUndo() const { return m_position > 0; }
  bool CanRedo() const { return m_position < m_steps.size(); }
  Kind UndoKind() const;
  Kind RedoKind() const;
  // Whether the step that Undo or Redo would take changes the project file's
  // content (a step of sample text alone does not).
  bool UndoChangesProject() const;
  bool RedoChangesProject() const;

  // Turns `state` (the present) one step back or forward; false when there
  // is no such step.
  bool Undo(ProjectState& state);
  bool Redo(ProjectState& state);

  void Clear();
  size_t UndoCount() const { return m_position; }
  size_t RedoCount() const { return m_steps.size() - m_position; }

  // The clock that tells typing bursts apart (milliseconds).
  void SetClock(std::function<wxLongLong()> clock) { m_clock = std::move(clock); }

 private:
  struct TagChange {
    wxString name;
    std::optional<FontProperties> before, after;  // empty: the tag did not exist
  };
  struct Step {
    Kind kind = Kind::Style;
    std::vector<TagChange> tags;
    wxString selectedBefore, selectedAfter;
    wxString effectBefore, effectAfter;
    std::optional<wxString> textBefore, textAfter;  // only when the text changed
    bool changesProject() const { return !tags.empty(); }
    bool empty() const;
  };

  static Step Difference(Kind kind, const ProjectState& before, const ProjectState& after);
  // Folds a later step into an earlier one: its "before" stays, the later
  // "after" wins.
  static void Join(Step& into, const Step& later);
  static void Apply(const Step& step, bool forward, ProjectState& state);
  bool JoinsLastStep(Kind kind, wxLongLong now) const;

  size_t m_limit;
  std::deque<Step> m_steps;
  size_t m_position = 0;  // steps before it can be undone, from it on redone
  int m_groupDepth = 0;
  bool m_groupHasStep = false;
  // Set while the last step is a typing step that more typing may join.
  bool m_typingOpen = false;
  wxLongLong m_lastTyping = 0;
  std::function<wxLongLong()> m_clock;
};
