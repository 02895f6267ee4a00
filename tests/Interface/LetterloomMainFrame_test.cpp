// The main window as built: menus, tools, controls, images, geometry and the
// preview timer.
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <set>
#include <vector>
#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/htmllbox.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/webview.h>

#include "Interface/WindowFixture.h"
#include "Interface/letterloommainframe.h"
#include "Library/CustomControls/FontListBox.h"
#include "Library/CustomControls/TextColorPickerCtrl.h"
#include "Library/CustomControls/TextSlider.h"
#include "style/FontProperties.h"
#include "wxIncludes.h"

namespace {

using Frame = LetterloomMainFrame;

// Fixture for every test in this file. Open starts the core through the base fixture's Core() and
// only then builds a 1024x768 frame. The frame is kept in the member that TearDown cleans up, so a
// test that builds its own frame must also store it there.
class MainFrameTest : public test::WindowFixture {
 protected:
  void TearDown() override {
    // Destroyed now, not at some later idle time, so that its timer cannot
    // fire into another test.
    if (frame) frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    // The idle pass is where wxWidgets deletes top-level windows whose Destroy only queued them.
    // Running it here, before the base fixture's TearDown, means no frame and none of its handlers
    // outlive the test.
    wxTheApp->ProcessIdle();
    test::WindowFixture::TearDown();
  }
  // Returns the same pointer it stores in frame. A test may use either one, and TearDown still
  // destroys the window.
  Frame* Open() {
    Core();
    frame = new Frame("Letterloom", wxSize(1024, 768));
    return frame;
  }
  // The search runs only among the frame's descendants. wxDynamicCast yields nullptr both when no
  // window has the id and when it has another class, so tests assert non-null before they
  // dereference.
  template <class T>
  T* Find(int id) {
    return wxDynamicCast(wxWindow::FindWindowById(id, frame), T);
  }
  // Compares only the RGB bytes of the two converted images, width times height times three, so
  // alpha and masks are ignored. A 39x42 tool picture compares 4914 bytes. Invalid bitmaps or
  // differing sizes count as different before any bytes are read.
  static bool SameImage(const wxBitmap& a, const wxBitmap& b) {
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize()) return false;
    const wxImage ia = a.ConvertToImage(), ib = b.ConvertToImage();
    return memcmp(ia.GetData(), ib.GetData(), ia.GetWidth() * ia.GetHeight() * 3) == 0;
  }
  // Runs the event loop until `done` holds or `ms` milliseconds have passed.
  template <class Predicate>
  static bool PumpUntil(Predicate done, int ms) {
    // The predicate is checked before every yield, and once more on return, so a condition that
    // turns true at the deadline still counts. An always-false predicate turns this into a fixed
    // wait of about ms milliseconds, which several tests use to let layout and painting settle.
    const wxLongLong end = wxGetLocalTimeMillis() + ms;
    while (!done() && wxGetLocalTimeMillis() < end) {
      // Yield(true) returns at once if a yield is already running instead of nesting one, so
      // PumpUntil can be called from code that runs inside an event.
      wxTheApp->Yield(true);
      wxMilliSleep(10);
    }
    return done();
  }

  // Stays null until Open or a test assigns it; TearDown destroys nothing while it is null.
  Frame* frame = nullptr;
};

TEST_F(MainFrameTest, SizeBoxOffersExactlyTheTwentyNineSizes) {
  Open();
  auto* sizes = Find<wxComboBox>(Frame::ID_FONTSIZE_COMBOBOX);
  ASSERT_NE(sizes, nullptr);
  const wxString expected =
      "8 9 10 12 14 16 18 20 23 26 29 32 36 40 45 50 56 62 69 76 84 93 103 114 126 139 153 169 186";
  // Joining with single spaces checks order and content in one comparison; the count is then
  // asserted separately so a duplicate entry cannot hide.
  EXPECT_EQ(wxJoin(sizes->GetStrings(), ' '), expected);
  EXPECT_EQ(sizes->GetCount(), 29u);
  EXPECT_EQ(sizes->GetSize().x, 87);
}

TEST_F(MainFrameTest, OnlyOpacityStaysHiddenAndEveryFilterSettingShows) {
  Open();
  // Looked up as a plain wxWindow first, so the visibility check does not depend on the control's
  // class.
  wxWindow* opacitySlider = wxWindow::FindWindowById(Frame::ID_OPACITY_SLIDER, frame);
  ASSERT_NE(opacitySlider, nullptr);
  EXPECT_FALSE(opacitySlider->IsShown());
  // The opacity row's label goes with it.
  auto* opacity = Find<wxSlider>(Frame::ID_OPACITY_SLIDER);
  EXPECT_EQ(opacity->GetMin(), 0);
  EXPECT_EQ(opacity->GetMax(), 100);
  EXPECT_EQ(opacity->GetValue(), 100);
  // Only the slider's siblings under the same parent are scanned, and only a label reading exactly
  // "Opacity:" is checked.
  for (wxWindow* sibling : opacity->GetParent()->GetChildren()) {
    if (auto* label = wxDynamicCast(sibling, wxStaticText)) {
      if (label->GetLabel() == "Opacity:") EXPECT_FALSE(label->IsShown());
    }
  }
  auto* blur = Find<CTextSlider>(Frame::ID_BLUR_HBLUR);
  ASSERT_NE(blur, nullptr);
  // A CTextSlider holds an inner wxSlider named "slider"; the name lookup within blur reaches that
  // part, whose maximum is 31.
  EXPECT_EQ(wxDynamicCast(wxWindow::FindWindowByName("slider", blur), wxSlider)->GetMax(), 31);
  EXPECT_EQ(blur->GetValue(), 5);

  // Every setting of the four filters is on show, the blur group and the
  // knockout, inner and quality options included.
  frame->Show();
  // IsShownOnScreen needs the control and every parent up to the shown frame to be visible, so a
  // control inside a folded or hidden panel fails here even if its own IsShown is true. Streaming
  // the id names the control that fails.
  for (int id : {Frame::ID_DROPSHADOW_CHECKBOX, Frame::ID_BEVEL_CHECKBOX, Frame::ID_GLOW_CHECKBOX,
                 Frame::ID_BLUR_CHECKBOX, Frame::ID_DROPSHADOW_ANGLE, Frame::ID_GLOW_STRENGTH,
                 Frame::ID_DROPSHADOW_KNOCKOUT, Frame::ID_GLOW_INNER, Frame::ID_GLOW_KNOCKOUT,
                 Frame::ID_BLUR_HBLUR, Frame::ID_BLUR_VBLUR, Frame::ID_BLUR_QUALITY,
                 Frame::ID_DROPSHADOW_QUALITY, Frame::ID_GLOW_QUALITY, Frame::ID_BEVEL_QUALITY,
                 Frame::ID_TEXTTRANSFORM_CHOICE, Frame::ID_LETTERSPACING, Frame::ID_LINEHEIGHT}) {
    wxWindow* control = wxWindow::FindWindowById(id, frame);
    ASSERT_NE(control, nullptr) << id;
    EXPECT_TRUE(control->IsShownOnScreen()) << id;
  }
}

