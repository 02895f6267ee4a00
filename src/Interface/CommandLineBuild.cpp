#include "Interface/CommandLineBuild.h"

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include <cstring>
#include <iostream>
#include <string>

#include "core/LetterloomCore.h"
#include "platform/Paths.h"
#include "trace/TraceSystem.h"

namespace {

const char kUsage[] = "usage: letterloom --build PROJECT.xml\n";
const char kPrefix[] = "letterloom --build: ";

std::string Text(const wxString& text) { return std::string(text.utf8_str()); }

// The tag names of a project file, in file order.
wxArrayString TagsInFile(const wxString& file) {
  wxArrayString names;
  wxXmlDocument document;
  wxLogNull quiet;
  if (!document.Load(file) || !document.GetRoot()) return names;
  for (const wxXmlNode* project = document.GetRoot()->GetChildren(); project;
       project = project->GetNext()) {
    if (project->GetType() != wxXML_ELEMENT_NODE) continue;
    for (const wxXmlNode* group = project->GetChildren(); group; group = group->GetNext()) {
      if (group->GetType() != wxXML_ELEMENT_NODE || group->GetName() != "tags") continue;
      for (const wxXmlNode* tag = group->GetChildren(); tag; tag = tag->GetNext())
        if (tag->GetType() == wxXML_ELEMENT_NODE) names.Add(tag->GetName());
    }
    break;
  }
  return names;
}

// The names of `from` that `in` does not hold, joined by ", ".
wxString Missing(const wxArrayString& from, const wxArrayString& in) {
  wxString missing;
  for (const wxString& name : from)
    if (in.Index(name, true) == wxNOT_FOUND) missing += (missing.empty() ? "" : ", ") + name;
  return missing;
}

int Build(CLetterloomCore& core, const wxString& file, std::ostream& out, std::ostream& err) {
  const int loaded = core.LoadProject(file);
  if (loaded < 0) {
    wxString why = "cannot be opened (unreadable or not XML)";
    if (loaded == LL_ERR_NOT_OUR_FILE) why = "is not a Letterloom project file (invalid file format)";
    if (loaded == LL_ERR_OLD_PROJECT)
      why = "was saved with an old, incompatible version of Letterloom";
    err << kPrefix << Text(file) << " " << Text(why) << "; nothing was written\n";
    return 1;
  }
  // The store rewrites the project file: a tag that could not be opened
  // (its font is missing, or the element is damaged) would be lost for good.
  wxArrayString opened;
  wxString selected;
  core.GetTagList(opened, selected);
  for (wxString& tag : opened) tag = tag.Mid(1, tag.length() - 2);
  const wxArrayString inFile = TagsInFile(file);
  const wxString dropped = Missing(inFile, opened);
  if (!dropped.empty()) {
    err << kPrefix << "the tags " << Text(dropped) << " of " << Text(file)
        << " cannot be opened (are their fonts installed or in the project's fonts folder?);"
           " nothing was written\n";
    return 1;
  }
  const wxString added = Missing(opened, inFile);
  if (!added.empty())
    err << kPrefix << "warning: " << Text(file) << " has no tag " << Text(added)
        << "; it is added in the first installed font, as when the program opens the project\n";
  if (loaded == 1)
    err << kPrefix << "warning: files that " << Text(file)
        << " refers to were missing; they are written again now\n";

  const int saved = core.SaveProject(file, true, false);
  for (const wxString& written : core.GetLastSaveFiles()) out << "wrote " << Text(written) << "\n";
  if (saved < 0) {
    const wxString failure = core.GetLastSaveFailure();
    err << kPrefix << "cannot write "
        << (failure.empty() ? "the web folder or the project file of " + Text(file)
                            : Text(failure))
        << " (error " << saved << "); " << Text(file)
        << " was left as it was\n";
    return 1;
  }

  // The sIFR support files come from the program's folder; say which are missing.
  for (const char* support : {"sifr-config.js", "sIFR-print.css", "sIFR-screen.css", "sifr.js"}) {
    bool written = false;
    for (const wxString& path : core.GetLastSaveFiles()) written |= path.EndsWith("/" + wxString(support));
    if (!written)
      err << kPrefix << "warning: " << support << " was not copied (missing from "
          << Text(Platform::JoinPath(Platform::GetProgramDir(), "sIFR")) << ")\n";
  }
  return 0;
}

}  // namespace

bool IsCommandLineBuild(int argc, char** argv) {
  return argc >= 2 && std::strcmp(argv[1], "--build") == 0;
}

int CommandLineBuildMain(int argc, char** argv) {
  if (argc != 3 || argv[2][0] == '\0') {
    std::cerr << kUsage;
    return 2;
  }
  const wxString projectPath(argv[2], *wxConvFileName);
  // No application object of the desktop program: the toolkit then makes a
  // console one, and nothing asks for a display.
  wxApp::SetInitializerFunction(nullptr);
  wxInitializer toolkit(argc, argv);
  if (!toolkit.IsOk()) {
    std::cerr << kPrefix << "the toolkit could not be started\n";
    return 1;
  }
  return RunCommandLineBuild(projectPath);
}

int RunCommandLineBuild(const wxString& projectPath) {
  return RunCommandLineBuild(projectPath, std::cout, std::cerr);
}

int RunCommandLineBuild(const wxString& projectPath, std::ostream& out, std::ostream& err) {
  wxFileName name(projectPath);
  name.MakeAbsolute();
  const wxString file = name.GetFullPath();
  // A store adds ".xml" to any other name and would write a second file.
  if (!file.Lower().EndsWith(".xml")) {
    err << kPrefix << "a project file name ends in .xml: " << Text(file) << "\n";
    return 1;
  }
  if (!wxFileName::FileExists(file)) {
    err << kPrefix << "no such project file: " << Text(file) << "\n";
    return 1;
  }

  TraceSystem* trace = TraceSystem::GetInstance();
  const bool ownTrace = !trace->IsInitialized();
  if (ownTrace) trace->Init(CLetterloomCore::GetAppName(), wxString());
  // Fonts, effects and the sIFR support files are found beside the program,
  // as when the desktop program runs.
  const wxString previousFolder = wxGetCwd();
  wxSetWorkingDirectory(Platform::GetProgramDir());

  CLetterloomCore* core = CLetterloomCore::GetInstance();
  // Nobody looks at an embedded preview here: no server, no preview folder.
  core->SetEmbeddedPreviewWanted(false);
  core->Init();
  const int status = Build(*core, file, out, err);
  CLetterloomCore::DestroyInstance();

  wxSetWorkingDirectory(previousFolder);
  if (ownTrace) trace->Uninit();
  return status;
}
