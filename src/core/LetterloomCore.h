#pragma once
// The program's engine: the one place that holds and changes the project, the
// font and effect libraries, the generated web code and the previews. The
// window calls its operations and is called back through two callbacks.
#include <wx/arrstr.h>
#include <wx/string.h>

#include "core/ErrorCodes.h"

class wxFileConfig;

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

  // ---- sIFR code generation ------------------------------------------------

  // ---- Live preview and web-page preview -----------------------------------

  // ---- Project files -------------------------------------------------------

  // ---- Font library --------------------------------------------------------

  // ---- Font import and font-maker launch -----------------------------------

  // ---- Effect library ------------------------------------------------------

  // ---- Effect import and export --------------------------------------------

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

  // ---- Preview state -------------------------------------------------------

  // ---- Font library state --------------------------------------------------

  // ---- Effect library state ------------------------------------------------
};

// Guard used at the top of every core operation after TRACE_ENTRY.
#define CORE_REQUIRE_INITIALIZED()                                                      \
  do {                                                                                  \
    if (!m_initialized) TRACE_RETURN(LL_ERR_NOT_INITIALIZED, "Object is not initialized"); \
  } while (0)