TEST_F(MainFrameTest, FilterSlidersHaveTheirMaxima) {
  Open();
  const struct {
    int id;
    int maximum;
  } sliders[] = {{Frame::ID_DROPSHADOW_ANGLE, 360}, {Frame::ID_DROPSHADOW_DISTANCE, 127},
                 {Frame::ID_DROPSHADOW_STRENGTH, 15}, {Frame::ID_BEVEL_ANGLE, 360},
                 {Frame::ID_BEVEL_DISTANCE, 127},     {Frame::ID_BEVEL_STRENGTH, 15},
                 {Frame::ID_GLOW_ALPHA, 100},         {Frame::ID_GLOW_HBLUR, 127},
                 {Frame::ID_GLOW_VBLUR, 127},         {Frame::ID_GLOW_STRENGTH, 15}};
  // For each slider the inner part must run from 0 to the listed maximum. Setting the maximum and
  // reading it back shows that the top of the range is kept and not clamped lower.
  for (const auto& expected : sliders) {
    auto* control = Find<CTextSlider>(expected.id);
    ASSERT_NE(control, nullptr) << expected.id;
    auto* inner = wxDynamicCast(wxWindow::FindWindowByName("slider", control), wxSlider);
    EXPECT_EQ(inner->GetMin(), 0) << expected.id;
    EXPECT_EQ(inner->GetMax(), expected.maximum) << expected.id;
    control->SetValue(expected.maximum, false);
    EXPECT_EQ(control->GetValue(), expected.maximum) << expected.id;
  }
}

TEST_F(MainFrameTest, ControlsStartWithTheirDefaults) {
  Open();
  auto* alignment = Find<wxChoice>(Frame::ID_ALIGNMENT_CHOICE);
  // Index 0 of the alignment choice is "Left", which is what a new window selects.
  EXPECT_EQ(wxJoin(alignment->GetStrings(), ','), "Left,Center,Right,Justify");
  EXPECT_EQ(alignment->GetSelection(), 0);
  auto* bevelType = Find<wxChoice>(Frame::ID_BEVEL_TYPE);
  EXPECT_EQ(wxJoin(bevelType->GetStrings(), ','), "Inner,Outer,Full");
  EXPECT_EQ(bevelType->GetStringSelection(), "Outer");
  for (int id : {Frame::ID_BOLD_CHECKBOX, Frame::ID_ITALIC_CHECKBOX, Frame::ID_UNDERLINE_CHECKBOX,
                 Frame::ID_DROPSHADOW_CHECKBOX, Frame::ID_BEVEL_CHECKBOX, Frame::ID_GLOW_CHECKBOX})
    EXPECT_FALSE(Find<wxCheckBox>(id)->GetValue()) << id;
  auto* tags = Find<wxListBox>(Frame::ID_TAG_LISTBOX);
  ASSERT_NE(tags, nullptr);
  // wxLB_SORT means the tag list orders its entries itself, whatever order they are inserted in.
  EXPECT_TRUE(tags->HasFlag(wxLB_SORT));
  EXPECT_EQ(tags->GetSize().x, 150);
  for (int id : {Frame::ID_FONTCOLOR, Frame::ID_LINKCOLOR, Frame::ID_HOVERCOLOR,
                 Frame::ID_BACKGROUNDCOLOR, Frame::ID_DROPSHADOW_COLOR, Frame::ID_BEVEL_SHADOWCOLOR,
                 Frame::ID_BEVEL_HIGHLIGHTCOLOR, Frame::ID_GLOW_COLOR})
    EXPECT_NE(Find<CTextColorPickerCtrl>(id), nullptr) << id;
  // The title begins with the name followed by two spaces; the project state follows after them,
  // as in "Letterloom  (not saved)".
  EXPECT_TRUE(frame->GetTitle().StartsWith("Letterloom  "));
  EXPECT_EQ(frame->GetId(), 10000);
  EXPECT_EQ(frame->GetName(), "frame");
  EXPECT_EQ(frame->GetToolBar()->GetId(), 10010);
}

TEST_F(MainFrameTest, FirstRefreshShowsTheCoresState) {
  Open();
  CLetterloomCore* core = CLetterloomCore::GetInstance();
  wxArrayString effects;
  core->GetEffectList(effects);
  // Both lists are compared whole against what the core reports, so an extra or missing row fails
  // just as a wrong order does.
  EXPECT_EQ(Find<wxChoice>(Frame::ID_EFFECT_CHOICE)->GetStrings(), effects);
  // The placeholder row is replaced by the core's rows (none in an empty library).
  wxArrayString rows;
  wxString selected;
  core->GetInstalledFontList(rows, selected);
  EXPECT_EQ(Find<wxSimpleHtmlListBox>(Frame::ID_FONT_LISTBOX)->GetStrings(), rows);
  // A new style: size 40, its colours and its filters' values, all filters off.
  EXPECT_EQ(Find<wxComboBox>(Frame::ID_FONTSIZE_COMBOBOX)->GetValue(), "40");
  EXPECT_EQ(Find<CTextColorPickerCtrl>(Frame::ID_LINKCOLOR)->GetColour(), wxColour(0, 0, 255));
  EXPECT_EQ(Find<CTextColorPickerCtrl>(Frame::ID_GLOW_COLOR)->GetColour(), wxColour(255, 255, 0));
  EXPECT_EQ(Find<CTextSlider>(Frame::ID_GLOW_ALPHA)->GetValue(), 25);
  EXPECT_EQ(Find<CTextSlider>(Frame::ID_DROPSHADOW_DISTANCE)->GetValue(), 4);
  // The shadow distance has a value but stays disabled because the shadow filter is off; the bevel
  // type choice likewise stays disabled while the bevel is off.
  EXPECT_FALSE(Find<CTextSlider>(Frame::ID_DROPSHADOW_DISTANCE)->IsEnabled());
  EXPECT_FALSE(Find<wxChoice>(Frame::ID_BEVEL_TYPE)->IsEnabled());
}

