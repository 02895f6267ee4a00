// Project files: starting a new project, storing a project (the project file
// and the web folder beside it), the preview saves that write the same web
// output into the temporary folder, and opening a project file again.
#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include <cctype>
#include <set>

#include "BuildInfo.h"
#include "platform/AtomicFile.h"
#include "core/EffectFile.h"
#include "core/FontNames.h"
#include "core/LetterloomCore.h"
#include "core/ProductInfo.h"
#include "core/SifrCode.h"
#include "core/Utf8Text.h"
#include "platform/Paths.h"
#include "style/StyleXml.h"
#include "style/ValueText.h"

using StyleXml::AddElementFirst;

namespace {

const wxString kRootName = "LetterloomProject";
// The root of the earlier project format, which this version cannot read.
const wxString kOldRootName = "brasswingletterloom";
// The sIFR support files lie in this folder below the working folder.
const wxString kSupportFolder = "sIFR";
const wxString kFilesFolderSuffix = " files/";
const wxString kEmbeddedPreviewStem = "ltmembeddedpreview";
const wxString kBrowserPreviewStem = "ltmpreview";
// The run's private folder that holds both kinds of preview.
const wxString kPreviewFolderStem = "letterloom-preview-";

// A relative path is taken from the working folder, so that a project file
// given as a bare name never puts its web folder at the root of the disk.
wxString Absolute(const wxString& path) {
  wxFileName name(path);
  if (name.IsAbsolute()) return path;
  name.MakeAbsolute();
  return name.GetFullPath();
}

const wxXmlNode* FirstElement(const wxXmlNode* parent) {
  for (const wxXmlNode* child = parent->GetChildren(); child; child = child->GetNext())
    if (child->GetType() == wxXML_ELEMENT_NODE) return child;
  return nullptr;
}

const wxXmlNode* NextElement(const wxXmlNode* node) {
  for (const wxXmlNode* next = node->GetNext(); next; next = next->GetNext())
    if (next->GetType() == wxXML_ELEMENT_NODE) return next;
  return nullptr;
}

// A "dir" or "filename" of a project file may only lead below the project's
// folder: no absolute path, no drive, no ".." component (either separator).
bool StaysBelowFolder(const wxString& part) {
  if (part.StartsWith("/") || part.StartsWith("\\")) return false;
  if (part.length() >= 2 && part[1] == ':') return false;
  wxString component;
  for (const wxUniChar c : part + "/") {
    if (c == '/' || c == '\\') {
      if (component == "..") return false;
      component.clear();
    } else {
      component += c;
    }
  }
  return true;
}

// Font names that could lead out of a font folder are never entered into
// the font table.
bool HasPathCharacters(const wxString& name) {
  return name.Contains("/") || name.Contains("\\") || name.Contains(":");
}

// A folder and a name inside it, without doubling a separator the folder
// already ends in.
wxString InFolder(const wxString& folder, const wxString& name) {
  if (folder.EndsWith("/") || folder.EndsWith(Platform::PathSeparator())) return folder + name;
  return Platform::JoinPath(folder, name);
}

bool IsFontRow(const wxString& row) { return row.StartsWith("<TABLE fontfullpath=\""); }

bool IsProjectTag(const CLetterloomCore::TagStyleMap::value_type& entry) {
  return !entry.first.empty() && !entry.second.font.empty();
}

// Whether a file is there and holds something to parse.
CLetterloomCore::LoadProblem ReadableXml(const wxString& file) {
  using Problem = CLetterloomCore::LoadProblem;
  wxLogNull quiet;
  if (!wxFileExists(file)) return Problem::Missing;
  wxFile input;
  if (!input.Open(file)) return Problem::Unreadable;
  char buffer[512];
  for (;;) {
    const ssize_t count = input.Read(buffer, sizeof(buffer));
    if (count == wxInvalidOffset) return Problem::Unreadable;
    if (count == 0) return Problem::Empty;
    for (ssize_t i = 0; i < count; ++i)
      if (!std::isspace(static_cast<unsigned char>(buffer[i]))) return Problem::None;
  }
}

}  // namespace

