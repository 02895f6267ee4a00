#pragma once
// LetterloomMainFrame: the program's only top-level window. It shows the live
// preview, the sample text, the project's tags, the font library and the style
// and effect controls of the selected tag. It holds no project state: every
// control mirrors a value of the core, which calls the window back when its
// state changes.
#include <wx/bmpbndl.h>
#include <wx/frame.h>
#include <wx/longlong.h>
#include <wx/timer.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CFontListBox;
class CTextColorPickerCtrl;
class CTextSlider;
class wxBitmapButton;
class wxButton;
class wxBoxSizer;
class wxCheckBox;
class wxChoice;
class wxColourPickerEvent;
class wxComboBox;
class wxListBox;
class wxMenu;
class wxRadioButton;
class wxScrolledWindow;
class wxSizer;
class wxSlider;
class wxStaticBoxSizer;
class wxStaticText;
class wxTextCtrl;
struct FontProperties;
class wxToolBar;
class wxWebView;
class wxWebViewEvent;
class wxScrollEvent;
class wxUpdateUIEvent;

class LetterloomMainFrame : public wxFrame {
 public:
  // Identifiers of the window, its menus, tools and controls. Several menu
  // items, tools and buttons share a command handler through their own ids.
  enum {
    ID_LETTERLOOMMAINFRAME = 10000,
    ID_TOOLBAR = 10010,
    ID_PREVIEW_TIMER = 20000,

    ID_MENUITEM_NEW = 10024,
    ID_MENUITEM_OPEN = 10025,
    ID_MENUITEM_SAVE = 10026,
    ID_MENUITEM_SAVEAS = 10075,
    ID_MENUITEM_EXIT = 10027,
    ID_MENUITEM_ADDTAG = 10001,
    ID_MENUITEM_DELETETAG = 10018,
    ID_MENUITEM_RENAMETAG = 10021,
    ID_MENUITEM_SAVEEFFECT = 10022,
    ID_MENUITEM_DELETEEFFECT = 10034,
    ID_MENUITEM_IMPORTEFFECTS = 10030,
    ID_MENUITEM_EXPORTEFFECT = 10105,
    ID_MENUITEM_IMPORTFONTS = 10103,
    ID_MENUITEM_REFRESHFONTLIST = 10102,
    ID_MENUITEM_GLYPHKILN = 10104,
    ID_MENU_PREVIEWCURRENTPROJECT = 10096,
    ID_MENU_ADDTOMYWEB = 10032,
    ID_MENU_PREVIEWMYWEB = 10036,
    ID_MENUITEM_HELP = 10002,
    ID_MENUITEM_SHOWDAILYTIPS = 10095,
    ID_MENUITEM_ABOUT = wxID_ABOUT,
    // Not the toolkit's own undo and redo ids: a focused text field would
    // take those for its own editing.
    ID_MENUITEM_UNDO = 10120,
    ID_MENUITEM_REDO = 10121,
    ID_MENU_RECENT = 10129,
    ID_MENUITEM_RECENT_FIRST = 10130,  // one id per entry, up to 8
    ID_MENUITEM_RECENT_LAST = 10137,
    ID_MENUITEM_CLEAR_RECENT = 10138,

    ID_TOOL_NEW = 20002,
    ID_TOOL_OPEN = 20004,
    ID_TOOL_SAVE = 20006,
    ID_TOOL_ADDTAG = 20009,
    ID_TOOL_DELETETAG = 20011,
    ID_TOOL_IMPORTEFFECTS = 20014,
    ID_TOOL_EXPORTEFFECT = 20016,
    ID_TOOL_IMPORTFONTS = 20019,
    ID_TOOL_PREVIEW = 20022,
    ID_TOOL_GETCODE = 20024,