TEST_F(MainFrameTest, ControlsFollowTheSelectedTagsStyle) {
  Open();
  CLetterloomCore* core = CLetterloomCore::GetInstance();
  wxString tag = "h2";
  // AddNewTag also selects the new tag (second argument true); a negative result is taken as
  // failure. The style is then read from that tag so the untouched fields keep its values.
  ASSERT_GE(core->AddNewTag(tag, true), 0);
  FontProperties style;
  core->GetSelectedFontProperties(style);
  style.size = 250;
  style.align = 2;
  style.underline = true;
  style.color = wxColour(0x12, 0x34, 0x56);
  style.dropshadow.enabled = true;
  style.dropshadow.distance = 4.7f;
  style.dropshadow.angle = 300;
  style.glow.enabled = true;
  style.glow.alpha = 0.29f;
  style.bevel.type = 2;
  // Every check below reads the controls directly after this call, with no event pumping, because
  // the core calls the window back before SetCurrentFontProperties returns.
  core->SetCurrentFontProperties(style);  // calls the window back

  // The list shows the tag with angle brackets around it, so "h2" appears as "<h2>".
  EXPECT_EQ(Find<wxListBox>(Frame::ID_TAG_LISTBOX)->GetStringSelection(), "<h2>");
  EXPECT_EQ(Find<wxComboBox>(Frame::ID_FONTSIZE_COMBOBOX)->GetValue(), "250");
  EXPECT_EQ(Find<wxChoice>(Frame::ID_ALIGNMENT_CHOICE)->GetSelection(), 2);
  EXPECT_TRUE(Find<wxCheckBox>(Frame::ID_UNDERLINE_CHECKBOX)->GetValue());
  EXPECT_EQ(Find<CTextColorPickerCtrl>(Frame::ID_FONTCOLOR)->GetColour(), style.color);
  EXPECT_TRUE(Find<wxCheckBox>(Frame::ID_DROPSHADOW_CHECKBOX)->GetValue());
  // A distance of 4.7 appears as 4 because the slider holds whole numbers only; it is enabled now
  // that the shadow is on.
  EXPECT_EQ(Find<CTextSlider>(Frame::ID_DROPSHADOW_DISTANCE)->GetValue(), 4);
  EXPECT_TRUE(Find<CTextSlider>(Frame::ID_DROPSHADOW_DISTANCE)->IsEnabled());
  EXPECT_EQ(Find<CTextSlider>(Frame::ID_DROPSHADOW_ANGLE)->GetValue(), 300);
  // Alpha 0.29 appears as 29 on the per-hundred slider.
  EXPECT_EQ(Find<CTextSlider>(Frame::ID_GLOW_ALPHA)->GetValue(), 29);
  EXPECT_EQ(Find<wxChoice>(Frame::ID_BEVEL_TYPE)->GetSelection(), 2);
  // Only the bevel's type was changed: the bevel filter itself stays off, so its choice remains
  // disabled.
  EXPECT_FALSE(Find<wxChoice>(Frame::ID_BEVEL_TYPE)->IsEnabled());
  // Options stay on show after every refresh.
  EXPECT_TRUE(Find<wxCheckBox>(Frame::ID_DROPSHADOW_KNOCKOUT)->IsShown());
  EXPECT_TRUE(Find<CTextSlider>(Frame::ID_BLUR_HBLUR)->IsShown());
  // "User defined" filters: Save on, Delete off.
  wxString effect;
  core->GetSelectedEffect(effect);
  // Editing the filters directly turns the selected effect into "User defined", which can be saved
  // but has nothing stored to delete.
  EXPECT_EQ(effect, "User defined");
  EXPECT_TRUE(Find<wxButton>(Frame::ID_SAVEEFFECT_BUTTON)->IsEnabled());
  EXPECT_FALSE(Find<wxButton>(Frame::ID_DELETEEFFECT_BUTTON)->IsEnabled());
}

// Where every window of `frame` lies in its client area and whether it
// shows, keyed by its path of child positions from the frame.
std::map<std::vector<size_t>, std::pair<wxRect, bool>> Geometry(wxWindow* frame) {
  // Each key is the list of child indices leading from the frame to the window, so the same key
  // names the same window in two frames built alike. The frame itself has no entry, and top-level
  // children such as dialogs are not entered. Positions are frame client coordinates, and the
  // shown flag is part of the value so that hidden and shown windows never match.
  std::map<std::vector<size_t>, std::pair<wxRect, bool>> places;
  std::function<void(wxWindow*, std::vector<size_t>)> walk = [&](wxWindow* window,
                                                                 std::vector<size_t> path) {
    if (window != frame) {
      const wxPoint origin = frame->ScreenToClient(window->GetScreenPosition());
      places[path] = {wxRect(origin, window->GetSize()), window->IsShown()};
    }
    size_t index = 0;
    for (wxWindow* child : window->GetChildren()) {
      std::vector<size_t> childPath = path;
      childPath.push_back(index++);
      if (!child->IsTopLevel()) walk(child, childPath);
    }
  };
  walk(frame, {});
  return places;
}

