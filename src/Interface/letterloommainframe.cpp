/*
 * Builds and refreshes the program's main window: menus, a toolbar with drawn fallbacks for
 * missing pictures, a left column holding the browser preview, the sample text, the tags and the
 * font style, and a right column of foldable effect groups that can be built right away or only
 * once the window first shows. CreateControls lays out everything that needs neither the core nor
 * the settings, waits for the core through `awaitCore`, and then reads the settings, binds the
 * handlers and registers two static callbacks with the core. Through those callbacks the core asks
 * for UpdateControls, which copies the selected tag's style into the controls through Sync helpers
 * that change only differing values, and for UpdateFlash, which restarts a one-shot timer whose
 * tick loads or reloads the preview. Resizing stores the size and the position, as per mille of
 * the display, in the settings.
 */
#include "Interface/letterloommainframe.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/dcmemory.h>
#include <wx/gbsizer.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statline.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/time.h>
#include <wx/webview.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "Library/CustomControls/FontListBox.h"
#include "Library/CustomControls/CompactTextCtrl.h"
#include "Library/CustomControls/TextColorPickerCtrl.h"
#include "Library/CustomControls/TextSlider.h"
#include "core/LetterloomCore.h"
#include "Interface/NumberText.h"
#include "style/FontProperties.h"
#include "style/ValueText.h"
#include "platform/DisplayServer.h"
#include "platform/FreeMemory.h"
#include "platform/SystemInfo.h"
#include "wxIncludes.h"

// Only size changes and the preview timer's tick go through the static table; every other handler
// is bound at run time in CreateControls and the methods it calls.
wxBEGIN_EVENT_TABLE(LetterloomMainFrame, wxFrame)
  EVT_SIZE(LetterloomMainFrame::OnSize)
  EVT_TIMER(ID_PREVIEW_TIMER, LetterloomMainFrame::OnPreviewTimer)
wxEND_EVENT_TABLE()

namespace {

// Short marks drawn on the built-in images.
struct FallbackMark {
  // Compared whole and case-sensitively with the name FallbackImage is given.
  const char* imageName;
  // Drawn centred on the fallback picture; a name that is not in the table gets "?".
  const char* mark;
};

// FallbackImage walks the whole table without stopping, so if a name were listed twice, its last
// entry would win.
const FallbackMark kFallbackMarks[] = {
    {"39x42New.png", "N"},        {"39x42Open.png", "O"},      {"39x42Save.png", "S"},
    {"39x42AddTag.png", "+"},     {"39x42DeleteTag.png", "-"}, {"39x42Import.png", "I"},
    {"39x42Export.png", "E"},     {"39x42ImportFont.png", "F"}, {"39x42Preview.png", "P"},
    {"39x42AddToMyWeb.png", "C"}, {"AddTagDown.png", "+"},     {"DeleteTagDown.png", "-"},
    {"RenameTagDown.png", "R"},   {"16x16ImportFont.png", "F"}, {"16x16Glyphkiln.png", "G"},
};

// The settings key of the filter groups the user folded away, and their names there.
const char kFoldedGroupsKey[] = "foldedeffectgroups";
// Indexed by filter group number, so entry i names group i in the stored setting; renaming an
// entry makes a group that users folded under the old name come back open.
const char* const kGroupNames[] = {"dropshadow", "bevel", "glow", "blur"};

// A new 8 pt font in the default family, made again on each call; ApplyFonts and
// ApplyEffectGroupFonts give it to the labels and the small controls.
wxFont SmallFont() {
  return wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
}

}  // namespace

// m_effectGroupsWhen is set in the initialiser list because CreateControls reads it to decide
// whether the effect groups are built now or only once Show is first called.
LetterloomMainFrame::LetterloomMainFrame(const wxString& title, const wxSize& size,
                                         EffectGroups effectGroups,
                                         const std::function<void()>& awaitCore)
    : m_effectGroupsWhen(effectGroups) {
  TRACE_ENTRY();
  // With no parent the frame is a top-level window; it is created before the controls, which all
  // need it as their ancestor.
  Create(nullptr, ID_LETTERLOOMMAINFRAME, title, wxDefaultPosition, size,
         wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN, "frame");
  CreateControls(awaitCore);
  // Centred at the default size; the application may then give it a stored size and position.
  Centre(wxBOTH);
  TRACE_RETURN_VOID();
}

// Stops the timer first, so that no preview tick is started while the frame's members are being
// taken down; the timer object itself goes with m_previewTimer.
LetterloomMainFrame::~LetterloomMainFrame() {
  if (m_previewTimer) m_previewTimer->Stop();
}

wxBitmap LetterloomMainFrame::FallbackImage(const wxString& imageName) {
  const bool toolSize = imageName.StartsWith("39x42");
  const wxSize size = toolSize ? wxSize(39, 42) : wxSize(24, 24);
  wxString mark = "?";
  for (const FallbackMark& fallback : kFallbackMarks)
    if (imageName == fallback.imageName) mark = fallback.mark;

  // A 24-bit bitmap, so the picture has no alpha channel and its corners are filled by the
  // background colour.
  wxBitmap bitmap(size.x, size.y, 24);
  {
    // The DC lives only in this block: it releases the bitmap when it goes, before the bitmap is
    // returned and used elsewhere.
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(0xF4, 0xF1, 0xEA)));
    dc.Clear();
    const int inset = toolSize ? 3 : 1;
    dc.SetPen(wxPen(wxColour(0x8C, 0x7A, 0x5B)));
    dc.SetBrush(wxBrush(wxColour(0xE4, 0xDA, 0xC6)));
    // The rounded frame is inset so that its pen stays inside the bitmap: 3 pixels for the toolbar
    // size, 1 for the small size.
    dc.DrawRoundedRectangle(inset, inset, size.x - 2 * inset, size.y - 2 * inset, 4);
    dc.SetFont(wxFont(toolSize ? 14 : 10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL,
                      wxFONTWEIGHT_BOLD));
    dc.SetTextForeground(wxColour(0x4A, 0x3B, 0x22));
    const wxSize extent = dc.GetTextExtent(mark);
    dc.DrawText(mark, (size.x - extent.x) / 2, (size.y - extent.y) / 2);
  }
  return bitmap;
}

// Builds the menu bar. The text after each tab is the item's accelerator, which OnShortcutKey also
// matches by hand, so a key changed here changes the shortcut there too.
void LetterloomMainFrame::CreateMenus() {
  wxMenuBar* menuBar = new wxMenuBar;

  wxMenu* fileMenu = new wxMenu;
  fileMenu->Append(ID_MENUITEM_NEW, _("&New\tCtrl+N"), _("Create new empty project"));
  fileMenu->Append(ID_MENUITEM_OPEN, _("&Open\tCtrl+O"), _("Open existing project"));
  // The recent-projects submenu starts out empty here; OnShortcutKey's walk reaches its items as
  // well.
  m_recentMenu = new wxMenu;
  fileMenu->AppendSubMenu(m_recentMenu, _("Open &recent"), _("Open a project used lately"));
  fileMenu->Append(ID_MENUITEM_SAVE, _("&Save\tCtrl+S"), _("Save project"));
  fileMenu->Append(ID_MENUITEM_SAVEAS, _("Save &as...\tCtrl+Shift+S"), _("Save project as..."));
  fileMenu->AppendSeparator();
  fileMenu->Append(ID_MENUITEM_EXIT, _("E&xit\tCtrl+Q"), wxEmptyString);
  menuBar->Append(fileMenu, _("&File"));

  wxMenu* editMenu = new wxMenu;
  editMenu->Append(ID_MENUITEM_UNDO, _("&Undo\tCtrl+Z"), _("Take the last change back"));
  wxMenuItem* redo =
      editMenu->Append(ID_MENUITEM_REDO, _("&Redo\tCtrl+Shift+Z"), _("Make the change again"));
  // Ctrl+Y is a second key for Redo; OnShortcutKey checks these extra keys as well as the main
  // one.
  redo->AddExtraAccel(wxAcceleratorEntry(wxACCEL_CTRL, 'Y', ID_MENUITEM_REDO));
  menuBar->Append(editMenu, _("&Edit"));

  wxMenu* tagsMenu = new wxMenu;
  tagsMenu->Append(ID_MENUITEM_ADDTAG, _("&Add tag\tAlt+Shift+A"), _("Add new tag"));
  tagsMenu->Append(ID_MENUITEM_DELETETAG, _("&Delete tag\tAlt+Shift+D"), _("Delete selected tag"));
  tagsMenu->Append(ID_MENUITEM_RENAMETAG, _("&Rename tag\tAlt+Shift+R"), _("Rename selected tag"));
  menuBar->Append(tagsMenu, _("&Tags"));

  // Every effect command uses Alt+Shift with a letter.
  wxMenu* effectsMenu = new wxMenu;
  // Alt+Shift, as the tag commands: Ctrl+Shift+S is Save as, and the
  // desktop keeps Ctrl+Shift+D and I (the toolkit's inspector) and
  // Ctrl+Shift+E (emoji input) for itself.
  effectsMenu->Append(ID_MENUITEM_SAVEEFFECT, _("&Save effect\tAlt+Shift+S"),
                      _("Save current effect"));
  effectsMenu->Append(ID_MENUITEM_DELETEEFFECT, _("&Delete effect\tAlt+Shift+X"),
                      _("Delete selected effect"));
  effectsMenu->AppendSeparator();
  effectsMenu->Append(ID_MENUITEM_IMPORTEFFECTS, _("&Import effects...\tAlt+Shift+I"),
                      _("Import some effects to my list"));
  effectsMenu->Append(ID_MENUITEM_EXPORTEFFECT, _("&Export effect...\tAlt+Shift+E"),
                      _("Export selected effect"));
  menuBar->Append(effectsMenu, _("&Effects"));

  wxMenu* fontsMenu = new wxMenu;
  // The font buttons' pictures mark their menu items too; the toolkit
  // takes a menu item's picture only before the item is added.
  const auto pictureItem = [fontsMenu](int id, const wxString& label, const char* imageName) {
    auto* item = new wxMenuItem(fontsMenu, id, label);
    wxBitmapBundle picture;
    if (GetBundleFromZip(imageName, GetDataArchivePath(), picture) == 0) item->SetBitmap(picture);
    fontsMenu->Append(item);
  };
  pictureItem(ID_MENUITEM_IMPORTFONTS, _("&Import fonts\tCtrl+Shift+F"), "16x16ImportFont.png");
  fontsMenu->Append(ID_MENUITEM_REFRESHFONTLIST, _("&Refresh font list\tCtrl+R"), wxEmptyString);
  pictureItem(ID_MENUITEM_GLYPHKILN, _("&Brasswing Glyphkiln...\tCtrl+Shift+M"),
              "16x16Glyphkiln.png");
  menuBar->Append(fontsMenu, _("F&onts"));

  wxMenu* webMenu = new wxMenu;
  webMenu->Append(ID_MENU_PREVIEWCURRENTPROJECT, _("&Preview all the tags\tCtrl+Shift+P"),
                  wxEmptyString);
  webMenu->AppendSeparator();
  webMenu->Append(ID_MENU_ADDTOMYWEB, _("&Get Code"), _("How to add these fonts to my web"));
  webMenu->AppendSeparator();
  webMenu->Append(ID_MENU_PREVIEWMYWEB, _("P&review my Webpage"),
                  _("Preview my existing web page"));
  menuBar->Append(webMenu, _("My &Webpage"));

  wxMenu* helpMenu = new wxMenu;
  helpMenu->Append(ID_MENUITEM_HELP, _("Help (PDF)\tF1"), wxEmptyString);
  helpMenu->Append(ID_MENUITEM_SHOWDAILYTIPS, _("Get a tip!"), wxEmptyString);
  helpMenu->AppendSeparator();
  helpMenu->Append(ID_MENUITEM_ABOUT, _("About Letterloom"), wxEmptyString);
  menuBar->Append(helpMenu, _("&Help"));

  SetMenuBar(menuBar);
}

