#pragma once
// The program's engine: the one place that holds and changes the project, the
// font and effect libraries, the generated web code and the previews. The
// window calls its operations and is called back through two callbacks.
#include <wx/arrstr.h>
#include <wx/string.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/UndoHistory.h"
#include "core/Utf8Text.h"
#include "core/WebFontCache.h"
#include "trace/ErrorCodes.h"
#include "style/FontProperties.h"
#include "platform/FolderWriter.h"
#include "platform/PrivateFolder.h"

class wxFileConfig;
class CBasicWebServer;

// Reloads every control of the window from the core.
typedef void (*ControlsUpdateCallback)(void* context);
// (Re)starts the window's one-shot preview timer with the given delay.
typedef void (*PreviewRefreshCallback)(void* context, int delayMs);

class CLetterloomCore {
 public:
  // ---- Life cycle ----------------------------------------------------------
  static CLetterloomCore* GetInstance();
  static int DestroyInstance();
  int Init();
  int SetInterfaceCallbacks(ControlsUpdateCallback controlsUpdate,
                            PreviewRefreshCallback previewRefresh, void* context);
  int Release();

  // ---- Accessors (not traced) ----------------------------------------------
  wxString GetProjectPath() const { return m_projectPath; }
  wxString GetProjectName() const { return m_projectName; }
  wxString GetPreviewURL() const { return m_previewURL; }
  bool IsProjectSaved() const { return m_projectSaved; }
  static wxString GetAppName();

  // Folders fixed by Init (empty when they could not be made).
  wxString GetSettingsFilePath() const { return m_settingsFilePath; }
  wxString GetSystemFontFolder() const { return m_systemFontFolder; }
  wxString GetUserFontFolder() const { return m_userFontFolder; }
  wxString GetSystemEffectFolder() const { return m_systemEffectFolder; }
  wxString GetUserEffectFolder() const { return m_userEffectFolder; }
  bool IsInitialized() const { return m_initialized; }

  // ---- Tags and current style ----------------------------------------------
  // Tag name -> style, in plain code-unit order of the names.
  typedef std::map<wxString, FontProperties> TagStyleMap;

  // Lower-cases the name and keeps its first run of "[a-z]+[a-z0-9]*"
  // (empty when there is none). Not entry/return traced.
  static wxString CleanTag(const wxString& name);
  // Whether the name is not empty and CleanTag leaves it as it is. Told
  // without a regular expression or a trace: every preview rewrite asks it
  // of every tag.
  static bool IsCleanTag(const wxString& name);
  // True when the cleaned name is one of the standard tags. Not entry/return traced.
  bool IsAStandardTag(const wxString& name);
  // Every tag as "<name>" in name order, and the selected tag as "<name>".
  int GetTagList(wxArrayString& tags, wxString& selected);
  // The standard tags the project does not use, in standard order.
  int GetUnusedTagList(wxArrayString& tags);
  // `name` comes back cleaned. 0, LL_NON_STANDARD_TAG, LL_ERR_INVALID_TAG or LL_ERR_TAG_EXISTS.
  int AddNewTag(wxString& name, bool select);
  // 0 or LL_ERR_CANNOT_DELETE (the last tag stays).
  int RemoveTag(const wxString& name);
  // 0, LL_ERR_INVALID_TAG or LL_ERR_TAG_EXISTS; the style and the selection move along.
  int RenameTag(const wxString& oldName, const wxString& newName);
  int SetSelectedTag(const wxString& name);
  int GetSelectedFontProperties(FontProperties& style);
  // Stores the style as the selected tag's, fitting bold and italic to the
  // styles the font offers, and marks the project unsaved.
  int SetCurrentFontProperties(const FontProperties& style);
  int SetUserText(const wxString& text);
  int GetUserText(wxString& text);