// The start makes the effect groups after the window shows. Nothing the
// first paint shows moves when they arrive, they arrive without any user
// action, and the finished window lies exactly as one made at once does
// once its groups were laid out again (its very first layout leaves the
// groups as wide as the column, under the scroll bar that comes after).
TEST_F(MainFrameTest, EffectGroupsMadeAfterShowingMoveNothingAndEndAsIfMadeAtOnce) {
  Core();
  // A folded group too: its folded state must be applied as well.
  wxConfigBase::Get()->Write("foldedeffectgroups", "bevel");
  frame = new Frame("Letterloom", wxSize(1024, 768));
  frame->Show();
  // Fixed waits: the first lets the at-once frame lay out, and the fold and unfold of the glow
  // group force the second layout that the finished frame is compared against.
  PumpUntil([] { return false; }, 300);
  frame->SetFilterGroupOpen(Frame::kGlowGroup, false);
  frame->SetFilterGroupOpen(Frame::kGlowGroup, true);
  PumpUntil([] { return false; }, 300);
  const auto madeAtOnce = Geometry(frame);
  // Flushed so that the first frame is gone before the second one is made and pumped, and the
  // window walks see only one of them.
  frame->Destroy();
  wxTheApp->ProcessPendingEvents();
  wxTheApp->ProcessIdle();

  frame = new Frame("Letterloom", wxSize(1024, 768), Frame::EffectGroups::BuildAfterShow);
  // Before it is shown, a frame in BuildAfterShow mode has no groups and so no effect choice, yet
  // it already reports the bevel group as folded from the settings.
  EXPECT_FALSE(frame->HasEffectGroups());
  EXPECT_EQ(Find<wxChoice>(Frame::ID_EFFECT_CHOICE), nullptr);
  EXPECT_FALSE(frame->IsFilterGroupOpen(Frame::kBevelGroup));
  // Queued before the window shows, so it runs at the first idle moment
  // after the first layout, just before the groups are made.
  std::map<std::vector<size_t>, std::pair<wxRect, bool>> firstShown;
  bool groupsMadeWhenFirstShown = true;
  Frame* shown = frame;
  // shown is captured by value; the other values are captured by reference and written later, at
  // the first idle moment after the first layout, while this test is still pumping.
  frame->CallAfter([&, shown] {
    groupsMadeWhenFirstShown = shown->HasEffectGroups();
    firstShown = Geometry(shown);
  });
  frame->Show();
  // Up to five seconds for the groups; the fixed wait after that lets their layout finish before
  // the walk.
  ASSERT_TRUE(PumpUntil([this] { return frame->HasEffectGroups(); }, 5000));
  PumpUntil([] { return false; }, 300);
  EXPECT_FALSE(groupsMadeWhenFirstShown);
  ASSERT_FALSE(firstShown.empty());
  const auto finished = Geometry(frame);
  for (const auto& [path, place] : firstShown) {
    ASSERT_EQ(finished.count(path), 1u);
    const wxRect& before = place.first;
    const wxRect& after = finished.at(path).first;
    // Comparing the whole pair means a window that moved, resized or changed visibility since the
    // first paint fails with the depth of its path.
    EXPECT_TRUE(finished.at(path) == place)
        << "a window at depth " << path.size() << " went from " << before.x << "," << before.y
        << " " << before.width << "x" << before.height << " to " << after.x << "," << after.y
        << " " << after.width << "x" << after.height;
  }
  // The groups must add more than 50 windows to those of the first paint.
  EXPECT_GT(finished.size(), firstShown.size() + 50);
  EXPECT_EQ(finished.size(), madeAtOnce.size());
  // Checked in the other direction too: every window of the at-once frame must sit at the same
  // path with the same place and visibility. The failure message spells the path as "0/3/2/" and
  // reports "nowhere" when the path does not exist.
  for (const auto& [path, place] : madeAtOnce) {
    if (finished.count(path) && finished.at(path) == place) continue;
    std::string where;
    for (size_t step : path) where += std::to_string(step) + "/";
    const wxRect& at = place.first;
    ADD_FAILURE() << "window " << where << " made at once lies at " << at.x << "," << at.y << " "
                  << at.width << "x" << at.height << (place.second ? " shown" : " hidden")
                  << "; made after showing at "
                  << (finished.count(path) ? wxString::Format("%d,%d %dx%d %s",
                         finished.at(path).first.x, finished.at(path).first.y,
                         finished.at(path).first.width, finished.at(path).first.height,
                         finished.at(path).second ? "shown" : "hidden")
                                           : wxString("nowhere"));
  }
  EXPECT_FALSE(frame->IsFilterGroupOpen(Frame::kBevelGroup));
  EXPECT_FALSE(Find<wxChoice>(Frame::ID_BEVEL_TYPE)->IsShown());

  // And the window still draws: the groups and the preview are painted.
  int paints = 0;
  wxWindow* column = wxWindow::FindWindowById(Frame::ID_EFFECTS_SCROLLEDWINDOW, frame);
  ASSERT_NE(column, nullptr);
  // Skip lets the column's own paint handler run after the counter.
  column->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
    ++paints;
    event.Skip();
  });
  column->Refresh();
  EXPECT_TRUE(PumpUntil([&paints] { return paints > 0; }, 3000))
      << "the effect column is not drawn again after its groups were made";
  // On the screen, the column shows more than its background.
  frame->Raise();
  PumpUntil([] { return false; }, 500);
  const wxRect onScreen = column->GetScreenRect();
  wxBitmap grab(onScreen.GetSize());
  {
    wxScreenDC screen;
    wxMemoryDC copy(grab);
    // The screen is copied into a bitmap so the pixels actually shown can be counted, not just the
    // window's own drawing.
    copy.Blit(0, 0, onScreen.width, onScreen.height, &screen, onScreen.x, onScreen.y);
  }
  const wxImage image = grab.ConvertToImage();
  std::set<unsigned long> colours;
  // Every second pixel in both directions is packed into one 24-bit value; a 200x400 column gives
  // 100x200, or 20000, samples. More than 20 distinct colours counts as drawn groups, which a
  // plain background would not give.
  for (int y = 0; y < image.GetHeight(); y += 2)
    for (int x = 0; x < image.GetWidth(); x += 2)
      colours.insert((image.GetRed(x, y) << 16) | (image.GetGreen(x, y) << 8) | image.GetBlue(x, y));
  EXPECT_GT(colours.size(), 20u) << "the effect column shows no groups on the screen";
}

// What the core changed before the groups were made shows in them, and a
// filter control works as soon as it is there.
TEST_F(MainFrameTest, EffectGroupsMadeAfterShowingFollowTheCoreAndWorkAtOnce) {
  Core();
  frame = new Frame("Letterloom", wxSize(1024, 768), Frame::EffectGroups::BuildAfterShow);
  frame->Show();
  CLetterloomCore* core = CLetterloomCore::GetInstance();
  wxString tag = "h2";
  ASSERT_GE(core->AddNewTag(tag, true), 0);
  FontProperties style;
  core->GetSelectedFontProperties(style);
  style.glow.enabled = true;
  style.glow.alpha = 0.4f;
  // This change reaches the window while it still has no groups, so the groups must take it from
  // the core when they are made.
  core->SetCurrentFontProperties(style);  // calls the window back
  ASSERT_FALSE(frame->HasEffectGroups());

  // The first events after showing.
  wxTheApp->Yield(true);
  ASSERT_TRUE(frame->HasEffectGroups());
  EXPECT_TRUE(Find<wxCheckBox>(Frame::ID_GLOW_CHECKBOX)->GetValue());
  auto* alpha = Find<CTextSlider>(Frame::ID_GLOW_ALPHA);
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(alpha->GetValue(), 40);
  EXPECT_TRUE(alpha->IsEnabled());
  wxString effect;
  core->GetSelectedEffect(effect);
  EXPECT_EQ(Find<wxChoice>(Frame::ID_EFFECT_CHOICE)->GetStringSelection(), effect);

  // The reverse of the per-hundred display: 55 on the slider, sent with its event, arrives in the
  // core as 0.55.
  alpha->SetValue(55, true);
  core->GetSelectedFontProperties(style);
  EXPECT_FLOAT_EQ(style.glow.alpha, 0.55f);
}

// Asking for a group's folding before the groups exist makes them.
TEST_F(MainFrameTest, FoldingAGroupBeforeTheGroupsAreMadeMakesThem) {
  Core();
  frame = new Frame("Letterloom", wxSize(1024, 768), Frame::EffectGroups::BuildAfterShow);
  // Called before the frame is shown, so this call itself must create the groups. Only the glow
  // group is folded, and only its name is written to the settings.
  frame->SetFilterGroupOpen(Frame::kGlowGroup, false);
  ASSERT_TRUE(frame->HasEffectGroups());
  EXPECT_FALSE(Find<CTextSlider>(Frame::ID_GLOW_ALPHA)->IsShown());
  EXPECT_TRUE(Find<CTextSlider>(Frame::ID_BLUR_HBLUR)->IsShown());
  EXPECT_EQ(wxConfigBase::Get()->Read("foldedeffectgroups", ""), "glow");
}

struct FontVariants {
  const char* font;
  // The font name lists its variants in brackets after the family name.
  bool bold, italic;          // the style asked for
  bool boldOn, italicOn;      // the boxes enabled afterwards
};
class MainFrameFontVariants : public MainFrameTest,
                              public ::testing::WithParamInterface<FontVariants> {};

