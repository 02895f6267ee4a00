// The project's tags, the selected tag and its style, and the sample text.
#include <wx/regex.h>

#include "core/LetterloomCore.h"

namespace {
// Walks over the tags skip the entry that selecting an empty name leaves behind.
bool IsProjectTag(const CLetterloomCore::TagStyleMap::value_type& entry) {
  // A key is a project tag only when it is non-empty; an empty key can appear because `operator[]`
  // is used with `m_selectedTag`, as in `SetSelectedTag` and `GetSelectedFontProperties`.
  return !entry.first.empty();
}
}  // namespace

wxString CLetterloomCore::CleanTag(const wxString& name) {
  // Compiled once; the core runs on the GUI thread only.
  static const wxRegEx tagPattern("[a-z]+[a-z0-9]*", wxRE_EXTENDED);
  // Lower-casing first lets capitals survive. The match then takes the first run that starts with
  // a letter: "9 My-Tag" becomes "9 my-tag", which cleans to "my".
  const wxString lower = name.Lower();
  wxString cleaned;
  // When nothing matches, as with "123" or "", `cleaned` stays empty, and callers treat that as an
  // invalid name.
  if (tagPattern.Matches(lower)) cleaned = tagPattern.GetMatch(lower);
  TRACE_MSG(TS_MESSAGE, wxString::Format("%s tag name cleaned as %s", name, cleaned));
  return cleaned;
}

bool CLetterloomCore::IsCleanTag(const wxString& name) {
  // The same rule as CleanTag's pattern: a lower-case letter, then lower-case
  // letters and digits.
  if (name.empty() || name[0] < 'a' || name[0] > 'z') return false;
  for (wxUniChar c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

bool CLetterloomCore::IsAStandardTag(const wxString& name) {
  TRACE_MSG(TS_MESSAGE, wxString::Format("Checking if %s is a standard tag...", name));
  // Both sides are cleaned, so case and angle brackets don't matter: "<H1>" and "h1" both clean to
  // "h1".
  const wxString cleaned = CleanTag(name);
  bool standard = false;
  for (const wxString& tag : m_standardTags) {
    if (CleanTag(tag) == cleaned) {
      standard = true;
      break;
    }
  }
  TRACE_MSG(TS_MESSAGE, standard ? "...it is!" : "...it isn't!");
  return standard;
}

int CLetterloomCore::GetTagList(wxArrayString& tags, wxString& selected) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  tags.clear();
  for (const auto& entry : m_tagStyles)
    if (IsProjectTag(entry)) tags.Add("<" + entry.first + ">");
  // The selection is bracketed like the list entries, so an empty selection comes back as "<>".
  selected = "<" + m_selectedTag + ">";
  TRACE_RETURN(0);
}

int CLetterloomCore::GetUnusedTagList(wxArrayString& tags) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  // The removal below compares exactly and case-sensitively, so a standard entry goes only when it
  // equals a bracketed name character for character. The inner loop removes every duplicate.
  wxArrayString unused = m_standardTags;
  wxArrayString used;
  wxString selected;
  GetTagList(used, selected);
  // A tag waiting for its font keeps its name.
  for (const auto& entry : m_tagsWithMissingFonts) used.Add("<" + entry.first + ">");
  for (const wxString& tag : used) {
    int index;
    while ((index = unused.Index(tag, true)) != wxNOT_FOUND) unused.RemoveAt(index);
  }
  tags = unused;
  TRACE_RETURN(0);
}

int CLetterloomCore::AddNewTag(wxString& name, bool select) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  // The record captures the project here and records the change when it leaves scope, on the error
  // returns as well.
  ChangeRecord record(*this, UndoHistory::Kind::AddTag);
  // `name` is in-out: the caller gets the cleaned name back.
  name = CleanTag(name);
  if (name.empty()) TRACE_RETURN(LL_ERR_INVALID_TAG, "Invalid tag name");
  const wxString lower = name.Lower();
  for (const auto& entry : m_tagStyles)
    if (IsProjectTag(entry) && entry.first.Lower() == lower)
      TRACE_RETURN(LL_ERR_TAG_EXISTS, "Tag already exists");
  // Tags waiting for a font are kept outside `m_tagStyles`, so they need their own duplicate
  // check.
  if (m_tagsWithMissingFonts.count(name))
    TRACE_RETURN(LL_ERR_TAG_EXISTS, "Tag already exists and waits for its font");

  // A new tag starts in the font in use.
  FontProperties style;
  // `find` rather than `[]`, so an empty selection inserts no entry and the new tag keeps default
  // fonts.
  const auto selected = m_tagStyles.find(m_selectedTag);
  if (selected != m_tagStyles.end()) {
    style.font = selected->second.font;
    style.foundry = selected->second.foundry;
  }
  m_tagStyles[name] = style;
  m_projectSaved = false;

  if (select) SetSelectedTag(name);
  TRACE_RETURN(IsAStandardTag(name) ? 0 : LL_NON_STANDARD_TAG);
}