// ---- New project ---------------------------------------------------------------

int CLetterloomCore::NewProject() {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  m_standardTags.clear();
  for (int level = 1; level <= 6; ++level) m_standardTags.Add(wxString::Format("<h%d>", level));

  m_selectedTag = "h1";
  m_sampleText = "Sample Text";
  m_tagStyles.clear();
  m_tagsWithMissingFonts.clear();
  m_tagStyles[m_selectedTag] = FontProperties();

  wxArrayString rows;
  wxString selectedRow;
  GetInstalledFontList(rows, selectedRow);
  if (!rows.empty()) {
    SelectInstalledFont(rows[0], true, false, false);
    // The first row is a heading, and a list of fewer than four rows refuses
    // to move the selection from it: take the first font row then.
    if (m_tagStyles[m_selectedTag].font.empty()) {
      for (const wxString& row : rows) {
        if (IsFontRow(row)) {
          SelectInstalledFont(row, true, false, false);
          break;
        }
      }
    }
  }
  SetSelectedEffect(EffectFile::kNone);

  m_projectPath.clear();
  m_projectName.clear();
  m_projectSaved = false;
  // The page of the project stored last belongs to that project: a browser
  // preview of this one must not rewrite its folder.
  m_browserPreviewPage.clear();

  BuildHTMLForFlash();
  // Setting up the new project is nothing the user could take back.
  m_undo.Clear();
  NotifyControlsUpdate();
  NotifyPreviewRefresh();
  TRACE_RETURN(0, "Project has been reseted");
}

// ---- Storing and preview saves -------------------------------------------------

CLetterloomCore::SaveLayout CLetterloomCore::StoreLayout(const wxString& path) {
  SaveLayout layout;
  wxString file = path;
  if (!file.Lower().EndsWith(".xml")) file += ".xml";
  layout.projectFile = Absolute(file);
  layout.projectName = FontNames::BaseName(FontNames::LastComponent(layout.projectFile));
  layout.baseFolder = FontNames::ParentOf(layout.projectFile) + "/";
  return layout;
}

const CLetterloomCore::SaveLayout& CLetterloomCore::PreviewLayout(bool embedded) {
  static const wxString kNoFolder;
  SaveLayout& layout = m_previewLayouts[embedded ? 1 : 0];
  wxString& madeFor = m_previewLayoutFolders[embedded ? 1 : 0];
  const wxString& page = embedded ? m_embeddedPreviewPage : m_browserPreviewPage;
  if (page.empty()) {
    layout = SaveLayout();
    madeFor.clear();
    // Previews of this run live in a folder of its own that nobody else can
    // have prepared, so no file of the preview can lead elsewhere.
    if (!m_previewFolder || !m_previewFolder->IsOk()) {
      m_previewWriter.reset();
      m_previewFolder = std::make_unique<PrivateFolder>(kPreviewFolderStem);
      if (!m_previewFolder->IsOk()) return layout;
    }
    if (!m_previewWriter)
      m_previewWriter =
          std::make_unique<FolderWriter>(m_previewFolder->Path(), FolderWriter::Use::kPrivate);
    layout.inPreviewFolder = true;
    layout.projectName = embedded ? kEmbeddedPreviewStem : kBrowserPreviewStem;
    layout.baseFolder = m_previewFolder->Path() + wxS("/");
  } else {
    // The page this layout wrote, below the same preview folder: nothing to
    // work out again.
    const wxString& folder = m_previewFolder ? m_previewFolder->Path() : kNoFolder;
    if (layout.samplePage == page && madeFor == folder) return layout;
    layout = SaveLayout();
    // ".../name files/name.html" -> ".../name files" -> ".../name".
    const wxString named = page.BeforeLast('/').BeforeLast(' ');
    layout.inPreviewFolder = m_previewFolder && named.StartsWith(m_previewFolder->Path() + wxS("/"));
    layout.projectName = named.AfterLast('/');
    layout.baseFolder = named.BeforeLast('/') + wxS("/");
  }
  CompleteLayout(layout);
  madeFor = m_previewFolder ? m_previewFolder->Path() : kNoFolder;
  return layout;
}