    ID_PANEL = 10005,
    ID_PREVIEW_PANEL = 10008,
    ID_BROWSER = 10007,
    ID_PREVIEW_KIT_RADIO = 10144,
    ID_PREVIEW_CSS_RADIO = 10145,
    ID_TEXT_PANEL = 10015,
    ID_USERTEXT = 10016,
    ID_LISTS_PANEL = 10078,
    ID_TAG_LISTBOX = 10004,
    ID_MISSING_FONTS_NOTE = 10146,
    ID_ADDTAG_BUTTON = 10043,
    ID_DELETETAG_BUTTON = 10044,
    ID_RENAMETAG_BUTTON = 10045,
    ID_FONT_LISTBOX = 10017,
    ID_IMPORTFONTS_BUTTON = 10110,
    ID_GLYPHKILN_BUTTON = 10111,
    ID_FONTSIZE_COMBOBOX = 10011,
    ID_FONTCOLOR = 10081,
    ID_LINKCOLOR = 10082,
    ID_HOVERCOLOR = 10083,
    ID_ALIGNMENT_CHOICE = 10089,
    ID_BOLD_CHECKBOX = 10087,
    ID_ITALIC_CHECKBOX = 10086,
    ID_UNDERLINE_CHECKBOX = 10088,
    ID_OPACITY_SLIDER = 10080,
    ID_BACKGROUNDCOLOR = 10084,
    ID_TEXTTRANSFORM_CHOICE = 10112,
    ID_LETTERSPACING = 10113,
    ID_LINEHEIGHT = 10114,

    ID_EFFECTS_PANEL = 10064,
    ID_EFFECTS_SCROLLEDWINDOW = 10076,
    ID_EFFECT_CHOICE = 10009,
    ID_SAVEEFFECT_BUTTON = 10073,
    ID_DELETEEFFECT_BUTTON = 10006,
    ID_DROPSHADOW_CHECKBOX = 10051,
    ID_DROPSHADOW_KNOCKOUT = 10052,
    ID_DROPSHADOW_COLOR = 10038,
    ID_DROPSHADOW_ANGLE = 10003,
    ID_DROPSHADOW_DISTANCE = 10072,
    ID_DROPSHADOW_STRENGTH = 10054,
    ID_BEVEL_CHECKBOX = 10056,
    ID_BEVEL_TYPE = 10071,
    ID_BEVEL_SHADOWCOLOR = 10069,
    ID_BEVEL_HIGHLIGHTCOLOR = 10053,
    ID_BEVEL_ANGLE = 10065,
    ID_BEVEL_DISTANCE = 10066,
    ID_BEVEL_STRENGTH = 10067,
    ID_GLOW_CHECKBOX = 10055,
    ID_GLOW_INNER = 10061,
    ID_GLOW_KNOCKOUT = 10060,
    ID_GLOW_COLOR = 10070,
    ID_GLOW_ALPHA = 10057,
    ID_GLOW_HBLUR = 10058,
    ID_GLOW_VBLUR = 10059,
    ID_GLOW_STRENGTH = 10063,
    ID_BLUR_CHECKBOX = 10046,
    ID_BLUR_HBLUR = 10048,
    ID_BLUR_VBLUR = 10049,
    ID_BLUR_QUALITY = 10115,
    ID_DROPSHADOW_QUALITY = 10116,
    ID_GLOW_QUALITY = 10117,
    ID_BEVEL_QUALITY = 10118,
    // The buttons that fold a filter group away and back.
    ID_DROPSHADOW_FOLD = 10140,
    ID_BEVEL_FOLD = 10141,
    ID_GLOW_FOLD = 10142,
    ID_BLUR_FOLD = 10143
  };

  // When the effect column's groups (the predefined effect and the four
  // filters) are made: with the window, or at the first idle moment after
  // it shows, which shows the window sooner. The column has the same size
  // either way; whatever needs the groups earlier builds them at once.
  enum class EffectGroups { BuildNow, BuildAfterShow };

  // `awaitCore`, when given, is called once the controls that need neither
  // the core nor the settings exist, and before either is first used: the
  // core may still be starting on another thread while the rest is built.
  LetterloomMainFrame(const wxString& title, const wxSize& size,
                      EffectGroups effectGroups = EffectGroups::BuildNow,
                      const std::function<void()>& awaitCore = {});
  ~LetterloomMainFrame() override;

  bool Show(bool show = true) override;
  // Makes the effect groups if they are not made yet, filled from the core.
  void EnsureEffectGroups();
  bool HasEffectGroups() const { return m_effectGroupsBuilt; }

  // Builds menus, toolbar and every control, then registers with the core.
  void CreateControls(const std::function<void()>& awaitCore);
  // Reloads the controls from the core; 0.
  int UpdateControls();
  // (Re)starts the one-shot preview timer; 0.
  int UpdateFlash(int delayMs);

  // Callbacks registered with the core; the context is the window.
  static void UpdateControlsCB(void* context);
  static void UpdateFlashCB(void* context, int delayMs);

