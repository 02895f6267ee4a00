// The yardstick of the start-up benchmark: the least a wxWidgets program with
// an embedded browser does before its window shows. One frame holding a
// wxWebView on an empty page, shown at once. The benchmark builds it with
// wx-config and times it beside the program in the same run.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/webview.h>

class StartupReferenceApp : public wxApp {
 public:
  bool OnInit() override {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Startup reference", wxDefaultPosition,
                              wxSize(1024, 768));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    wxWebView* view = wxWebView::New(frame, wxID_ANY, wxWebViewDefaultURLStr);
    sizer->Add(view, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Centre();
    frame->Show();
    return true;
  }
};

wxIMPLEMENT_APP(StartupReferenceApp);