int CLetterloomCore::RemoveTag(const wxString& name) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  ChangeRecord record(*this, UndoHistory::Kind::DeleteTag);
  size_t count = 0;
  for (const auto& entry : m_tagStyles)
    if (IsProjectTag(entry)) ++count;
  // The empty-name entry isn't counted, so the last project tag can never be removed.
  if (count <= 1) TRACE_RETURN(LL_ERR_CANNOT_DELETE, "Unable to delete tag");

  const wxString cleaned = CleanTag(name);
  m_projectSaved = false;
  m_tagStyles.erase(cleaned);

  // The selection moves to the first remaining project tag in the map's iteration order.
  if (cleaned == m_selectedTag) {
    for (const auto& entry : m_tagStyles) {
      if (IsProjectTag(entry)) {
        SetSelectedTag(entry.first);
        break;
      }
    }
  }
  TRACE_RETURN(0);
}

int CLetterloomCore::RenameTag(const wxString& oldName, const wxString& newName) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  ChangeRecord record(*this, UndoHistory::Kind::RenameTag);
  const wxString oldTag = CleanTag(oldName);
  wxString newTag = CleanTag(newName);
  // `AddNewTag` validates and rejects taken names. Only a negative result stops the rename, so
  // `LL_NON_STANDARD_TAG` lets it go on. Its nested record isn't outermost, so the rename is one
  // undo step.
  const int added = AddNewTag(newTag, false);
  if (added < 0) TRACE_RETURN(added);

  const auto old = m_tagStyles.find(oldTag);
  // This replaces the style `AddNewTag` gave the new tag. A missing old tag leaves default
  // properties.
  const FontProperties style = old != m_tagStyles.end() ? old->second : FontProperties();
  m_tagStyles[newTag] = style;
  m_tagStyles.erase(oldTag);

  if (CleanTag(m_selectedTag) == oldTag) m_selectedTag = newTag;
  m_projectSaved = false;
  SetSelectedTag(m_selectedTag);
  TRACE_RETURN(0);
}

int CLetterloomCore::SetSelectedTag(const wxString& name) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  // A name that cleans to empty selects the empty key, and the `[]` below then creates that entry.
  m_selectedTag = CleanTag(name);
  TRACE_MSG(TS_MESSAGE, "Selected tag changed to " + name);
  // A copy: applying stores into the very entry it reads from.
  const FontProperties style = m_tagStyles[m_selectedTag];
  ApplyCurrentStyle(style, false);
  TRACE_RETURN(0);
}

int CLetterloomCore::GetSelectedFontProperties(FontProperties& style) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  style = m_tagStyles[m_selectedTag];
  TRACE_RETURN(0);
}

int CLetterloomCore::SetCurrentFontProperties(const FontProperties& style) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  ChangeRecord record(*this, UndoHistory::Kind::Style);
  ApplyCurrentStyle(style, true);
  TRACE_RETURN(0);
}

void CLetterloomCore::ApplyCurrentStyle(const FontProperties& style, bool changesProject) {
  // The selected effect follows the style's filters ("User defined" when no
  // installed effect has them).
  TrackEffect(style);

  // This is a reference into the map, so callers pass a copy; otherwise `style` could alias
  // `stored`.
  FontProperties& stored = m_tagStyles[m_selectedTag];
  stored = style;

  // Fit bold and italic to what the font offers.
  bool regular = true, italic = true, bold = true, boldItalic = false;
  GetFontSupportedStyles(stored.font, regular, italic, bold, boldItalic);
  // For a font with regular and bold only, a bold-italic request keeps bold and drops italic.
  if (!boldItalic && stored.bold && stored.italic) {
    if (bold)
      stored.italic = false;
    else
      stored.bold = false;
  }
  if (!italic) stored.italic = false;
  if (!bold) stored.bold = false;
  // For a font with only an italic face, a plain request becomes italic. With neither bold nor
  // italic, both are set.
  if (!regular && !stored.bold && !stored.italic) {
    if (bold) {
      stored.bold = true;
    } else if (italic) {
      stored.italic = true;
    } else {
      stored.bold = true;
      stored.italic = true;
    }
  }

  // Selection changes and undo restores pass false, so they leave the saved flag alone.
  if (changesProject) m_projectSaved = false;

  // The embedded preview shows the new style once it exists; a failed
  // rewrite leaves the previous preview (the save traces why).
  if (!m_embeddedPreviewPage.empty()) SaveProject(wxString(), true, true);

  // Controls are notified after the fitting, so they show the adjusted bold and italic.
  NotifyControlsUpdate();
  NotifyPreviewRefresh();
}

int CLetterloomCore::SetUserText(const wxString& text) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  ChangeRecord record(*this, UndoHistory::Kind::Typing);
  m_sampleText = text;
  // The embedded preview page is rewritten only when one exists; the refresh always follows.
  if (!m_embeddedPreviewPage.empty()) SaveProject(wxString(), true, true);
  NotifyPreviewRefresh();
  TRACE_RETURN(0);
}

int CLetterloomCore::GetUserText(wxString& text) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  text = m_sampleText;
  TRACE_RETURN(0);
}