TEST_P(MainFrameFontVariants, BoldAndItalicFollowTheFontsVariants) {
  Open();
  CLetterloomCore* core = CLetterloomCore::GetInstance();
  // A new project starts with its h1 tag.
  ASSERT_EQ(core->SetSelectedTag("h1"), 0);
  FontProperties style;
  core->GetSelectedFontProperties(style);
  style.font = GetParam().font;
  style.bold = GetParam().bold;
  style.italic = GetParam().italic;
  core->SetCurrentFontProperties(style);
  EXPECT_EQ(Find<wxCheckBox>(Frame::ID_BOLD_CHECKBOX)->IsEnabled(), GetParam().boldOn);
  EXPECT_EQ(Find<wxCheckBox>(Frame::ID_ITALIC_CHECKBOX)->IsEnabled(), GetParam().italicOn);
}

// Traced from the rows: a font with only regular and bold offers bold but not italic; with an
// italic variant, asking for bold turns italic off, since there is no bold italic variant, while
// not asking for bold keeps italic on; a bolditalic variant allows both; a single bold variant
// allows neither; a name without brackets allows both.
INSTANTIATE_TEST_SUITE_P(
    Fonts, MainFrameFontVariants,
    ::testing::Values(FontVariants{"Serif [regular] [bold]", false, false, true, false},
                      FontVariants{"Serif [regular] [bold]", true, false, true, false},
                      FontVariants{"Serif [regular] [italic] [bold]", true, false, true, false},
                      FontVariants{"Serif [regular] [italic] [bold]", false, false, true, true},
                      FontVariants{"Serif [regular] [bolditalic]", false, false, true, true},
                      FontVariants{"Serif [bold]", true, false, false, false},
                      FontVariants{"Serif", false, false, true, true}));

TEST_F(MainFrameTest, ControlFontsAreApplied) {
  Open();
  EXPECT_EQ(Find<wxComboBox>(Frame::ID_FONTSIZE_COMBOBOX)->GetFont().GetPointSize(), 8);
  EXPECT_EQ(Find<wxCheckBox>(Frame::ID_BOLD_CHECKBOX)->GetFont().GetPointSize(), 8);
  EXPECT_EQ(Find<wxCheckBox>(Frame::ID_DROPSHADOW_CHECKBOX)->GetFont().GetPointSize(), 9);
  EXPECT_EQ(Find<wxCheckBox>(Frame::ID_GLOW_CHECKBOX)->GetFont().GetPointSize(), 9);
  EXPECT_EQ(Find<wxListBox>(Frame::ID_TAG_LISTBOX)->GetFont().GetPointSize(), 10);
  // Only the family is checked for the knockout box, not its size.
  EXPECT_EQ(Find<wxCheckBox>(Frame::ID_GLOW_KNOCKOUT)->GetFont().GetFamily(), wxFONTFAMILY_SWISS);
}

TEST_F(MainFrameTest, PreviewIsAnEmbeddedBrowser) {
  Open();
  // Skipped where no web engine is available, since no browser control can be made there.
  if (!wxWebView::IsBackendAvailable(wxWebViewBackendDefault)) GTEST_SKIP() << "no web engine";
  auto* preview = Find<wxWebView>(Frame::ID_BROWSER);
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->IsShown());
}

struct MenuEntry {
  int id;
  // As wxWidgets stores it: the ampersand marks the mnemonic and a tab separates the accelerator.
  const char* label;  // with mnemonic and accelerator
  const char* help;
};

TEST_F(MainFrameTest, MenusCarryTheirLabelsHelpAndIdentifiers) {
  Open();
  wxMenuBar* bar = frame->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetMenuCount(), 7u);
  const char* titles[] = {"&File", "&Edit", "&Tags", "&Effects", "F&onts", "My &Webpage", "&Help"};
  // Menu titles are compared at their positions, so the check fails if the menus are reordered.
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(bar->GetMenuLabel(i), titles[i]);

  const MenuEntry entries[] = {
      {10024, "&New\tCtrl+N", "Create new empty project"},
      {10025, "&Open\tCtrl+O", "Open existing project"},
      {10026, "&Save\tCtrl+S", "Save project"},
      {10075, "Save &as...\tCtrl+Shift+S", "Save project as..."},
      {10027, "E&xit\tCtrl+Q", ""},
      {Frame::ID_MENUITEM_UNDO, "&Undo\tCtrl+Z", "Take the last change back"},
      {Frame::ID_MENUITEM_REDO, "&Redo\tCtrl+Shift+Z", "Make the change again"},
      {10001, "&Add tag\tAlt+Shift+A", "Add new tag"},
      {10018, "&Delete tag\tAlt+Shift+D", "Delete selected tag"},
      {10021, "&Rename tag\tAlt+Shift+R", "Rename selected tag"},
      {10022, "&Save effect\tAlt+Shift+S", "Save current effect"},
      {10034, "&Delete effect\tAlt+Shift+X", "Delete selected effect"},
      {10030, "&Import effects...\tAlt+Shift+I", "Import some effects to my list"},
      {Frame::ID_MENUITEM_EXPORTEFFECT, "&Export effect...\tAlt+Shift+E", "Export selected effect"},
      {10103, "&Import fonts\tCtrl+Shift+F", ""},
      {10102, "&Refresh font list\tCtrl+R", ""},
      {10104, "&Brasswing Glyphkiln...\tCtrl+Shift+M", ""},
      {10096, "&Preview all the tags\tCtrl+Shift+P", ""},
      {10032, "&Get Code", "How to add these fonts to my web"},
      {10036, "P&review my Webpage", "Preview my existing web page"},
      {10002, "Help (PDF)\tF1", ""},
      {10095, "Get a tip!", ""},
      {wxID_ABOUT, "About Letterloom", ""}};
  for (const MenuEntry& entry : entries) {
    // FindItem on the bar searches every menu, submenus included, so an entry matches wherever it
    // is placed.
    wxMenuItem* item = bar->FindItem(entry.id);
    ASSERT_NE(item, nullptr) << entry.label;
    EXPECT_EQ(item->GetItemLabel(), entry.label);
    // The toolkit gives its standard About item a help text of its own.
    if (entry.id != wxID_ABOUT) EXPECT_EQ(item->GetHelp(), entry.help) << entry.label;
  }
  // File: 7 entries (the recent projects' submenu third) with one
  // separator; Edit: 2; Effects: 5 with one; My Webpage: 5 with two.
  EXPECT_EQ(bar->GetMenu(0)->GetMenuItemCount(), 7u);
  // Positions are counted from zero: the recent projects' submenu is third, and a separator sits
  // sixth.
  EXPECT_TRUE(bar->GetMenu(0)->FindItemByPosition(2)->IsSubMenu());
  EXPECT_TRUE(bar->GetMenu(0)->FindItemByPosition(5)->IsSeparator());
  EXPECT_EQ(bar->GetMenu(1)->GetMenuItemCount(), 2u);
  EXPECT_TRUE(bar->GetMenu(3)->FindItemByPosition(2)->IsSeparator());
  EXPECT_TRUE(bar->GetMenu(5)->FindItemByPosition(1)->IsSeparator());
  EXPECT_TRUE(bar->GetMenu(5)->FindItemByPosition(3)->IsSeparator());
  EXPECT_TRUE(bar->GetMenu(6)->FindItemByPosition(2)->IsSeparator());
  // Redo answers to Ctrl+Y as well.
  const auto& extra = bar->FindItem(Frame::ID_MENUITEM_REDO)->GetExtraAccels();
  ASSERT_EQ(extra.size(), 1u);
  EXPECT_EQ(extra[0].ToString(), "Ctrl+Y");
}

