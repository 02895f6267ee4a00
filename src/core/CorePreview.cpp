// The live preview of the selected tag and the previews in the default
// browser: each starts a local web server on a port of its own that serves
// the page's folder, and the page is loaded from it by an http address.
#include <wx/filename.h>

#include "Library/BasicWebServer/BasicWebServer.h"
#include "core/FontNames.h"
#include "core/LetterloomCore.h"
#include "core/SifrCode.h"
#include "platform/Launcher.h"

namespace {

// A file name as one segment of an address path: every byte of its UTF-8
// form other than letters, digits and "-._~" is percent-encoded, so that a
// page named "My Shop.html" or "a#b.html" is asked for as itself.
wxString AddressSegment(const wxString& fileName) {
  static const char kHex[] = "0123456789ABCDEF";
  wxString segment;
  const wxScopedCharBuffer utf8 = fileName.utf8_str();
  for (size_t i = 0; i < utf8.length(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8.data()[i]);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      segment += static_cast<char>(c);
    } else {
      segment += '%';
      segment += kHex[c >> 4];
      segment += kHex[c & 0x0F];
    }
  }
  return segment;
}

wxString PreviewAddress(int port, const wxString& fileName) {
  return wxString::Format("http://localhost:%d/", port) + AddressSegment(fileName);
}

}  // namespace

int CLetterloomCore::WebBrowserPreview(const wxString& pagePath, bool embedded) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  TRACE_MSG(TS_MESSAGE, "Launching web server...");
  // Kept until Release whatever happens next: Release stops every server.
  CBasicWebServer* server = new CBasicWebServer();
  m_webServers.push_back(server);
  if (server->Create() != wxTHREAD_NO_ERROR)
    TRACE_RETURN(LL_ERR_GENERAL, "Unable to create web server thread");
  server->Run();
  TRACE_MSG(TS_MESSAGE, "...web server launched!");
  int port = 0;
  // Without a port no page could ever load from this server.
  if (server->GetPort(port) != 0 || port <= 0) TRACE_RETURN(LL_ERR_GENERAL, "Web server has no port");

  wxString url, cssUrl;
  if (!pagePath.empty()) {
    // A page of the user's own site: served from its folder, nothing written.
    wxFileName page(pagePath);
    page.MakeAbsolute();
    const wxString path = page.GetFullPath();
    server->SetRoot(FontNames::ParentOf(path));
    url = PreviewAddress(port, FontNames::LastComponent(path));
  } else {
    if (SaveProject(wxString(), true, embedded) < 0)
      TRACE_RETURN(LL_ERR_CANNOT_WRITE, "Unable to save HTML preview");
    const wxString& page = embedded ? m_embeddedPreviewPage : m_browserPreviewPage;
    if (page.empty())
      TRACE_RETURN(LL_ERR_GENERAL, embedded ? "Invalid for embedding saved HTML path"
                                            : "Invalid for browser saved HTML path");
    server->SetRoot(page.BeforeLast('/'));
    url = PreviewAddress(port, page.AfterLast('/'));
    // The page drawn by web fonts lies beside the kit's ("name.html").
    const wxString name = page.AfterLast('/').BeforeLast('.');
    cssUrl = PreviewAddress(port, SifrCode::CssSamplePageName(name));
  }

  if (embedded) {
    m_kitPreviewURL = url;
    m_cssPreviewURL = cssUrl.empty() ? url : cssUrl;
    m_previewURL = m_previewShowsCss ? m_cssPreviewURL : m_kitPreviewURL;
  } else {
    if (m_previewShowsCss && !cssUrl.empty()) url = cssUrl;
    TRACE_MSG(TS_MESSAGE, "Previewing with default browser at: " + url);
    m_browserPreviewURL = url;
    if (!Platform::GetLauncher().OpenAddress(url))
      TRACE_RETURN(LL_ERR_BROWSER_NOT_STARTED, "The default web browser could not be started");
  }
  TRACE_RETURN(0, "Default browser has been successfully launched for preview");
}

int CLetterloomCore::SetFlashPlayerSize(int width, int height) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  m_previewWidth = width;
  m_previewHeight = height;
  BuildHTMLForFlash();
  NotifyPreviewRefresh();
  TRACE_RETURN(0);
}

int CLetterloomCore::BuildHTMLForFlash() {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  if (m_sampleText.empty()) m_sampleText = " ";
  TRACE_RETURN(0);
}