  // ---- Undo and redo -------------------------------------------------------
  // Every change of the project (styles, fonts, effects, tags and the sample
  // text) can be taken back and done again. A new or opened project starts
  // with an empty history.
  const UndoHistory& GetUndoHistory() const { return m_undo; }
  // Takes the last change back (or does it again); the window and the
  // preview follow, and a step that changes the project file's content marks
  // the project unsaved. 0, or LL_ERR_GENERAL when there is nothing to do.
  int Undo();
  int Redo();
  // Every change between the two calls becomes one step, as when the user
  // drags a slider from grip to release.
  int BeginUndoGroup();
  int EndUndoGroup();

  // ---- sIFR code generation ------------------------------------------------
  // With `embedded` only the selected tag takes part, presented as an h1.
  int GetHTMLSnippet(wxString& text, bool embedded);
  int GetCSSCode(wxString& text, bool embedded);
  // Always 0 once initialised.
  int GetHTMLSampleCodeForBrowser(wxString& text, bool embedded);

  // ---- Web fonts: the delivery by CSS alone --------------------------------
  // The style sheet webfonts.css: an @font-face for every style of every
  // font movie the tags use (their web fonts lie in webfonts/ beside it),
  // and a rule for each tag with its font, size, colours, alignment,
  // decorations and the filters CSS can draw. Always 0 once initialised.
  int GetWebFontsCSS(wxString& text, bool embedded);
  // The head snippet that links that style sheet.
  int GetCSSSnippet(wxString& text);
  // The sample page drawn by that style sheet alone.
  int GetCSSSampleCodeForBrowser(wxString& text, bool embedded);
  // Whether the embedded preview (and the preview in the default browser)
  // shows the page drawn by web fonts instead of the sIFR kit's page.
  void SetPreviewShowsCss(bool css);
  bool GetPreviewShowsCss() const { return m_previewShowsCss; }

  // ---- Live preview and web-page preview -----------------------------------
  // Starts one more local web server and shows a page through it. With a page
  // path: that page of the user's own site, served unchanged from its folder.
  // Without one: the project as a preview save writes it (embedded: the
  // selected tag only). The embedded preview's address becomes the preview
  // URL; any other opens in the default browser. 0, LL_ERR_GENERAL (no server
  // thread or port, or no page), LL_ERR_CANNOT_WRITE (the preview save failed)
  // or LL_ERR_BROWSER_NOT_STARTED (the page is served, but no browser came up
  // to show it: GetBrowserPreviewURL has its address).
  int WebBrowserPreview(const wxString& pagePath, bool embedded);
  // The address the last preview in the default browser was served at.
  wxString GetBrowserPreviewURL() const { return m_browserPreviewURL; }
  // Records the size of the window's preview area and asks for a refresh.
  int SetFlashPlayerSize(int width, int height);
  // The preview content step: an empty sample text becomes a single space.
  int BuildHTMLForFlash();
  // Whether Init starts the embedded preview (its folder and first server);
  // set before Init. A run without a window (the command-line build) has no
  // use for it.
  void SetEmbeddedPreviewWanted(bool wanted) { m_embeddedPreviewWanted = wanted; }

