/*
 * Holds one dialogs object for the process. GetDialogs creates the headless answers lazily when
 * none is installed, and SetDialogs with nullptr clears the pointer so that the next GetDialogs
 * creates them again.
 */
#include "platform/ModalDialogs.h"

#include <wx/defs.h>

namespace {

// Used until the window code installs the toolkit's dialogs: no display, so
// every question is answered as a user closing it would.
class HeadlessDialogs : public Platform::ModalDialogs {
 public:
  int MessageBox(const wxString&, const wxString&, long style, wxWindow*) override {
    // The answer follows the buttons offered: Yes/No with Cancel gives wxCANCEL, Yes/No alone
    // gives wxNO, any other style gives wxCANCEL when Cancel is offered, else wxOK.
    if (style & wxYES_NO) return (style & wxCANCEL) ? wxCANCEL : wxNO;
    return (style & wxCANCEL) ? wxCANCEL : wxOK;
  }
  int FileDialog(wxWindow*, const Platform::FileDialogRequest&, wxArrayString& paths) override {
    // The outputs are cleared so that a caller never reads paths left over from an earlier call.
    paths.clear();
    return wxID_CANCEL;
  }
  int FolderDialog(wxWindow*, const wxString&, const wxString&, long, wxString& path) override {
    path.clear();
    return wxID_CANCEL;
  }
  int TextPrompt(wxWindow*, const wxString&, const wxString&, const wxString&,
                 wxString& answer) override {
    answer.clear();
    return wxID_CANCEL;
  }
  // The chosen colour is left as the caller passed it.
  int ColourDialog(wxWindow*, const wxColour&, wxColour&) override { return wxID_CANCEL; }
  int ShowModal(wxDialog&) override { return wxID_CANCEL; }
};

std::unique_ptr<Platform::ModalDialogs>& Current() {
  static std::unique_ptr<Platform::ModalDialogs> dialogs;
  return dialogs;
}

}  // namespace

namespace Platform {

ModalDialogs& GetDialogs() {
  if (!Current()) Current() = std::make_unique<HeadlessDialogs>();
  return *Current();
}

void SetDialogs(std::unique_ptr<ModalDialogs> dialogs) { Current() = std::move(dialogs); }

}  // namespace Platform
