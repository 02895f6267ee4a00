/*
 * Records project changes as differences, keeps them in a deque with a cursor, and replays them in
 * either direction. Record takes the difference from Difference and drops the redo tail. It then
 * either folds the difference into the last step with Join, inside a group or a typing burst, or
 * appends it as a new step and trims the oldest steps past the limit. Undo and Redo move the
 * cursor and apply a step's before or after values. Both close any open group step or typing
 * burst, so the next change starts a fresh step.
 */
#include "core/UndoHistory.h"

#include <wx/time.h>

#include <algorithm>
#include <utility>

// A limit of zero becomes one, so the newest step survives trimming. The default clock reads local
// time in milliseconds, and SetClock can replace it.
UndoHistory::UndoHistory(size_t limit)
    : m_limit(std::max<size_t>(limit, 1)), m_clock([] { return wxGetLocalTimeMillis(); }) {}

bool UndoHistory::Step::empty() const {
  // The selection and the effect's name come along with a change; on their
  // own they change nothing that could be taken back.
  return tags.empty() && !textBefore;
}

UndoHistory::Step UndoHistory::Difference(Kind kind, const ProjectState& before,
                                          const ProjectState& after) {
  Step step;
  step.kind = kind;
  // Both maps are sorted by name: one walk finds every tag that changed,
  // appeared or went away.
  auto b = before.tags.begin(), a = after.tags.begin();
  while (b != before.tags.end() || a != after.tags.end()) {
    // Walks both maps like a merge. For example, before {h1,h2} and after {h2,p} gives h1 as
    // removed and p as added, and h2 is compared.
    if (a == after.tags.end() || (b != before.tags.end() && b->first < a->first)) {
      step.tags.push_back({b->first, b->second, std::nullopt});
      ++b;
    } else if (b == before.tags.end() || a->first < b->first) {
      step.tags.push_back({a->first, std::nullopt, a->second});
      ++a;
    } else {
      // A tag that is present in both states with equal properties adds no entry, so a step holds
      // only the tags it touched.
      if (b->second != a->second) step.tags.push_back({a->first, b->second, a->second});
      ++b;
      ++a;
    }
  }
  step.selectedBefore = before.selectedTag;
  step.selectedAfter = after.selectedTag;
  step.effectBefore = before.selectedEffect;
  step.effectAfter = after.selectedEffect;
  // Text values are stored only when they differ, so a set textBefore is what marks a text change
  // for empty() and Apply.
  if (before.sampleText != after.sampleText) {
    step.textBefore = before.sampleText;
    step.textAfter = after.sampleText;
  }
  return step;
}

void UndoHistory::Join(Step& into, const Step& later) {
  // A tag that is already in the step keeps its first "before" and takes the later "after". A tag
  // that is new to the step is appended as it is.
  for (const TagChange& change : later.tags) {
    auto found = std::find_if(into.tags.begin(), into.tags.end(),
                              [&](const TagChange& c) { return c.name == change.name; });
    if (found != into.tags.end())
      found->after = change.after;
    else
      into.tags.push_back(change);
  }
  // A value dragged back to where it started is no change at all.
  into.tags.erase(std::remove_if(into.tags.begin(), into.tags.end(),
                                 [](const TagChange& c) { return c.before == c.after; }),
                  into.tags.end());
  into.selectedAfter = later.selectedAfter;
  into.effectAfter = later.effectAfter;
  if (later.textAfter) {
    // The earliest text is kept. For example, typing "ab" to "abc" and then back to "ab" cancels
    // out, and both values are cleared.
    if (!into.textBefore) into.textBefore = later.textBefore;
    into.textAfter = later.textAfter;
    if (into.textBefore == into.textAfter) into.textBefore = into.textAfter = std::nullopt;
  }
}

