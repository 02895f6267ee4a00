// Loading images from the program's image archive.
#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <cmath>
#include <cstdlib>

#include "platform/Paths.h"
#include "support/TestSupport.h"
#include "wxIncludes.h"

namespace {

// Each test gets its own temporary folder, a trace capture pointed at it, and an archive path
// data.bin inside it that WriteArchive fills and the calls under test read.
class GetBitmapFromZipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests read what the image loader logs through trace->Text(), so the capture must exist
    // before the first call under test.
    trace = std::make_unique<test::TraceCapture>(folder.Path());
    archive = folder / "data.bin";
  }
  // Ends the capture after each test, before the fixture and its folder go away.
  void TearDown() override { trace.reset(); }

  // Writes a ZIP archive with the given entries (name, bytes).
  void WriteArchive(const std::vector<std::pair<wxString, std::string>>& entries) {
    // Opening the file output stream replaces any earlier archive at the same path, which the
    // reload test relies on.
    wxFFileOutputStream file(archive);
    wxZipOutputStream zip(file);
    for (const auto& entry : entries) {
      zip.PutNextEntry(entry.first);
      zip.Write(entry.second.data(), entry.second.size());
    }
    // Close completes the archive; if it fails, the assertion stops this helper with a fatal
    // failure.
    ASSERT_TRUE(zip.Close());
  }

  // Makes an opaque one-colour PNG in memory, so tests can tell entries apart by their size and
  // colour.
  static std::string PngBytes(int width, int height, const wxColour& colour) {
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
    wxMemoryOutputStream out;
    image.SaveFile(out, wxBITMAP_TYPE_PNG);
    // The string is sized from the stream's length first, then filled by CopyTo.
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
  }

  test::TempDir folder;
  std::unique_ptr<test::TraceCapture> trace;
  wxString archive;
};

// Two entries are written so the loader must pick by name; pixel (5, 5) must be red, and the trace
// must show the load but no open failure.
TEST_F(GetBitmapFromZipTest, ExistingEntryLoadsItsImage) {
  WriteArchive({{"39x42New.png", PngBytes(39, 42, *wxRED)}, {"Other.png", PngBytes(3, 3, *wxBLUE)}});
  wxBitmap bitmap;
  EXPECT_EQ(GetBitmapFromZip("39x42New.png", archive, bitmap), 0);
  ASSERT_TRUE(bitmap.IsOk());
  EXPECT_EQ(bitmap.GetSize(), wxSize(39, 42));
  const wxImage image = bitmap.ConvertToImage();
  EXPECT_EQ(wxColour(image.GetRed(5, 5), image.GetGreen(5, 5), image.GetBlue(5, 5)), *wxRED);
  EXPECT_TRUE(trace->Text().Contains("Loading 39x42New.png from " + archive));
  EXPECT_FALSE(trace->Text().Contains("Unable to open"));
}

// With no archive file the call returns -14982, logs that error, and leaves the default bitmap
// invalid.
TEST_F(GetBitmapFromZipTest, MissingArchiveLeavesAnEmptyBitmapInvalid) {
  wxBitmap bitmap;
  EXPECT_EQ(GetBitmapFromZip("LetterloomSplash.png", folder / "missing.bin", bitmap), -14982);
  EXPECT_FALSE(bitmap.IsOk());
  const wxString log = trace->Text();
  EXPECT_TRUE(log.Contains("Unable to open the zip file system"));
  EXPECT_TRUE(log.Contains("Returning with error -14982"));
}

// An archive without the entry still returns 0: the bitmap passed in (24 x 24 here) is kept as a
// fallback, and the open failure is logged.
TEST_F(GetBitmapFromZipTest, MissingEntryKeepsTheFallbackAndSucceeds) {
  WriteArchive({{"Other.png", PngBytes(3, 3, *wxBLUE)}});
  wxBitmap bitmap = wxBitmap(wxImage(24, 24));
  EXPECT_EQ(GetBitmapFromZip("AddTagDown.png", archive, bitmap), 0);
  EXPECT_EQ(bitmap.GetSize(), wxSize(24, 24));
  EXPECT_TRUE(trace->Text().Contains("Unable to open the zip file system"));
}

