// The embedded preview draws the selected tag in its font movie through the
// shipped sIFR kit: the glyphs in the text colour, a drop shadow below and to
// the right of them.
#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/stattext.h>
#include <wx/webview.h>

#include <functional>
#include <vector>

#include "Interface/DialogFixture.h"
#include "Interface/TagCommandsFixture.h"
#include "platform/Paths.h"
#include "support/ScreenCapture.h"

namespace {

using Frame = LetterloomMainFrame;

// Pixels of the picture passing `test`, with their centre.
struct Found {
  int count = 0;
  double x = 0, y = 0;
};

Found Count(const wxImage& image, const std::function<bool(int, int, int)>& test) {
  Found found;
  const unsigned char* data = image.GetData();
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x, data += 3) {
      if (!test(data[0], data[1], data[2])) continue;
      ++found.count;
      found.x += x;
      found.y += y;
    }
  }
  if (found.count) {
    found.x /= found.count;
    found.y /= found.count;
  }
  return found;
}

class SifrPreviewTest : public test::TagCommandsFixture {
 protected:
  // The staged kit in sIFR/ and the shipped library's DejaVu Sans movie as
  // the only font.
  void PrepareProgramFolder() override {
    test::TagCommandsFixture::PrepareProgramFolder();
    const wxString kit = Platform::JoinPath(LETTERLOOM_STAGE_DIR, "sIFR");
    const wxString target = Platform::JoinPath(Program(), "sIFR");
    wxMkdir(target);
    for (const char* name : {"sifr.js", "sifr-config.js", "sIFR-screen.css", "sIFR-print.css"})
      ASSERT_TRUE(wxCopyFile(Platform::JoinPath(kit, name), Platform::JoinPath(target, name)));
    const wxString movie = "DejaVu_Sans[regular][italic][bold][bolditalic].swf";
    const wxString fonts = Program() + "/Fonts/DejaVu";
    wxFileName::Mkdir(fonts, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    ASSERT_TRUE(wxCopyFile(wxString(LETTERLOOM_STAGE_DIR) + "/Fonts/DejaVu/" + movie,
                           fonts + "/" + movie));
  }
  void SetUp() override {
    test::TagCommandsFixture::SetUp();
    frame->Show();
    browser = wxDynamicCast(wxWindow::FindWindowById(Frame::ID_BROWSER, frame), wxWebView);
    ASSERT_NE(browser, nullptr);
    browser->Bind(wxEVT_WEBVIEW_LOADED, [this](wxWebViewEvent& event) {
      if (event.GetURL().StartsWith("http://localhost:")) ++loads;
      event.Skip();
    });
  }
  bool PumpUntil(const std::function<bool()>& done, int milliseconds) {
    const wxLongLong end = wxGetLocalTimeMillis() + milliseconds;
    while (wxGetLocalTimeMillis() < end) {
      if (done()) return true;
      wxTheApp->ProcessPendingEvents();
      wxTheApp->Yield(true);
      wxMilliSleep(10);
    }
    return done();
  }

  // Waits for the preview to show the 72-pixel blue text (#102090) with its
  // red drop shadow, then checks the shadow lies below and to the right of
  // the glyphs. The window's picture goes to LETTERLOOM_SCREENSHOT_DIR.
  void ExpectBlueInkWithARedShadowBelowRight(const char* screenshotName) {
    frame->Raise();
    const auto text = [](int r, int g, int b) { return r < 60 && g < 70 && b > 110 && b < 180; };
    const auto shadow = [](int r, int g, int b) { return r > 160 && g < 110 && b < 110; };
    wxImage picture;
    PumpUntil([&] {
      picture = test::CaptureScreen(browser->GetScreenRect());
      return picture.IsOk() && Count(picture, text).count > 500 && Count(picture, shadow).count > 200;
    }, 8000);
    ASSERT_TRUE(picture.IsOk());
    wxString folder;
    if (wxGetEnv("LETTERLOOM_SCREENSHOT_DIR", &folder))
      test::CaptureScreen(frame->GetScreenRect())
          .SaveFile(Platform::JoinPath(folder, screenshotName), wxBITMAP_TYPE_PNG);
    const Found ink = Count(picture, text);
    const Found red = Count(picture, shadow);
    EXPECT_GT(ink.count, 500);
    EXPECT_GT(red.count, 200);
    EXPECT_GT(red.x - ink.x, 1.5);
    EXPECT_GT(red.y - ink.y, 1.5);
  }

  // The selected tag in 72 px blue with a full-strength red drop shadow at
  // 45 degrees and 6 px, over the sample text "Letterloom".
  void ShowBlueTextWithARedShadow() {
    FontProperties style;
    core->GetSelectedFontProperties(style);
    style.size = 72;
    style.color = wxColour(0x10, 0x20, 0x90);
    style.dropshadow.enabled = true;
    style.dropshadow.angle = 45;
    style.dropshadow.distance = 6.0f;
    style.dropshadow.color = wxColour(0xFF, 0x00, 0x00);
    style.dropshadow.strength = 1.0f;
    ASSERT_EQ(core->SetCurrentFontProperties(style), 0);
    ASSERT_EQ(core->SetUserText("Letterloom"), 0);
  }

  wxWebView* browser = nullptr;
  int loads = 0;
};

TEST_F(SifrPreviewTest, PreviewDrawsTheFontWithItsDropShadow) {
  ASSERT_TRUE(PumpUntil([this] { return loads > 0; }, 10000));
  FontProperties style;
  core->GetSelectedFontProperties(style);
  ASSERT_EQ(style.font, "DejaVu Sans[regular][italic][bold][bolditalic]");
  const int before = loads;
  ASSERT_NO_FATAL_FAILURE(ShowBlueTextWithARedShadow());
  ASSERT_TRUE(PumpUntil([&] { return loads > before; }, 5000));
  // The kit loads the movie and draws after the page has loaded.
  ExpectBlueInkWithARedShadowBelowRight("mainwindow-sifr-preview.png");
}

TEST_F(SifrPreviewTest, ThePreviewSwitchesToTheWebFontsLiveWithTheShadowOnTheSameSide) {
  ASSERT_TRUE(PumpUntil([this] { return loads > 0; }, 10000));
  ASSERT_NO_FATAL_FAILURE(ShowBlueTextWithARedShadow());

  int before = loads;
  test::Choose(frame, Frame::ID_PREVIEW_CSS_RADIO);
  EXPECT_TRUE(core->GetPreviewShowsCss());
  EXPECT_TRUE(wxConfigBase::Get()->ReadBool("previewshowscss", false));
  ASSERT_TRUE(PumpUntil([&] { return loads > before; }, 5000));
  EXPECT_TRUE(browser->GetCurrentURL().EndsWith("-css.html")) << browser->GetCurrentURL();
  ExpectBlueInkWithARedShadowBelowRight("mainwindow-css-preview.png");

  before = loads;
  test::Choose(frame, Frame::ID_PREVIEW_KIT_RADIO);
  EXPECT_FALSE(core->GetPreviewShowsCss());
  ASSERT_TRUE(PumpUntil([&] { return loads > before; }, 5000));
  EXPECT_FALSE(browser->GetCurrentURL().EndsWith("-css.html")) << browser->GetCurrentURL();
}

// A label's text with the line breaks of its wrapping taken out.
wxString Unwrapped(const wxStaticText* label) {
  wxString text = label->GetLabelText();
  text.Replace("\n", " ");
  return text;
}

TEST_F(SifrPreviewTest, TheEffectPanelNamesWhatOnlyTheKitDraws) {
  const auto note = [this]() -> wxStaticText* {
    wxWindowList all;
    std::function<void(wxWindow*)> walk = [&](wxWindow* window) {
      for (wxWindow* child : window->GetChildren()) {
        all.push_back(child);
        walk(child);
      }
    };
    walk(frame);
    for (wxWindow* window : all) {
      auto* label = wxDynamicCast(window, wxStaticText);
      if (label && Unwrapped(label).StartsWith("Drawn by the sIFR kit only")) return label;
    }
    return nullptr;
  };
  FontProperties style;
  core->GetSelectedFontProperties(style);
  style.bevel.enabled = true;
  style.bevel.type = 1;  // outer: CSS draws it
  ASSERT_EQ(core->SetCurrentFontProperties(style), 0);
  EXPECT_TRUE(note() == nullptr || !note()->IsShown());
  style.bevel.type = 0;
  style.glow.enabled = true;
  style.glow.inner = true;
  ASSERT_EQ(core->SetCurrentFontProperties(style), 0);
  wxStaticText* const shown = note();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->IsShown());
  EXPECT_EQ(Unwrapped(shown), "Drawn by the sIFR kit only: inner glow, inner bevel.");
  EXPECT_GT(shown->GetSize().y, 0);
  style.glow.enabled = false;
  style.bevel.enabled = false;
  ASSERT_EQ(core->SetCurrentFontProperties(style), 0);
  EXPECT_FALSE(shown->IsShown());
}

}  // namespace
