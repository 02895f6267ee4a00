#pragma once
// A core with effect folders made by the test: the system effect folder beside
// the program, the user effect folder below the documents folder, and effect
// files written by hand into them.
#include <wx/filefn.h>
#include <wx/filename.h>

#include "core/LetterloomCore.h"
#include "platform/Paths.h"
#include "support/CoreFixture.h"

namespace effecttest {

// An effect file as a hand would write it: the root, one "effect" element
// named `name` holding `children` (filter elements as XML text).
inline wxString EffectXml(const wxString& name, const wxString& children = wxString()) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<LetterloomEffect appname=\"Letterloom\" appversion=\"4.1\" appbuild=\"1\">\n"
         " <effect effectname=\"" + name + "\">" + children + "</effect>\n"
         "</LetterloomEffect>\n";
}

// Filter elements that switch one filter on, each with its own look.
inline wxString GlowOn(const wxString& color = "#FFAA00") {
  return "<glow enabled=\"1\" strength=\"3\" blurx=\"12\" alpha=\"0.6\" color=\"" + color + "\"/>";
}
inline wxString BlurOn(int amount = 4) {
  return wxString::Format("<blur enabled=\"1\" blurx=\"%d\" blury=\"%d\"/>", amount, amount);
}
inline wxString ShadowOn(int distance = 6) {
  return wxString::Format("<dropshadow enabled=\"1\" distance=\"%d\" color=\"#333333\"/>",
                          distance);
}

inline void CountCall(void* context) { ++*static_cast<int*>(context); }

class EffectFixture : public test::CoreFixture {
 protected:
  wxString SystemFolder() const { return Program() + "/Effects/"; }
  wxString UserFolder() const {
    return Documents() + "/Brasswing Software/Letterloom/Effects/";
  }
  // Writes a file into a folder, making the folder first.
  void Put(const wxString& folder, const wxString& fileName, const wxString& text) {
    if (!wxDirExists(folder)) wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    ASSERT_TRUE(test::WriteFileText(folder + fileName, text));
  }
  // Initialises the core (which reads the folders) and sets up what a new
  // project leaves: the tag h1 selected and the effect "None".
  CLetterloomCore* Start(bool makeSystemFolder = true) {
    if (makeSystemFolder && !wxDirExists(SystemFolder())) wxMkdir(SystemFolder());
    core = Core();
    core->SetSelectedTag("h1");
    core->SetSelectedEffect("None");
    return core;
  }
  // The chooser's entries, separated by "|".
  wxString Chooser() {
    wxArrayString names;
    EXPECT_EQ(core->GetEffectList(names), 0);
    return wxJoin(names, '|', '\0');
  }
  wxString Selected() {
    wxString name;
    EXPECT_EQ(core->GetSelectedEffect(name), 0);
    return name;
  }
  FontProperties Current() {
    FontProperties style;
    core->GetSelectedFontProperties(style);
    return style;
  }
  // The filters and name stored in an effect file, read by the core.
  FontProperties Stored(const wxString& path, wxString* name = nullptr) {
    FontProperties filters;
    wxString stored;
    EXPECT_EQ(core->LoadEffect(path, filters, stored), 0) << path;
    if (name) *name = stored;
    return filters;
  }
  // The filters an installed effect gives the current tag.
  FontProperties Applied(const wxString& effect) {
    core->SetSelectedEffect(effect);
    return Current();
  }
  void CountControlsUpdates() {
    core->SetInterfaceCallbacks(CountCall, nullptr, &controlsUpdates);
  }

  CLetterloomCore* core = nullptr;
  int controlsUpdates = 0;
};

}  // namespace effecttest