  // ---- Project files -------------------------------------------------------
  // Replaces the project by one tag "h1" in the first installed font, the
  // effect "None" and the sample text "Sample Text". Always 0.
  int NewProject();
  // Opens a project file: 0 (complete), 1 (files it refers to are missing),
  // 2 (fonts are not available; their tags wait for them, see
  // GetTagsWithMissingFonts) or the negative code of LoadXMLProject, after
  // which the current project stays as it was.
  int LoadProject(const wxString& path);
  // Reads a project file into the current project (the body of LoadProject).
  int LoadXMLProject(const wxString& path);
  // Tags of the opened project whose font is neither installed nor in the
  // project's folder, each with its whole style. They stay out of the tag
  // list and the generated code, every store writes them back, and they
  // join the tags again once their font is installed.
  const TagStyleMap& GetTagsWithMissingFonts() const { return m_tagsWithMissingFonts; }
  // Why the last LoadXMLProject failed; None after one that did not.
  enum class LoadProblem {
    None,
    Missing,      // no such file
    Unreadable,   // the file cannot be opened
    Empty,        // nothing in it
    NotXml,       // not well-formed XML
    OldFormat,    // the earlier, incompatible project format
    EffectFile,   // an effect file, not a project
    NotAProject,  // XML of something else
    Incomplete,   // a project file without its project, tags or files
    NoTags        // a project without a single tag
  };
  LoadProblem GetLastLoadProblem() const { return m_lastLoadProblem; }
  // What a dropped or chosen file is, judged by its name (fonts) or by the
  // root element of its XML (projects, effects).
  enum class FileKind { Font, FontPreview, Project, Effect, Other };
  static FileKind KindOfFile(const wxString& path);
  // With a path and `embedded` false: stores the project file (".xml" added
  // when missing) and its files folder beside it. With an empty path or
  // `embedded`: a preview save into a preview folder of the temporary folder
  // (embedded: the selected tag only); no project file is written.
  // 0, LL_ERR_FOLDER_EXISTS (only without `overwrite`) or LL_ERR_CANNOT_WRITE
  // (any file or folder of the save that could not be written; a store then
  // writes no project file, so the previous one stays as it was).
  int SaveProject(const wxString& path, bool overwrite, bool embedded);
  // Writes the project file. 0 or LL_ERR_CANNOT_WRITE; a failed write leaves
  // the previous file untouched.
  int SaveXMLProject(const wxString& path, const wxString& projectName,
                     const wxString& relativeFilesFolder, const wxString& relativeDataFolder,
                     const wxString& cssFileName, const wxString& samplePageFileName);
  // Every file the last save wrote or copied, in the order written.
  const wxArrayString& GetLastSaveFiles() const;
  // Every file the last store removed (font movies and pictures that no tag
  // uses any more).
  const wxArrayString& GetLastRemovedFiles() const { return m_lastRemovedFiles; }
  // What made the last save fail, naming the file or folder ("path: reason");
  // empty after a save that worked.
  const wxString& GetLastSaveFailure() const { return m_lastSaveFailure; }

  // ---- Font library --------------------------------------------------------
  // One installed font: the unit of the font table.
  struct FontEntry {
    wxString foundry;  // empty for a font without a foundry
    wxString name;     // display name, style tags included
    wxString path;     // full path of the font movie
  };
  // Foundry name -> (display name -> full path), both in plain code-unit order.
  typedef std::map<wxString, std::map<wxString, wxString>> FontTable;

  // Rebuilds the font table and the change snapshot from both font folders.
  // 0, LL_ERR_FOLDER_MISSING or LL_ERR_FOLDER_UNREADABLE.
  int BuildFontLists();
  // Rebuilds (always, or only when the user font folder changed on disk) and
  // then refreshes the window. Always 0.
  int UpdateFontList(bool checkForChanges);
  // The font list as HTML rows; `selected` receives the row of the current
  // tag's font and is left alone when no row has it.
  int GetInstalledFontList(wxArrayString& rows, wxString& selected);
  // Counts the scans of the font folders: a change tells the window that the
  // files behind the rows (the preview pictures) may have changed.
  unsigned long GetFontLibraryScan() const { return m_fontLibraryScan; }
  // The scale at which the window shows pictures (2 on a screen with two
  // pixels per point): from 1.5 on, the rows show the pictures made at 2x
  // where there are any, in the 1x pictures' place. Refreshes the window
  // when the rows change. Always 0.
  int SetFontListPictureScale(double scale);
  // The styles a font offers, read from the "[regular]", "[italic]", "[bold]"
  // and "[bolditalic]" tags in its display name; a name without any offers
  // regular, italic and bold.
  int GetFontSupportedStyles(const wxString& fontName, bool& regular, bool& italic, bool& bold,
                             bool& boldItalic);
  // Applies a picked font row to the current tag; a heading or more-fonts row
  // moves the selection to the nearest font row (or opens the font shop).
  // 0, or LL_ERR_GENERAL when a move is asked of a list of fewer than 4 rows.
  int SelectInstalledFont(const wxString& row, bool byMouse, bool upKey, bool downKey);

