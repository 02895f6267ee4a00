// The effects in data/Effects, installed as the program's system effects.
#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/regex.h>

#include <vector>

#include "EffectTestHelpers.h"
#include "core/EffectFile.h"

namespace {

// The source tree's shipped effects folder, with a trailing slash so that file names can be
// appended directly.
wxString ShippedFolder() { return wxString(LETTERLOOM_SOURCE_DIR) + "/data/Effects/"; }

// Lists the regular files of the folder, hidden ones included and subfolders left out, and sorts
// them so that every test walks the effects in the same order.
wxArrayString ShippedFiles() {
  wxArrayString names;
  wxDir dir(ShippedFolder());
  wxString name;
  for (bool more = dir.GetFirst(&name, "*", wxDIR_FILES | wxDIR_HIDDEN); more;
       more = dir.GetNext(&name))
    names.Add(name);
  names.Sort();
  return names;
}

// The build number differs between the build that wrote a file and this one.
wxString WithoutBuild(wxString text) {
  // Any run of digits in an appbuild attribute is blanked on both sides of a comparison, so
  // appbuild="1234" and appbuild="987" both become appbuild="" and only the rest of the text has
  // to match.
  wxRegEx("appbuild=\"[0-9]+\"").Replace(&text, "appbuild=\"\"");
  return text;
}

class ShippedEffectsTest : public effecttest::EffectFixture {
 protected:
  // The shipped files are copied into the system effects folder before Start(), so the core finds
  // them as system effects when it starts.
  void SetUp() override {
    effecttest::EffectFixture::SetUp();
    wxMkdir(SystemFolder());
    for (const wxString& file : ShippedFiles())
      ASSERT_TRUE(wxCopyFile(ShippedFolder() + file, SystemFolder() + file));
    Start();
  }
  struct Installed {
    wxString file;
    wxString name;
    FontProperties filters;
  };
  // Loads every shipped file through the core's own loader and keeps each entry even when loading
  // fails, so the later checks still name every effect.
  std::vector<Installed> ReadAll() {
    std::vector<Installed> all;
    for (const wxString& file : ShippedFiles()) {
      Installed effect{file, wxString(), FontProperties()};
      EXPECT_EQ(core->LoadEffect(SystemFolder() + file, effect.filters, effect.name), 0) << file;
      all.push_back(effect);
    }
    return all;
  }
};

TEST_F(ShippedEffectsTest, EveryShippedEffectIsInTheChooser) {
  const wxArrayString files = ShippedFiles();
  // A lower bound on the number of shipped effects, so that an empty or partly copied folder fails
  // here and not silently in the loops.
  ASSERT_GE(files.size(), 8u);
  wxArrayString chooser;
  core->GetEffectList(chooser);
  // "None", "User defined" and one entry per file: no two share a name.
  EXPECT_EQ(chooser.size(), files.size() + 2);
  for (const Installed& effect : ReadAll()) {
    // Searched case-sensitively, so a chooser entry that differs from the file's name only in case
    // does not count.
    EXPECT_NE(chooser.Index(effect.name, true), wxNOT_FOUND) << effect.name;
    // Choosing it puts its filters on the tag and selects it.
    EXPECT_EQ(core->SetSelectedEffect(effect.name), 0);
    EXPECT_EQ(Selected(), effect.name);
    EXPECT_TRUE(Current().EffectsEqual(effect.filters)) << effect.name;
  }
  // A load failure may be logged without any call returning an error, so the log is checked as
  // well.
  EXPECT_FALSE(LogText().Contains("Unable to load effect to member"));
}

TEST_F(ShippedEffectsTest, EachFileIsWhatTheProgramWrites) {
  for (const Installed& effect : ReadAll()) {
    // The file name must be exactly what the program derives from the effect's name, so renaming
    // an effect means renaming its file.
    EXPECT_EQ(effect.file, EffectFile::FileNameFor(effect.name));
    test::TempDir scratch;
    // The effect is written back through the program's writer into a scratch folder, and the
    // shipped file must match it line for line, except for the build number.
    ASSERT_TRUE(EffectFile::Write(scratch / "e.xml", effect.name, effect.filters));
    EXPECT_EQ(WithoutBuild(test::ReadFileText(SystemFolder() + effect.file)),
              WithoutBuild(test::ReadFileText(scratch / "e.xml")))
        << effect.file;
  }
}

TEST_F(ShippedEffectsTest, EachEffectLooksDifferentAndCanBeAdjustedByHand) {
  const std::vector<Installed> all = ReadAll();
  // Each pair is compared once, as j starts after i: for n effects that is n(n-1)/2 comparisons.
  for (size_t i = 0; i < all.size(); ++i) {
    const FontProperties& f = all[i].filters;
    SCOPED_TRACE(all[i].name);
    // No shipped effect may equal a default FontProperties, whose effects are what the "None"
    // entry gives.
    EXPECT_FALSE(f.EffectsEqual(FontProperties()));
    for (size_t j = i + 1; j < all.size(); ++j)
      EXPECT_FALSE(f.EffectsEqual(all[j].filters)) << all[j].name;
    // Within the reach of the window's controls; knockout and inner have none.
    if (f.dropshadow.enabled) {
      EXPECT_TRUE(f.dropshadow.angle >= 0 && f.dropshadow.angle <= 360);
      EXPECT_TRUE(f.dropshadow.distance >= 0 && f.dropshadow.distance <= 127);
      EXPECT_TRUE(f.dropshadow.strength >= 0 && f.dropshadow.strength <= 15);
      EXPECT_FALSE(f.dropshadow.knockout);
    }
    if (f.glow.enabled) {
      EXPECT_TRUE(f.glow.alpha >= 0 && f.glow.alpha <= 1);
      EXPECT_TRUE(f.glow.blurx >= 0 && f.glow.blurx <= 127);
      EXPECT_TRUE(f.glow.blury >= 0 && f.glow.blury <= 127);
      EXPECT_TRUE(f.glow.strength >= 0 && f.glow.strength <= 15);
      EXPECT_FALSE(f.glow.knockout || f.glow.inner);
    }
    if (f.bevel.enabled) {
      // Bevel type is checked against the three positions 0, 1 and 2 only.
      EXPECT_TRUE(f.bevel.type >= 0 && f.bevel.type <= 2);
      EXPECT_TRUE(f.bevel.angle >= 0 && f.bevel.angle <= 360);
      EXPECT_TRUE(f.bevel.distance >= 0 && f.bevel.distance <= 127);
      EXPECT_TRUE(f.bevel.strength >= 0 && f.bevel.strength <= 15);
    }
    if (f.blur.enabled) {
      EXPECT_TRUE(f.blur.blurx >= 0 && f.blur.blurx <= 31);
      EXPECT_TRUE(f.blur.blury >= 0 && f.blur.blury <= 31);
    }
  }
}

// The staged copy beside the built program must hold the same text as the source for every shipped
// file; extra files in the staged folder are not checked.
TEST(ShippedEffectsStaging, TheBuildPutsThemBesideTheProgram) {
  const wxString staged = wxString(LETTERLOOM_STAGE_DIR) + "/Effects/";
  for (const wxString& file : ShippedFiles())
    EXPECT_EQ(test::ReadFileText(staged + file), test::ReadFileText(ShippedFolder() + file))
        << file;
}

}  // namespace