void CLetterloomCore::CompleteLayout(SaveLayout& layout) const {
  layout.relativeFilesFolder = layout.projectName + kFilesFolderSuffix;
  layout.filesFolder = layout.baseFolder + layout.relativeFilesFolder;
  layout.relativeDataFolder = layout.relativeFilesFolder + SifrCode::kDataFolder;
  layout.dataFolder = layout.baseFolder + layout.relativeDataFolder;
  layout.cssFileName = SifrCode::kCssFileName;
  layout.cssFile = layout.dataFolder + layout.cssFileName;
  layout.samplePageName = layout.projectName + wxS(".html");
  layout.samplePage = layout.filesFolder + layout.samplePageName;
  layout.fontsFolder = layout.dataFolder + SifrCode::kFontsFolder;
  layout.relativeFontsFolder = layout.relativeDataFolder + SifrCode::kFontsFolder;
  layout.cssTarget = layout.relativeDataFolder + layout.cssFileName;
  layout.samplePageTarget = layout.relativeFilesFolder + layout.samplePageName;
  layout.webFontsCssTarget = layout.relativeDataFolder + SifrCode::kWebFontsCssFileName;
  layout.cssSamplePageTarget =
      layout.relativeFilesFolder + SifrCode::CssSamplePageName(layout.projectName);
  layout.supportCopies.clear();
  for (const wxString& file : m_supportFiles)
    layout.supportCopies.emplace_back(Platform::JoinPath(kSupportFolder, file),
                                      layout.relativeDataFolder + file);
}

void CLetterloomCore::CopyFonts(FolderWriter& writer, const SaveLayout& layout, bool embedded,
                                MovieStamps& copied) {
  const wxString& fontsFolder = layout.relativeFontsFolder;
  // Tags in one font share one copy.
  std::set<wxString> done;
  for (const auto& entry : m_tagStyles) {
    if (!IsProjectTag(entry)) {
      TRACE_MSG(TS_WARNING, "Empty string found in map");
      continue;
    }
    if (embedded && entry.first != m_selectedTag) continue;
    if (!writer.MakeFolder(fontsFolder)) return;

    const wxString movie = SifrCode::FontMovieFileName(entry.second);
    if (!done.insert(movie).second) continue;
    wxString source;
    FindInstalledFont(entry.second.foundry, entry.second.font, source);
    FolderWriter::SourceStamp stamp;
    const FolderWriter::CopyResult result = writer.Copy(source, fontsFolder + movie, &stamp);
    if (result == FolderWriter::CopyResult::kCopied) copied[source] = stamp;
    if (result == FolderWriter::CopyResult::kSourceMissing)
      TRACE_MSG(TS_WARNING, "Unable to copy font file " + source + " to " +
                                writer.FullPath(fontsFolder + movie));
    if (embedded || source.empty()) continue;

    // Pages opened from disk cannot read the movie, but may run its script copy.
    wxString script;
    if (SifrCode::MovieScript(source, script))
      writer.WriteText(fontsFolder + movie + SifrCode::kMovieScriptSuffix, script);
    else
      TRACE_MSG(TS_WARNING, "Unable to read font file " + source + " for its script copy");

    // The preview image is optional: a font without one is fine.
    wxFileName image(source);
    image.SetExt("png");
    writer.Copy(image.GetFullPath(), fontsFolder + movie.Left(movie.length() - 4) + ".png");
  }
}

