// At twice the scale (run with GDK_SCALE=2: the ctest hidpi.SharpPictures)
// the toolbar's pictures and the font previews are drawn from sources of
// their own size: their edges are as steep as the 2x pictures, steeper than
// the 1x pictures scaled up.
#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/htmllbox.h>
#include <wx/toolbar.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "Interface/TagCommandsFixture.h"
#include "fontmovie/FontMovie.h"
#include "support/ScreenCapture.h"
#include "wxIncludes.h"

namespace {

const char kFont[] = "League_Spartan[regular][bold]";

// The picture laid over white, as the window shows it.
wxImage OnWhite(const wxImage& picture) {
  wxImage flat(picture.GetWidth(), picture.GetHeight());
  for (int y = 0; y < picture.GetHeight(); ++y)
    for (int x = 0; x < picture.GetWidth(); ++x) {
      const double alpha = picture.HasAlpha() ? picture.GetAlpha(x, y) / 255.0 : 1.0;
      const auto mix = [alpha](unsigned char c) {
        return static_cast<unsigned char>(std::lround(c * alpha + 255 * (1 - alpha)));
      };
      flat.SetRGB(x, y, mix(picture.GetRed(x, y)), mix(picture.GetGreen(x, y)),
                  mix(picture.GetBlue(x, y)));
    }
  return flat;
}

double Grey(const wxImage& image, int x, int y) {
  return 0.299 * image.GetRed(x, y) + 0.587 * image.GetGreen(x, y) + 0.114 * image.GetBlue(x, y);
}

// Mean squared step between neighbours: an edge drawn at its resolution is
// one steep step, the same edge scaled up two shallow ones.
double EdgeEnergy(const wxImage& image) {
  double sum = 0;
  for (int y = 0; y + 1 < image.GetHeight(); ++y)
    for (int x = 0; x + 1 < image.GetWidth(); ++x) {
      const double here = Grey(image, x, y);
      sum += std::pow(Grey(image, x + 1, y) - here, 2) + std::pow(Grey(image, x, y + 1) - here, 2);
    }
  return sum / (image.GetWidth() * image.GetHeight());
}

// The part of `screen` where `picture` lies: the place of least difference.
wxImage FindPicture(const wxImage& screen, const wxImage& picture, double& meanDifference) {
  meanDifference = std::numeric_limits<double>::max();
  wxPoint best;
  for (int top = 0; top + picture.GetHeight() <= screen.GetHeight(); ++top)
    for (int left = 0; left + picture.GetWidth() <= screen.GetWidth(); ++left) {
      double difference = 0;
      for (int y = 0; y < picture.GetHeight() && difference < meanDifference * picture.GetWidth() * picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
          difference += std::abs(Grey(screen, left + x, top + y) - Grey(picture, x, y));
      difference /= picture.GetWidth() * picture.GetHeight();
      if (difference < meanDifference) {
        meanDifference = difference;
        best = wxPoint(left, top);
      }
    }
  return screen.GetSubImage(wxRect(best, picture.GetSize()));
}

class HiDpiTest : public test::TagCommandsFixture {
 protected:
  void PrepareProgramFolder() override {
    test::TagCommandsFixture::PrepareProgramFolder();
    const wxString shipped = wxString(LETTERLOOM_STAGE_DIR) + "/Fonts/";
    wxMkdir(Program() + "/Fonts");
    for (const char* ending : {".swf", ".png", "@2x.png"})
      ASSERT_TRUE(wxCopyFile(shipped + kFont + ending, Program() + "/Fonts/" + kFont + ending));
  }
  // Device pixels of a window's rectangle given in its client coordinates.
  wxImage Capture(wxWindow* window, const wxRect& client) {
    const double scale = window->GetContentScaleFactor();
    const wxPoint corner = window->ClientToScreen(client.GetPosition());
    return test::CaptureScreen(wxRect(wxPoint(corner.x * scale, corner.y * scale),
                                      wxSize(client.width * scale, client.height * scale)));
  }
  void Settle() {
    for (int i = 0; i < 60; ++i) {
      wxTheApp->Yield(true);
      wxMilliSleep(25);
    }
  }
};

TEST_F(HiDpiTest, ToolbarPicturesAndFontPreviewsAreDrawnSharp) {
  if (frame->GetContentScaleFactor() < 2)
    GTEST_SKIP() << "runs at GDK_SCALE=2 (ctest hidpi.SharpPictures)";
  frame->Move(0, 0);
  frame->Show();
  frame->Raise();
  Settle();

  // The first tool, "New": its picture drawn from the SVG at 2x, against the
  // 1x PNG scaled up.
  wxToolBar* tools = frame->GetToolBar();
  ASSERT_NE(tools, nullptr);
  // The first tool lies at the toolbar's left end, within its first 140
  // points; the picture is looked for there.
  const wxImage toolArea = Capture(tools, wxRect(0, 0, 140, tools->GetClientSize().y));
  wxBitmap png;
  wxBitmapBundle svg;
  ASSERT_EQ(GetBitmapFromZip("39x42New.png", GetDataArchivePath(), png), 0);
  ASSERT_EQ(GetBundleFromZip("39x42New.png", GetDataArchivePath(), svg), 0);
  const wxImage drawn = OnWhite(svg.GetBitmap(wxSize(78, 84)).ConvertToImage());
  const wxImage upscaled = OnWhite(png.ConvertToImage()).Scale(78, 84, wxIMAGE_QUALITY_BILINEAR);
  double miss = 0;
  const wxImage shownTool = FindPicture(toolArea, drawn, miss);
  EXPECT_LT(miss, 12.0) << "the 2x picture is not on the toolbar";
  std::printf("toolbar picture: edge energy %.0f on screen, %.0f for the 1x picture scaled up\n",
              EdgeEnergy(shownTool), EdgeEnergy(upscaled));
  EXPECT_GT(EdgeEnergy(shownTool), 1.3 * EdgeEnergy(upscaled))
      << EdgeEnergy(shownTool) << " against " << EdgeEnergy(upscaled);

  // A font preview in the font list.
  auto* fonts = wxDynamicCast(wxWindow::FindWindowById(Frame::ID_FONT_LISTBOX, frame),
                              wxSimpleHtmlListBox);
  int row = wxNOT_FOUND;
  for (size_t i = 0; i < fonts->GetCount(); ++i)
    if (fonts->GetString(i).Contains(wxString(kFont) + "@2x.png")) row = static_cast<int>(i);
  ASSERT_NE(row, wxNOT_FOUND) << "the font list does not show the 2x preview";
  fonts->SetSelection(wxNOT_FOUND);
  fonts->ScrollToRow(row);
  Settle();
  const wxImage rowArea = Capture(fonts, fonts->GetItemRect(row));
  wxImage one, two;
  const wxString base = Program() + "/Fonts/" + kFont;
  ASSERT_TRUE(one.LoadFile(base + ".png", wxBITMAP_TYPE_PNG));
  ASSERT_TRUE(two.LoadFile(base + "@2x.png", wxBITMAP_TYPE_PNG));
  const wxImage shownPreview = FindPicture(rowArea, OnWhite(two), miss);
  EXPECT_LT(miss, 12.0) << "the 2x preview is not in the row";
  const wxImage previewUpscaled =
      OnWhite(one).Scale(two.GetWidth(), two.GetHeight(), wxIMAGE_QUALITY_BILINEAR);
  std::printf("font preview: edge energy %.0f on screen, %.0f for the 1x picture scaled up\n",
              EdgeEnergy(shownPreview), EdgeEnergy(previewUpscaled));
  EXPECT_GT(EdgeEnergy(shownPreview), 1.3 * EdgeEnergy(previewUpscaled))
      << EdgeEnergy(shownPreview) << " against " << EdgeEnergy(previewUpscaled);
}

}  // namespace