TEST_F(MainFrameTest, ExportEffectHasAnIdentifierOfItsOwn) {
  Open();
  const int exportId = Frame::ID_MENUITEM_EXPORTEFFECT;
  std::vector<wxWindow*> pending = {frame};
  // An explicit stack walks the whole window tree; the order of the walk is irrelevant because
  // each window is only checked.
  while (!pending.empty()) {
    wxWindow* window = pending.back();
    pending.pop_back();
    EXPECT_NE(window->GetId(), exportId) << window->GetName();
    for (wxWindow* child : window->GetChildren()) pending.push_back(child);
  }
  wxMenuBar* bar = frame->GetMenuBar();
  int uses = 0;
  for (size_t m = 0; m < bar->GetMenuCount(); ++m)
    for (wxMenuItem* item : bar->GetMenu(m)->GetMenuItems())
      if (item->GetId() == exportId) ++uses;
  EXPECT_EQ(uses, 1);
  // The Export tool uses ID_TOOL_EXPORTEFFECT, so no tool may carry the menu item's id.
  for (size_t t = 0; t < frame->GetToolBar()->GetToolsCount(); ++t)
    EXPECT_NE(frame->GetToolBar()->GetToolByPos(t)->GetId(), exportId);
}

TEST_F(MainFrameTest, ExportRoutesReachTheExportHandlerAndNotImport) {
  Open();
  // Dialogs are recorded while this object lives, so handlers that would open one return with a
  // record instead.
  test::ScopedDialogs dialogs;
  // Export with no effect selected stops at its first message; import opens
  // its file dialog instead.
  for (int id : {static_cast<int>(Frame::ID_MENUITEM_EXPORTEFFECT),
                 static_cast<int>(Frame::ID_TOOL_EXPORTEFFECT)}) {
    dialogs->calls.clear();
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(frame);
    // ProcessWindowEvent returns true only if some handler took the command. Exactly one dialog
    // must follow, the export's "No effect is selected." message, whichever of the two ids sent
    // it.
    EXPECT_TRUE(frame->ProcessWindowEvent(command)) << id;
    ASSERT_EQ(dialogs->calls.size(), 1u) << id;
    EXPECT_EQ(dialogs->calls[0].message, "No effect is selected.") << id;
  }
  dialogs->calls.clear();
  wxCommandEvent import(wxEVT_MENU, Frame::ID_MENUITEM_IMPORTEFFECTS);
  import.SetEventObject(frame);
  EXPECT_TRUE(frame->ProcessWindowEvent(import));
  ASSERT_EQ(dialogs->calls.size(), 1u);
  // Import goes straight to a file dialog, so a command routed to import instead of export would
  // fail the message check above.
  EXPECT_EQ(dialogs->calls[0].kind, "file");
}

// Every shortcut shown in the menus (and Redo's second one, Ctrl+Y) typed on
// the keyboard reaches its command, whatever has the focus in the window.
TEST_F(MainFrameTest, EveryShortcutReachesItsCommand) {
  Open();
  // Something to undo and something to redo: both Edit items are on.
  CLetterloomCore* core = CLetterloomCore::GetInstance();
  FontProperties style;
  core->GetSelectedFontProperties(style);
  for (int size : {50, 60}) {
    style.size = size;
    core->SetCurrentFontProperties(style);
  }
  // Two size changes and one undo leave one step on each stack, so both Undo and Redo are enabled.
  // The test takes a result of 0 as a successful undo.
  ASSERT_EQ(core->Undo(), 0);

  struct Shortcut {
    int id;
    wxAcceleratorEntry keys;
  };
  std::vector<Shortcut> shortcuts;
  std::vector<wxMenu*> menus;
  wxMenuBar* bar = frame->GetMenuBar();
  for (size_t m = 0; m < bar->GetMenuCount(); ++m) menus.push_back(bar->GetMenu(m));
  // Walked by index, not by iterator, because submenus found during the walk are appended to the
  // same vector and push_back may reallocate it.
  for (size_t m = 0; m < menus.size(); ++m) {
    for (wxMenuItem* item : menus[m]->GetMenuItems()) {
      if (item->IsSubMenu()) menus.push_back(item->GetSubMenu());
      if (wxAcceleratorEntry* keys = item->GetAccel()) {
        shortcuts.push_back({item->GetId(), *keys});
        // GetAccel returns a newly allocated entry that the caller owns, so it is copied into the
        // list and deleted here.
        delete keys;
      }
      for (const wxAcceleratorEntry& keys : item->GetExtraAccels())
        shortcuts.push_back({item->GetId(), keys});
    }
  }

  std::vector<int> commands;
  wxEvtHandler recorder;
  // Taken here: the commands themselves do not run.
  recorder.Bind(wxEVT_MENU, [&commands](wxCommandEvent& event) { commands.push_back(event.GetId()); });
  frame->PushEventHandler(&recorder);
  frame->Show();
  frame->Raise();
  wxUIActionSimulator input;
  input.MouseMove(frame->GetScreenPosition() + wxPoint(300, 300));
  PumpUntil([] { return false; }, 300);
  // Update-UI handlers set the menu items' enabled state, which has to be in place before any
  // shortcut is typed.
  frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  const int focusIds[] = {Frame::ID_USERTEXT, Frame::ID_TAG_LISTBOX};
  bool typed = false;
  for (int focusId : focusIds) {
    wxWindow::FindWindowById(focusId, frame)->SetFocus();
    PumpUntil([] { return false; }, 100);
    for (const Shortcut& shortcut : shortcuts) {
      const int flags = shortcut.keys.GetFlags();
      const int modifiers = ((flags & wxACCEL_CTRL) ? wxMOD_CONTROL : 0) |
                            ((flags & wxACCEL_ALT) ? wxMOD_ALT : 0) |
                            ((flags & wxACCEL_SHIFT) ? wxMOD_SHIFT : 0);
      int key = shortcut.keys.GetKeyCode();
      // Letters are typed in lower case, with Shift sent only as a modifier: Ctrl+Shift+S becomes
      // 's' with Control and Shift. Keys outside A to Z, such as F1, are typed as they are.
      if (key >= 'A' && key <= 'Z') key = key - 'A' + 'a';
      commands.clear();
      input.Char(key, modifiers);
      PumpUntil([&commands] { return !commands.empty(); }, 2000);
      // If the very first shortcut yields nothing, keyboard input is not reaching the window at
      // all. The test is skipped then, after the stack-owned recorder is removed from the frame.
      // After one success, an empty result fails the check below instead.
      if (!typed && commands.empty()) {
        frame->PopEventHandler();
        GTEST_SKIP() << "no keyboard focus on this display";
      }
      typed = true;
      // Exactly the shortcut's own command must arrive, with each of the two controls holding the
      // focus.
      EXPECT_EQ(commands, std::vector<int>{shortcut.id})
          << shortcut.keys.ToString() << " with the focus in " << focusId;
    }
  }
  frame->PopEventHandler();
  // The shortcuts that the desktop's conventions ask for.
  const auto has = [&shortcuts](int id, const char* keys) {
    for (const Shortcut& shortcut : shortcuts)
      if (shortcut.id == id && shortcut.keys.ToString() == keys) return true;
    return false;
  };
  EXPECT_TRUE(has(Frame::ID_MENUITEM_SAVEAS, "Ctrl+Shift+S"));
  EXPECT_TRUE(has(Frame::ID_MENUITEM_EXIT, "Ctrl+Q"));
  EXPECT_TRUE(has(Frame::ID_MENUITEM_HELP, "F1"));
  EXPECT_TRUE(has(Frame::ID_MENUITEM_UNDO, "Ctrl+Z"));
  EXPECT_TRUE(has(Frame::ID_MENUITEM_REDO, "Ctrl+Shift+Z"));
  EXPECT_TRUE(has(Frame::ID_MENUITEM_REDO, "Ctrl+Y"));
}