void CLetterloomCore::RemoveUnusedFontFiles(const SaveLayout& layout) {
  std::set<wxString> used;
  for (const auto& entry : m_tagStyles)
    if (IsProjectTag(entry))
      used.insert(FontNames::BaseName(SifrCode::FontMovieFileName(entry.second)));
  // A tag waiting for its font still owns its movie.
  for (const auto& entry : m_tagsWithMissingFonts)
    used.insert(FontNames::BaseName(SifrCode::FontMovieFileName(entry.second)));
  // The folders on the way were written without following links; should a
  // link stand there now, what it points to is none of this project's.
  // (Without its last separator, or the check would go through the link.)
  for (const wxString& path : {layout.filesFolder, layout.dataFolder, layout.fontsFolder}) {
    const wxString folderItself = wxFileName::DirName(path).GetPath();
    if (!wxFileName::Exists(folderItself, wxFILE_EXISTS_DIR | wxFILE_EXISTS_NO_FOLLOW)) return;
  }
  wxDir folder;
  {
    wxLogNull quiet;
    if (!folder.Open(layout.fontsFolder)) return;
  }
  // Only what a save puts there: movies, their script copies and their
  // pictures. Anything else the user keeps in the folder stays.
  wxArrayString unused;
  wxString name;
  for (bool more = folder.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more;
       more = folder.GetNext(&name)) {
    wxString saved = name;
    const bool script = saved.Lower().EndsWith(".swf" + SifrCode::kMovieScriptSuffix);
    if (script) saved.RemoveLast(SifrCode::kMovieScriptSuffix.length());
    const wxString extension = FontNames::Extension(saved).Lower();
    const bool picture = extension == "png" && !script;
    if ((extension == "swf" || picture) && !used.count(FontNames::BaseName(saved)))
      unused.Add(layout.fontsFolder + name);
  }
  for (const wxString& file : unused) {
    wxLogNull quiet;
    if (wxRemoveFile(file)) {
      m_lastRemovedFiles.Add(file);
      TRACE_MSG(TS_MESSAGE, "Removed a font file no tag uses any more: " + file);
    } else {
      TRACE_MSG(TS_WARNING, "Unable to remove a font file no tag uses any more: " + file);
    }
  }
}

int CLetterloomCore::WriteWebFolder(FolderWriter& writer, const SaveLayout& layout,
                                    bool embedded, bool overwrite) {
  TRACE_ENTRY();
  writer.StartRound();
  const auto failed = [&]() {
    m_lastSaveFailure = writer.FailedPath() + ": " + writer.FailureReason();
    return m_lastSaveFailure;
  };
  if (writer.Failed())
    TRACE_RETURN(LL_ERR_CANNOT_WRITE, "Unable to create base directory " + failed());

  bool existed = false;
  if (!writer.MakeFolder(layout.relativeFilesFolder, &existed))
    TRACE_RETURN(LL_ERR_CANNOT_WRITE, "Unable to create data base directory " + failed());
  if (existed && !overwrite) TRACE_RETURN(LL_ERR_FOLDER_EXISTS, "Data base dir already exists");
  if (!writer.MakeFolder(layout.relativeDataFolder, &existed))
    TRACE_RETURN(LL_ERR_CANNOT_WRITE, "Unable to create HTML data directory " + failed());
  if (existed && !overwrite) TRACE_RETURN(LL_ERR_FOLDER_EXISTS, "HTML data dir already exists");

  // A missing support file (a program folder without sIFR/) is no error.
  for (const auto& [source, target] : layout.supportCopies) writer.Copy(source, target);

  MovieStamps movies;
  CopyFonts(writer, layout, embedded, movies);

  // One buffer for every generated text, written as the UTF-8 it is made in,
  // large enough for the usual page at once.
  Utf8Text& text = m_saveText;
  text.Clear();
  text.Reserve(16 * 1024);
  AppendCssCode(text, embedded);
  if (!writer.WriteBytes(layout.cssTarget, text.Data(), text.Size()))
    TRACE_MSG(TS_ERROR, "Unable to write CSS sample file");

  text.Clear();
  AppendHtmlSamplePage(text, embedded);
  if (!writer.WriteBytes(layout.samplePageTarget, text.Data(), text.Size()))
    TRACE_MSG(TS_ERROR, "Unable to write HTML sample file");

  WriteWebFonts(writer, layout, embedded, text, movies);

  // Any file of the web folder that could not be written fails the save
  // before the project file, so the previous project file stays as it was.
  if (writer.Failed()) TRACE_RETURN(LL_ERR_CANNOT_WRITE, "Unable to write " + failed());
  m_lastSaveFailure.clear();
  TRACE_RETURN(0);
}