  // ---- Font import and font-maker launch -----------------------------------
  // Told how a font import goes. Font movies are made on a worker thread;
  // while one is being made Update is called every tenth of a second on the
  // calling thread, so that a window can show progress and stay responsive.
  class ImportProgress {
   public:
    virtual ~ImportProgress() = default;
    // `done` of `total` font movies are made; `family` is being made now.
    // False stops the import before the next movie.
    virtual bool Update(size_t done, size_t total, const wxString& family) = 0;
  };
  // Copies font movies and preview images into the user font folder, each into
  // the foundry sub-folder its "Foundry___Name" file name asks for, and turns
  // TrueType and OpenType files (".ttf", ".otf") into font movies with
  // previews there: the files of one family given together become one movie
  // named after the family, with the tags of the styles inside. Then rebuilds
  // the list if anything came in. `failed` receives every path not imported.
  // 0, LL_ERR_INVALID_ARGUMENT (no files), LL_ERR_FOLDER_MISSING or
  // LL_ERR_USER_CANCELLED (`progress` stopped it; the movies made until then
  // stay, the files not yet made are in `failed`).
  int ImportFonts(const wxArrayString& files, wxArrayString& failed,
                  ImportProgress* progress = nullptr);
  // Starts the companion font maker, or opens its web page when it is not
  // installed. Always 0.
  int LaunchGlyphkiln();

  // ---- Effect library ------------------------------------------------------
  // Effect name -> a style whose four filters are the effect, in plain
  // code-unit order of the names.
  typedef std::map<wxString, FontProperties> EffectMap;

  // Reloads the library from the system and user effect folders ("*.xml"
  // directly inside; a user effect replaces a system effect of the same name)
  // and sets the built-in "None" and "User defined". 0, LL_ERR_FOLDER_MISSING
  // or LL_ERR_FOLDER_UNREADABLE; a file that cannot be loaded is skipped.
  int BuildEffectList();
  // Reads one effect file without touching the library: the filters into a
  // style that starts from the defaults, and the effect's name.
  // 0, LL_ERR_FILE_UNREADABLE or LL_ERR_NOT_OUR_FILE.
  int LoadEffect(const wxString& path, FontProperties& filters, wxString& name);
  // Reads one effect file into the library, replacing an entry of that name.
  int LoadEffectToMember(const wxString& path);
  // "None", "User defined", then the installed effects in name order.
  int GetEffectList(wxArrayString& names);
  int GetSelectedEffect(wxString& name);
  // Puts the named effect's filters (the defaults for an unknown name) on the
  // selected tag's style and applies it.
  int SetSelectedEffect(const wxString& name);
  // Writes the style's filters as a new effect file in the user effect folder
  // (or, without one, the system effect folder) and rebuilds the library. A
  // taken name becomes "name(1)", "name(2)", ...; `name` comes back as stored.
  // 0, LL_ERR_FOLDER_MISSING or LL_ERR_CANNOT_WRITE.
  int SaveEffectAs(const FontProperties& style, wxString& name);
  // Saves the "User defined" filters as a new effect and selects it.
  int SaveUserDefinedEffectAs(wxString& name);
  // Deletes an installed effect and its file; an empty name means the
  // selected effect. 0, LL_ERR_UNKNOWN_EFFECT, LL_ERR_CANNOT_DELETE,
  // LL_ERR_SYSTEM_EFFECT (unless `allowSystem`) or LL_ERR_EFFECT_FILE_MISSING.
  int DeleteEffect(const wxString& name, bool allowSystem);

  // ---- Effect import and export --------------------------------------------
  // Reads the effect out of any effect file and stores it through
  // SaveEffectAs (the file itself is never copied); `name` receives the name
  // it was stored under. 0, LL_ERR_FILE_UNREADABLE or LL_ERR_CANNOT_WRITE.
  int ImportEffect(const wxString& path, wxString& name);
  // Copies the named (empty: the selected) effect's file into `targetFolder`
  // under the file's own name; on success `targetFolder` holds the written
  // file's path. 0, LL_ERR_EXPORT_USER_DEFINED, LL_ERR_EXPORT_NONE,
  // LL_ERR_UNKNOWN_EFFECT, LL_ERR_FOLDER_MISSING, LL_ERR_TARGET_EXISTS or
  // LL_ERR_CANNOT_WRITE.
  int ExportEffect(wxString& targetFolder, bool overwrite, const wxString& effectName);