struct ToolEntry {
  int id;
  const char* label;
  const char* tooltip;
};

TEST_F(MainFrameTest, ToolbarHasTheTenToolsInOrder) {
  Open();
  wxToolBar* tools = frame->GetToolBar();
  ASSERT_NE(tools, nullptr);
  // The tool pictures are 39x42, matching the size written in their image names below.
  EXPECT_EQ(tools->GetToolBitmapSize(), wxSize(39, 42));
  EXPECT_TRUE(tools->HasFlag(wxTB_TEXT));
  const ToolEntry entries[] = {{20002, "New", "Create new project"},
                               {20004, "Open", "Open existing project"},
                               {20006, "Save", "Save current project"},
                               {0, nullptr, nullptr},
                               {20009, "Add tag", "Create new tag"},
                               {20011, "Delete tag", "Delete selected tag"},
                               {0, nullptr, nullptr},
                               {20014, "Import", "Import effects"},
                               {20016, "Export", "Export effect"},
                               {0, nullptr, nullptr},
                               {20019, "Import fonts", ""},
                               {0, nullptr, nullptr},
                               {20022, "Preview", "Web browser preview"},
                               {20024, "Get Code", "Add to my Webpage"}};
  // Fourteen positions: ten tools and the four entries without a label, which must be separators.
  ASSERT_EQ(tools->GetToolsCount(), WXSIZEOF(entries));
  for (size_t i = 0; i < WXSIZEOF(entries); ++i) {
    const wxToolBarToolBase* tool = tools->GetToolByPos(i);
    if (!entries[i].label) {
      EXPECT_TRUE(tool->IsSeparator()) << i;
      continue;
    }
    EXPECT_EQ(tool->GetId(), entries[i].id);
    EXPECT_EQ(tool->GetLabel(), entries[i].label);
    EXPECT_EQ(tool->GetShortHelp(), entries[i].tooltip);
    EXPECT_EQ(tool->GetLongHelp(), "");
    EXPECT_EQ(tool->GetKind(), wxITEM_NORMAL);
  }
}

struct ImagePlace {
  int id;
  const char* imageName;
};
// Ids of 20000 and above are looked up as toolbar tools, the others as bitmap buttons.
const ImagePlace kImagePlaces[] = {
    {20002, "39x42New.png"},        {20004, "39x42Open.png"},     {20006, "39x42Save.png"},
    {20009, "39x42AddTag.png"},     {20011, "39x42DeleteTag.png"}, {20014, "39x42Import.png"},
    {20016, "39x42Export.png"},     {20019, "39x42ImportFont.png"}, {20022, "39x42Preview.png"},
    {20024, "39x42AddToMyWeb.png"}, {10043, "AddTagDown.png"},    {10044, "DeleteTagDown.png"},
    {10045, "RenameTagDown.png"},   {10110, "16x16ImportFont.png"}, {10111, "16x16Glyphkiln.png"}};

TEST_F(MainFrameTest, ToolsAndButtonsShowTheArchiveImages) {
  Open();
  for (const ImagePlace& place : kImagePlaces) {
    // The pictures are drawn from the archive's SVG sources (how close those
    // come to the PNG files is checked with the archive itself).
    wxBitmapBundle bundle;
    // The test takes 0 as a successful read from the archive. The expected bitmap is then taken
    // from the bundle at exactly the size shown.
    ASSERT_EQ(GetBundleFromZip(place.imageName, GetDataArchivePath(), bundle), 0);
    wxBitmap shown = place.id >= 20000
                         ? frame->GetToolBar()->FindById(place.id)->GetNormalBitmap()
                         : Find<wxBitmapButton>(place.id)->GetBitmapLabel();
    const wxBitmap expected = bundle.GetBitmap(shown.GetSize());
    EXPECT_TRUE(SameImage(shown, expected)) << place.imageName;
    // The picture must also differ from the fallback image, so a missing archive entry cannot pass
    // as a match.
    EXPECT_FALSE(SameImage(shown, Frame::FallbackImage(place.imageName))) << place.imageName;
  }
  EXPECT_TRUE(frame->GetIcon().IsOk());
}

TEST_F(MainFrameTest, WithoutTheArchiveTheWindowOpensWithFallbackImages) {
  RemoveArchive();
  Open();
  for (const ImagePlace& place : kImagePlaces) {
    wxBitmap shown = place.id >= 20000
                         ? frame->GetToolBar()->FindById(place.id)->GetNormalBitmap()
                         : Find<wxBitmapButton>(place.id)->GetBitmapLabel();
    EXPECT_TRUE(SameImage(shown, Frame::FallbackImage(place.imageName))) << place.imageName;
  }
  EXPECT_TRUE(LogText().Contains("Unable to open the zip file system"));
  // The log must still report that the controls were updated, which shows the window finished
  // building without its images.
  EXPECT_TRUE(LogText().Contains("...controls updated!"));
}