// Bound as the frame's char hook, so it sees a key before the focused control does, which would
// otherwise keep keys such as Ctrl+Z for itself. It walks every menu and submenu, and the first
// enabled item whose main or extra key matches and whose command is handled consumes the key. For
// example, Ctrl+Shift+Z gives modifiers CONTROL|SHIFT and key 'Z', which matches Redo's CTRL|SHIFT
// and 'Z'; Ctrl+Y matches Redo's extra key.
void LetterloomMainFrame::OnShortcutKey(wxKeyEvent& event) {
  // Only Alt, Ctrl and Shift take part in matching; any other modifier held down is ignored.
  const int modifiers = event.GetModifiers() & (wxMOD_ALT | wxMOD_CONTROL | wxMOD_SHIFT);
  const int key = event.GetKeyCode();
  // Plain typing never is a shortcut here; function keys may be.
  const bool candidate =
      (modifiers & (wxMOD_ALT | wxMOD_CONTROL)) || (key >= WXK_F1 && key <= WXK_F24);
  // Shift alone with a letter is typing, so only Alt or Ctrl combinations and F1 to F24 are looked
  // up; everything else goes straight to the control.
  wxMenuBar* bar = GetMenuBar();
  if (!candidate || !bar) {
    event.Skip();
    return;
  }
  // Undo and Redo are on exactly when there is something to take back.
  DoMenuUpdates();
  // Upper-casing both key codes makes a typed 'z' match an accelerator stored as 'Z'.
  const auto matches = [modifiers, key](const wxAcceleratorEntry& keys) {
    const int flags = keys.GetFlags() & (wxACCEL_ALT | wxACCEL_CTRL | wxACCEL_SHIFT);
    return flags == modifiers && wxToupper(keys.GetKeyCode()) == wxToupper(key);
  };
  // Walked by index because submenus are appended to the same vector during the walk, so each one
  // is visited in turn after the top-level menus.
  std::vector<wxMenu*> menus;
  for (size_t i = 0; i < bar->GetMenuCount(); ++i) menus.push_back(bar->GetMenu(i));
  for (size_t m = 0; m < menus.size(); ++m) {
    for (wxMenuItem* item : menus[m]->GetMenuItems()) {
      if (item->IsSubMenu()) menus.push_back(item->GetSubMenu());
      // GetAccel hands back a newly made entry, or null for an item without a key; the unique_ptr
      // deletes it after the comparison.
      std::unique_ptr<wxAcceleratorEntry> keys(item->GetAccel());
      bool hit = keys && matches(*keys);
      for (const wxAcceleratorEntry& extra : item->GetExtraAccels()) hit = hit || matches(extra);
      // A disabled command (nothing to undo) leaves the keys to the control.
      if (hit && item->IsEnabled() && ProcessCommand(item->GetId())) return;
    }
  }
  // No item took the key, so the focused control gets it as usual.
  event.Skip();
}

void LetterloomMainFrame::CreateTools() {
  m_toolBar = CreateToolBar(wxTB_FLAT | wxTB_HORIZONTAL | wxTB_TEXT | wxNO_BORDER, ID_TOOLBAR,
                            "toolbar");
  m_toolBar->SetToolBitmapSize(wxSize(39, 42));
  const auto addTool = [this](int id, const wxString& label, const char* imageName,
                              const wxString& tooltip) {
    m_toolBar->AddTool(id, label, ToolPicture(imageName), wxNullBitmap, wxITEM_NORMAL, tooltip,
                       wxEmptyString);
  };
  addTool(ID_TOOL_NEW, _("New"), "39x42New.png", _("Create new project"));
  addTool(ID_TOOL_OPEN, _("Open"), "39x42Open.png", _("Open existing project"));
  addTool(ID_TOOL_SAVE, _("Save"), "39x42Save.png", _("Save current project"));
  m_toolBar->AddSeparator();
  addTool(ID_TOOL_ADDTAG, _("Add tag"), "39x42AddTag.png", _("Create new tag"));
  addTool(ID_TOOL_DELETETAG, _("Delete tag"), "39x42DeleteTag.png", _("Delete selected tag"));
  m_toolBar->AddSeparator();
  addTool(ID_TOOL_IMPORTEFFECTS, _("Import"), "39x42Import.png", _("Import effects"));
  addTool(ID_TOOL_EXPORTEFFECT, _("Export"), "39x42Export.png", _("Export effect"));
  m_toolBar->AddSeparator();
  addTool(ID_TOOL_IMPORTFONTS, _("Import fonts"), "39x42ImportFont.png", wxEmptyString);
  m_toolBar->AddSeparator();
  addTool(ID_TOOL_PREVIEW, _("Preview"), "39x42Preview.png", _("Web browser preview"));
  addTool(ID_TOOL_GETCODE, _("Get Code"), "39x42AddToMyWeb.png", _("Add to my Webpage"));
  // Realize lays out the tools added above; FirstStartSize later reads the toolbar's best width
  // from this layout.
  m_toolBar->Realize();
  SetToolBar(m_toolBar);
}