void UndoHistory::Apply(const Step& step, bool forward, ProjectState& state) {
  for (const TagChange& change : step.tags) {
    const std::optional<FontProperties>& value = forward ? change.after : change.before;
    if (value)
      state.tags[change.name] = *value;
    else
      state.tags.erase(change.name);
  }
  state.selectedTag = forward ? step.selectedAfter : step.selectedBefore;
  state.selectedEffect = forward ? step.effectAfter : step.effectBefore;
  // Difference and Join set textBefore and textAfter together, so dereferencing either one is
  // valid here.
  if (step.textBefore) state.sampleText = forward ? *step.textAfter : *step.textBefore;
}

bool UndoHistory::JoinsLastStep(Kind kind, wxLongLong now) const {
  // Nothing can be joined when no step lies before the cursor, as after undoing everything.
  if (m_position == 0) return false;
  if (InGroup() && m_groupHasStep) return true;
  // The pause is measured from the last record. Keys at 0, 800 and 1700 ms join one step, and a
  // key at 2800 ms starts a new one.
  return kind == Kind::Typing && m_typingOpen && now - m_lastTyping < kTypingPauseMs;
}

void UndoHistory::Record(Kind kind, const ProjectState& before, const ProjectState& after) {
  Step step = Difference(kind, before, after);
  if (step.empty()) return;
  const wxLongLong now = m_clock();

  // A new change after an undo ends what could have been redone.
  m_steps.erase(m_steps.begin() + static_cast<std::ptrdiff_t>(m_position), m_steps.end());

  bool stepOpen = true;
  if (JoinsLastStep(kind, now)) {
    Join(m_steps.back(), step);
    // A joined step that nets to nothing is dropped. stepOpen turns false so that no later change
    // joins a step that is gone.
    if (m_steps.back().empty()) {
      m_steps.pop_back();
      --m_position;
      stepOpen = false;
    }
  } else {
    m_steps.push_back(std::move(step));
    ++m_position;
    // Dropping the oldest step shifts every index down by one, so the cursor is moved with it.
    if (m_steps.size() > m_limit) {
      m_steps.pop_front();
      --m_position;
    }
  }
  m_groupHasStep = InGroup() && stepOpen;
  m_typingOpen = kind == Kind::Typing && stepOpen;
  m_lastTyping = now;
}

void UndoHistory::BeginGroup() {
  // Only the outermost call resets the flags. This also ends a typing burst, so the group's first
  // change starts its own step.
  if (m_groupDepth++ == 0) {
    m_groupHasStep = false;
    m_typingOpen = false;
  }
}

void UndoHistory::EndGroup() {
  // An unmatched EndGroup is ignored, so the depth never goes below zero.
  if (m_groupDepth == 0) return;
  if (--m_groupDepth == 0) m_groupHasStep = false;
}

UndoHistory::Kind UndoHistory::UndoKind() const {
  return CanUndo() ? m_steps[m_position - 1].kind : Kind::Style;
}

UndoHistory::Kind UndoHistory::RedoKind() const {
  return CanRedo() ? m_steps[m_position].kind : Kind::Style;
}

bool UndoHistory::UndoChangesProject() const {
  return CanUndo() && m_steps[m_position - 1].changesProject();
}

bool UndoHistory::RedoChangesProject() const {
  return CanRedo() && m_steps[m_position].changesProject();
}

bool UndoHistory::Undo(ProjectState& state) {
  if (!CanUndo()) return false;
  --m_position;
  // The step before the cursor is the one to undo. Redo applies the step at the cursor and then
  // moves the cursor past it.
  Apply(m_steps[m_position], false, state);
  m_typingOpen = false;
  m_groupHasStep = false;
  return true;
}

bool UndoHistory::Redo(ProjectState& state) {
  if (!CanRedo()) return false;
  Apply(m_steps[m_position], true, state);
  ++m_position;
  m_typingOpen = false;
  m_groupHasStep = false;
  return true;
}

void UndoHistory::Clear() {
  m_steps.clear();
  m_position = 0;
  // An open group is abandoned as well, and a later EndGroup for it is ignored.
  m_groupDepth = 0;
  m_groupHasStep = false;
  m_typingOpen = false;
}
