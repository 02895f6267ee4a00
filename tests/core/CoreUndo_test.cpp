// Undo and redo owned by the engine: every kind of project change can be
// taken back step by step and done again, typing and slider drags count as
// one step each, the preview and the saved flag follow, and the history is
// long but bounded.
#include <gtest/gtest.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <functional>
#include <string>
#include <vector>

#include "core/ProjectTestHelpers.h"
#include "support/HttpClient.h"

namespace {

using projecttest::ReadBytes;

// Everything undo must bring back: every tag with its whole style (as XML,
// so that a failed comparison shows the difference), the selection and the
// sample text.
std::string Snapshot(CLetterloomCore* core) {
  std::string text;
  for (const auto& [tag, style] : CoreTestAccess::TagStyles(core)) {
    wxXmlDocument document;
    document.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, "tags"));
    style.WriteXml(document.GetRoot(), tag.empty() ? wxString("_") : tag, false);
    wxStringOutputStream out;
    document.Save(out);
    text += std::string(out.GetString().utf8_str());
  }
  wxArrayString tags;
  wxString selected, sample, effect;
  core->GetTagList(tags, selected);
  core->GetUserText(sample);
  core->GetSelectedEffect(effect);
  return text + "selected " + std::string(selected.utf8_str()) + " text " +
         std::string(sample.utf8_str()) + " effect " + std::string(effect.utf8_str());
}

class CoreUndoTest : public projecttest::ProjectFixture {
 protected:
  void SetUp() override {
    projecttest::ProjectFixture::SetUp();
    CoreTestAccess::SetUndoClock(core, [this] { return now; });
    // An effect to choose.
    FontProperties shadow;
    shadow.dropshadow.enabled = true;
    shadow.dropshadow.distance = 9.0f;
    ASSERT_EQ(core->SaveEffectAs(shadow, shadowName = "Shadow"), 0);
    ASSERT_EQ(core->NewProject(), 0);
  }
  void Change(const std::function<void(FontProperties&)>& change) {
    FontProperties style;
    core->GetSelectedFontProperties(style);
    change(style);
    ASSERT_EQ(core->SetCurrentFontProperties(style), 0);
  }
  wxString FontRow(const wxString& name) {
    wxArrayString rows;
    wxString selected;
    core->GetInstalledFontList(rows, selected);
    for (const wxString& row : rows)
      if (row.Contains("fontfullpath") && row.Contains(name)) return row;
    ADD_FAILURE() << "no row for " << name;
    return wxString();
  }

  wxLongLong now = 100000;
  wxString shadowName;
};

// Every kind of change the project knows, in turn; each one is taken back by
// exactly one undo, restoring the whole project as it was, and done again by
// one redo.
TEST_F(CoreUndoTest, EveryKindOfChangeIsOneStepBackAndForth) {
  wxString tag;
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"size", [&] { Change([](FontProperties& s) { s.size = 64; }); }},
      {"font", [&] { ASSERT_EQ(core->SelectInstalledFont(FontRow("Caf"), true, false, false), 0); }},
      {"effect", [&] { ASSERT_EQ(core->SetSelectedEffect(shadowName), 0); }},
      {"typography", [&] { Change([](FontProperties& s) { s.letterspacing = 3; s.texttransform = 1; }); }},
      {"add tag", [&] { tag = "h2"; ASSERT_EQ(core->AddNewTag(tag, true), 0); }},
      {"colour of the new tag", [&] { Change([](FontProperties& s) { s.color = *wxRED; }); }},
      {"rename", [&] { ASSERT_EQ(core->RenameTag("h2", "subtitle"), 0); }},
      {"sample text", [&] { ASSERT_EQ(core->SetUserText("Grand Opening"), 0); }},
      {"delete", [&] { ASSERT_EQ(core->RemoveTag("subtitle"), 0); }},
      {"blur", [&] { Change([](FontProperties& s) { s.blur.enabled = true; s.blur.quality = 0; }); }},
  };
  std::vector<std::string> states = {Snapshot(core)};
  for (const auto& [name, change] : changes) {
    now += 5000;  // no typing burst joins two changes
    change();
    states.push_back(Snapshot(core));
    ASSERT_NE(states.back(), states[states.size() - 2]) << name << " changed nothing";
  }
  EXPECT_EQ(core->GetUndoHistory().UndoCount(), changes.size());

  for (size_t i = changes.size(); i > 0; --i) {
    ASSERT_EQ(core->Undo(), 0) << changes[i - 1].first;
    EXPECT_EQ(Snapshot(core), states[i - 1]) << "undoing " << changes[i - 1].first;
  }
  EXPECT_FALSE(core->GetUndoHistory().CanUndo());
  EXPECT_EQ(core->Undo(), LL_ERR_GENERAL);
  EXPECT_EQ(Snapshot(core), states[0]);

  for (size_t i = 1; i <= changes.size(); ++i) {
    ASSERT_EQ(core->Redo(), 0) << changes[i - 1].first;
    EXPECT_EQ(Snapshot(core), states[i]) << "redoing " << changes[i - 1].first;
  }
  EXPECT_EQ(core->Redo(), LL_ERR_GENERAL);
}

