#include "Interface/letterloomapp.h"

#include <wx/filefn.h>
#include <wx/frame.h>

#include "Interface/ToolkitDialogs.h"
#include "core/LetterloomCore.h"
#include "platform/Paths.h"

bool LetterloomApp::OnInit() {
  Platform::SetDialogs(std::make_unique<ToolkitDialogs>());
  TraceSystem::GetInstance()->Init(CLetterloomCore::GetAppName(), wxString());
  TRACE_ENTRY();
  SetAppName(CLetterloomCore::GetAppName());
  SetVendorName("Brasswing Software");
  wxSetWorkingDirectory(Platform::GetProgramDir());

  CLetterloomCore::GetInstance()->Init();

  auto* frame = new wxFrame(nullptr, wxID_ANY, CLetterloomCore::GetAppName(),
                            wxDefaultPosition, wxSize(1024, 768));
  frame->Centre();
  frame->Show();
  SetTopWindow(frame);
  TRACE_RETURN_CODE(1, wxString());
  return true;
}

int LetterloomApp::OnExit() {
  TRACE_ENTRY();
  CLetterloomCore::DestroyInstance();
  TRACE_RETURN_CODE(0, wxString());
  TraceSystem::GetInstance()->Uninit();
  TraceSystem::DestroyInstance();
  return wxApp::OnExit();
}
