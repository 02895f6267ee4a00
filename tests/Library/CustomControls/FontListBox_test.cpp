// The font list: rows drawn exactly as the toolkit's HTML list box draws
// them, pictures decoded once per library scan, row heights that follow the
// list's width.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/htmllbox.h>
#include <wx/image.h>

#include <vector>

#include "Library/CustomControls/FontListBox.h"
#include "support/TestSupport.h"

namespace {

// Both lists draw their rows into a bitmap through their own drawing code,
// as a paint would, so that no other window on the display can get in the way.
template <class List>
class Drawable : public List {
 public:
  using List::List;
  wxImage DrawRows() {
    const int width = this->GetClientSize().x;
    std::vector<wxCoord> heights;
    int total = 0;
    for (size_t n = 0; n < this->GetItemCount(); ++n) {
      heights.push_back(this->OnMeasureItem(n));
      total += heights.back();
    }
    wxBitmap bitmap(width, total > 0 ? total : 1, 24);
    {
      wxMemoryDC dc(bitmap);
      dc.SetBackground(*wxWHITE_BRUSH);
      dc.Clear();
      int y = 0;
      for (size_t n = 0; n < this->GetItemCount(); ++n) {
        const wxRect rect(0, y, width, heights[n]);
        this->OnDrawBackground(dc, rect, n);
        this->OnDrawItem(dc, rect, n);
        y += heights[n];
      }
    }
    return bitmap.ConvertToImage();
  }
};

class ToolkitList : public Drawable<wxSimpleHtmlListBox> {
 public:
  ToolkitList(wxWindow* parent, const wxArrayString& rows)
      : Drawable(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, rows,
                 wxHLB_DEFAULT_STYLE | wxBORDER_STATIC) {}
};

class FontList : public Drawable<CFontListBox> {
 public:
  FontList(wxWindow* parent, const wxArrayString& rows)
      : Drawable(parent, wxID_ANY, rows, wxHLB_DEFAULT_STYLE | wxBORDER_STATIC) {}
};

// A picture with an alpha channel: a filled rectangle in `colour` on a
// transparent ground, with a diagonal line so that scaling would show.
void WritePicture(const wxString& path, const wxSize& size, const wxColour& colour) {
  wxImage image(size);
  image.InitAlpha();
  for (int y = 0; y < size.y; ++y)
    for (int x = 0; x < size.x; ++x) {
      const bool inside = x > 2 && y > 2 && x < size.x - 3 && y < size.y - 3;
      const bool line = x * size.y / size.x == y;
      image.SetRGB(x, y, colour.Red(), colour.Green(), line ? 0 : colour.Blue());
      image.SetAlpha(x, y, inside || line ? 255 : 0);
    }
  ASSERT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
}

bool SameImage(const wxImage& a, const wxImage& b) {
  return a.GetSize() == b.GetSize() &&
         std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
}

int CountColour(const wxImage& image, const wxColour& colour) {
  int count = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
          image.GetBlue(x, y) == colour.Blue())
        ++count;
  return count;
}

class FontListBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    trace = std::make_unique<test::TraceCapture>(folder.Path());
    wxInitAllImageHandlers();
    WritePicture(folder / "logo.png", wxSize(184, 34), wxColour(0x30, 0x60, 0xC0));
    WritePicture(folder / "wide.png", wxSize(70, 26), wxColour(0xC0, 0x30, 0x30));
    WritePicture(folder / "tall.png", wxSize(20, 40), wxColour(0x20, 0xA0, 0x40));
    WritePicture(folder / "sharp@2x.png", wxSize(140, 52), wxColour(0x80, 0x20, 0xA0));
    frame = new wxFrame(nullptr, wxID_ANY, "owner", wxDefaultPosition, wxSize(700, 500));
  }
  void TearDown() override {
    frame->Destroy();
    wxTheApp->ProcessIdle();
    trace.reset();
  }

  // Rows in the shapes the font list shows: a foundry heading with its logo,
  // fonts with their previews, a font without one, a picture that is not
  // there, a link and a plain heading.
  wxArrayString Rows() const {
    const wxString font =
        "<TABLE fontfullpath=\"x.swf\" cellspacing=0 cellpadding=0 BORDER=0><tr><td "
        "width=10></td><TD WIDTH=160 VALIGN=MIDDLE><font size=2>";
    wxArrayString rows;
    rows.Add("<TABLE BGCOLOR=\"#A6CE38\" cellspacing=0 cellpadding=0 BORDER=5><tr><TD WIDTH=2500 "
             "VALIGN=MIDDLE><IMG SRC=\"" + folder / "logo.png" + "\"></TD></tr></TABLE>");
    rows.Add(font + "Wide Font</font></TD><TD VALIGN=MIDDLE><IMG SRC=\"" + folder / "wide.png" +
             "\"></TD></tr></TABLE>");
    rows.Add(font + "Tall Font</font></TD><TD VALIGN=MIDDLE><IMG SRC=\"" + folder / "tall.png" +
             "\"></TD></tr></TABLE>");
    rows.Add(font + "Wide Again</font></TD><TD VALIGN=MIDDLE><IMG SRC=\"" + folder / "wide.png" +
             "\"></TD></tr></TABLE>");
    // A picture made at twice the size, drawn into the box of the 1x one.
    rows.Add(font + "Sharp</font></TD><TD VALIGN=MIDDLE><IMG SRC=\"" + folder / "sharp@2x.png" +
             "\" WIDTH=70 HEIGHT=26></TD></tr></TABLE>");
    rows.Add(font + "No Preview</font></TD><TD VALIGN=MIDDLE><font size=2 color=gray><i>Custom "
                    "Font, Preview Not Available</i></font></TD></tr></TABLE>");
    rows.Add(font + "Gone</font></TD><TD VALIGN=MIDDLE><IMG SRC=\"" + folder / "gone.png" +
             "\"></TD></tr></TABLE>");
    rows.Add("<TABLE addfontsfromweb=\"A\" cellspacing=0 cellpadding=0 BORDER=0><tr><td "
             "width=10></td><TD WIDTH=2500 VALIGN=TOP><a href=\"http://example.org\"><font size=1 "
             "color=\"#606060\">Add more fonts from A...</font></a></TD></tr></TABLE>");
    rows.Add("<TABLE BGCOLOR=\"#A6CE38\" cellspacing=0 cellpadding=5 BORDER=0><tr><TD WIDTH=2500 "
             "VALIGN=BOTTOM><font size=3><b>My Fonts</b></font></TD></tr></TABLE>");
    return rows;
  }

  test::TempDir folder;
  std::unique_ptr<test::TraceCapture> trace;
  wxFrame* frame = nullptr;
};

TEST_F(FontListBoxTest, RowsLookAsInTheToolkitsListAtEveryWidth) {
  auto* toolkit = new ToolkitList(frame, Rows());
  auto* list = new FontList(frame, Rows());
  toolkit->SetSelection(2);
  list->SetSelection(2);
  // Wide, then so narrow that the names wrap and the rows grow.
  for (const int width : {320, 120, 320}) {
    SCOPED_TRACE(width);
    toolkit->SetSize(width, 400);
    list->SetSize(width, 400);
    const wxImage expected = toolkit->DrawRows();
    const wxImage drawn = list->DrawRows();
    EXPECT_EQ(drawn.GetSize(), expected.GetSize());
    EXPECT_TRUE(SameImage(drawn, expected));
    // The pictures are really there (at 120 pixels they lie beyond the edge).
    if (width > 300) EXPECT_GT(CountColour(drawn, wxColour(0xC0, 0x30, 0x30)), 2 * 60 * 18);
  }
}

TEST_F(FontListBoxTest, EachPictureIsDecodedOncePerLibraryScan) {
  auto* list = new FontList(frame, wxArrayString());
  list->SetLibraryScan(1);
  list->SetSize(320, 400);
  list->Append(Rows());
  frame->Show();
  for (const int width : {320, 200, 250}) {
    list->SetSize(width, 400);
    list->RefreshAll();
    list->DrawRows();
    wxTheApp->Yield(true);
  }
  // logo, wide, tall, sharp and the missing one: each tried once.
  EXPECT_EQ(list->DecodedPictures(), 5u);

  // Rows that come again after a refill reuse their pictures.
  list->Clear();
  list->Append(Rows());
  list->DrawRows();
  EXPECT_EQ(list->DecodedPictures(), 5u);

  list->SetLibraryScan(2);
  list->DrawRows();
  EXPECT_EQ(list->DecodedPictures(), 10u);
}

TEST_F(FontListBoxTest, AChangedPictureShowsFromTheNextLibraryScan) {
  auto* list = new FontList(frame, Rows());
  list->SetSize(320, 400);
  list->SetLibraryScan(7);
  const wxColour red(0xC0, 0x30, 0x30), yellow(0xE0, 0xC0, 0x10);
  const wxImage before = list->DrawRows();
  ASSERT_GT(CountColour(before, red), 0);

  // A font imported again under the same name: its preview is replaced.
  WritePicture(folder / "wide.png", wxSize(70, 26), yellow);
  list->RefreshAll();
  EXPECT_TRUE(SameImage(list->DrawRows(), before));

  list->SetLibraryScan(8);
  const wxImage after = list->DrawRows();
  EXPECT_EQ(CountColour(after, red), 0);
  EXPECT_GT(CountColour(after, yellow), 2 * 60 * 18);
}

}  // namespace