// The order matters: everything up to the `awaitCore` call only builds windows and sizers and may
// overlap the core's start on its own thread; everything after it reads the settings or calls the
// core.
void LetterloomMainFrame::CreateControls(const std::function<void()>& awaitCore) {
  TRACE_ENTRY();
  CreateMenus();
  CreateTools();

  wxPanel* panel = new wxPanel(this, ID_PANEL, wxDefaultPosition, wxDefaultSize,
                               wxTAB_TRAVERSAL | wxNO_BORDER);
  wxBoxSizer* panelSizer = new wxBoxSizer(wxHORIZONTAL);
  panel->SetSizer(panelSizer);

  // ---- Left column: preview and sample text above, tags and fonts below ----
  wxBoxSizer* leftColumn = new wxBoxSizer(wxVERTICAL);
  panelSizer->Add(leftColumn, 1, wxGROW, 0);
  wxBoxSizer* upperArea = new wxBoxSizer(wxHORIZONTAL);
  leftColumn->Add(upperArea, 1, wxGROW, 0);
  wxBoxSizer* previewColumn = new wxBoxSizer(wxVERTICAL);
  upperArea->Add(previewColumn, 2, wxGROW, 0);

  wxPanel* previewPanel = new wxPanel(panel, ID_PREVIEW_PANEL, wxDefaultPosition, wxDefaultSize,
                                      wxTAB_TRAVERSAL | wxNO_BORDER);
  // Proportion 2 against the text panel's 0 gives the preview all the height the column has left.
  previewColumn->Add(previewPanel, 2, wxGROW | wxALL, 5);
  wxStaticBoxSizer* previewBox = new wxStaticBoxSizer(wxVERTICAL, previewPanel, _("Preview"));
  previewPanel->SetSizer(previewBox);
  // The delivery row is added first, so the browser, which CreatePreview adds later, comes below
  // it.
  previewBox->Add(CreatePreviewDeliveryRow(previewBox->GetStaticBox()), 0, wxBOTTOM, 3);
  // The browser comes below the row, as the box's last window; it is made
  // last of all (see CreatePreview).

  wxPanel* textPanel = new wxPanel(panel, ID_TEXT_PANEL, wxDefaultPosition, wxDefaultSize,
                                   wxTAB_TRAVERSAL | wxNO_BORDER);
  previewColumn->Add(textPanel, 0, wxGROW | wxALL, 5);
  wxStaticBoxSizer* textBox = new wxStaticBoxSizer(wxVERTICAL, textPanel, _("Enter text"));
  textPanel->SetSizer(textBox);
  // Seventy-five pixels high with no vertical scroll bar; a longer sample text runs past the
  // visible lines.
  m_userText = new wxTextCtrl(textBox->GetStaticBox(), ID_USERTEXT, wxEmptyString,
                              wxDefaultPosition, wxSize(-1, 75),
                              wxTE_MULTILINE | wxTE_NO_VSCROLL | wxBORDER_STATIC);
  textBox->Add(m_userText, 0, wxGROW, 0);

  wxBoxSizer* lowerBand = new wxBoxSizer(wxHORIZONTAL);
  leftColumn->Add(lowerBand, 0, wxGROW | wxALL, 5);
  wxPanel* listsPanel = new wxPanel(panel, ID_LISTS_PANEL, wxDefaultPosition, wxDefaultSize,
                                    wxTAB_TRAVERSAL | wxNO_BORDER);
  lowerBand->Add(listsPanel, 1, wxGROW, 0);
  wxBoxSizer* listsSizer = new wxBoxSizer(wxHORIZONTAL);
  listsPanel->SetSizer(listsSizer);

  // Tags with their three buttons.
  wxStaticBoxSizer* tagBox = new wxStaticBoxSizer(wxVERTICAL, listsPanel, _("Tag"));
  listsSizer->Add(tagBox, 0, wxGROW | wxRIGHT, 5);
  wxWindow* tagParent = tagBox->GetStaticBox();
  // Sorted and single-selection; UpdateControls picks the row by its string, not by its position.
  m_tagList = new wxListBox(tagParent, ID_TAG_LISTBOX, wxDefaultPosition, wxSize(150, -1), 0,
                            nullptr, wxLB_SORT | wxLB_SINGLE | wxLB_NEEDED_SB | wxBORDER_STATIC);
  tagBox->Add(m_tagList, 1, wxGROW, 0);
  // Hidden and empty until ShowTagsWithMissingFonts finds tags whose fonts are missing.
  m_missingFontsNote = new wxStaticText(tagParent, ID_MISSING_FONTS_NOTE, wxEmptyString);
  m_missingFontsNote->SetForegroundColour(wxColour(0xB0, 0x00, 0x20));
  m_missingFontsNote->Hide();
  tagBox->Add(m_missingFontsNote, 0, wxGROW | wxTOP, 2);
  wxBoxSizer* tagButtons = new wxBoxSizer(wxHORIZONTAL);
  tagBox->Add(tagButtons, 0, wxTOP, 1);
  const auto imageButton = [](wxWindow* parent, int id, const char* imageName,
                              const wxString& tooltip) {
    auto* button = new wxBitmapButton(parent, id, ToolPicture(imageName), wxDefaultPosition,
                                      wxSize(24, 24), wxBU_AUTODRAW | wxBORDER_NONE);
    button->SetToolTip(tooltip);
    return button;
  };
  m_addTagButton = imageButton(tagParent, ID_ADDTAG_BUTTON, "AddTagDown.png", _("Add new tag"));
  tagButtons->Add(m_addTagButton, 0, wxALIGN_CENTER_VERTICAL, 0);
  // A 2 x 5 spacer between each pair of tag buttons.
  tagButtons->Add(2, 5, 0, wxALIGN_CENTER_VERTICAL, 0);
  m_deleteTagButton =
      imageButton(tagParent, ID_DELETETAG_BUTTON, "DeleteTagDown.png", _("Delete selected tag"));
  tagButtons->Add(m_deleteTagButton, 0, wxALIGN_CENTER_VERTICAL, 0);
  tagButtons->Add(2, 5, 0, wxALIGN_CENTER_VERTICAL, 0);
  m_renameTagButton =
      imageButton(tagParent, ID_RENAMETAG_BUTTON, "RenameTagDown.png", _("Rename selected tag"));
  tagButtons->Add(m_renameTagButton, 0, wxALIGN_CENTER_VERTICAL, 0);

  // Fonts: the font list with its buttons, then the style of the tag.
  wxStaticBoxSizer* fontBox = new wxStaticBoxSizer(wxHORIZONTAL, listsPanel, _("Font"));
  listsSizer->Add(fontBox, 3, wxGROW | wxLEFT, 5);
  wxWindow* fontParent = fontBox->GetStaticBox();
  wxBoxSizer* fontListColumn = new wxBoxSizer(wxVERTICAL);
  fontBox->Add(fontListColumn, 1, wxGROW, 0);
  wxArrayString fontRows;
  // A placeholder row only: the first UpdateControls replaces it with the installed fonts, since
  // the two lists differ.
  fontRows.Add(_("Font1"));
  m_fontList = new CFontListBox(fontParent, ID_FONT_LISTBOX, fontRows,
                                wxHLB_DEFAULT_STYLE | wxBORDER_STATIC);
  fontListColumn->Add(m_fontList, 1, wxGROW, 0);
  wxBoxSizer* fontButtons = new wxBoxSizer(wxHORIZONTAL);
  fontListColumn->Add(fontButtons, 0, wxTOP, 1);
  m_importFontsButton =
      imageButton(fontParent, ID_IMPORTFONTS_BUTTON, "16x16ImportFont.png", _("Import fonts"));
  fontButtons->Add(m_importFontsButton, 0, wxALIGN_CENTER_VERTICAL, 0);
  m_glyphkilnButton =
      imageButton(fontParent, ID_GLYPHKILN_BUTTON, "16x16Glyphkiln.png", _("Glyphkiln"));
  fontButtons->Add(m_glyphkilnButton, 0, wxALIGN_CENTER_VERTICAL, 0);

  wxBoxSizer* styleColumn = new wxBoxSizer(wxVERTICAL);
  fontBox->Add(styleColumn, 0, wxGROW, 0);
  // Zero vertical and 5 pixel horizontal gaps; SetEmptyCellSize makes an empty row 25 pixels high.
  wxGridBagSizer* styleGrid = new wxGridBagSizer(0, 5);
  styleGrid->SetEmptyCellSize(wxSize(5, 25));
  styleColumn->Add(styleGrid, 0, wxALIGN_RIGHT | wxLEFT, 5);
  // Every label made here is remembered in m_smallLabels, so that ApplyFonts can give them all the
  // small font.
  const auto gridLabel = [this](wxWindow* parent, wxGridBagSizer* grid, int row,
                                const wxString& text, int width = -1) {
    auto* label = new wxStaticText(parent, wxID_STATIC, text, wxDefaultPosition,
                                   wxSize(width, -1), wxALIGN_RIGHT);
    grid->Add(label, wxGBPosition(row, 0), wxGBSpan(1, 1),
              wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 0);
    m_smallLabels.push_back(label);
    return label;
  };
  const auto colourField = [](wxWindow* parent, int id) {
    return new CTextColorPickerCtrl(parent, id, wxSize(90, 10), "textcolourpickerctrl");
  };
  const int fieldFlags = wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL;

  gridLabel(fontParent, styleGrid, 0, _("Size:"));
  wxArrayString sizes;
  // A first list of sizes from 10 to 40; once the core is ready it is replaced by the stepped list
  // further down.
  for (int size = 10; size <= 40; ++size) sizes.Add(wxString::Format("%d", size));
  m_fontSize = new wxComboBox(fontParent, ID_FONTSIZE_COMBOBOX, "20", wxDefaultPosition,
                              wxSize(87, -1), sizes, wxCB_DROPDOWN | wxTE_PROCESS_ENTER);
  m_fontSize->SetStringSelection("20");
  styleGrid->Add(m_fontSize, wxGBPosition(0, 1), wxGBSpan(1, 1), fieldFlags, 0);

  gridLabel(fontParent, styleGrid, 1, _("Color:"));
  m_fontColor = colourField(fontParent, ID_FONTCOLOR);
  styleGrid->Add(m_fontColor, wxGBPosition(1, 1), wxGBSpan(1, 1), fieldFlags | wxFIXED_MINSIZE, 0);
  gridLabel(fontParent, styleGrid, 2, _("Link:"));
  m_linkColor = colourField(fontParent, ID_LINKCOLOR);
  styleGrid->Add(m_linkColor, wxGBPosition(2, 1), wxGBSpan(1, 1), fieldFlags | wxFIXED_MINSIZE, 0);
  gridLabel(fontParent, styleGrid, 3, _("Hover:"));
  m_hoverColor = colourField(fontParent, ID_HOVERCOLOR);
  styleGrid->Add(m_hoverColor, wxGBPosition(3, 1), wxGBSpan(1, 1), fieldFlags | wxFIXED_MINSIZE,
                 0);

  gridLabel(fontParent, styleGrid, 4, _("Alignment:"));
  wxArrayString alignments;
  alignments.Add(_("Left"));
  alignments.Add(_("Center"));
  alignments.Add(_("Right"));
  alignments.Add(_("Justify"));
  m_alignment = new wxChoice(fontParent, ID_ALIGNMENT_CHOICE, wxDefaultPosition, wxSize(87, -1),
                             alignments);
  m_alignment->SetSelection(0);
  styleGrid->Add(m_alignment, wxGBPosition(4, 1), wxGBSpan(1, 1), fieldFlags, 0);

  // Typography: the case the text is drawn in, the space after every
  // character and the distance between lines.
  gridLabel(fontParent, styleGrid, 5, _("Case:"));
  wxArrayString transforms;
  transforms.Add(_("As typed"));
  transforms.Add(_("UPPER CASE"));
  transforms.Add(_("lower case"));
  transforms.Add(_("Capitalized"));
  m_textTransform = new wxChoice(fontParent, ID_TEXTTRANSFORM_CHOICE, wxDefaultPosition,
                                 wxSize(87, -1), transforms);
  m_textTransform->SetSelection(0);
  m_textTransform->SetToolTip(_("The case the text is drawn in"));
  styleGrid->Add(m_textTransform, wxGBPosition(5, 1), wxGBSpan(1, 1), fieldFlags, 0);
  // Number fields as low as the colour fields: a number typed in, or
  // stepped with the Up and Down keys.
  const auto numberField = [&](int id, int row, const wxString& tooltip) {
    auto* field = new CCompactTextCtrl(fontParent, id, wxSize(87, 20), wxTE_PROCESS_ENTER,
                                       "numberfield");
    field->SetToolTip(tooltip);
    styleGrid->Add(field, wxGBPosition(row, 1), wxGBSpan(1, 1), fieldFlags | wxFIXED_MINSIZE, 0);
    return field;
  };
  gridLabel(fontParent, styleGrid, 6, _("Spacing:"));
  m_letterSpacing = numberField(ID_LETTERSPACING, 6,
                                _("Space added after every letter, in pixels (Up and Down step "
                                  "by half a pixel)"));
  gridLabel(fontParent, styleGrid, 7, _("Line height:"));
  m_lineHeight = numberField(ID_LINEHEIGHT, 7,
                             _("Distance between the lines, as a multiple of the size (Up and "
                               "Down step by 0.05)"));

  m_bold = new wxCheckBox(fontParent, ID_BOLD_CHECKBOX, _("Bold"));
  m_bold->SetValue(false);
  styleGrid->Add(m_bold, wxGBPosition(8, 1), wxGBSpan(1, 1), fieldFlags, 0);
  m_italic = new wxCheckBox(fontParent, ID_ITALIC_CHECKBOX, _("Italic"));
  m_italic->SetValue(false);
  styleGrid->Add(m_italic, wxGBPosition(9, 1), wxGBSpan(1, 1), fieldFlags, 0);
  m_underline = new wxCheckBox(fontParent, ID_UNDERLINE_CHECKBOX, _("Underline"));
  m_underline->SetValue(false);
  styleGrid->Add(m_underline, wxGBPosition(10, 1), wxGBSpan(1, 1), fieldFlags, 0);

  // Kept so that UpdateControls can still sync its slider from the style's opacity.
  m_opacityLabel = gridLabel(fontParent, styleGrid, 11, _("Opacity:"));
  m_opacity = new wxSlider(fontParent, ID_OPACITY_SLIDER, 100, 0, 100, wxDefaultPosition,
                           wxSize(85, -1), wxSL_HORIZONTAL);
  styleGrid->Add(m_opacity, wxGBPosition(11, 1), wxGBSpan(1, 1), fieldFlags, 0);
  // The opacity row exists and follows the style, but is never shown.
  m_opacityLabel->Show(false);
  m_opacity->Show(false);

  wxStaticLine* separator = new wxStaticLine(fontParent, wxID_STATIC, wxDefaultPosition,
                                             wxDefaultSize, wxLI_HORIZONTAL);
  // A line with a 15 pixel margin on every side sets the background colour apart from the text
  // style.
  styleColumn->Add(separator, 0, wxGROW | wxALL, 15);
  wxGridBagSizer* backgroundGrid = new wxGridBagSizer(0, 5);
  backgroundGrid->SetEmptyCellSize(wxSize(5, 25));
  styleColumn->Add(backgroundGrid, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT, 5);
  gridLabel(fontParent, backgroundGrid, 0, _("Background:"));
  m_backgroundColor = colourField(fontParent, ID_BACKGROUNDCOLOR);
  backgroundGrid->Add(m_backgroundColor, wxGBPosition(0, 1), wxGBSpan(1, 1),
                      fieldFlags | wxFIXED_MINSIZE, 0);

  // ---- Right column: the effects ----
  wxBoxSizer* rightColumn = new wxBoxSizer(wxVERTICAL);
  // Proportion 0: the right column keeps the effect panel's 240 pixel width, and all extra width
  // goes to the left column.
  panelSizer->Add(rightColumn, 0, wxGROW | wxALL, 5);
  wxPanel* effectsPanel = new wxPanel(panel, ID_EFFECTS_PANEL, wxDefaultPosition,
                                      wxSize(240, -1), wxTAB_TRAVERSAL | wxNO_BORDER);
  rightColumn->Add(effectsPanel, 1, wxALIGN_CENTER_HORIZONTAL, 0);
  wxStaticBoxSizer* effectBox = new wxStaticBoxSizer(wxVERTICAL, effectsPanel, _("Effect"));
  effectsPanel->SetSizer(effectBox);
  effectBox->Add(5, 5, 0, 0, 0);
  effectBox->Add(CreateKitOnlyNote(effectBox->GetStaticBox()), 0, wxGROW | wxBOTTOM, 5);
  m_effectsWindow = new wxScrolledWindow(effectBox->GetStaticBox(), ID_EFFECTS_SCROLLEDWINDOW,
                                         wxDefaultPosition, wxDefaultSize, wxVSCROLL);
  effectBox->Add(m_effectsWindow, 1, wxGROW, 0);
  // One-pixel scroll units and an empty virtual size; FitInside sets the scroll range once the
  // groups exist.
  m_effectsWindow->SetScrollbars(1, 1, 0, 0);

  // ---- From here on the core and the settings are used ----
  if (awaitCore) awaitCore();
  // From here StoreGeometry may write the settings; before the wait it returns at once, because
  // size events come while the window is still being built.
  m_settingsReady = true;
  RestorePreviewDelivery();
  // The groups the user folded away last time stay folded.
  wxString folded;
  if (wxConfigBase* config = wxConfigBase::Get()) config->Read(kFoldedGroupsKey, &folded);
  // A comma-separated list such as "bevel,blur" folds those two groups; a missing or empty setting
  // matches no name, so every group starts open.
  const wxArrayString foldedNames = wxSplit(folded, ',', '\0');
  for (int group = 0; group < kFilterGroups; ++group)
    m_filterGroups[group].open = foldedNames.Index(kGroupNames[group]) == wxNOT_FOUND;

  // ---- After every control but the browser exists ----
  m_tagList->Bind(wxEVT_LEFT_UP, &LetterloomMainFrame::OnTagListboxLeftUp, this);

  const wxIconBundle icons = GetProgramIcons(GetDataArchivePath());
  if (!icons.IsEmpty()) SetIcons(icons);

  // Only the controls made so far get their fonts here; the effect groups' controls get theirs in
  // BuildEffectGroups, whenever they are built.
  ApplyFonts();

  ConnectEditingHandlers();
  ConnectProjectCommands();
  ConnectTagEffectFontCommands();
  ConnectUndoCommands();
  InstallDropTargets();
  // The char hook catches shortcut keys before any focused control can keep them.
  Bind(wxEVT_CHAR_HOOK, &LetterloomMainFrame::OnShortcutKey, this);
  // The effect panel's width is fixed: groups made after the window shows
  // change nothing outside their scrolled window.
  if (m_effectGroupsWhen == EffectGroups::BuildNow) BuildEffectGroups();

  // The font list's pictures at the window's scale, and again when the
  // window moves to a screen of another scale.
  CLetterloomCore::GetInstance()->SetFontListPictureScale(GetContentScaleFactor());
  // Skip lets the toolkit go on with its own handling of the scale change.
  Bind(wxEVT_DPI_CHANGED, [this](wxDPIChangedEvent& event) {
    CLetterloomCore::GetInstance()->SetFontListPictureScale(GetContentScaleFactor());
    event.Skip();
  });

  TRACE_MSG(TS_MESSAGE, "Controls created. Updating controls...");
  // The frame itself is the callback context; the static UpdateControlsCB and UpdateFlashCB cast
  // it back to call the methods of this window.
  CLetterloomCore::GetInstance()->SetInterfaceCallbacks(&LetterloomMainFrame::UpdateControlsCB,
                                                        &LetterloomMainFrame::UpdateFlashCB, this);
  // The core learns which of the preview's delivery choices the restored radio button shows.
  CLetterloomCore::GetInstance()->SetPreviewShowsCss(m_previewCssRadio->GetValue());

  // Sizes grow by about a tenth each step: 8, 9, 10, 12, ... 169, 186.
  m_fontSize->Clear();
  // Each step adds a tenth, rounded down, plus one: 10 + 1 + 1 gives 12, and 169 + 16 + 1 gives
  // 186; the next step, 186 + 18 + 1 = 205, is past 200 and ends the loop.
  for (int size = 8; size <= 200; size = size + size / 10 + 1)
    m_fontSize->Append(wxString::Format("%d", size));

  // Made before the first refresh: UpdateFlash does nothing while the timer is null, so preview
  // requests made before this point are dropped.
  m_previewTimer = std::make_unique<wxTimer>(this, ID_PREVIEW_TIMER);
  UpdateControls();
  // The browser is made only after the first refresh, as the last control, for the reason given in
  // CreatePreview.
  CreatePreview(previewBox);
  // The first preview load comes no sooner than two seconds from now; UpdateFlash holds back
  // earlier requests until then.
  m_firstLoadNotBefore = wxGetLocalTimeMillis() + 2000;
  UpdateFlash(2000);

  // Focus goes to the sample text with all of it selected, so that the first key typed replaces
  // it.
  m_userText->SetFocus();
  m_userText->SetInsertionPointEnd();
  m_userText->SelectAll();
  // Shows the last row of the font list.
  if (m_fontList->GetItemCount() > 0) m_fontList->ScrollToRow(m_fontList->GetItemCount() - 1);

  // The window cannot be made smaller than 780 x 720.
  SetMinSize(wxSize(780, 720));
  TRACE_MSG(TS_MESSAGE, "...controls updated!");
  TRACE_RETURN_VOID();
}