 private:
  CLetterloomCore() = default;
  ~CLetterloomCore() = default;
  CLetterloomCore(const CLetterloomCore&) = delete;
  CLetterloomCore& operator=(const CLetterloomCore&) = delete;

  // user data folder + sub-folder, made level by level; empty when it cannot exist.
  static wxString MakeUserFolder(const wxString& leaf);
  void NotifyControlsUpdate();
  void NotifyPreviewRefresh();

  static CLetterloomCore* ms_instance;

  // ---- Life cycle state ----------------------------------------------------
  bool m_initialized = false;
  wxString m_settingsFilePath;
  wxArrayString m_supportFiles;
  wxArrayString m_standardTags;
  wxString m_projectPath;
  wxString m_browserPreviewPage;
  wxString m_embeddedPreviewPage;
  wxString m_previewURL;
  bool m_projectSaved = false;
  wxString m_projectName;
  wxString m_systemFontFolder;
  wxString m_userFontFolder;
  wxString m_systemEffectFolder;
  wxString m_userEffectFolder;
  ControlsUpdateCallback m_controlsUpdate = nullptr;
  PreviewRefreshCallback m_previewRefresh = nullptr;
  void* m_callbackContext = nullptr;

  // ---- Tags and current style state ----------------------------------------
  // The steps shared by SetCurrentFontProperties and SetSelectedTag; only the
  // former counts as a change to the project.
  void ApplyCurrentStyle(const FontProperties& style, bool changesProject);
  // Lets the tests set up what project files and new projects will provide.
  friend class CoreTestAccess;

  // ---- Undo state ----------------------------------------------------------
  // Records what the project change made during its lifetime did as one undo
  // step. A change made inside another (an effect applying its style) is part
  // of the outer one.
  class ChangeRecord {
   public:
    ChangeRecord(CLetterloomCore& core, UndoHistory::Kind kind);
    ~ChangeRecord();
    ChangeRecord(const ChangeRecord&) = delete;
    ChangeRecord& operator=(const ChangeRecord&) = delete;

   private:
    CLetterloomCore& m_core;
    UndoHistory::Kind m_kind;
    bool m_outermost;
    ProjectState m_before;
  };
  ProjectState CaptureProject() const;
  // Puts a state from the history back and shows it, as a selection would.
  void RestoreProject(const ProjectState& state, bool changesProject);

  UndoHistory m_undo;
  int m_changeDepth = 0;

  TagStyleMap m_tagStyles;
  TagStyleMap m_tagsWithMissingFonts;
  wxString m_selectedTag;
  wxString m_sampleText;

  // ---- Preview state -------------------------------------------------------
  // Every server WebBrowserPreview started, in start order; Release stops them.
  std::vector<CBasicWebServer*> m_webServers;
  // The embedded preview's two pages; m_previewURL is one of them.
  wxString m_kitPreviewURL, m_cssPreviewURL;
  bool m_previewShowsCss = false;
  int m_previewWidth = 0;
  int m_previewHeight = 0;
  bool m_embeddedPreviewWanted = true;
  wxString m_browserPreviewURL;

