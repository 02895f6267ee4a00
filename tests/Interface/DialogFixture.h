#pragma once
// A working folder of its own with Data/ (the shipped image archive unless a
// test leaves it out), a settings file installed as the global settings
// object, the trace captured, and a parent frame for the windows under test.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/radiobut.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/Paths.h"
#include "support/TestSupport.h"

namespace test {

// Sends a click of the button `id` inside `window`, as the toolkit does.
inline void Click(wxWindow* window, int id) {
  auto* button = wxDynamicCast(window->FindWindow(id), wxButton);
  ASSERT_NE(button, nullptr) << id;
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(button);
  button->ProcessWindowEvent(click);
}

// Sets a check box as a user's click does, with its event.
inline void Toggle(wxWindow* window, int id, bool value) {
  auto* box = wxDynamicCast(window->FindWindow(id), wxCheckBox);
  ASSERT_NE(box, nullptr) << id;
  box->SetValue(value);
  wxCommandEvent click(wxEVT_CHECKBOX, id);
  click.SetEventObject(box);
  click.SetInt(value ? 1 : 0);
  box->ProcessWindowEvent(click);
}

// Picks a radio button as a user's click does, with its event.
inline void Choose(wxWindow* window, int id) {
  auto* radio = wxDynamicCast(window->FindWindow(id), wxRadioButton);
  ASSERT_NE(radio, nullptr) << id;
  radio->SetValue(true);
  wxCommandEvent click(wxEVT_RADIOBUTTON, id);
  click.SetEventObject(radio);
  click.SetInt(1);
  radio->ProcessWindowEvent(click);
}

inline void SendMouse(wxWindow* window, wxEventType type, int x, int y, bool leftDown) {
  wxMouseEvent mouse(type);
  mouse.SetEventObject(window);
  mouse.SetPosition(wxPoint(x, y));
  mouse.SetLeftDown(leftDown);
  window->ProcessWindowEvent(mouse);
}

// Where `drawn` differs from `base`, as a mask image (white where changed).
inline wxImage Difference(const wxImage& base, const wxImage& drawn) {
  wxImage mask(base.GetWidth(), base.GetHeight());
  for (int y = 0; y < base.GetHeight(); ++y)
    for (int x = 0; x < base.GetWidth(); ++x) {
      const int change = std::abs(base.GetRed(x, y) - drawn.GetRed(x, y)) +
                         std::abs(base.GetGreen(x, y) - drawn.GetGreen(x, y)) +
                         std::abs(base.GetBlue(x, y) - drawn.GetBlue(x, y));
      const unsigned char value = change > 24 ? 255 : 0;
      mask.SetRGB(x, y, value, value, value);
    }
  return mask;
}

// Bounding box of the changed pixels of a difference mask inside `area`;
// an empty rectangle when nothing changed there.
inline wxRect ChangedBox(const wxImage& mask, const wxRect& area) {
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
  for (int y = area.GetTop(); y <= area.GetBottom(); ++y)
    for (int x = area.GetLeft(); x <= area.GetRight(); ++x)
      if (mask.GetRed(x, y)) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
      }
  if (right < 0) return wxRect();
  return wxRect(wxPoint(left, top), wxPoint(right, bottom));
}

class DialogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    wxMkdir(root / "Data");
    if (withPictures)
      wxCopyFile(Platform::JoinPath(Platform::JoinPath(LETTERLOOM_STAGE_DIR, "Data"), "data.bin"),
                 Platform::JoinPath(root / "Data", "data.bin"));
    previousCwd = wxGetCwd();
    wxSetWorkingDirectory(root.Path());
    delete wxConfigBase::Set(new wxFileConfig("Letterloom", "Brasswing Software", SettingsPath(),
                                              wxEmptyString, wxCONFIG_USE_LOCAL_FILE));
    trace = std::make_unique<TraceCapture>(root.Path());
    parent = new wxFrame(nullptr, wxID_ANY, "Letterloom");
  }

  void TearDown() override {
    parent->Destroy();
    wxTheApp->ProcessIdle();
    delete wxConfigBase::Set(nullptr);
    trace.reset();
    wxSetWorkingDirectory(previousCwd);
  }

  wxString SettingsPath() const { return root / "letterloom.cfg"; }
  // What the settings file holds on disk (only flushed writes).
  wxString SettingsFileText() const { return ReadFileText(SettingsPath()); }
  static wxConfigBase& Settings() { return *wxConfigBase::Get(); }
  wxString TipsPath() const { return Platform::JoinPath(root / "Data", "tips.txt"); }
  wxString LogText() const { return trace->Text(); }

  bool withPictures = true;
  TempDir root;
  std::unique_ptr<TraceCapture> trace;
  wxString previousCwd;
  wxFrame* parent = nullptr;
};

}  // namespace test