// Adds the browser as the last window of the preview box. Where no browser backend is available,
// or making one fails, m_preview stays null, and the timer handler then loads nothing.
void LetterloomMainFrame::CreatePreview(wxStaticBoxSizer* previewBox) {
  // Making the browser starts its web and network processes, which then
  // compete with this thread for the processors: the later it is made, the
  // less they slow the making of the rest of the window.
  if (wxWebView::IsBackendAvailable(wxWebViewBackendDefault)) {
    m_preview = wxWebView::New(previewBox->GetStaticBox(), ID_BROWSER, wxWebViewDefaultURLStr,
                               wxDefaultPosition, wxSize(100, 100), wxWebViewBackendDefault,
                               wxBORDER_NONE | wxCLIP_CHILDREN);
  }
  if (!m_preview) {
    TRACE_MSG(TS_ERROR, "No web browser control available for the preview");
    return;
  }
  // Proportion 1 lets the browser take all the box's height below the delivery row.
  previewBox->Add(m_preview, 1, wxGROW, 0);
  m_preview->Bind(wxEVT_SIZE, &LetterloomMainFrame::OnFlashPlayerSize, this);
  m_preview->Bind(wxEVT_ERASE_BACKGROUND, &LetterloomMainFrame::OnFlashPlayerEraseBackground,
                  this);
  // Bound until the preview's own page first finishes loading; OnFirstPreviewLoaded then unbinds
  // it.
  m_preview->Bind(wxEVT_WEBVIEW_LOADED, &LetterloomMainFrame::OnFirstPreviewLoaded, this);
  // A file dropped on the browser is taken as a drop on the window.
  m_preview->Bind(wxEVT_WEBVIEW_NAVIGATING, &LetterloomMainFrame::OnPreviewNavigating, this);
}

