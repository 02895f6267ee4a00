#pragma once
// A core with a small installed font library and the sIFR support files
// beside the program, as the project-file and preview tests need them:
//   Fonts/Type_House/Old_Style.swf with its preview image Old_Style.png
//   Fonts/Café_Sans.swf without a preview image
// The font list then reads: Type House heading, Old Style, more fonts,
// My Fonts heading, Café Sans; a new project takes Old Style.
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/regex.h>

#include <ctime>
#include <string>

#include "core/LetterloomCore.h"
#include "platform/Paths.h"
#include "support/CoreFixture.h"
#include "support/CoreTestAccess.h"

namespace projecttest {

inline const char* const kSupportFiles[] = {"sifr-config.js", "sIFR-print.css", "sIFR-screen.css",
                                           "sifr.js"};

using test::PutBytes;
using test::ReadBytes;

// Records the window callbacks in the order they come: "U" for a controls
// update, "R<delay>" for a preview refresh.
struct CallbackLog {
  wxString calls;
  static void Update(void* context) { static_cast<CallbackLog*>(context)->calls += "U"; }
  static void Refresh(void* context, int delay) {
    static_cast<CallbackLog*>(context)->calls += wxString::Format("R%d", delay);
  }
};

class ProjectFixture : public test::CoreFixture {
 protected:
  void SetUp() override {
    test::CoreFixture::SetUp();
    PutBytes(OldStyleFont(), std::string("FWS old style \0\x01\x02", 17));
    PutBytes(OldStylePreview(), "PNG old style");
    PutBytes(CafeFont(), "FWS cafe sans");
    for (const char* file : kSupportFiles)
      PutBytes(Platform::JoinPath(Program(), "sIFR/" + wxString(file)), std::string("// ") + file);
    startedAt = std::time(nullptr);
    core = Core();
  }

  wxString OldStyleFont() const { return Program() + "/Fonts/Type_House/Old_Style.swf"; }
  wxString OldStylePreview() const { return Program() + "/Fonts/Type_House/Old_Style.png"; }
  wxString CafeFont() const { return Program() + wxString::FromUTF8("/Fonts/Caf\xC3\xA9_Sans.swf"); }
  static wxString Cafe() { return wxString::FromUTF8("Caf\xC3\xA9 Sans"); }

  wxString Sites() const { return root / "Sites"; }
  wxString Site(const wxString& relative) const { return Sites() + "/" + relative; }
  wxString Temp() const { return root / "tmp"; }
  // The run's private preview folder in the temporary folder, empty while
  // there is none.
  wxString PreviewRoot() const {
    wxDir dir(Temp());
    wxString name;
    for (bool more = dir.IsOpened() && dir.GetFirst(&name, wxEmptyString, wxDIR_DIRS); more;
         more = dir.GetNext(&name))
      if (wxRegEx("^letterloom-preview-[A-Za-z0-9]{6}$").Matches(name)) return Temp() + "/" + name;
    return wxString();
  }
  // The entries of the private preview folder, sorted.
  wxArrayString PreviewEntries() const {
    wxArrayString names;
    const wxString folder = PreviewRoot();
    if (folder.empty()) return names;
    wxDir dir(folder);
    wxString name;
    for (bool more = dir.IsOpened() &&
                     dir.GetFirst(&name, wxEmptyString, wxDIR_DIRS | wxDIR_FILES | wxDIR_HIDDEN);
         more; more = dir.GetNext(&name))
      names.Add(name);
    names.Sort();
    return names;
  }

  void RegisterCallbacks() {
    ASSERT_EQ(core->SetInterfaceCallbacks(&CallbackLog::Update, &CallbackLog::Refresh, &callbacks),
              0);
  }

  void SetFont(const wxString& tag, const wxString& foundry, const wxString& font) {
    ASSERT_EQ(core->SetSelectedTag(tag), 0);
    FontProperties style;
    core->GetSelectedFontProperties(style);
    style.foundry = foundry;
    style.font = font;
    ASSERT_EQ(core->SetCurrentFontProperties(style), 0);
  }
  void SetColour(const wxString& tag, const wxColour& colour) {
    ASSERT_EQ(core->SetSelectedTag(tag), 0);
    FontProperties style;
    core->GetSelectedFontProperties(style);
    style.color = colour;
    ASSERT_EQ(core->SetCurrentFontProperties(style), 0);
  }
  // h1 and p in Old Style, h2 in Café Sans; h1 selected.
  void MakeThreeTags() {
    wxString name = "p";
    ASSERT_EQ(core->AddNewTag(name, false), 3);
    name = "h2";
    ASSERT_EQ(core->AddNewTag(name, false), 0);
    SetFont("h2", "", Cafe());
    ASSERT_EQ(core->SetSelectedTag("h1"), 0);
  }

  wxString Tags() {
    wxArrayString tags;
    wxString selected;
    core->GetTagList(tags, selected);
    return wxJoin(tags, ' ', '\0') + " selected " + selected;
  }
  FontProperties StyleOf(const wxString& tag) {
    const auto& styles = CoreTestAccess::TagStyles(core);
    const auto found = styles.find(tag);
    return found == styles.end() ? FontProperties() : found->second;
  }

  CLetterloomCore* core = nullptr;
  CallbackLog callbacks;
  std::time_t startedAt = 0;
};

}  // namespace projecttest