// An entry that exists but cannot be decoded returns the error code with a not-found message,
// unlike a missing entry, which keeps the fallback and returns 0.
TEST_F(GetBitmapFromZipTest, TextEntryIsReportedAsNotFound) {
  WriteArchive({{"tips.png", "This is text, not a picture.\n"}});
  wxBitmap bitmap;
  EXPECT_EQ(GetBitmapFromZip("tips.png", archive, bitmap), -14982);
  EXPECT_FALSE(bitmap.IsOk());
  EXPECT_TRUE(trace->Text().Contains("tips.png has not been found in " + archive));
  EXPECT_FALSE(trace->Text().Contains("Unable to open the zip file system"));
}

// The archive goes to Data/data.bin under the temporary folder and the working folder is switched
// there, so the path GetDataArchivePath gives must be found from the working folder.
TEST_F(GetBitmapFromZipTest, RelativeArchivePathResolvesAgainstTheWorkingFolder) {
  wxMkdir(folder / "Data");
  archive = Platform::JoinPath(folder / "Data", "data.bin");
  WriteArchive({{"16x16Glyphkiln.png", PngBytes(16, 16, *wxGREEN)}});
  const wxString previous = wxGetCwd();
  wxSetWorkingDirectory(folder.Path());
  wxBitmap bitmap;
  const int result = GetBitmapFromZip("16x16Glyphkiln.png", GetDataArchivePath(), bitmap);
  // The old working folder is restored straight after the call, so later tests do not run inside
  // the temporary folder.
  wxSetWorkingDirectory(previous);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(bitmap.GetSize(), wxSize(16, 16));
}

TEST_F(GetBitmapFromZipTest, FolderNamesThatLookLikeLocationsStillWork) {
  // The folder name holds a percent sign, '#', colons and "zip:", which carry meaning in location
  // strings; the archive must still load from this plain path.
  const wxString odd = folder / "50% off #1: zip: odd";
  ASSERT_TRUE(wxMkdir(odd));
  archive = Platform::JoinPath(odd, "data.bin");
  WriteArchive({{"39x42Open.png", PngBytes(39, 42, *wxRED)}});
  wxBitmap bitmap;
  EXPECT_EQ(GetBitmapFromZip("39x42Open.png", archive, bitmap), 0);
  EXPECT_TRUE(bitmap.IsOk());
}

// A small SVG of the given size, filled with one colour.
std::string SvgBytes(int width, int height, const char* colour) {
  // The width and height appear three times, as canvas size, viewBox and rectangle, so one user
  // unit is one pixel at the default size and the rectangle covers the whole picture.
  return wxString::Format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
                          "viewBox=\"0 0 %d %d\"><rect x=\"0\" y=\"0\" width=\"%d\" "
                          "height=\"%d\" fill=\"%s\"/></svg>",
                          width, height, width, height, width, height, colour)
      .ToStdString();
}