// The two flags make the scheduling happen at most once: after the groups are built, or while a
// build is still pending, further Show calls schedule nothing.
bool LetterloomMainFrame::Show(bool show) {
  const bool changed = wxFrame::Show(show);
  // Made once the events already waiting are handled, the window's first
  // paint among them.
  if (show && !m_effectGroupsBuilt && !m_effectGroupsScheduled) {
    m_effectGroupsScheduled = true;
    CallAfter(&LetterloomMainFrame::EnsureEffectGroups);
  }
  return changed;
}

// Can run more than once: a second call returns at once. Besides the call from Show it runs from
// SetFilterGroupOpen, so folding a group before the scheduled build first builds all the groups.
// While they did not exist UpdateControls left the effect controls alone, so here they are filled
// from the selected style.
void LetterloomMainFrame::EnsureEffectGroups() {
  if (m_effectGroupsBuilt) return;
  TRACE_ENTRY();
  // No Freeze here: controls realized while their parent is frozen would
  // leave the whole window's drawing frozen after the Thaw. Nothing paints
  // before this returns anyway.
  BuildEffectGroups();
  FontProperties style;
  CLetterloomCore::GetInstance()->GetSelectedFontProperties(style);
  UpdateEffectControls(style);
  // Lays out the new groups and sets the scrolled window's virtual size to them, so that the
  // scroll bar matches their height.
  m_effectsWindow->GetSizer()->Layout();
  m_effectsWindow->FitInside();
  TRACE_RETURN_VOID();
}

// The flag is set as soon as the controls exist, then the fonts and the sliders' maxima are
// applied, then each group's folded or open state from the settings. Every direct child of the
// scrolled window, which includes each group's static box, is handed to the slider-press and drop
// helpers.
void LetterloomMainFrame::BuildEffectGroups() {
  m_effectsWindow->SetSizer(CreateEffectGroups(m_effectsWindow));
  m_effectGroupsBuilt = true;
  ApplyEffectGroupFonts();
  // Maxima per slider: 360 for the angles, 127 for the distances and glow blurs, 15 for the
  // strengths, 100 for the glow alpha, which is shown in percent, and 31 for the blur filter's
  // blurs.
  m_dropShadowAngle->SetMax(360);
  m_dropShadowDistance->SetMax(127);
  m_dropShadowStrength->SetMax(15);
  m_bevelAngle->SetMax(360);
  m_bevelDistance->SetMax(127);
  m_bevelStrength->SetMax(15);
  m_glowAlpha->SetMax(100);
  m_glowHBlur->SetMax(127);
  m_glowVBlur->SetMax(127);
  m_glowStrength->SetMax(15);
  m_blurHBlur->SetMax(31);
  m_blurVBlur->SetMax(31);
  for (int group = 0; group < kFilterGroups; ++group) ShowFilterGroupSettings(group);
  for (wxWindow* child : m_effectsWindow->GetChildren()) {
    NoteSliderPressesIn(child);
    AcceptDropsIn(child);
  }
}