TEST_F(CoreUndoTest, TypingIsOneStepPerBurst) {
  const char* const burst[] = {"G", "Gr", "Gra", "Gran", "Grand"};
  for (const char* text : burst) {
    now += 200;
    ASSERT_EQ(core->SetUserText(text), 0);
  }
  now += 3000;  // a pause: the next letters are a step of their own
  ASSERT_EQ(core->SetUserText("Grand!"), 0);
  now += 100;
  ASSERT_EQ(core->SetUserText("Grand!!"), 0);
  Change([](FontProperties& s) { s.size = 30; });  // another kind of change ends a burst
  now += 100;
  ASSERT_EQ(core->SetUserText("Grand!!?"), 0);
  EXPECT_EQ(core->GetUndoHistory().UndoCount(), 4u);

  wxString text;
  const char* const expected[] = {"Grand!!", "Grand!!", "Grand", "Sample Text"};
  for (const char* after : expected) {
    ASSERT_EQ(core->Undo(), 0);
    core->GetUserText(text);
    EXPECT_EQ(text, after);
  }
}

TEST_F(CoreUndoTest, AGroupIsOneStepAndAReturnToTheStartIsNone) {
  FontProperties before;
  core->GetSelectedFontProperties(before);
  ASSERT_EQ(core->BeginUndoGroup(), 0);
  for (int distance = 5; distance <= 40; distance += 5)
    Change([distance](FontProperties& s) { s.dropshadow.distance = static_cast<float>(distance); });
  ASSERT_EQ(core->EndUndoGroup(), 0);
  EXPECT_EQ(core->GetUndoHistory().UndoCount(), 1u);
  ASSERT_EQ(core->Undo(), 0);
  FontProperties after;
  core->GetSelectedFontProperties(after);
  EXPECT_TRUE(after == before);

  // Dragged away and back: nothing to take back.
  ASSERT_EQ(core->Redo(), 0);
  ASSERT_EQ(core->BeginUndoGroup(), 0);
  Change([](FontProperties& s) { s.dropshadow.distance = 77.0f; });
  Change([](FontProperties& s) { s.dropshadow.distance = 40.0f; });
  ASSERT_EQ(core->EndUndoGroup(), 0);
  EXPECT_EQ(core->GetUndoHistory().UndoCount(), 1u);
  // The next change after the group is a step of its own.
  Change([](FontProperties& s) { s.dropshadow.distance = 41.0f; });
  EXPECT_EQ(core->GetUndoHistory().UndoCount(), 2u);
}

TEST_F(CoreUndoTest, TheHistoryHoldsAThousandStepsAndForgetsTheOldest) {
  CoreTestAccess::StopEmbeddedPreview(core);  // 1200 preview writes would only take time
  for (int size = 1; size <= 1200; ++size) {
    now += 5000;
    Change([size](FontProperties& s) { s.size = size; });
  }
  EXPECT_EQ(core->GetUndoHistory().UndoCount(), UndoHistory::kDefaultLimit);
  for (size_t i = 0; i < UndoHistory::kDefaultLimit; ++i) ASSERT_EQ(core->Undo(), 0);
  FontProperties style;
  core->GetSelectedFontProperties(style);
  EXPECT_EQ(style.size, 200);  // the 1000 latest changes are gone, the 200th stays
  EXPECT_EQ(core->Undo(), LL_ERR_GENERAL);
}