const wxArrayString& CLetterloomCore::GetLastSaveFiles() const {
  return m_lastSaveWriter ? m_lastSaveWriter->Written() : m_lastSaveFiles;
}

int CLetterloomCore::SaveProject(const wxString& path, bool overwrite, bool embedded) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  const bool preview = path.empty() || embedded;
  if (preview) overwrite = true;
  m_lastSaveFiles.clear();
  m_lastSaveWriter = nullptr;
  m_lastRemovedFiles.clear();
  m_lastSaveFailure.clear();

  SaveLayout stored;
  if (!preview) {
    stored = StoreLayout(path);
    CompleteLayout(stored);
  }
  const SaveLayout& layout = preview ? PreviewLayout(embedded) : stored;

  TRACE_MSG(TS_MESSAGE, preview ? "Saving project for previewing" : "Saving project for storing:");
  TRACE_MSG(TS_MESSAGE, "Project path is " + layout.projectFile);
  TRACE_MSG(TS_MESSAGE, "Project name is " + layout.projectName);
  TRACE_MSG(TS_MESSAGE, "Project base directory is " + layout.baseFolder);
  TRACE_MSG(TS_MESSAGE, "Project relative data directory is " + layout.relativeFilesFolder);
  TRACE_MSG(TS_MESSAGE, "Project data base directory is " + layout.filesFolder);
  TRACE_MSG(TS_MESSAGE, "Project relative HTML data directory is " + layout.relativeDataFolder);
  TRACE_MSG(TS_MESSAGE, "Project HTML data directory is " + layout.dataFolder);
  TRACE_MSG(TS_MESSAGE, "Project CSS file name is " + layout.cssFileName);
  TRACE_MSG(TS_MESSAGE, "Project CSS file is " + layout.cssFile);
  TRACE_MSG(TS_MESSAGE, "Project HTML sample file is " + layout.samplePage);

  // Every failure below is traced; the toolkit's error boxes stay away.
  wxLogNull quiet;
  if (preview && layout.baseFolder.empty()) {
    m_lastSaveFailure = m_previewFolder->Failure();
    TRACE_RETURN(LL_ERR_CANNOT_WRITE, "Unable to create base directory " + m_lastSaveFailure);
  }
  int written;
  if (layout.inPreviewFolder) {
    // The run's preview folder keeps its writer, which knows what it copied
    // there. Should anything have removed part of the folder since, the
    // writer starts afresh once.
    written = WriteWebFolder(*m_previewWriter, layout, embedded, overwrite);
    if (written == LL_ERR_CANNOT_WRITE) {
      m_previewWriter =
          std::make_unique<FolderWriter>(m_previewFolder->Path(), FolderWriter::Use::kPrivate);
      written = WriteWebFolder(*m_previewWriter, layout, embedded, overwrite);
    }
    // A store adds its project file to the list, so it takes a copy.
    if (preview)
      m_lastSaveWriter = m_previewWriter.get();
    else
      m_lastSaveFiles = m_previewWriter->Written();
  } else {
    if (!wxDirExists(layout.baseFolder))
      wxFileName::Mkdir(layout.baseFolder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    FolderWriter writer(layout.baseFolder, FolderWriter::Use::kShared);
    written = WriteWebFolder(writer, layout, embedded, overwrite);
    m_lastSaveFiles = writer.Written();
  }
  if (written < 0) TRACE_RETURN(written);

  if (preview) {
    (embedded ? m_embeddedPreviewPage : m_browserPreviewPage) = layout.samplePage;
    TRACE_RETURN(0);
  }

  if (SaveXMLProject(layout.projectFile, layout.projectName, layout.relativeFilesFolder,
                     layout.relativeDataFolder, layout.cssFileName, layout.samplePageName) != 0)
    TRACE_RETURN(LL_ERR_CANNOT_WRITE, "Error while saving XML project file");
  m_lastSaveFiles.Add(layout.projectFile);
  // Only once the store is complete: a failed one leaves the folder as it was.
  RemoveUnusedFontFiles(layout);

  m_projectPath = layout.projectFile;
  m_projectName = layout.projectName;
  m_projectSaved = true;
  m_browserPreviewPage = layout.samplePage;
  NotifyControlsUpdate();
  TRACE_RETURN(0);
}