// Makes the preset box and the four filter groups in the scrolled window and returns their sizer.
// The lambdas below add one labelled row each to a group's grid; labels are 90 pixels wide and are
// kept in m_effectLabels for ApplyEffectGroupFonts.
wxSizer* LetterloomMainFrame::CreateEffectGroups(wxWindow* parent) {
  wxBoxSizer* groups = new wxBoxSizer(wxVERTICAL);
  const int fieldFlags = wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL;

  const auto filterGrid = [](wxSizer* into) {
    wxGridBagSizer* grid = new wxGridBagSizer(0, 5);
    grid->SetEmptyCellSize(wxSize(5, 20));
    into->Add(grid, 0, wxTOP | wxBOTTOM | wxLEFT, 3);
    return grid;
  };
  const auto label = [this](wxWindow* boxWindow, wxGridBagSizer* grid, int row,
                            const wxString& text) {
    auto* item = new wxStaticText(boxWindow, wxID_STATIC, text, wxDefaultPosition,
                                  wxSize(90, -1), wxALIGN_RIGHT);
    grid->Add(item, wxGBPosition(row, 0), wxGBSpan(1, 1),
              wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 0);
    m_effectLabels.push_back(item);
  };
  const auto slider = [fieldFlags](wxWindow* boxWindow, wxGridBagSizer* grid, int row, int id) {
    auto* item = new CTextSlider(boxWindow, id, wxSize(90, 10), "textslider");
    grid->Add(item, wxGBPosition(row, 1), wxGBSpan(1, 1), fieldFlags | wxFIXED_MINSIZE, 0);
    return item;
  };
  const auto colour = [fieldFlags](wxWindow* boxWindow, wxGridBagSizer* grid, int row, int id) {
    auto* item = new CTextColorPickerCtrl(boxWindow, id, wxSize(90, 10), "textcolourpickerctrl");
    grid->Add(item, wxGBPosition(row, 1), wxGBSpan(1, 1), fieldFlags | wxFIXED_MINSIZE, 0);
    return item;
  };
  // Blur passes: the filters' stored quality is one less than the passes.
  const auto quality = [fieldFlags](wxWindow* boxWindow, wxGridBagSizer* grid, int row, int id) {
    wxArrayString passes;
    passes.Add(_("1 (low)"));
    passes.Add(_("2 (medium)"));
    passes.Add(_("3 (high)"));
    for (int count = 4; count <= 15; ++count) passes.Add(wxString::Format("%d", count));
    auto* item = new wxChoice(boxWindow, id, wxDefaultPosition, wxSize(90, -1), passes);
    grid->Add(item, wxGBPosition(row, 1), wxGBSpan(1, 1), fieldFlags, 0);
    return item;
  };
  const auto option = [](wxWindow* boxWindow, wxSizer* into, int id, const wxString& text) {
    auto* box = new wxCheckBox(boxWindow, id, text);
    into->Add(box, 0, wxLEFT | wxRIGHT, 4);
    return box;
  };

  // Predefined effect.
  wxStaticBoxSizer* presetBox = new wxStaticBoxSizer(wxVERTICAL, parent, _("Predefined effect"));
  groups->Add(presetBox, 0, wxGROW | wxBOTTOM, 5);
  wxWindow* presetParent = presetBox->GetStaticBox();
  m_effectChoice = new wxChoice(presetParent, ID_EFFECT_CHOICE);
  presetBox->Add(m_effectChoice, 0, wxGROW, 0);
  wxBoxSizer* presetButtons = new wxBoxSizer(wxHORIZONTAL);
  presetBox->Add(presetButtons, 0, wxGROW, 0);
  m_saveEffect = new wxButton(presetParent, ID_SAVEEFFECT_BUTTON, _("Save"));
  presetButtons->Add(m_saveEffect, 0, wxALIGN_CENTER_VERTICAL, 0);
  // A stretching spacer pushes Delete to the right edge, away from Save.
  presetButtons->Add(5, 5, 1, wxALIGN_CENTER_VERTICAL, 0);
  m_deleteEffect = new wxButton(presetParent, ID_DELETEEFFECT_BUTTON, _("Delete"));
  presetButtons->Add(m_deleteEffect, 0, wxALIGN_CENTER_VERTICAL, 0);

  // Drop shadow.
  FilterGroup& shadow = AddFilterGroup(groups, kDropShadowGroup, ID_DROPSHADOW_FOLD, m_dropShadow,
                                       ID_DROPSHADOW_CHECKBOX, _("Drop shadow"));
  wxWindow* shadowParent = shadow.box->GetStaticBox();
  wxBoxSizer* shadowOptions = new wxBoxSizer(wxHORIZONTAL);
  shadow.settings->Add(shadowOptions, 0, wxTOP, 2);
  m_dropShadowKnockout = option(shadowParent, shadowOptions, ID_DROPSHADOW_KNOCKOUT, _("Knockout"));
  wxGridBagSizer* shadowGrid = filterGrid(shadow.settings);
  label(shadowParent, shadowGrid, 0, _("Color:"));
  m_dropShadowColor = colour(shadowParent, shadowGrid, 0, ID_DROPSHADOW_COLOR);
  label(shadowParent, shadowGrid, 1, _("Angle:"));
  m_dropShadowAngle = slider(shadowParent, shadowGrid, 1, ID_DROPSHADOW_ANGLE);
  label(shadowParent, shadowGrid, 2, _("Distance:"));
  m_dropShadowDistance = slider(shadowParent, shadowGrid, 2, ID_DROPSHADOW_DISTANCE);
  label(shadowParent, shadowGrid, 3, _("Strength:"));
  m_dropShadowStrength = slider(shadowParent, shadowGrid, 3, ID_DROPSHADOW_STRENGTH);
  label(shadowParent, shadowGrid, 4, _("Quality:"));
  m_dropShadowQuality = quality(shadowParent, shadowGrid, 4, ID_DROPSHADOW_QUALITY);

  // Bevel.
  FilterGroup& bevel =
      AddFilterGroup(groups, kBevelGroup, ID_BEVEL_FOLD, m_bevel, ID_BEVEL_CHECKBOX, _("Bevel"));
  wxWindow* bevelParent = bevel.box->GetStaticBox();
  wxGridBagSizer* bevelGrid = filterGrid(bevel.settings);
  label(bevelParent, bevelGrid, 0, _("Type:"));
  wxArrayString bevelTypes;
  bevelTypes.Add(_("Inner"));
  bevelTypes.Add(_("Outer"));
  bevelTypes.Add(_("Full"));
  m_bevelType = new wxChoice(bevelParent, ID_BEVEL_TYPE, wxDefaultPosition, wxSize(90, -1),
                             bevelTypes);
  // Starts on "Outer" until UpdateEffectControls syncs the stored bevel type.
  m_bevelType->SetSelection(1);
  bevelGrid->Add(m_bevelType, wxGBPosition(0, 1), wxGBSpan(1, 1), fieldFlags, 0);
  label(bevelParent, bevelGrid, 1, _("Shadow:"));
  m_bevelShadowColor = colour(bevelParent, bevelGrid, 1, ID_BEVEL_SHADOWCOLOR);
  label(bevelParent, bevelGrid, 2, _("Highlight:"));
  m_bevelHighlightColor = colour(bevelParent, bevelGrid, 2, ID_BEVEL_HIGHLIGHTCOLOR);
  label(bevelParent, bevelGrid, 3, _("Angle:"));
  m_bevelAngle = slider(bevelParent, bevelGrid, 3, ID_BEVEL_ANGLE);
  label(bevelParent, bevelGrid, 4, _("Distance:"));
  m_bevelDistance = slider(bevelParent, bevelGrid, 4, ID_BEVEL_DISTANCE);
  label(bevelParent, bevelGrid, 5, _("Strength:"));
  m_bevelStrength = slider(bevelParent, bevelGrid, 5, ID_BEVEL_STRENGTH);
  label(bevelParent, bevelGrid, 6, _("Quality:"));
  m_bevelQuality = quality(bevelParent, bevelGrid, 6, ID_BEVEL_QUALITY);

  // Glow.
  FilterGroup& glow =
      AddFilterGroup(groups, kGlowGroup, ID_GLOW_FOLD, m_glow, ID_GLOW_CHECKBOX, _("Glow"));
  wxWindow* glowParent = glow.box->GetStaticBox();
  wxBoxSizer* glowOptions = new wxBoxSizer(wxHORIZONTAL);
  glow.settings->Add(glowOptions, 0, wxTOP, 2);
  m_glowInner = option(glowParent, glowOptions, ID_GLOW_INNER, _("Inner"));
  m_glowKnockout = option(glowParent, glowOptions, ID_GLOW_KNOCKOUT, _("Knockout"));
  wxGridBagSizer* glowGrid = filterGrid(glow.settings);
  label(glowParent, glowGrid, 0, _("Color:"));
  m_glowColor = colour(glowParent, glowGrid, 0, ID_GLOW_COLOR);
  label(glowParent, glowGrid, 1, _("Alpha:"));
  m_glowAlpha = slider(glowParent, glowGrid, 1, ID_GLOW_ALPHA);
  label(glowParent, glowGrid, 2, _("H blur:"));
  m_glowHBlur = slider(glowParent, glowGrid, 2, ID_GLOW_HBLUR);
  label(glowParent, glowGrid, 3, _("V blur:"));
  m_glowVBlur = slider(glowParent, glowGrid, 3, ID_GLOW_VBLUR);
  label(glowParent, glowGrid, 4, _("Strength:"));
  m_glowStrength = slider(glowParent, glowGrid, 4, ID_GLOW_STRENGTH);
  label(glowParent, glowGrid, 5, _("Quality:"));
  m_glowQuality = quality(glowParent, glowGrid, 5, ID_GLOW_QUALITY);

  // Blur.
  FilterGroup& blur =
      AddFilterGroup(groups, kBlurGroup, ID_BLUR_FOLD, m_blur, ID_BLUR_CHECKBOX, _("Blur"));
  wxWindow* blurParent = blur.box->GetStaticBox();
  wxGridBagSizer* blurGrid = filterGrid(blur.settings);
  label(blurParent, blurGrid, 0, _("H blur:"));
  m_blurHBlur = slider(blurParent, blurGrid, 0, ID_BLUR_HBLUR);
  label(blurParent, blurGrid, 1, _("V blur:"));
  m_blurVBlur = slider(blurParent, blurGrid, 1, ID_BLUR_VBLUR);
  label(blurParent, blurGrid, 2, _("Quality:"));
  m_blurQuality = quality(blurParent, blurGrid, 2, ID_BLUR_QUALITY);

  return groups;
}

// Adds one foldable group: a box with no title, whose header holds the enable checkbox, which
// serves as the title, and the fold button, then an empty settings sizer that the caller fills.
// OnFoldFilterGroup finds the group as the button id minus ID_DROPSHADOW_FOLD, so each foldId must
// equal ID_DROPSHADOW_FOLD plus its group number.
LetterloomMainFrame::FilterGroup& LetterloomMainFrame::AddFilterGroup(
    wxSizer* into, int group, int foldId, wxCheckBox*& enable, int enableId,
    const wxString& label) {
  FilterGroup& parts = m_filterGroups[group];
  wxWindow* parent = m_effectsWindow;
  parts.box = new wxStaticBoxSizer(wxVERTICAL, parent, wxEmptyString);
  into->Add(parts.box, 0, wxGROW | wxBOTTOM, 5);
  wxWindow* boxWindow = parts.box->GetStaticBox();
  wxBoxSizer* header = new wxBoxSizer(wxHORIZONTAL);
  parts.box->Add(header, 0, wxGROW, 0);
  enable = new wxCheckBox(boxWindow, enableId, label);
  header->Add(enable, 1, wxALIGN_CENTER_VERTICAL, 0);
  // The button gets no label here; ShowFilterGroupSettings sets its triangle and tooltip.
  parts.fold = new wxButton(boxWindow, foldId, wxString(), wxDefaultPosition, wxSize(24, 22),
                            wxBU_EXACTFIT | wxBORDER_NONE);
  header->Add(parts.fold, 0, wxALIGN_CENTER_VERTICAL, 0);
  parts.settings = new wxBoxSizer(wxVERTICAL);
  parts.box->Add(parts.settings, 0, wxGROW, 0);
  // Bound for this button's id only.
  Bind(wxEVT_BUTTON, &LetterloomMainFrame::OnFoldFilterGroup, this, foldId);
  return parts;
}

bool LetterloomMainFrame::IsFilterGroupOpen(int group) const {
  return m_filterGroups[group].open;
}

// Shows or hides the whole settings sizer with all its windows, leaving the header visible, and
// turns the fold button to match.
void LetterloomMainFrame::ShowFilterGroupSettings(int group) {
  FilterGroup& parts = m_filterGroups[group];
  const bool open = parts.open;
  parts.box->Show(parts.settings, open, true);
  // A triangle pointing down over an open group, right over a folded one.
  parts.fold->SetLabel(open ? wxString::FromUTF8("\xE2\x96\xBE") : wxString::FromUTF8("\xE2\x96\xB8"));
  parts.fold->SetToolTip(open ? _("Hide these settings") : _("Show these settings"));
}

// Builds the groups first if needed, then applies the new state, lays out the scroll range again
// and writes every folded group's name in group order. With bevel and blur folded the setting
// becomes "bevel,blur"; with none folded it becomes empty, and every group starts open next time.
void LetterloomMainFrame::SetFilterGroupOpen(int group, bool open) {
  EnsureEffectGroups();
  m_filterGroups[group].open = open;
  ShowFilterGroupSettings(group);
  m_effectsWindow->GetSizer()->Layout();
  m_effectsWindow->FitInside();
  wxString folded;
  for (int i = 0; i < kFilterGroups; ++i)
    if (!m_filterGroups[i].open) folded += (folded.empty() ? "" : ",") + wxString(kGroupNames[i]);
  if (wxConfigBase* config = wxConfigBase::Get()) config->Write(kFoldedGroupsKey, folded);
}

void LetterloomMainFrame::OnFoldFilterGroup(wxCommandEvent& event) {
  // An id outside the fold buttons' range is ignored.
  const int group = event.GetId() - ID_DROPSHADOW_FOLD;
  if (group >= 0 && group < kFilterGroups) SetFilterGroupOpen(group, !IsFilterGroupOpen(group));
}

wxBitmapBundle LetterloomMainFrame::ToolPicture(const char* imageName) {
  // Drawn from the SVG sources, so they stay sharp at every scale.
  wxBitmapBundle picture;
  if (GetBundleFromZip(imageName, GetDataArchivePath(), picture) == 0 && picture.IsOk())
    return picture;
  return wxBitmapBundle::FromBitmap(FallbackImage(imageName));
}

