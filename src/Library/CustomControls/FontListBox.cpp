#include "Library/CustomControls/FontListBox.h"

#include <wx/artprov.h>
#include <wx/dc.h>
#include <wx/filefn.h>
#include <wx/filesys.h>
#include <wx/html/htmlcell.h>
#include <wx/html/winpars.h>
#include <wx/image.h>
#include <wx/log.h>

#include <memory>

namespace {

// The size the toolkit gives a picture it cannot read.
const wxSize kBrokenPictureSize(29, 31);

// A picture in a row: drawn like the toolkit's own image cell (scaled into
// the cell when the tag asks for another size), from a bitmap decoded once.
class PictureCell : public wxHtmlCell {
 public:
  PictureCell(const wxBitmap& picture, const wxSize& size) : m_picture(picture) {
    m_Width = size.x;
    m_Height = size.y;
    m_Descent = 0;  // bottom-aligned, as the toolkit aligns an IMG by default
  }

  void Draw(wxDC& dc, int x, int y, int, int, wxHtmlRenderingInfo&) override {
    if (!m_picture.IsOk() || m_Width <= 0 || m_Height <= 0 || m_picture.GetScaledWidth() <= 0 ||
        m_picture.GetScaledHeight() <= 0)
      return;
    const double scaleX = m_Width / m_picture.GetScaledWidth();
    const double scaleY = m_Height / m_picture.GetScaledHeight();
    double userX = 1, userY = 1;
    dc.GetUserScale(&userX, &userY);
    dc.SetUserScale(userX * scaleX, userY * scaleY);
    dc.DrawBitmap(m_picture, static_cast<int>((x + m_PosX) / scaleX),
                  static_cast<int>((y + m_PosY) / scaleY), true);
    dc.SetUserScale(userX, userY);
  }

 private:
  wxBitmap m_picture;
};

// IMG in a font list row: the picture comes from the list's decoded pictures.
class PictureTagHandler : public wxHtmlWinTagHandler {
 public:
  explicit PictureTagHandler(CFontListBox& list) : m_list(list) {}

  wxString GetSupportedTags() override { return "IMG"; }

  bool HandleTag(const wxHtmlTag& tag) override {
    wxString source;
    if (!tag.GetParamAsString("SRC", &source)) return false;
    wxBitmap picture = m_list.Picture(source);
    wxSize size = picture.IsOk() ? wxSize(static_cast<int>(picture.GetScaledWidth()),
                                          static_cast<int>(picture.GetScaledHeight()))
                                 : kBrokenPictureSize;
    if (!picture.IsOk()) picture = wxArtProvider::GetBitmap(wxART_MISSING_IMAGE);
    int width = 0, height = 0;
    if (tag.GetParamAsInt("WIDTH", &width) && width >= 0) size.x = width;
    if (tag.GetParamAsInt("HEIGHT", &height) && height >= 0) size.y = height;
    const double scale = m_WParser->GetPixelScale();
    auto* cell = new PictureCell(
        picture, wxSize(static_cast<int>(scale * size.x), static_cast<int>(scale * size.y)));
    m_WParser->ApplyStateToCell(cell);
    m_WParser->StopCollapsingSpaces();
    m_WParser->GetContainer()->InsertCell(cell);
    return false;
  }

 private:
  CFontListBox& m_list;
};

// Gives the parsers of font lists the picture handler. The toolkit fills a
// new parser's tag table from its modules in their order, a later handler of
// a tag replacing an earlier one; this module is therefore added only when
// the first font list is made, after the toolkit's own modules (among them
// the IMG one) are in place. The module system still owns it and takes it
// down at exit.
class FontListTagsModule : public wxHtmlTagsModule {
 public:
  FontListTagsModule() { ms_instance = this; }
  ~FontListTagsModule() override {
    if (ms_instance == this) ms_instance = nullptr;
  }

  bool OnInit() override { return true; }

  void FillHandlersTable(wxHtmlWinParser* parser) override {
    wxHtmlWindowInterface* window = parser->GetWindowInterface();
    auto* list = window ? dynamic_cast<CFontListBox*>(window->GetHTMLWindow()) : nullptr;
    if (list) parser->AddTagHandler(new PictureTagHandler(*list));
  }

  static void AddOnce() {
    if (!ms_instance || ms_instance->m_added) return;
    wxHtmlWinParser::AddModule(ms_instance);
    ms_instance->m_added = true;
  }

 private:
  static FontListTagsModule* ms_instance;
  bool m_added = false;

  wxDECLARE_DYNAMIC_CLASS(FontListTagsModule);
};

FontListTagsModule* FontListTagsModule::ms_instance = nullptr;
wxIMPLEMENT_DYNAMIC_CLASS(FontListTagsModule, wxHtmlTagsModule);

}  // namespace

CFontListBox::CFontListBox(wxWindow* parent, wxWindowID id, const wxArrayString& rows,
                           long style) {
  FontListTagsModule::AddOnce();
  Create(parent, id, wxDefaultPosition, wxDefaultSize, rows, style);
}

void CFontListBox::SetLibraryScan(unsigned long scan) {
  if (scan == m_libraryScan) return;
  m_libraryScan = scan;
  m_pictures.clear();
  // New pictures may have other sizes: the rows are measured and parsed again.
  m_rowHeights.clear();
  RefreshAll();
}

wxBitmap CFontListBox::Picture(const wxString& source) {
  const auto known = m_pictures.find(source);
  if (known != m_pictures.end()) return known->second;

  wxImage image;
  {
    wxLogNull quiet;  // an unreadable picture shows as a broken one, not as a message box
    if (wxFileExists(source)) {
      image.LoadFile(source, wxBITMAP_TYPE_ANY);
    } else {
      std::unique_ptr<wxFSFile> file(GetFileSystem().OpenFile(source, wxFS_READ | wxFS_SEEKABLE));
      if (file && file->GetStream()) image.LoadFile(*file->GetStream(), wxBITMAP_TYPE_ANY);
    }
  }
  ++m_decodedPictures;
  wxBitmap picture = image.IsOk() ? wxBitmap(image) : wxBitmap();
  m_pictures[source] = picture;
  return picture;
}

bool CFontListBox::SetFont(const wxFont& font) {
  m_rowHeights.clear();
  return wxSimpleHtmlListBox::SetFont(font);
}

wxCoord CFontListBox::OnMeasureItem(size_t n) const {
  // A row's layout depends only on its markup and the list's width.
  const int width = GetClientSize().x;
  if (width != m_heightsWidth) {
    m_rowHeights.clear();
    m_heightsWidth = width;
  }
  const wxString markup = OnGetItemMarkup(n);
  const auto known = m_rowHeights.find(markup);
  if (known != m_rowHeights.end()) return known->second;
  const wxCoord height = wxSimpleHtmlListBox::OnMeasureItem(n);
  m_rowHeights[markup] = height;
  return height;
}