  // The built-in image a tool or image button shows when the archive has no
  // picture of that name.
  static wxBitmap FallbackImage(const wxString& imageName);

 private:
  void CreateMenus();
  // A menu shortcut typed anywhere in the window runs its command, before
  // the focused control can take the keys for its own (a list takes Ctrl+N
  // to move down).
  void OnShortcutKey(wxKeyEvent& event);
  void CreateTools();
  // The browser of the preview, at the end of `previewBox`, with its events.
  void CreatePreview(wxStaticBoxSizer* previewBox);
  wxSizer* CreateEffectGroups(wxWindow* parent);
  // Makes the groups in the effect column, in their fonts, ranges and
  // folded state; UpdateControls fills them.
  void BuildEffectGroups();
  // The archive's picture of that name, or the built-in one when the
  // archive has none; drawn only once it is known which is needed.
  static wxBitmapBundle ToolPicture(const char* imageName);
  void ApplyFonts();
  void ApplyEffectGroupFonts();
  // UpdateControls' part for the effect groups.
  void UpdateEffectControls(const FontProperties& style);
  // Writes position (per mille of the screen) and size to the settings.
  void StoreGeometry();
  // Shows or hides the note that names the tags waiting for fonts.
  void ShowTagsWithMissingFonts();

  void OnCloseWindow(wxCloseEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnPreviewTimer(wxTimerEvent& event);
  // The first preview page has loaded: the start's passing allocations are over.
  void OnFirstPreviewLoaded(wxWebViewEvent& event);
  void OnMenuitemExporteffectClick(wxCommandEvent& event);
  void OnFlashPlayerEraseBackground(wxEraseEvent& event);
  void OnTagListboxLeftUp(wxMouseEvent& event);

  // ---- Filter groups that fold away (letterloommainframe.cpp) ----
 public:
  enum FilterGroupIndex { kDropShadowGroup, kBevelGroup, kGlowGroup, kBlurGroup, kFilterGroups };
  bool IsFilterGroupOpen(int group) const;
  void SetFilterGroupOpen(int group, bool open);

 private:
  struct FilterGroup {
    wxStaticBoxSizer* box = nullptr;
    wxSizer* settings = nullptr;  // everything below the group's on/off box
    wxButton* fold = nullptr;
    bool open = true;
  };
  // The group's static box with its on/off box and fold button on top.
  FilterGroup& AddFilterGroup(wxSizer* into, int group, int foldId, wxCheckBox*& enable,
                              int enableId, const wxString& label);
  void OnFoldFilterGroup(wxCommandEvent& event);
  // Shows or hides a built group's settings as its `open` says.
  void ShowFilterGroupSettings(int group);
  std::array<FilterGroup, kFilterGroups> m_filterGroups;

  // ---- Editing: controls and lists hand their values to the core
  //      (letterloommainframe_editing.cpp) ----
  void ConnectEditingHandlers();
  // Traces, reads the selected tag's style, lets `change` set one field and
  // hands the style back to the core; the event goes on.
  void ChangeStyle(const wxString& traceText, const std::function<void(FontProperties&)>& change,
                   wxEvent& event);
  void ApplySizeBoxText(wxCommandEvent& event);
  void OnFontsizecomboboxSelected(wxCommandEvent& event);
  void OnFontsizecomboboxUpdated(wxCommandEvent& event);
  void OnFontsizecomboboxKillFocus(wxFocusEvent& event);
  void OnFontColorColourPicker(wxColourPickerEvent& event);
  void OnLinkColorColourPicker(wxColourPickerEvent& event);
  void OnHoverColorColourPicker(wxColourPickerEvent& event);
  void OnBackgroundColorColourPicker(wxColourPickerEvent& event);
  void OnFontAlignmentChoiceSelected(wxCommandEvent& event);
  void OnFontBoldCheckbox(wxCommandEvent& event);
  void OnFontItalicCheckbox(wxCommandEvent& event);
  void OnFontUnderlineCheckbox(wxCommandEvent& event);
  void OnOpacitySliderUpdated(wxCommandEvent& event);
  void OnBlurEnabledCheckbox(wxCommandEvent& event);
  void OnBlurHBlur(wxCommandEvent& event);
  void OnBlurVBlur(wxCommandEvent& event);
  void OnDropShadowEnabledCheckbox(wxCommandEvent& event);
  void OnDropShadowKnockoutCheckbox(wxCommandEvent& event);
  void OnDropShadowColor(wxColourPickerEvent& event);
  void OnDropShadowAngle(wxCommandEvent& event);
  void OnDropShadowDistance(wxCommandEvent& event);
  void OnDropShadowStrength(wxCommandEvent& event);
  void OnBevelFilterEnabledCheckbox(wxCommandEvent& event);
  void OnBevelFilterTypeChoice(wxCommandEvent& event);
  void OnBevelHighlightColor(wxColourPickerEvent& event);
  void OnBevelShadowColor(wxColourPickerEvent& event);
  void OnBevelAngle(wxCommandEvent& event);
  void OnBevelDistance(wxCommandEvent& event);
  void OnBevelStrength(wxCommandEvent& event);
  void OnGlowFilterEnabledCheckbox(wxCommandEvent& event);
  void OnGlowFilterInnerCheckbox(wxCommandEvent& event);
  void OnGlowFilterKnockoutCheckbox(wxCommandEvent& event);
  void OnGlowFilterColor(wxColourPickerEvent& event);
  void OnGlowAlpha(wxCommandEvent& event);
  void OnGlowHBlur(wxCommandEvent& event);
  void OnGlowVBlur(wxCommandEvent& event);
  void OnGlowStrength(wxCommandEvent& event);
  void OnQualityChoice(wxCommandEvent& event);
  void OnTextTransformChoice(wxCommandEvent& event);
  void OnLetterSpacing(wxCommandEvent& event);
  void OnLineHeight(wxCommandEvent& event);
  // Puts the value in force back into a number field the user leaves.
  void OnNumberBoxKillFocus(wxFocusEvent& event);
  // Up and Down step a number field's value.
  void OnNumberBoxKey(wxKeyEvent& event);
  void OnFontsizecomboboxEnter(wxCommandEvent& event);
  // Tells the user the size box's number is outside the sizes that can be
  // drawn, and puts the size in force back. True when it did.
  bool RefuseSizeOutOfRange();
  void OnTagListboxSelected(wxCommandEvent& event);
  void OnFontListboxSelected(wxCommandEvent& event);
  void OnFontListboxLeftUp(wxMouseEvent& event);
  // Note the arrow keys and mouse buttons for the selection handler.
  void OnFontListboxKey(wxKeyEvent& event);
  void OnFontListboxButton(wxMouseEvent& event);
  void OnEffectChoiceSelected(wxCommandEvent& event);
  void OnUserText(wxCommandEvent& event);
  void OnFlashPlayerSize(wxSizeEvent& event);

  // ---- Project commands: File menu, closing, web-page commands, help ----
 public:
  // Saves with the questions the callers ask for: 0 when the caller may go
  // on (stored, already stored, or the user answered No), LL_ERR_USER_CANCELLED
  // when the user cancelled, LL_ERR_CANNOT_WRITE when the store failed.
  int SaveProject(bool chooseFile, bool askFirst, bool overwrite);
  // Asks to save and opens the file the user picks, reporting what the core
  // made of it; the current project stays until a file has been read.
  // Always 0.
  int OpenProject();
  // One line per tag that waits for a font that is not installed:
  // "<h2>: Old Style (Type House)". Empty when none waits.
  static wxString DescribeTagsWithMissingFonts();

 private:
  void ConnectProjectCommands();
  void OnMenuitemNew(wxCommandEvent& event);
  void OnMenuitemOpen(wxCommandEvent& event);
  void OnMenuitemSave(wxCommandEvent& event);
  void OnSaveToolClick(wxCommandEvent& event);
  void OnMenuitemSaveAs(wxCommandEvent& event);
  void OnMenuitemExit(wxCommandEvent& event);
  void OnMenuPreviewcurrentprojectClick(wxCommandEvent& event);
  void OnMenuAddtomywebClick(wxCommandEvent& event);
  void OnMenuPreviewmywebClick(wxCommandEvent& event);
  void OnMenuitemHelpClick(wxCommandEvent& event);
  void OnMenuitemShowdailytipsClick(wxCommandEvent& event);
  void OnAboutClick(wxCommandEvent& event);
  // The Get Code command's body, shared with the save that went through the
  // save dialog.
  void ShowHowToAddDialog();

  // ---- Undo and redo (letterloommainframe_undo.cpp) ----
  void ConnectUndoCommands();
  // Every slider in `root` and below opens and closes an undo step with the
  // mouse button.
  void NoteSliderPressesIn(wxWindow* root);
  void OnUndo(wxCommandEvent& event);
  void OnRedo(wxCommandEvent& event);
  void OnUpdateUndo(wxUpdateUIEvent& event);
  void OnUpdateRedo(wxUpdateUIEvent& event);
  // A slider grabbed by the mouse opens one undo step until it is let go.
  void OnSliderGrabbed(wxScrollEvent& event);
  void OnSliderReleased(wxScrollEvent& event);
  void BeginSliderDrag();
  void EndSliderDrag();
  bool m_sliderDragging = false;

  // ---- Recent projects (letterloommainframe_recent.cpp) ----
 public:
  // Puts a stored or opened project first in the File menu's recent list.
  void RememberRecentProject(const wxString& path);
  // Opens the project file at `path` in place of the current project and
  // tells the user how it went in one box, as File > Open does after its
  // save question and file dialog. Returns the core's result.
  int OpenProjectFile(const wxString& path);
  // The result box of an open, or the text that a summary shows for it.
  void ReportOpenResult(int result, const wxString& path);

 private:
  void RebuildRecentMenu();
  // Takes projects whose files are gone off the list and says which.
  void RemoveMissingRecentProjects();
  void OnRecentProject(wxCommandEvent& event);
  void OnClearRecentProjects(wxCommandEvent& event);
  wxMenu* m_recentMenu = nullptr;

  // ---- Drag and drop (letterloommainframe_drop.cpp) ----
 public:
  // Handles files dropped on the window in one go: fonts are imported,
  // effects imported, a project opened (after the save question); one
  // message sums up what happened.
  void OpenDroppedFiles(const wxArrayString& files);

 private:
  void InstallDropTargets();
  // Every window in `root` and below but the preview takes dropped files.
  void AcceptDropsIn(wxWindow* root);
  // A file dropped on the preview makes the browser navigate to it: that is
  // taken as a drop, and the preview stays where it is.
  void OnPreviewNavigating(wxWebViewEvent& event);
  // ---- The two deliveries: the sIFR kit or web fonts by CSS alone
  //      (letterloommainframe_delivery.cpp) ----
  // The row above the preview that chooses which delivery draws it.
  wxSizer* CreatePreviewDeliveryRow(wxWindow* parent);
  // Sets the row as last chosen, from the settings.
  void RestorePreviewDelivery();
  void OnPreviewDeliveryRadio(wxCommandEvent& event);
  // The effect panel's note, shown while a filter of the style is on that
  // only the sIFR kit draws.
  wxStaticText* CreateKitOnlyNote(wxWindow* parent);
  void UpdateKitOnlyNote(const FontProperties& style);

  // ---- Tag, effect and font commands (letterloommainframe_tagcommands.cpp) ----
 public:
  // The tag list's context menu: "Add tag", then the delete and rename items
  // naming the selected tag. Shown by the right-button handler.
  std::unique_ptr<wxMenu> CreateTagContextMenu();

 private:
  // Routes the menu items, tools, buttons and the context menu to the handlers.
  void ConnectTagEffectFontCommands();
  // The new-tag dialog offering the unused standard tags: the name the user
  // gave, or an empty one for Cancel. Renaming speaks of `currentName`.
  wxString AskTagName(const wxString& currentName, bool rename);
  void OnMenuitemAddtagClick(wxCommandEvent& event);
  void OnMenuitemRenametagClick(wxCommandEvent& event);
  void OnMenuitemDeletetagClick(wxCommandEvent& event);
  void OnTagListboxRightUp(wxMouseEvent& event);
  void OnSaveEffectButtonClick(wxCommandEvent& event);
  void OnMenuitemDeleteeffectClick(wxCommandEvent& event);
  void OnMenuitemImporteffectsClick(wxCommandEvent& event);
  void OnMenuitemImportfontsClick(wxCommandEvent& event);
  void OnMenuitemRefreshfontlistClick(wxCommandEvent& event);
  void OnMenuitemGlyphkilnClick(wxCommandEvent& event);

  wxToolBar* m_toolBar = nullptr;
  wxWebView* m_preview = nullptr;
  wxRadioButton* m_previewKitRadio = nullptr;
  wxRadioButton* m_previewCssRadio = nullptr;
  wxStaticText* m_kitOnlyNote = nullptr;
  wxTextCtrl* m_userText = nullptr;
  wxListBox* m_tagList = nullptr;
  // Names the tags that wait for fonts; hidden while none does.
  wxStaticText* m_missingFontsNote = nullptr;
  wxBitmapButton* m_addTagButton = nullptr;
  wxBitmapButton* m_deleteTagButton = nullptr;
  wxBitmapButton* m_renameTagButton = nullptr;
  CFontListBox* m_fontList = nullptr;
  wxBitmapButton* m_importFontsButton = nullptr;
  wxBitmapButton* m_glyphkilnButton = nullptr;
  wxComboBox* m_fontSize = nullptr;
  CTextColorPickerCtrl* m_fontColor = nullptr;
  CTextColorPickerCtrl* m_linkColor = nullptr;
  CTextColorPickerCtrl* m_hoverColor = nullptr;
  wxChoice* m_alignment = nullptr;
  wxCheckBox* m_bold = nullptr;
  wxCheckBox* m_italic = nullptr;
  wxCheckBox* m_underline = nullptr;
  wxStaticText* m_opacityLabel = nullptr;
  wxSlider* m_opacity = nullptr;
  CTextColorPickerCtrl* m_backgroundColor = nullptr;

  wxScrolledWindow* m_effectsWindow = nullptr;
  wxChoice* m_effectChoice = nullptr;
  wxButton* m_saveEffect = nullptr;
  wxButton* m_deleteEffect = nullptr;
  wxCheckBox* m_dropShadow = nullptr;
  wxCheckBox* m_dropShadowKnockout = nullptr;
  CTextColorPickerCtrl* m_dropShadowColor = nullptr;
  CTextSlider* m_dropShadowAngle = nullptr;
  CTextSlider* m_dropShadowDistance = nullptr;
  CTextSlider* m_dropShadowStrength = nullptr;
  wxCheckBox* m_bevel = nullptr;
  wxChoice* m_bevelType = nullptr;
  CTextColorPickerCtrl* m_bevelShadowColor = nullptr;
  CTextColorPickerCtrl* m_bevelHighlightColor = nullptr;
  CTextSlider* m_bevelAngle = nullptr;
  CTextSlider* m_bevelDistance = nullptr;
  CTextSlider* m_bevelStrength = nullptr;
  wxCheckBox* m_glow = nullptr;
  wxCheckBox* m_glowInner = nullptr;
  wxCheckBox* m_glowKnockout = nullptr;
  CTextColorPickerCtrl* m_glowColor = nullptr;
  CTextSlider* m_glowAlpha = nullptr;
  CTextSlider* m_glowHBlur = nullptr;
  CTextSlider* m_glowVBlur = nullptr;
  CTextSlider* m_glowStrength = nullptr;
  wxChoice* m_dropShadowQuality = nullptr;
  wxChoice* m_bevelQuality = nullptr;
  wxChoice* m_glowQuality = nullptr;
  wxCheckBox* m_blur = nullptr;
  CTextSlider* m_blurHBlur = nullptr;
  CTextSlider* m_blurVBlur = nullptr;
  wxChoice* m_blurQuality = nullptr;
  wxChoice* m_textTransform = nullptr;
  wxTextCtrl* m_letterSpacing = nullptr;
  wxTextCtrl* m_lineHeight = nullptr;
  // Labels drawn in the small font: of the style and background grids,
  // and of the filter grids.
  std::vector<wxWindow*> m_smallLabels;
  std::vector<wxWindow*> m_effectLabels;
  EffectGroups m_effectGroupsWhen = EffectGroups::BuildNow;
  bool m_effectGroupsBuilt = false;
  bool m_effectGroupsScheduled = false;
  // The core and the settings may be used (see the constructor).
  bool m_settingsReady = false;

  std::unique_ptr<wxTimer> m_previewTimer;
  // The address the preview last navigated to: a different one is loaded,
  // the same one is reloaded.
  wxString m_lastPreviewURL;
  // Until the first load, no refresh request loads the preview before this
  // time (milliseconds, local clock); 0 while the controls are being made.
  wxLongLong m_firstLoadNotBefore = 0;

  wxDECLARE_EVENT_TABLE();
};