void LetterloomMainFrame::ApplyFonts() {
  const wxFont small = SmallFont();
  for (wxWindow* label : m_smallLabels) label->SetFont(small);
  m_fontSize->SetFont(small);
  m_alignment->SetFont(small);
  m_textTransform->SetFont(small);
  m_letterSpacing->SetFont(small);
  m_lineHeight->SetFont(small);
  m_bold->SetFont(small);
  m_italic->SetFont(small);
  m_underline->SetFont(small);
  // The tag list alone gets a 10 pt font, larger than the other controls' small font.
  m_tagList->SetFont(wxFont(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
}

void LetterloomMainFrame::ApplyEffectGroupFonts() {
  const wxFont small = SmallFont();
  for (wxWindow* label : m_effectLabels) label->SetFont(small);
  for (wxChoice* quality : {m_dropShadowQuality, m_bevelQuality, m_glowQuality, m_blurQuality})
    quality->SetFont(small);
  m_bevelType->SetFont(small);

  const wxFont groupFont(9, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
  m_dropShadow->SetFont(groupFont);
  m_bevel->SetFont(groupFont);
  m_glow->SetFont(groupFont);
  m_blur->SetFont(groupFont);

  // Nine-tenths of the system's GUI font, rounded down: a 9 pt system font gives 8.1, so 8 pt.
  const int optionSize =
      static_cast<int>(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize() * 0.9);
  const wxFont optionFont(optionSize, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL,
                          wxFONTWEIGHT_NORMAL);
  m_dropShadowKnockout->SetFont(optionFont);
  m_glowInner->SetFont(optionFont);
  m_glowKnockout->SetFont(optionFont);
}

namespace {

// The "sync" of a refresh: a control changes only where it differs, and
// never sends an event for the change.
void SyncCheckBox(wxCheckBox* box, bool value) {
  // Setting a checkbox's value from code sends no event, so the refresh cannot feed a change back
  // to the core.
  if (box->GetValue() != value) box->SetValue(value);
}
void SyncChoice(wxChoice* choice, int selection) {
  if (choice->GetSelection() != selection) choice->SetSelection(selection);
}
void SyncSlider(wxSlider* slider, int value) {
  if (slider->GetValue() != value) slider->SetValue(value);
}
void SyncSlider(CTextSlider* slider, int value) {
  if (slider->GetValue() != value) slider->SetValue(value, false);
}
// A whole number of a float read from a file, truncated; beyond the int
// range it has none, and the nearest one is taken.
int WholePart(double value) {
  // NaN has no whole part at all and gives 0; other values are clamped before the cast, so 1e12
  // gives INT_MAX, 3.9 gives 3 and -2.5 gives -2.
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}
// A float shown on an integer slider: set, truncated, when it differs.
void SyncSlider(CTextSlider* slider, float value) {
  // A whole value such as 45.0 on a slider at 45 changes nothing; 12.7 differs from a slider at
  // 12, so the slider is set to 12 again, with the same result.
  if (static_cast<float>(slider->GetValue()) != value) slider->SetValue(WholePart(value), false);
}
// A number box: its text changes only when it reads as another number, so
// that "1." stays while "1.5" is being typed.
void SyncNumber(wxTextCtrl* box, float value) {
  double shown = 0;
  // Text such as "1." while the style holds 1.0 reads as the same number and is left alone;
  // otherwise the text is written with up to two decimals.
  if (ReadDecimal(box->GetValue(), shown) && static_cast<float>(shown) == value) return;
  // ChangeValue, unlike SetValue, sends no text event, so the core is not told about a value it
  // already holds.
  box->ChangeValue(ValueText::FromDecimal(value, 2));
}
// The passes choice of a filter: its stored quality is one less than the
// passes; a value no entry has shows no selection.
void SyncQuality(wxChoice* choice, int stored) {
  // Quality 0 to 14 selects that entry; a negative value, or one past the list such as 15, clears
  // the selection.
  const int index = stored >= 0 && stored < static_cast<int>(choice->GetCount()) ? stored
                                                                                 : wxNOT_FOUND;
  if (choice->GetSelection() != index) choice->SetSelection(index);
}
void SyncColour(CTextColorPickerCtrl* field, const wxColour& colour) {
  if (field->GetColour() != colour) field->SetColour(colour, false);
}
// Fills a list control with `rows` only when its rows are not already those.
template <class List>
void SyncRows(List* list, const wxArrayString& rows) {
  if (list->GetStrings() == rows) return;
  list->Clear();
  if (!rows.empty()) list->Append(rows);
}

}  // namespace

// With the tags h1 and p missing fonts the note reads "Fonts missing for <h1> <p>", wrapped to the
// tag list's width, and its tooltip gives the details; with no such tags it is emptied and hidden.
// Nothing is laid out when the text and the visibility are already the ones needed.
void LetterloomMainFrame::ShowTagsWithMissingFonts() {
  wxArrayString names;
  for (const auto& entry : CLetterloomCore::GetInstance()->GetTagsWithMissingFonts())
    names.Add("<" + entry.first + ">");
  const bool show = !names.empty();
  const wxString text = show ? _("Fonts missing for") + " " + wxJoin(names, ' ', '\0') : wxString();
  if (m_missingFontsNote->GetLabel() == text && m_missingFontsNote->IsShown() == show) return;
  m_missingFontsNote->SetLabel(text);
  m_missingFontsNote->Wrap(m_tagList->GetSize().x);
  m_missingFontsNote->SetToolTip(show ? DescribeTagsWithMissingFonts() : wxString());
  m_missingFontsNote->Show(show);
  // The note's box lies in the lists panel, whose sizer makes room for it.
  m_missingFontsNote->GetParent()->GetParent()->Layout();
}

// Copies the core's current state into every control: title, tags, the selected tag's style, the
// effect controls once built, fonts and sample text. Freeze and Thaw keep the many changes from
// painting one by one; the body has no early return, so each Freeze is matched by a Thaw.
int LetterloomMainFrame::UpdateControls() {
  TRACE_ENTRY();
  Freeze();
  CLetterloomCore* core = CLetterloomCore::GetInstance();
  // The title holds the application name, then the project name when there is one, then "(not
  // saved)" while the project has unsaved changes.
  wxString title = core->GetAppName() + " ";
  if (!core->GetProjectName().empty()) title += " - " + core->GetProjectName();
  if (!core->IsProjectSaved()) title += " (not saved)";
  SetTitle(title);

  wxArrayString tags;
  wxString selectedTag;
  core->GetTagList(tags, selectedTag);
  SyncRows(m_tagList, tags);
  // Selected by string after the sync, since refilling the list drops the old selection.
  m_tagList->SetStringSelection(selectedTag);
  ShowTagsWithMissingFonts();

  FontProperties style;
  core->GetSelectedFontProperties(style);

  const wxString size = wxString::Format("%d", style.size);
  // ChangeValue sends no event, so the refresh does not feed the size back to the core.
  if (m_fontSize->GetValue() != size) m_fontSize->ChangeValue(size);
  SyncColour(m_fontColor, style.color);
  SyncColour(m_linkColor, style.linkcolor);
  SyncColour(m_hoverColor, style.hovercolor);
  SyncColour(m_backgroundColor, style.backgroundcolor);
  SyncSlider(m_opacity, style.opacity);
  SyncChoice(m_alignment, style.align);
  // A case value outside 0 to 3 shows as "As typed".
  SyncChoice(m_textTransform, style.texttransform >= 0 && style.texttransform <= 3
                                  ? style.texttransform
                                  : 0);
  SyncNumber(m_letterSpacing, style.letterspacing);
  SyncNumber(m_lineHeight, style.lineheight);

  // A changed value first enables the box; the checks below then set its enabled state again from
  // the font's variants.
  if (m_italic->GetValue() != style.italic) {
    m_italic->Enable(true);
    m_italic->SetValue(style.italic);
  }
  if (m_bold->GetValue() != style.bold) {
    m_bold->Enable(true);
    m_bold->SetValue(style.bold);
  }
  // Bold and italic only as far as the font has the variants: without a
  // bold italic one, bold and italic cannot be combined.
  bool regular = false, italic = false, bold = false, boldItalic = false;
  core->GetFontSupportedStyles(style.font, regular, italic, bold, boldItalic);
  m_italic->Enable(italic);
  m_bold->Enable(bold);
  if (boldItalic) {
    m_italic->Enable(true);
    m_bold->Enable(true);
  } else if (style.bold) {
    m_italic->Enable(false);
  } else if (style.italic) {
    m_bold->Enable(false);
  }
  if (int(regular) + int(italic) + int(bold) + int(boldItalic) <= 1) {
    m_italic->Enable(false);
    m_bold->Enable(false);
  }
  SyncCheckBox(m_underline, style.underline);

  // The effect controls are synced only once they exist; EnsureEffectGroups fills them when they
  // are built.
  if (m_effectGroupsBuilt) UpdateEffectControls(style);

  wxArrayString fontRows;
  wxString selectedRow;
  core->GetInstalledFontList(fontRows, selectedRow);
  // The font list is given the library scan before its rows are synced.
  m_fontList->SetLibraryScan(core->GetFontLibraryScan());
  SyncRows(m_fontList, fontRows);
  // Found case-sensitively; no selected font, or a name not in the list, leaves the list's
  // selection as it was.
  const int fontRow = selectedRow.empty() ? wxNOT_FOUND : m_fontList->FindString(selectedRow, true);
  if (fontRow != wxNOT_FOUND) m_fontList->SetSelection(fontRow);

  wxString sampleText;
  core->GetUserText(sampleText);
  // Sent on purpose: the sample-text handler hands the text back to the core.
  if (m_userText->GetValue() != sampleText) m_userText->SetValue(sampleText);

  // Laid out only when the effect groups exist; before that, their sizer is not set.
  UpdateKitOnlyNote(style);
  if (m_effectGroupsBuilt) {
    m_effectsWindow->GetSizer()->Layout();
    m_effectsWindow->FitInside();
  }
  Thaw();
  TRACE_RETURN(0);
}

// Syncs the preset list and the four filter groups from the selected style. The names "User
// defined" and "None" are compared literally: only "User defined" can be saved, and any preset but
// these two can be deleted. Each group's settings are enabled only while that filter is on; the
// group's own checkbox always stays enabled.
void LetterloomMainFrame::UpdateEffectControls(const FontProperties& style) {
  CLetterloomCore* core = CLetterloomCore::GetInstance();
  wxArrayString effects;
  wxString selectedEffect;
  core->GetEffectList(effects);
  core->GetSelectedEffect(selectedEffect);
  SyncRows(m_effectChoice, effects);
  m_effectChoice->SetStringSelection(selectedEffect);
  m_saveEffect->Enable(selectedEffect == "User defined");
  m_deleteEffect->Enable(selectedEffect != "User defined" && selectedEffect != "None");

  const BlurFilter& blur = style.blur;
  SyncCheckBox(m_blur, blur.enabled);
  SyncSlider(m_blurHBlur, blur.blurx);
  SyncSlider(m_blurVBlur, blur.blury);
  SyncQuality(m_blurQuality, blur.quality);
  for (wxWindow* control : std::initializer_list<wxWindow*>{m_blurHBlur, m_blurVBlur, m_blurQuality})
    control->Enable(blur.enabled);

  const DropShadowFilter& shadow = style.dropshadow;
  SyncCheckBox(m_dropShadow, shadow.enabled);
  SyncSlider(m_dropShadowAngle, shadow.angle);
  SyncCheckBox(m_dropShadowKnockout, shadow.knockout);
  SyncSlider(m_dropShadowDistance, shadow.distance);
  SyncColour(m_dropShadowColor, shadow.color);
  SyncSlider(m_dropShadowStrength, shadow.strength);
  SyncQuality(m_dropShadowQuality, shadow.quality);
  for (wxWindow* control : std::initializer_list<wxWindow*>{
           m_dropShadowAngle, m_dropShadowKnockout, m_dropShadowDistance, m_dropShadowColor,
           m_dropShadowStrength, m_dropShadowQuality})
    control->Enable(shadow.enabled);

  const GlowFilter& glow = style.glow;
  SyncCheckBox(m_glow, glow.enabled);
  SyncSlider(m_glowStrength, glow.strength);
  SyncSlider(m_glowHBlur, glow.blurx);
  SyncSlider(m_glowVBlur, glow.blury);
  SyncCheckBox(m_glowKnockout, glow.knockout);
  SyncCheckBox(m_glowInner, glow.inner);
  // Alpha is shown in percent; the small allowance keeps a stored 0.29 from
  // showing as 28 through the float's rounding.
  const int alphaPercent = WholePart(glow.alpha * 100.0 + 1e-4);
  // A stored alpha of 1.0 shows as 100.
  SyncSlider(m_glowAlpha, alphaPercent);
  SyncColour(m_glowColor, glow.color);
  SyncQuality(m_glowQuality, glow.quality);
  for (wxWindow* control : std::initializer_list<wxWindow*>{
           m_glowStrength, m_glowHBlur, m_glowVBlur, m_glowKnockout, m_glowInner, m_glowAlpha,
           m_glowColor, m_glowQuality})
    control->Enable(glow.enabled);

  const BevelFilter& bevel = style.bevel;
  SyncCheckBox(m_bevel, bevel.enabled);
  SyncSlider(m_bevelAngle, bevel.angle);
  SyncSlider(m_bevelDistance, bevel.distance);
  SyncSlider(m_bevelStrength, bevel.strength);
  SyncColour(m_bevelHighlightColor, bevel.highlightcolor);
  SyncColour(m_bevelShadowColor, bevel.shadowcolor);
  SyncChoice(m_bevelType, bevel.type);
  SyncQuality(m_bevelQuality, bevel.quality);
  for (wxWindow* control : std::initializer_list<wxWindow*>{
           m_bevelAngle, m_bevelDistance, m_bevelStrength, m_bevelHighlightColor,
           m_bevelShadowColor, m_bevelType, m_bevelQuality})
    control->Enable(bevel.enabled);
}

// Before the first preview is loaded a request never fires earlier than m_firstLoadNotBefore: with
// that point at T + 2000 ms, a request at T + 500 asking for 100 ms waits 1500 ms. Once a preview
// URL has been loaded, the delay asked for is used as it is; while m_firstLoadNotBefore is not
// above zero, no wait is added either.
int LetterloomMainFrame::UpdateFlash(int delayMs) {
  TRACE_ENTRY();
  // The toolkit sizes the browser only once the window is shown, and that
  // size report asks for a refresh: it must not bring the first load before
  // the start-up delay is over.
  if (m_lastPreviewURL.empty() && m_firstLoadNotBefore > 0) {
    const long wait = (m_firstLoadNotBefore - wxGetLocalTimeMillis()).ToLong();
    if (wait > delayMs) delayMs = static_cast<int>(wait);
  }
  // Restarting a running one-shot timer keeps only the last request of a burst.
  if (m_previewTimer) m_previewTimer->StartOnce(delayMs);
  TRACE_RETURN(0);
}

void LetterloomMainFrame::UpdateControlsCB(void* context) {
  TRACE_MSG(TS_VERBOSE, "Control updating callback");
  // A null context does nothing.
  if (context) static_cast<LetterloomMainFrame*>(context)->UpdateControls();
}

void LetterloomMainFrame::UpdateFlashCB(void* context, int delayMs) {
  if (context) static_cast<LetterloomMainFrame*>(context)->UpdateFlash(delayMs);
}

// A new URL is loaded; the same URL is reloaded bypassing the cache, so that files the core
// rewrote under the same name show their new content. Stop cancels a load still running before the
// new one starts.
void LetterloomMainFrame::OnPreviewTimer(wxTimerEvent&) {
  TRACE_MSG(TS_VERBOSE, "Preview timer entered");
  const wxString url = CLetterloomCore::GetInstance()->GetPreviewURL();
  TRACE_MSG(TS_VERBOSE, "URL to preview: " + url);
  // Without a browser the URL is asked for but shown nowhere.
  if (!m_preview) return;
  m_preview->Freeze();
  m_preview->Stop();
  if (url != m_lastPreviewURL) {
    m_lastPreviewURL = url;
    m_preview->LoadURL(url);
  } else {
    m_preview->Reload(wxWEBVIEW_RELOAD_NO_CACHE);
  }
  m_preview->Thaw();
}

void LetterloomMainFrame::OnFirstPreviewLoaded(wxWebViewEvent& event) {
  // Skipped first, so other handlers still see every load.
  event.Skip();
  // The browser's empty page comes first; only the preview's own page ends the start.
  if (m_lastPreviewURL.empty()) return;
  m_preview->Unbind(wxEVT_WEBVIEW_LOADED, &LetterloomMainFrame::OnFirstPreviewLoaded, this);
  // Start-up decoded, wrote and served much that is freed now (web fonts,
  // pictures, the first page); the allocator would keep those pages.
  Platform::ReleaseFreeMemory();
}

// Writes the visible size and, where the display server honours positions, the position as per
// mille of the display. A window at x = 480 on a 1920 pixel wide display stores 480 * 1000 / 1920
// = 250, which ApplyStoredGeometry turns back into 480. A position left of the display's edge
// stores a negative value, which the next start treats as no position and centres the window.
void LetterloomMainFrame::StoreGeometry() {
  // Until then the settings may still be loading on the core's thread, and
  // the stored geometry is not applied yet.
  if (!m_settingsReady) return;
  int screenWidth = 0, screenHeight = 0, depth = 0;
  Platform::GetDisplayInfo(screenWidth, screenHeight, depth);
  wxConfigBase* config = wxConfigBase::Get();
  if (!config) return;
  const wxPoint position = GetPosition();
  // The size the user sees: shadows the toolkit counts in are left out, and
  // added again when the size is restored.
  const wxSize size = Platform::VisibleFrameSize(*this);
  // Where the compositor places windows the program never learns where its
  // window is: the position stored on another display server stays.
  if (Platform::PositionsHonoured()) {
    // A display size of zero, when the display info fails, skips writing that coordinate rather
    // than dividing by zero.
    if (screenWidth > 0)
      config->Write("windowposx", static_cast<long>(position.x) * 1000 / screenWidth);
    if (screenHeight > 0)
      config->Write("windowposy", static_cast<long>(position.y) * 1000 / screenHeight);
  }
  config->Write("windowsizew", static_cast<long>(size.x));
  config->Write("windowsizeh", static_cast<long>(size.y));
}

// Runs on every size event, including those sent while the window is still being built;
// StoreGeometry writes nothing until the settings are ready.
void LetterloomMainFrame::OnSize(wxSizeEvent& event) {
  StoreGeometry();
  // Skipped so that the frame still lays out its contents for the new size.
  event.Skip();
}

// Bound to the browser in CreatePreview; it leaves the event unskipped, so the background under
// the browser is never erased.
void LetterloomMainFrame::OnFlashPlayerEraseBackground(wxEraseEvent&) {
  // Never erase under the browser: the page paints all of it.
}

// Passes the button release on to the list box's own handling unchanged.
void LetterloomMainFrame::OnTagListboxLeftUp(wxMouseEvent& event) { event.Skip(); }