  // ---- Project files state -------------------------------------------------
  // The names and folders of one save (see SaveProject).
  struct SaveLayout {
    bool inPreviewFolder = false;  // below the run's private preview folder
    wxString projectFile;
    wxString projectName;
    wxString baseFolder;
    wxString relativeFilesFolder;
    wxString filesFolder;
    wxString relativeDataFolder;
    wxString dataFolder;
    wxString cssFileName;
    wxString cssFile;
    wxString samplePageName;
    wxString samplePage;
    wxString fontsFolder;
    // The places of the files every save writes, relative to the base folder.
    wxString cssTarget, samplePageTarget, webFontsCssTarget, cssSamplePageTarget;
    wxString relativeFontsFolder;
    // Each support file: where it is copied from and to.
    std::vector<std::pair<wxString, wxString>> supportCopies;
  };
  // A store's layout from the chosen project file path.
  static SaveLayout StoreLayout(const wxString& path);
  // A preview save's layout: a folder in the run's private preview folder
  // (made on first use), or the folder of the page that the last preview
  // save of that kind wrote. Kept while that page and folder stay the same,
  // for the preview rewritten at every edit.
  const SaveLayout& PreviewLayout(bool embedded);
  // Fills in the paths that follow from the project name and base folder.
  void CompleteLayout(SaveLayout& layout) const;
  // The preview layouts by kind (browser, embedded), with the preview folder
  // each was made for.
  SaveLayout m_previewLayouts[2];
  wxString m_previewLayoutFolders[2];
  // Writes the web folder of a save through `writer`: the files folder, the
  // data folder with the support files, fonts and CSS, and the sample page.
  // 0, LL_ERR_FOLDER_EXISTS (only without `overwrite`) or LL_ERR_CANNOT_WRITE
  // with the failure recorded.
  int WriteWebFolder(FolderWriter& writer, const SaveLayout& layout, bool embedded,
                     bool overwrite);
  // The stamps of the font movies a save copied, by their paths in the library.
  typedef std::map<wxString, FolderWriter::SourceStamp> MovieStamps;
  // Copies every tag's font movie (and, unless embedded, its preview image)
  // into the fonts folder; `copied` receives the stamps of the movies found.
  void CopyFonts(FolderWriter& writer, const SaveLayout& layout, bool embedded,
                 MovieStamps& copied);
  // What a project file holds, read without touching the project.
  struct ProjectFileContents {
    wxString projectName;
    TagStyleMap tags;                  // tags whose font is available
    TagStyleMap tagsWithMissingFonts;  // tags whose font is not
    std::vector<FontEntry> projectFonts;  // the project's copies of fonts that are not installed
  };
  // 0, 1, 2 or the negative code of LoadXMLProject.
  int ReadProjectFile(const wxString& file, ProjectFileContents& contents);
  // Puts what a project file holds into the project.
  void TakeProjectFile(const ProjectFileContents& contents);
  // Moves the tags whose font has come back from waiting among the tags.
  void RestoreTagsWithInstalledFonts();
  // Removes the font movies (and their pictures) of the fonts folder that no
  // tag of the project uses any more.
  void RemoveUnusedFontFiles(const SaveLayout& layout);
  // Writes the web fonts of the tags' movies, webfonts.css and the page drawn
  // by it through `writer`; the embedded preview gets TrueType fonts only
  // (WOFF2 is slow to make and the preview is rewritten after every edit).
  // A movie that cannot be converted is traced and named in the style sheet.
  // `text` is a buffer to reuse; `movies` the stamps of the movies the save
  // has just copied, which need no second look.
  void WriteWebFonts(FolderWriter& writer, const SaveLayout& layout, bool embedded, Utf8Text& text,
                     const MovieStamps& movies);

  wxArrayString m_lastSaveFiles;
  // After a preview save: the preview writer, whose list of this save's files
  // is read only when asked for (the preview is rewritten at every edit).
  const FolderWriter* m_lastSaveWriter = nullptr;
  wxArrayString m_lastRemovedFiles;
  wxString m_lastSaveFailure;
  LoadProblem m_lastLoadProblem = LoadProblem::None;
  // The run's own preview folder and the writer that keeps it up to date;
  // both go at Release, the folder with everything in it.
  std::unique_ptr<PrivateFolder> m_previewFolder;
  std::unique_ptr<FolderWriter> m_previewWriter;

