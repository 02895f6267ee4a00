// The About window: its size, the version line on the picture, and closing
// on a click.
#include "Interface/letterloomsplash.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/weakref.h>

#include "BuildInfo.h"
#include "Interface/DialogFixture.h"
#include "wxIncludes.h"

namespace {

class LetterloomSplashTest : public test::DialogFixture {
 protected:
  // Creates a splash that asks for 640x480. The picture test expects the picture's size to replace
  // this request, and the no-picture test expects 640x480 to stay.
  CLetterloomSplash* MakeSplash(wxWindow* owner) {
    return new CLetterloomSplash(owner, "LetterloomSplash", wxSize(640, 480));
  }
  // Idle processing runs first so that windows whose Destroy was called are deleted, which nulls
  // the weak reference. A window that is still only scheduled for destruction also counts as gone,
  // so the result does not depend on whether idle time reached it.
  static bool IsGone(const wxWeakRef<CLetterloomSplash>& splash) {
    wxTheApp->ProcessIdle();  // deletes the windows that were destroyed
    return !splash || wxTheApp->IsScheduledForDestruction(splash.get());
  }
};

// The test loads the same picture from the data archive and requires the window and client sizes
// both to equal it, so the window has no border or caption. It then draws the splash onto a fresh
// bitmap of that size and compares it pixel by pixel with the bare picture. The box of changed
// pixels must hold only the version line.
TEST_F(LetterloomSplashTest, TakesThePictureSizeAndShowsTheVersionLine) {
  CLetterloomSplash* splash = MakeSplash(parent);
  wxBitmap picture;
  // A return of 0 means the picture loaded; the assert stops the test before sizes are compared
  // against an empty bitmap.
  ASSERT_EQ(GetBitmapFromZip("LetterloomSplash.png", GetDataArchivePath(), picture), 0);
  EXPECT_EQ(splash->GetSize(), picture.GetSize());
  EXPECT_EQ(splash->GetClientSize(), picture.GetSize());
  EXPECT_EQ(splash->GetId(), 10031);

  const wxString version = CLetterloomSplash::GetVersionText();
  // The build number is cast to unsigned long to match %lu, whatever type the macro expands to.
  EXPECT_EQ(version, wxString::Format("version 4.1 (build %lu)",
                                      static_cast<unsigned long>(LETTERLOOM_BUILD_NUMBER)));

  wxBitmap canvas(picture.GetSize());
  {
    wxMemoryDC dc(canvas);
    ASSERT_TRUE(splash->Draw(dc));
  }
  // ChangedBox bounds the pixels that differ within the whole picture; an empty box would mean
  // Draw put no text on it.
  const wxImage changed = test::Difference(picture.ConvertToImage(), canvas.ConvertToImage());
  const wxRect all(picture.GetSize());
  const wxRect text = test::ChangedBox(changed, all);
  ASSERT_FALSE(text.IsEmpty());
  // The line's top-left corner is at (187, 70): its first ink lies just
  // right of and below it, and nothing else on the picture changed.
  EXPECT_GE(text.x, CLetterloomSplash::kVersionX);
  EXPECT_LE(text.x, CLetterloomSplash::kVersionX + 3);
  EXPECT_GE(text.y, CLetterloomSplash::kVersionY);
  EXPECT_LE(text.y, CLetterloomSplash::kVersionY + 5);
  // The line is measured with an 8 point default font, the font the drawn text is expected to use,
  // so the extent gives the widest and tallest the ink may reach.
  wxMemoryDC measure(canvas);
  measure.SetFont(wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
  const wxSize extent = measure.GetTextExtent(version);
  // Glyph advances leave blank columns, so the last ink may fall up to 6 pixels short of the
  // measured width. For example, with a 120 pixel extent, the right edge must lie between
  // kVersionX+114 and kVersionX+120.
  EXPECT_LE(text.GetRight(), CLetterloomSplash::kVersionX + extent.x);
  EXPECT_GE(text.GetRight(), CLetterloomSplash::kVersionX + extent.x - 6);
  EXPECT_LE(text.GetBottom(), CLetterloomSplash::kVersionY + extent.y);

  // The picture leaves the line's place plain, so that it stays readable.
  const wxImage plain = picture.ConvertToImage();
  const wxRect place(CLetterloomSplash::kVersionX, CLetterloomSplash::kVersionY, extent.x,
                     extent.y);
  // The pixel at the place's top-left corner is the reference. Every pixel in the place must be
  // within 40 of it in red and blue differences summed; green is not compared.
  const wxColour corner(plain.GetRed(place.x, place.y), plain.GetGreen(place.x, place.y),
                        plain.GetBlue(place.x, place.y));
  for (int y = place.GetTop(); y <= place.GetBottom(); ++y)
    for (int x = place.GetLeft(); x <= place.GetRight(); ++x)
      ASSERT_LE(std::abs(plain.GetRed(x, y) - corner.Red()) +
                    std::abs(plain.GetBlue(x, y) - corner.Blue()),
                40)
          << "picture has ink at " << x << "," << y;
}

// Mouse events and whether they close the window.
struct MouseCase {
  // Used both as the printed case name and as the generated test name, so each must be unique.
  const char* name;
  wxEventType type;
  bool closes;
};
// Names the case in test listings.
void PrintTo(const MouseCase& c, std::ostream* os) { *os << c.name; }

class LetterloomSplashMouseTest : public LetterloomSplashTest,
                                  public ::testing::WithParamInterface<MouseCase> {};

// Each case runs twice, once with the fixture's parent as owner and once with no owner, because a
// press must close the window either way. The weak reference turns null when the window is
// deleted. Any window still alive at the end is destroyed so the next pass and teardown start
// clean.
TEST_P(LetterloomSplashMouseTest, ClosesOnAnyPressOnly) {
  for (wxWindow* owner : {static_cast<wxWindow*>(parent), static_cast<wxWindow*>(nullptr)}) {
    wxWeakRef<CLetterloomSplash> splash = MakeSplash(owner);
    splash->Show();
    wxMouseEvent mouse(GetParam().type);
    mouse.SetEventObject(splash.get());
    mouse.SetPosition(wxPoint(100, 100));
    // The event goes straight to the splash's handlers, with no real pointer input involved.
    splash->ProcessWindowEvent(mouse);
    EXPECT_EQ(IsGone(splash), GetParam().closes) << (owner ? "with parent" : "without parent");
    if (splash) splash->Destroy();
  }
}

// Button presses of all four kinds close the window; motion, wheel, enter and leave must leave it
// open.
INSTANTIATE_TEST_SUITE_P(Events, LetterloomSplashMouseTest,
                         ::testing::Values(MouseCase{"LeftPress", wxEVT_LEFT_DOWN, true},
                                           MouseCase{"RightPress", wxEVT_RIGHT_DOWN, true},
                                           MouseCase{"MiddlePress", wxEVT_MIDDLE_DOWN, true},
                                           MouseCase{"SideButtonPress", wxEVT_AUX1_DOWN, true},
                                           MouseCase{"Move", wxEVT_MOTION, false},
                                           MouseCase{"Wheel", wxEVT_MOUSEWHEEL, false},
                                           MouseCase{"Enter", wxEVT_ENTER_WINDOW, false},
                                           MouseCase{"Leave", wxEVT_LEAVE_WINDOW, false}),
                         [](const ::testing::TestParamInfo<MouseCase>& info) {
                           return std::string(info.param.name);
                         });

class LetterloomSplashWithoutPictureTest : public LetterloomSplashTest {
 protected:
  // gtest runs SetUp after the constructor, so the fixture's setup already sees the flag when it
  // builds its environment.
  LetterloomSplashWithoutPictureTest() { withPictures = false; }
};

// Without the picture, the requested 640x480 size stays and the load failure is logged at
// construction. Draw reports false, and each paint logs that the background is missing.
TEST_F(LetterloomSplashWithoutPictureTest, KeepsItsSizeAndReportsEachPaint) {
  CLetterloomSplash* splash = MakeSplash(parent);
  EXPECT_EQ(splash->GetSize(), wxSize(640, 480));
  EXPECT_TRUE(LogText().Contains("Unable to load splash screen bitmap (LetterloomSplash.png)"));
  wxBitmap canvas(640, 480);
  wxMemoryDC dc(canvas);
  EXPECT_FALSE(splash->Draw(dc));

  splash->Show();
  // Painting happens asynchronously, so the loop refreshes, updates and yields up to 20 times at
  // 20 ms intervals, about 400 ms in all. It stops as soon as the message appears.
  for (int i = 0; i < 20 && !LogText().Contains("Background image is not initialized"); ++i) {
    splash->Refresh();
    splash->Update();
    wxYield();
    wxMilliSleep(20);
  }
  EXPECT_TRUE(LogText().Contains("Background image is not initialized"));
}

}  // namespace