int CLetterloomCore::SaveXMLProject(const wxString& path, const wxString& projectName,
                                   const wxString& relativeFilesFolder,
                                   const wxString& relativeDataFolder,
                                   const wxString& cssFileName,
                                   const wxString& samplePageFileName) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  wxXmlDocument document;
  document.SetVersion("1.0");
  document.SetFileEncoding("UTF-8");
  auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, kRootName);
  root->AddAttribute("appname", Product::kAppName);
  root->AddAttribute("version", Product::kVersion);
  root->AddAttribute("build", ValueText::FromInt(LETTERLOOM_BUILD_NUMBER));
  document.SetRoot(root);

  // Each element lands in front of its earlier siblings, so the file lists
  // them in the reverse order of adding.
  wxXmlNode* project = AddElementFirst(root, "project");
  project->AddAttribute("projectname", projectName);
  wxXmlNode* files = AddElementFirst(project, "files");

  wxXmlNode* basics = AddElementFirst(files, "basics");
  for (const wxString& supportFile : m_supportFiles) {
    wxXmlNode* file = AddElementFirst(basics, "file");
    file->AddAttribute("filename", supportFile);
    file->AddAttribute("dir", relativeDataFolder);
  }

  wxXmlNode* fonts = AddElementFirst(files, "fonts");
  for (const auto& entry : m_tagStyles) {
    if (!IsProjectTag(entry)) {
      TRACE_MSG(TS_WARNING, "Empty string found in map");
      continue;
    }
    wxXmlNode* font = AddElementFirst(fonts, "font");
    font->AddAttribute("filename", SifrCode::FontMovieFileName(entry.second));
    font->AddAttribute("dir", relativeDataFolder + SifrCode::kFontsFolder);
    font->AddAttribute("fontname", entry.second.font);
    font->AddAttribute("foundryname", entry.second.foundry);
  }

  wxXmlNode* example = AddElementFirst(files, "example");
  wxXmlNode* page = AddElementFirst(example, "htmlfile");
  page->AddAttribute("filename", samplePageFileName);
  page->AddAttribute("dir", relativeFilesFolder);
  wxXmlNode* css = AddElementFirst(example, "cssfile");
  css->AddAttribute("filename", cssFileName);
  css->AddAttribute("dir", relativeDataFolder);

  // The tags waiting for their fonts go back into the file with the others,
  // all in name order.
  TagStyleMap allTags = m_tagsWithMissingFonts;
  for (const auto& entry : m_tagStyles)
    if (IsProjectTag(entry)) allTags[entry.first] = entry.second;
  wxXmlNode* tags = AddElementFirst(project, "tags");
  for (const auto& entry : allTags) entry.second.WriteXml(tags, entry.first, false);

  // Written beside the old file and renamed over it: a failed write leaves
  // the previous project file as it was.
  wxString why;
  if (!AtomicFile::WriteXml(path, document, true, &why)) {
    m_lastSaveFailure = path + ": " + why;
    TRACE_RETURN(LL_ERR_CANNOT_WRITE, "Error when saving XML to " + m_lastSaveFailure);
  }
  TRACE_RETURN(0);
}

// ---- Opening -----------------------------------------------------------------

int CLetterloomCore::LoadProject(const wxString& path) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  TRACE_MSG(TS_MESSAGE, "Loading project from: " + path);
  const wxString file = Absolute(path);
  // The current project stays until the file has been read.
  ProjectFileContents contents;
  const int result = ReadProjectFile(file, contents);
  if (result < 0) TRACE_RETURN(result, "Unable to load the XML file");
  NewProject();
  TakeProjectFile(contents);
  m_projectPath = file;
  m_projectSaved = true;
  for (const auto& entry : m_tagStyles) {
    if (!entry.first.empty()) {
      SetSelectedTag(entry.first);
      break;
    }
  }
  BuildHTMLForFlash();
  m_undo.Clear();
  NotifyControlsUpdate();
  NotifyPreviewRefresh();
  TRACE_MSG(TS_MESSAGE, "Project successfully loaded");
  TRACE_RETURN(result);
}

