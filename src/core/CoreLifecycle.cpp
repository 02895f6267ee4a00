// Life cycle of the engine: the singleton, Init and Release, the folders, the
// settings file and the two window callbacks.
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "Library/BasicWebServer/BasicWebServer.h"
#include "core/LetterloomCore.h"
#include "core/ProductInfo.h"
#include "platform/Paths.h"

// The single instance is created lazily by GetInstance and deleted only by DestroyInstance, which
// resets this pointer to null.
CLetterloomCore* CLetterloomCore::ms_instance = nullptr;

// On the first call the instance is created; later calls return that same pointer until
// DestroyInstance resets it, after which the next call builds a fresh one.
CLetterloomCore* CLetterloomCore::GetInstance() {
  TRACE_MSG(TS_TRACE, "Getting singleton instance");
  if (!ms_instance) {
    TRACE_MSG(TS_VERBOSE, "Getting instance for the first time");
    ms_instance = new CLetterloomCore();
  }
  return ms_instance;
}

// Release runs before delete so that the servers are stopped and the settings are flushed. The
// result is 0 even when no instance exists.
int CLetterloomCore::DestroyInstance() {
  if (ms_instance) {
    ms_instance->Release();
    delete ms_instance;
    ms_instance = nullptr;
  }
  return 0;
}

wxString CLetterloomCore::GetAppName() { return Product::kAppName; }