// Samples the middle pixel, away from edges the renderer may smooth; for 39 x 42 that is (19, 21).
wxColour CentreColour(const wxBitmap& bitmap) {
  const wxImage image = bitmap.ConvertToImage();
  const int x = image.GetWidth() / 2, y = image.GetHeight() / 2;
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// With an SVG entry beside the PNG, the bundle takes its default size from the PNG (39 x 42) but
// draws from the SVG, so it must come out blue, not red.
TEST_F(GetBitmapFromZipTest, BundleIsDrawnFromTheSvgBesideThePngAtEveryScale) {
  WriteArchive({{"39x42New.png", PngBytes(39, 42, *wxRED)},
                {"39x42New.svg", SvgBytes(39, 42, "#0000FF")},
                {"AddTagDown.png", PngBytes(24, 24, *wxGREEN)}});
  wxBitmapBundle bundle;
  ASSERT_EQ(GetBundleFromZip("39x42New.png", archive, bundle), 0);
  EXPECT_EQ(bundle.GetDefaultSize(), wxSize(39, 42));
  for (const double scale : {1.0, 1.5, 2.0}) {
    // Sizes are truncated: at 1.5 the request is 58 x 63 (58.5 rounded down, and 63 exactly).
    const wxSize size(static_cast<int>(39 * scale), static_cast<int>(42 * scale));
    const wxBitmap drawn = bundle.GetBitmap(size);
    EXPECT_EQ(drawn.GetSize(), size) << scale;
    EXPECT_EQ(CentreColour(drawn), *wxBLUE) << scale;
  }
  // Without an SVG the PNG stands in.
  wxBitmapBundle plain;
  ASSERT_EQ(GetBundleFromZip("AddTagDown.png", archive, plain), 0);
  EXPECT_EQ(plain.GetDefaultSize(), wxSize(24, 24));
  EXPECT_EQ(CentreColour(plain.GetBitmap(wxSize(24, 24))), *wxGREEN);
  // A missing picture keeps what the bundle held.
  EXPECT_EQ(GetBundleFromZip("Missing.png", archive, plain), 0);
  EXPECT_EQ(CentreColour(plain.GetBitmap(wxSize(24, 24))), *wxGREEN);
  // The missing entry leaves the same open-failure message that GetBitmapFromZip logs for one.
  EXPECT_TRUE(trace->Text().Contains("Unable to open the zip file system"));
}

// The same path is written twice with different contents, so a loader that kept what it read the
// first time would return red again.
TEST_F(GetBitmapFromZipTest, AnArchiveReplacedSinceItWasReadIsReadAgain) {
  WriteArchive({{"39x42Save.png", PngBytes(39, 42, *wxRED)}});
  wxBitmap first;
  ASSERT_EQ(GetBitmapFromZip("39x42Save.png", archive, first), 0);
  EXPECT_EQ(CentreColour(first), *wxRED);
  // Another size, so the change shows whatever the file times' precision.
  WriteArchive({{"39x42Save.png", PngBytes(40, 42, *wxBLUE)}});
  wxBitmap second;
  ASSERT_EQ(GetBitmapFromZip("39x42Save.png", archive, second), 0);
  EXPECT_EQ(CentreColour(second), *wxBLUE);
  // Once the file is gone the call must fail with the error code instead of giving back what it
  // read before.
  ASSERT_TRUE(wxRemoveFile(archive));
  wxBitmap third;
  EXPECT_EQ(GetBitmapFromZip("39x42Save.png", archive, third), -14982);
}

// The toolkit draws SVG with a smaller engine than the one that makes the
// PNG files at build time: every shipped SVG must come out as its PNG.
TEST(GetBitmapFromZipShipped, EverySvgDrawsLikeItsPng) {
  test::TempDir folder;
  test::TraceCapture trace(folder.Path());
  // Reads the archive built into the stage folder, not one written by the test.
  const wxString archive = Platform::JoinPath(Platform::JoinPath(LETTERLOOM_STAGE_DIR, "Data"), "data.bin");
  for (const char* name :
       {"39x42New.png", "39x42Open.png", "39x42Save.png", "39x42AddTag.png", "39x42DeleteTag.png",
        "39x42Import.png", "39x42Export.png", "39x42ImportFont.png", "39x42Preview.png",
        "39x42AddToMyWeb.png", "AddTagDown.png", "DeleteTagDown.png", "RenameTagDown.png",
        "16x16ImportFont.png", "16x16Glyphkiln.png"}) {
    wxBitmap png;
    wxBitmapBundle svg;
    ASSERT_EQ(GetBitmapFromZip(name, archive, png), 0) << name;
    ASSERT_EQ(GetBundleFromZip(name, archive, svg), 0) << name;
    const wxImage a = png.ConvertToImage();
    // The SVG is drawn at the PNG's size so the two images line up pixel for pixel.
    const wxImage b = svg.GetBitmap(png.GetSize()).ConvertToImage();
    ASSERT_EQ(b.GetSize(), a.GetSize()) << name;
    // Mean difference of the colours premultiplied by their coverage.
    double difference = 0;
    // Channels 0 to 2 give the colour times the coverage and channel 3 the coverage scaled to
    // 0-255; an image without alpha counts as opaque. A red of 200 at alpha 51 counts as 40, and a
    // fully transparent pixel counts as 0 whatever colour it stores.
    const auto channel = [](const wxImage& image, int x, int y, int c) {
      const double alpha = image.HasAlpha() ? image.GetAlpha(x, y) / 255.0 : 1.0;
      // The pixel data is packed RGB, three bytes per pixel, row by row.
      const unsigned char* rgb = image.GetData() + 3 * (y * image.GetWidth() + x);
      return c < 3 ? rgb[c] * alpha : alpha * 255;
    };
    for (int y = 0; y < a.GetHeight(); ++y)
      for (int x = 0; x < a.GetWidth(); ++x)
        for (int c = 0; c < 4; ++c) difference += std::abs(channel(a, x, y, c) - channel(b, x, y, c));
    // Averages over every pixel and all four channels; for 39 x 42 that is 6552 values.
    difference /= a.GetWidth() * a.GetHeight() * 4.0;
    // Edges come out a little differently from the two engines (about 6 to
    // 9 on average); a part the toolkit cannot draw (text, a filter) costs
    // far more.
    EXPECT_LT(difference, 12.0) << name << " differs from its SVG by " << difference;
  }
}

// Each listed image must load with result 0 and at the size given beside it.
TEST(GetBitmapFromZipShipped, EveryImageTheProgramAsksForIsInTheArchive) {
  test::TempDir folder;
  test::TraceCapture trace(folder.Path());
  const wxString archive = Platform::JoinPath(Platform::JoinPath(LETTERLOOM_STAGE_DIR, "Data"), "data.bin");
  const struct {
    const char* name;
    wxSize size;
  } images[] = {{"39x42New.png", {39, 42}},        {"39x42Open.png", {39, 42}},
                {"39x42Save.png", {39, 42}},       {"39x42AddTag.png", {39, 42}},
                {"39x42DeleteTag.png", {39, 42}},  {"39x42Import.png", {39, 42}},
                {"39x42Export.png", {39, 42}},     {"39x42ImportFont.png", {39, 42}},
                {"39x42Preview.png", {39, 42}},    {"39x42AddToMyWeb.png", {39, 42}},
                {"AddTagDown.png", {24, 24}},      {"DeleteTagDown.png", {24, 24}},
                {"RenameTagDown.png", {24, 24}},   {"16x16ImportFont.png", {16, 16}},
                {"16x16Glyphkiln.png", {16, 16}},  {"LetterloomIcon16.png", {16, 16}},
                {"LetterloomIcon32.png", {32, 32}}, {"LetterloomIcon48.png", {48, 48}}};
  for (const auto& image : images) {
    wxBitmap bitmap;
    EXPECT_EQ(GetBitmapFromZip(image.name, archive, bitmap), 0) << image.name;
    EXPECT_EQ(bitmap.GetSize(), image.size) << image.name;
  }
  // The splash leaves room for the version line at (187, 70); the tip
  // picture for text from (210, 100) and controls from y = 240.
  wxBitmap splash, tip;
  // The splash must be wider than 387 and taller than 90 pixels, room for a 200 by 20 line at
  // (187, 70).
  ASSERT_EQ(GetBitmapFromZip("LetterloomSplash.png", archive, splash), 0);
  EXPECT_GT(splash.GetWidth(), 187 + 200);
  EXPECT_GT(splash.GetHeight(), 70 + 20);
  // The tip picture must be at least 510 wide and more than 300 tall.
  ASSERT_EQ(GetBitmapFromZip("LetterloomTipDay.png", archive, tip), 0);
  EXPECT_GE(tip.GetWidth(), 210 + 300);
  EXPECT_GT(tip.GetHeight(), 270 + 30);
}

}  // namespace