int CLetterloomCore::LoadXMLProject(const wxString& path) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  ProjectFileContents contents;
  const int result = ReadProjectFile(Absolute(path), contents);
  if (result >= 0) TakeProjectFile(contents);
  TRACE_RETURN(result);
}

void CLetterloomCore::TakeProjectFile(const ProjectFileContents& contents) {
  m_projectName = contents.projectName;
  // Each stands in for a missing installation until the next rebuild.
  for (const FontEntry& font : contents.projectFonts) AddFontEntry(font);
  for (const auto& entry : contents.tags) m_tagStyles[entry.first] = entry.second;
  // A tag of the file replaces one of that name, even while it waits.
  for (const auto& entry : contents.tagsWithMissingFonts) m_tagStyles.erase(entry.first);
  m_tagsWithMissingFonts = contents.tagsWithMissingFonts;
}

void CLetterloomCore::RestoreTagsWithInstalledFonts() {
  for (auto it = m_tagsWithMissingFonts.begin(); it != m_tagsWithMissingFonts.end();) {
    wxString path;
    if (!m_tagStyles.count(it->first) &&
        FindInstalledFont(it->second.foundry, it->second.font, path)) {
      TRACE_MSG(TS_MESSAGE, "The font of this tag is installed again: " + it->first);
      m_tagStyles[it->first] = it->second;
      it = m_tagsWithMissingFonts.erase(it);
    } else {
      ++it;
    }
  }
}

