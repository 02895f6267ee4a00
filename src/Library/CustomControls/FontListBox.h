#pragma once
// CFontListBox: the HTML list of fonts, each row a small table with the
// font's name and its preview picture. The toolkit's HTML list box parses a
// row again for every measurement and after every resize or refresh, and each
// parse opens and decodes the row's pictures anew; with a few dozen rows a
// start-up parses each visible row tens of times. This list keeps what does
// not change between those parses:
// - the height of each row, per list width, so that scrolling and resizing
//   measure a row once;
// - the pictures of the rows (<IMG SRC="...">), decoded once and kept until
//   the library they show is scanned again (SetLibraryScan).
// Rows look exactly as in the toolkit's list box.
#include <wx/bitmap.h>
#include <wx/htmllbox.h>

#include <map>

class CFontListBox : public wxSimpleHtmlListBox {
 public:
  CFontListBox(wxWindow* parent, wxWindowID id, const wxArrayString& rows, long style);

  // The number of the font library scan whose rows the list shows. A new
  // number forgets the pictures decoded so far: the files may have changed.
  void SetLibraryScan(unsigned long scan);

  // The picture at `source` (a file path, or a location of the list's file
  // system), decoded on first use. An unreadable picture gives an invalid
  // bitmap, and is not tried again until the next scan.
  wxBitmap Picture(const wxString& source);
  // How many pictures were decoded since the list was made.
  unsigned long DecodedPictures() const { return m_decodedPictures; }

  bool SetFont(const wxFont& font) override;

 protected:
  wxCoord OnMeasureItem(size_t n) const override;

 private:
  // Row heights by row markup, valid for m_heightsWidth and the current font.
  mutable std::map<wxString, wxCoord> m_rowHeights;
  mutable int m_heightsWidth = -1;

  std::map<wxString, wxBitmap> m_pictures;
  unsigned long m_libraryScan = 0;
  unsigned long m_decodedPictures = 0;
};