  // ---- Web font state ------------------------------------------------------
  // One movie of the web-font delivery, and the plan of them all (defined
  // with the code that makes them).
  struct WebFontMovie;
  struct WebFontPlan;
  // The movies of the tags that take part, each once, with the CSS family
  // and file names they get, and each tag's movie. Movies with a stamp in
  // `seen` are not looked at again. The last plan is kept and handed out
  // again while the tags' fonts and their movies' web fonts stay the same
  // (a style edit changes neither).
  std::shared_ptr<WebFontPlan> PlanWebFonts(bool embedded, bool woff2,
                                            const MovieStamps* seen = nullptr);
  // Whether `plan` is what PlanWebFonts would make now.
  bool PlanStillHolds(const WebFontPlan& plan, bool embedded, bool woff2, const MovieStamps* seen);
  std::shared_ptr<WebFontPlan> m_webFontPlan;
  // The buffer every save builds its generated texts in, kept at its size.
  Utf8Text m_saveText;
  // The generated texts, appended in UTF-8 (the Get... functions hand out
  // the same as wxString; saves write them as they are).
  void AppendWebFontsCss(Utf8Text& text, const WebFontPlan& plan, bool embedded) const;
  void AppendCssSnippet(Utf8Text& text) const;
  void AppendCssSamplePage(Utf8Text& text, bool embedded) const;
  void AppendHtmlSnippet(Utf8Text& text, bool embedded) const;
  void AppendCssCode(Utf8Text& text, bool embedded) const;
  void AppendHtmlSamplePage(Utf8Text& text, bool embedded) const;
  // The parts of a sample page before the head snippet, and its body.
  void AppendSamplePageTop(Utf8Text& text) const;
  void AppendSamplePageBody(Utf8Text& text, bool embedded) const;
  CWebFontCache m_webFontCache;

  // ---- Font library state --------------------------------------------------
  // Enters the fonts of one font folder (its files, then its foundry
  // sub-folders) into the table and returns how many were counted.
  int ScanFontFolder(const wxString& folder);
  // Every file below the user font folder, hidden ones included, in the
  // order the file system gives them.
  wxArrayString ListUserFontFolderTree() const;
  // Moves the list selection from a row that is not a font to the nearest
  // font row in the direction of travel, turning back at either end.
  int MoveFontSelection(const wxString& row, bool down);
  // Enters or replaces one font of the table.
  void AddFontEntry(const FontEntry& entry);
  // The path of an installed font; false when the table does not have it.
  bool FindInstalledFont(const wxString& foundry, const wxString& name, wxString& path) const;
  // The same without a copy: the table's own path, or null.
  const wxString* InstalledFontPath(const wxString& foundry, const wxString& name) const;
  friend class FontLibraryTestAccess;

  FontTable m_fontTable;
  // The font list's rows as rendered from the table; empty until asked for
  // and again whenever the table changes.
  struct FontListRow {
    wxString html;
    wxString foundry, name;  // of a font row; empty for headings and shop rows
  };
  void RenderFontRows();
  std::vector<FontListRow> m_fontRows;
  unsigned long m_fontLibraryScan = 0;
  int m_fontListPictureScale = 1;
  wxArrayString m_userFontSnapshot;

  // ---- Effect library state ------------------------------------------------
  // Brings the selected effect in line with the style's filters and keeps the
  // "User defined" entry up to date; the first step of applying a style.
  void TrackEffect(const FontProperties& style);
  // Sets "None" and "User defined" with the default filters and no file.
  void SetBuiltInEffects();
  // True when `path` lies directly inside the system effect folder.
  bool IsInSystemEffectFolder(const wxString& path) const;

  EffectMap m_effectLibrary;
  std::map<wxString, wxString> m_effectFiles;  // effect name -> file path
  wxString m_selectedEffect;
};

// Guard used at the top of every core operation after TRACE_ENTRY.
#define CORE_REQUIRE_INITIALIZED()                                                      \
  do {                                                                                  \
    if (!m_initialized) TRACE_RETURN(LL_ERR_NOT_INITIALIZED, "Object is not initialized"); \
  } while (0)
