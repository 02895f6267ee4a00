// A project file: opened, its web code generated, stored and opened again.
// Besides crashes and sanitizer findings it checks that no name or text of
// the file adds a script element to the page, and that a store keeps every
// tag, those waiting for their fonts included.
#include <wx/arrstr.h>

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "core/LetterloomCore.h"

namespace {

// Script elements opened in a page: "<script" not followed by more of a name.
int ScriptElements(const wxString& page) {
  int count = 0;
  const wxString lower = page.Lower();
  for (size_t at = lower.find("<script"); at != wxString::npos; at = lower.find("<script", at + 1)) {
    const size_t next = at + 7;
    const wxUniChar c = next < lower.length() ? lower[next] : wxUniChar(' ');
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) ++count;
  }
  return count;
}

// Whether the page's snippet asks for any tag's font movie ahead of the kit,
// in a script of its own: it does when any tag takes part (every tag, or in
// the embedded preview the selected one).
bool MoviesRequested(CLetterloomCore* core, bool embedded) {
  wxArrayString tags;
  wxString selected;
  core->GetTagList(tags, selected);
  // Listed as "<name>".
  for (const wxString& listed : tags) {
    const wxString tag = listed.Mid(1, listed.length() - 2);
    if (CLetterloomCore::IsCleanTag(tag) && (!embedded || listed == selected)) return true;
  }
  return false;
}

// Every tag of the project, waiting or not, with its whole style as stored.
wxString AllTags(CLetterloomCore* core) {
  wxArrayString tags;
  wxString selected;
  core->GetTagList(tags, selected);
  wxString all = wxJoin(tags, ' ') + " |";
  for (const auto& entry : core->GetTagsWithMissingFonts()) all += " <" + entry.first + ">";
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CLetterloomCore* core = fuzz::Core();
  const wxString file = fuzz::Root() + "/Sites/Fuzzed.xml";
  if (!fuzz::WriteFile(file, data, size)) return 0;
  if (core->LoadProject(file) < 0) return 0;

  for (const bool embedded : {false, true}) {
    wxString page, css;
    core->GetCSSCode(css, embedded);
    if (core->GetHTMLSampleCodeForBrowser(page, embedded) < 0) fuzz::Fail("no sample page");
    // The two kit scripts and the snippet's own, and its early movie requests.
    const int expected = MoviesRequested(core, embedded) ? 4 : 3;
    if (ScriptElements(page) != expected)
      fuzz::Fail("a value of the file became a script element:\n" + page);
  }

  const wxString before = AllTags(core);
  const wxString stored = fuzz::Root() + "/Sites/Stored.xml";
  if (core->SaveProject(stored, true, false) != 0) fuzz::Fail("the store failed");
  if (core->LoadProject(stored) < 0) fuzz::Fail("a stored project does not open");
  if (AllTags(core) != before) fuzz::Fail("the store lost tags: " + before + " -> " + AllTags(core));
  return 0;
}