TEST_F(CoreUndoTest, ANewChangeEndsRedoAndNewOrOpenedProjectsStartAfresh) {
  Change([](FontProperties& s) { s.size = 50; });
  Change([](FontProperties& s) { s.size = 60; });
  ASSERT_EQ(core->Undo(), 0);
  EXPECT_TRUE(core->GetUndoHistory().CanRedo());
  Change([](FontProperties& s) { s.bold = true; });
  EXPECT_FALSE(core->GetUndoHistory().CanRedo());
  EXPECT_EQ(core->GetUndoHistory().UndoCount(), 2u);

  ASSERT_EQ(core->SaveProject(Site("Shop.xml"), false, false), 0);
  ASSERT_EQ(core->NewProject(), 0);
  EXPECT_FALSE(core->GetUndoHistory().CanUndo());
  Change([](FontProperties& s) { s.size = 12; });
  ASSERT_GE(core->LoadProject(Site("Shop.xml")), 0);
  EXPECT_FALSE(core->GetUndoHistory().CanUndo());
  EXPECT_FALSE(core->GetUndoHistory().CanRedo());
}

TEST_F(CoreUndoTest, UndoAfterAStoreMarksTheProjectUnsaved) {
  Change([](FontProperties& s) { s.size = 50; });
  ASSERT_EQ(core->SetUserText("Typed"), 0);
  ASSERT_EQ(core->SaveProject(Site("Shop.xml"), false, false), 0);
  ASSERT_TRUE(core->IsProjectSaved());
  RegisterCallbacks();

  // The sample text is no part of the project file: taking it back leaves
  // the stored project as stored.
  ASSERT_EQ(core->Undo(), 0);
  EXPECT_TRUE(core->IsProjectSaved());
  ASSERT_EQ(core->Undo(), 0);
  EXPECT_FALSE(core->IsProjectSaved());
  // The window hears of it (the title shows "(not saved)").
  EXPECT_TRUE(callbacks.calls.Contains("U")) << callbacks.calls;
  ASSERT_EQ(core->SaveProject(Site("Shop.xml"), true, false), 0);
  ASSERT_EQ(core->Redo(), 0);
  EXPECT_FALSE(core->IsProjectSaved());
}

TEST_F(CoreUndoTest, ThePreviewFollowsEveryUndoAndRedo) {
  const wxString url = core->GetPreviewURL();
  const long port = wxAtol(url.AfterFirst(':').AfterFirst(':').BeforeFirst('/'));
  ASSERT_GT(port, 0) << url;
  const auto css = [&] {
    const test::HttpResponse response = test::Get(static_cast<int>(port), "/letterloomdata/all.css");
    EXPECT_EQ(response.status, 200);
    return response.body;
  };
  const std::string first = css();
  Change([](FontProperties& s) { s.color = wxColour(0x12, 0x34, 0x56); s.letterspacing = 4; });
  const std::string second = css();
  ASSERT_NE(second.find("#123456"), std::string::npos) << second;
  ASSERT_NE(second.find("letter-spacing: 4px"), std::string::npos) << second;
  RegisterCallbacks();

  ASSERT_EQ(core->Undo(), 0);
  EXPECT_EQ(css(), first);
  EXPECT_EQ(callbacks.calls, "UR500");
  ASSERT_EQ(core->Redo(), 0);
  EXPECT_EQ(css(), second);
}

TEST_F(CoreUndoTest, UndoNeedsAnInitialisedCore) {
  Change([](FontProperties& s) { s.size = 50; });
  core->Release();
  EXPECT_EQ(core->Undo(), -14998);
  EXPECT_EQ(core->Redo(), -14998);
  EXPECT_EQ(core->BeginUndoGroup(), -14998);
}

}  // namespace