namespace {
// Documents folder + vendor + product, made level by level. The documents
// folder itself is made first when the desktop has not made it yet.
wxString UserDataFolder() {
  const wxString documents = Platform::GetDocumentsDir();
  if (!documents.empty() && !wxDirExists(documents))
    wxFileName::Mkdir(documents, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  // Each level ends in a separator, so the next name can simply be appended. wxMkdir makes one
  // level at a time, which is why the parent levels are made first.
  wxString folder = Platform::JoinPath(documents, Product::kVendorName) + Platform::PathSeparator();
  if (!wxDirExists(folder)) wxMkdir(folder);
  folder += Product::kAppName + Platform::PathSeparator();
  if (!wxDirExists(folder)) wxMkdir(folder);
  return folder;
}
}  // namespace

// The result keeps the leaf's trailing separator, e.g. ".../Fonts/". If the folder could not be
// made, the result is an empty string.
wxString CLetterloomCore::MakeUserFolder(const wxString& leaf) {
  wxString folder = UserDataFolder() + leaf;
  if (!wxDirExists(folder)) wxMkdir(folder);
  return wxDirExists(folder) ? folder : wxString();
}

int CLetterloomCore::Init() {
  TRACE_ENTRY();
  // A second Init without a Release in between is refused and changes nothing.
  if (m_initialized) TRACE_RETURN(LL_ERR_NOT_INITIALIZED);
  // Release clears what an earlier run left behind. It also resets m_initialized, so the flag is
  // set only after it.
  Release();
  m_initialized = true;

  m_settingsFilePath = UserDataFolder() + Product::kSettingsFileName;
  // When the user data folder could not be made, the path is cleared and no settings file is read
  // or written.
  if (!wxDirExists(wxFileName(m_settingsFilePath).GetPath())) m_settingsFilePath.clear();
  if (!m_settingsFilePath.empty()) {
    auto* config = new wxFileConfig(Product::kAppName, Product::kVendorName, m_settingsFilePath,
                                    m_settingsFilePath,
                                    wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE);
    // Set returns the previous config object, which is deleted here. From now on the new object is
    // the one wxConfigBase hands out.
    delete wxConfigBase::Set(config);
    TRACE_MSG(TS_MESSAGE, "Config file is: " + m_settingsFilePath);
  } else {
    TRACE_MSG(TS_WARNING, "Config won't be read/saved");
  }

  m_supportFiles.Add("sifr-config.js");
  m_supportFiles.Add("sIFR-print.css");
  m_supportFiles.Add("sIFR-screen.css");
  m_supportFiles.Add("sifr.js");

  // Bundled fonts and effects are looked up below the working folder and the user's below the user
  // data folder. A user folder that could not be made stays empty.
  const wxString workingFolder = wxGetCwd();
  m_systemFontFolder = Platform::JoinPath(workingFolder, "Fonts/");
  m_userFontFolder = MakeUserFolder("Fonts/");
  TRACE_MSG(TS_MESSAGE, "System font dir is: " + m_systemFontFolder);
  TRACE_MSG(TS_MESSAGE, "User font dir is: " + m_userFontFolder);
  BuildFontLists();

  m_systemEffectFolder = Platform::JoinPath(workingFolder, "Effects/");
  m_userEffectFolder = MakeUserFolder("Effects/");
  TRACE_MSG(TS_MESSAGE, "System effect dir is: " + m_systemEffectFolder);
  TRACE_MSG(TS_MESSAGE, "User effect dir is: " + m_userEffectFolder);
  BuildEffectList();

  // NewProject checks the flag set above and selects from the installed font list, so it runs
  // after the lists are built.
  NewProject();

  // The first embedded preview: its folder, the first server and the
  // preview URL. A failure leaves the URL empty; the program works on.
  if (m_embeddedPreviewWanted) WebBrowserPreview(m_embeddedPreviewPage, true);

  TRACE_RETURN(0);
}

// Only after Init. A null context is refused, but null callbacks are accepted; they just make the
// Notify methods do nothing.
int CLetterloomCore::SetInterfaceCallbacks(ControlsUpdateCallback controlsUpdate,
                                           PreviewRefreshCallback previewRefresh,
                                           void* context) {
  TRACE_ENTRY();
  if (!m_initialized) TRACE_RETURN(LL_ERR_NOT_INITIALIZED, "Object is not initialized");
  if (!context) TRACE_RETURN(LL_ERR_INVALID_ARGUMENT);
  m_controlsUpdate = controlsUpdate;
  m_previewRefresh = previewRefresh;
  m_callbackContext = context;
  TRACE_RETURN(0);
}

void CLetterloomCore::NotifyControlsUpdate() {
  // Both the context and the callback must be set, so nothing is called before
  // SetInterfaceCallbacks or after Release.
  if (m_callbackContext && m_controlsUpdate) m_controlsUpdate(m_callbackContext);
}

void CLetterloomCore::NotifyPreviewRefresh() {
  if (m_callbackContext && m_previewRefresh) m_previewRefresh(m_callbackContext, 500);
}

int CLetterloomCore::Release() {
  TRACE_ENTRY();
  TRACE_MSG(TS_VERBOSE, "Freeing singleton resources...");
  // The flag and the callbacks are cleared first, so no notification reaches the interface during
  // teardown.
  m_initialized = false;
  m_controlsUpdate = nullptr;
  m_previewRefresh = nullptr;
  m_callbackContext = nullptr;

  // Each stop waits until the server's thread has ended and freed it.
  for (CBasicWebServer* server : m_webServers) server->StopAndWait();
  m_webServers.clear();
  // Nothing serves the previews any more: their folder goes with this run.
  m_lastSaveWriter = nullptr;
  m_webFontPlan.reset();
  // The writer is dropped before the folder it writes into.
  m_previewWriter.reset();
  m_previewFolder.reset();
  m_lastSaveFiles.clear();
  m_lastSaveFailure.clear();

  m_supportFiles.clear();
  m_standardTags.clear();
  m_userFontSnapshot.clear();
  m_tagStyles.clear();
  m_tagsWithMissingFonts.clear();
  m_selectedTag.clear();
  m_sampleText.clear();
  m_selectedEffect.clear();
  m_undo.Clear();

  m_settingsFilePath.clear();
  m_systemFontFolder.clear();
  m_userFontFolder.clear();
  m_systemEffectFolder.clear();
  m_userEffectFolder.clear();
  m_projectPath.clear();
  m_projectName.clear();
  m_browserPreviewPage.clear();
  m_embeddedPreviewPage.clear();
  m_previewURL.clear();
  m_browserPreviewURL.clear();
  m_kitPreviewURL.clear();
  m_cssPreviewURL.clear();

  // With true, Get creates a default config when none was set, e.g. when Init found no settings
  // path, so Flush always has an object to act on.
  wxConfigBase::Get(true)->Flush();
  TRACE_MSG(TS_VERBOSE, "...resources freed!");
  TRACE_RETURN(0);
}