// Controls are found by their ids (events, tests, the missing-fonts note):
// no two of them may share one.
TEST_F(MainFrameTest, EveryControlHasAnIdOfItsOwn) {
  Open();
  std::map<int, wxString> owners;
  std::function<void(wxWindow*)> walk = [&](wxWindow* window) {
    for (wxWindow* child : window->GetChildren()) {
      const int id = child->GetId();
      // Only ids at or above the frame's own id are counted, which leaves out ids that are left to
      // the toolkit to assign. On a duplicate, emplace keeps the first owner and the message names
      // both classes.
      if (id >= Frame::ID_LETTERLOOMMAINFRAME) {
        const wxString name = child->GetClassInfo()->GetClassName();
        const auto [place, added] = owners.emplace(id, name);
        EXPECT_TRUE(added) << "id " << id << " is used by a " << place->second << " and a " << name;
      }
      // The parts of the custom controls are their own business.
      if (!dynamic_cast<CTextSlider*>(child) && !dynamic_cast<CTextColorPickerCtrl*>(child))
        walk(child);
    }
  };
  walk(frame);
  // Ids that three parts of the window once shared.
  EXPECT_EQ(owners[Frame::ID_MISSING_FONTS_NOTE], "wxStaticText");
  EXPECT_EQ(owners[Frame::ID_PREVIEW_KIT_RADIO], "wxRadioButton");
  EXPECT_EQ(owners[Frame::ID_TEXTTRANSFORM_CHOICE], "wxChoice");
}

TEST_F(MainFrameTest, CannotBeMadeSmallerThan780By720) {
  Open();
  EXPECT_EQ(frame->GetMinSize(), wxSize(780, 720));
  // A request below the minimum is clamped: 500x400 ends at least 780x720.
  frame->SetSize(500, 400);
  EXPECT_GE(frame->GetSize().x, 780);
  EXPECT_GE(frame->GetSize().y, 720);
}

TEST_F(MainFrameTest, EverySizeEventStoresTheGeometry) {
  Open();
  int width = 0, height = 0;
  wxDisplaySize(&width, &height);
  frame->Move(width / 2, height / 10);
  frame->SetSize(900, 740);
  wxConfigBase* config = wxConfigBase::Get();
  // The position is stored in thousandths of the display and the size in pixels. On a 1920 by 1080
  // display, x = 960 is stored as 960*1000/1920 = 500, and y = 108 as 108*1000/1080 = 100; integer
  // division drops any remainder.
  EXPECT_EQ(config->ReadLong("windowposx", -1), static_cast<long>(width / 2) * 1000 / width);
  EXPECT_EQ(config->ReadLong("windowposy", -1), static_cast<long>(height / 10) * 1000 / height);
  EXPECT_EQ(config->ReadLong("windowsizew", -1), 900);
  EXPECT_EQ(config->ReadLong("windowsizeh", -1), 740);

  // A move alone writes nothing until the next size event or the close.
  frame->Move(10, 10);
  EXPECT_EQ(config->ReadLong("windowposx", -1), static_cast<long>(width / 2) * 1000 / width);
  frame->Close(true);
  // Closing writes the position that moving alone did not: 10 pixels on a 1920-pixel display is
  // stored as 10*1000/1920 = 5.
  EXPECT_EQ(config->ReadLong("windowposx", -1), 10L * 1000 / width);
  EXPECT_TRUE(LogText().Contains("Main window is being closed"));
}

TEST_F(MainFrameTest, PreviewTimerCoalescesABurstIntoOneReload) {
  Open();
  const auto entered = [this] {
    return test::CountLinesContaining(LogText(), "Preview timer entered");
  };
  // Five requests at once restart one timer, so only one timer run may follow; the extra wait
  // afterwards checks that no second run comes late.
  for (int i = 0; i < 5; ++i) frame->UpdateFlash(150);
  EXPECT_TRUE(PumpUntil([&] { return entered() >= 1; }, 3000));
  PumpUntil([] { return false; }, 400);
  EXPECT_EQ(entered(), 1);
  EXPECT_TRUE(LogText().Contains("URL to preview: "));

  // The core's refresh callback restarts the same timer.
  Frame::UpdateFlashCB(frame, 50);
  EXPECT_TRUE(PumpUntil([&] { return entered() == 2; }, 3000));
}

TEST_F(MainFrameTest, CallbacksAreRegisteredWithTheCore) {
  Open();
  EXPECT_TRUE(LogText().Contains("Controls created. Updating controls..."));
  const int updates = test::CountLinesContaining(LogText(), "Control updating callback");
  // Calling UpdateControlsCB directly adds exactly one log line, and the refresh keeps the title
  // of an unsaved project.
  Frame::UpdateControlsCB(frame);
  EXPECT_EQ(test::CountLinesContaining(LogText(), "Control updating callback"), updates + 1);
  EXPECT_EQ(frame->GetTitle(), "Letterloom  (not saved)");
}

TEST_F(MainFrameTest, FontPreviewsAreDecodedAgainOnlyAfterALibraryScan) {
  // One font with its preview picture in the program's font folder.
  const wxString foundry = Platform::JoinPath(Platform::JoinPath(Program(), "Fonts"), "Foundry");
  // A font file and a 70x26 PNG with the same base name give the list one font with a preview
  // picture to decode.
  test::PutBytes(Platform::JoinPath(foundry, "Face[regular].swf"), "FWS");
  wxImage picture(70, 26);
  picture.SetRGB(wxRect(0, 0, 70, 26), 0xC0, 0x30, 0x30);
  ASSERT_TRUE(picture.SaveFile(Platform::JoinPath(foundry, "Face[regular].png"), wxBITMAP_TYPE_PNG));
  Open();
  auto* list = dynamic_cast<CFontListBox*>(wxWindow::FindWindowById(Frame::ID_FONT_LISTBOX, frame));
  ASSERT_NE(list, nullptr);
  frame->Show();
  PumpUntil([] { return false; }, 300);
  // DecodedPictures counts the decodes so far; at least the one font's picture is decoded once the
  // shown list has painted.
  const unsigned long decoded = list->DecodedPictures();
  EXPECT_GE(decoded, 1u);

  // Edits refresh the window, resizing redraws the list: the pictures stay.
  CLetterloomCore* core = CLetterloomCore::GetInstance();
  FontProperties style;
  core->GetSelectedFontProperties(style);
  for (const int size : {30, 31, 32}) {
    style.size = size;
    core->SetCurrentFontProperties(style);
  }
  frame->SetSize(900, 740);
  PumpUntil([] { return false; }, 300);
  // Neither the style edits nor the resize may decode any picture again.
  EXPECT_EQ(list->DecodedPictures(), decoded);

  // "Refresh font list" scans the folders: a preview may have changed.
  core->UpdateFontList(false);
  PumpUntil([] { return false; }, 300);
  EXPECT_GT(list->DecodedPictures(), decoded);
}

}  // namespace