int CLetterloomCore::ReadProjectFile(const wxString& file, ProjectFileContents& contents) {
  TRACE_ENTRY();
  m_lastLoadProblem = ReadableXml(file);
  wxXmlDocument document;
  if (m_lastLoadProblem == LoadProblem::None) {
    wxLogNull quiet;
    if (!document.Load(file)) m_lastLoadProblem = LoadProblem::NotXml;
  }
  if (m_lastLoadProblem != LoadProblem::None)
    TRACE_RETURN(LL_ERR_FILE_UNREADABLE, "Unable to create the XML object");
  const wxXmlNode* root = document.GetRoot();
  m_lastLoadProblem = LoadProblem::NotAProject;
  if (!root) TRACE_RETURN(LL_ERR_NOT_OUR_FILE, "No root in this file");
  if (root->GetName() == kOldRootName) {
    m_lastLoadProblem = LoadProblem::OldFormat;
    TRACE_RETURN(LL_ERR_OLD_PROJECT,
                 "This project has been saved with an old and incompatible version of Letterloom");
  }
  if (root->GetName() != kRootName) {
    if (root->GetName() == EffectFile::kRootName) m_lastLoadProblem = LoadProblem::EffectFile;
    TRACE_RETURN(LL_ERR_NOT_OUR_FILE, "This is not a Letterloom project");
  }

  m_lastLoadProblem = LoadProblem::Incomplete;
  const wxXmlNode* project = FirstElement(root);
  if (!project || !project->GetAttribute("projectname", &contents.projectName))
    TRACE_RETURN(LL_ERR_NOT_OUR_FILE, "No projects in this file");

  const wxXmlNode* tags = nullptr;
  const wxXmlNode* files = nullptr;
  for (const wxXmlNode* child = FirstElement(project); child; child = NextElement(child)) {
    if (child->GetName() == "tags") tags = child;
    if (child->GetName() == "files") files = child;
  }
  if (!tags || !files) TRACE_RETURN(LL_ERR_NOT_OUR_FILE, "Invalid file format in XML file");

  // A font is available when it is installed or the project brings its own copy.
  const auto available = [&](const wxString& foundry, const wxString& font) {
    wxString installedPath;
    if (FindInstalledFont(foundry, font, installedPath)) return true;
    for (const FontEntry& entry : contents.projectFonts)
      if (entry.foundry == foundry && entry.name == font) return true;
    return false;
  };

  // The files the project refers to, relative to the project file's folder.
  const wxString folder = FontNames::ParentOf(file);
  bool filesMissing = false;
  bool fontsUnavailable = false;
  for (const wxXmlNode* group = FirstElement(files); group; group = NextElement(group)) {
    const bool fontGroup = group->GetName() == "fonts";
    for (const wxXmlNode* item = FirstElement(group); item; item = NextElement(item)) {
      wxString fileName, dir;
      if (!item->GetAttribute("filename", &fileName) || !item->GetAttribute("dir", &dir)) continue;
      const wxString fontName = item->GetAttribute("fontname");
      const wxString foundryName = item->GetAttribute("foundryname");
      const wxString referenced = InFolder(InFolder(folder, dir), fileName);
      const bool present =
          StaysBelowFolder(dir) && StaysBelowFolder(fileName) && wxFileExists(referenced);
      const bool installed = fontGroup && available(foundryName, fontName);

      if (!present) {
        if (fontGroup) {
          if (!installed) {
            fontsUnavailable = true;
            TRACE_MSG(TS_ERROR, "This font won't be available: " + fontName);
          } else {
            TRACE_MSG(TS_MESSAGE, "Using the installed version of: " + fontName);
          }
        }
        filesMissing = true;
        TRACE_MSG(TS_WARNING, "File missing: " + dir + wxFILE_SEP_PATH + fileName);
      } else if (fontGroup && !installed) {
        if (HasPathCharacters(fontName) || HasPathCharacters(foundryName)) {
          fontsUnavailable = true;
          TRACE_MSG(TS_ERROR, "This font won't be available: " + fontName);
        } else {
          contents.projectFonts.push_back(FontEntry{foundryName, fontName, referenced});
          TRACE_MSG(TS_MESSAGE, "Using the project version of: " + fontName);
        }
      }
    }
  }
  if (filesMissing) TRACE_MSG(TS_WARNING, "Some files are missing");
  if (fontsUnavailable) TRACE_MSG(TS_ERROR, "Some fonts are not available");

  if (!FirstElement(tags)) {
    m_lastLoadProblem = LoadProblem::NoTags;
    TRACE_RETURN(LL_ERR_FILE_UNREADABLE, "No tags in this project");
  }
  m_lastLoadProblem = LoadProblem::None;
  for (const wxXmlNode* element = FirstElement(tags); element; element = NextElement(element)) {
    const wxString tag = element->GetName();
    FontProperties style;
    // The name becomes a selector and a script variable of the generated
    // code: only a proper tag name may enter the project.
    if (CleanTag(tag) != tag || !style.ReadXml(element, false)) {
      TRACE_MSG(TS_ERROR, "This tag won't be available: " + tag + " (XML error)");
      continue;
    }
    if (available(style.foundry, style.font)) {
      contents.tags[tag] = style;
      contents.tagsWithMissingFonts.erase(tag);
    } else {
      // Kept with its whole style until the font is installed.
      fontsUnavailable = true;
      contents.tags.erase(tag);
      contents.tagsWithMissingFonts[tag] = style;
      TRACE_MSG(TS_ERROR, "This tag waits for its font, which is not installed: " + tag + " (" +
                              style.font + ")");
    }
  }

  if (fontsUnavailable) TRACE_RETURN(2, "Some errors happened while loading");
  if (filesMissing) TRACE_RETURN(1, "Some warnings happened while loading");
  TRACE_RETURN(0);
}

// ---- Telling files apart -----------------------------------------------------

CLetterloomCore::FileKind CLetterloomCore::KindOfFile(const wxString& path) {
  const wxString extension = FontNames::Extension(FontNames::LastComponent(path)).Lower();
  if (extension == "ttf" || extension == "otf" || extension == "swf") return FileKind::Font;
  if (extension == "png") return FileKind::FontPreview;
  if (extension != "xml") return FileKind::Other;
  wxXmlDocument document;
  {
    wxLogNull quiet;
    if (!wxFileExists(path) || !document.Load(path) || !document.GetRoot()) return FileKind::Other;
  }
  const wxString root = document.GetRoot()->GetName();
  if (root == kRootName) return FileKind::Project;
  if (root == EffectFile::kRootName) return FileKind::Effect;
  return FileKind::Other;
}
