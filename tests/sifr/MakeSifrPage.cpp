// Writes a web page through the program's own project save, for the browser
// tests of the sIFR kit: the tags, their styles and the sample text come from
// a small XML file, the fonts from the Fonts/ folder of a given program
// folder (which also holds sIFR/). Prints the path of the page written.
//
//   letterloom_sifr_page <scenario.xml>
//
//   <sifrpage program="/p" work="/w" project="/w/site/demo" embedded="0"
//             sample="Sample Text">
//     <tag name="h1" selected="1" font="Old Style" foundry="Type House"
//          size="40" color="#FF0000" ...>      (FontProperties attributes)
//       <dropshadow enabled="1" distance="4.000000" .../>
//     </tag>
//   </sifrpage>
//
// With embedded="1" the embedded preview of the selected tag is written
// (into work/tmp); otherwise the project is stored as project + ".xml".
#include <wx/filefn.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/utils.h>
#include <wx/xml/xml.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/LetterloomCore.h"
#include "platform/Paths.h"
#include "style/FontProperties.h"

namespace {

int Fail(const wxString& message) {
  std::fprintf(stderr, "%s\n", static_cast<const char*>(message.utf8_str()));
  return 1;
}

// The page of the last save, as the save lists it.
wxString SavedPage(CLetterloomCore& core) {
  for (const wxString& file : core.GetLastSaveFiles())
    if (file.EndsWith(".html")) return file;
  return wxString();
}

// The embedded preview lives in the run's private folder, which goes when
// the core is released: its files folder is copied into `temp` first, and
// the page's copy there is returned.
wxString KeepPreview(const wxString& page, const wxString& temp) {
  const wxString filesFolder = page.BeforeLast('/');
  const wxString kept = temp + "/" + filesFolder.AfterLast('/');
  std::error_code error;
  std::filesystem::copy(std::string(filesFolder.fn_str()), std::string(kept.fn_str()),
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::overwrite_existing,
                        error);
  return error ? wxString() : kept + "/" + page.AfterLast('/');
}

}  // namespace

int main(int argc, char** argv) {
  wxInitializer toolkit;
  if (!toolkit.IsOk()) return 2;
  if (argc != 2) return Fail("usage: letterloom_sifr_page <scenario.xml>");
  wxLogNull quiet;

  wxXmlDocument scenario;
  if (!scenario.Load(wxString::FromUTF8(argv[1])) || !scenario.GetRoot())
    return Fail("cannot read the scenario");
  const wxXmlNode* root = scenario.GetRoot();
  const wxString program = root->GetAttribute("program");
  const wxString work = root->GetAttribute("work");
  const wxString project = root->GetAttribute("project");
  const bool embedded = root->GetAttribute("embedded", "0") == "1";
  if (program.empty() || work.empty()) return Fail("program and work folders are needed");

  const wxString documents = work + "/Documents";
  const wxString temp = work + "/tmp";
  wxMkdir(work);
  wxMkdir(documents);
  wxMkdir(temp);
  wxSetEnv("TMPDIR", temp);
  Platform::SetDocumentsDirOverride(documents);
  Platform::SetProgramDirOverride(program);
  if (!wxSetWorkingDirectory(program)) return Fail("no program folder " + program);

  CLetterloomCore* core = CLetterloomCore::GetInstance();
  core->SetEmbeddedPreviewWanted(false);
  if (core->Init() < 0) return Fail("the core does not start");

  wxString selected = "h1";
  for (const wxXmlNode* tag = root->GetChildren(); tag; tag = tag->GetNext()) {
    if (tag->GetType() != wxXML_ELEMENT_NODE || tag->GetName() != "tag") continue;
    wxString name = tag->GetAttribute("name");
    wxArrayString tags;
    wxString current;
    core->GetTagList(tags, current);
    if (tags.Index("<" + name + ">") == wxNOT_FOUND && core->AddNewTag(name, false) < 0)
      return Fail("cannot add the tag " + name);
    if (core->SetSelectedTag(name) < 0) return Fail("cannot select the tag " + name);
    FontProperties style;
    core->GetSelectedFontProperties(style);
    style.ReadXml(tag, false);
    if (core->SetCurrentFontProperties(style) < 0) return Fail("cannot style the tag " + name);
    if (tag->GetAttribute("selected", "0") == "1") selected = name;
  }
  // Tags the scenario does not name (the new project's h1) leave the page.
  wxArrayString tags;
  wxString current;
  core->GetTagList(tags, current);
  for (wxString shown : tags) {
    const wxString name = shown.Mid(1, shown.length() - 2);
    bool named = false;
    for (const wxXmlNode* tag = root->GetChildren(); tag; tag = tag->GetNext())
      if (tag->GetType() == wxXML_ELEMENT_NODE && tag->GetAttribute("name") == name) named = true;
    if (!named) core->RemoveTag(name);
  }
  if (core->SetSelectedTag(selected) < 0) return Fail("cannot select the tag " + selected);
  if (root->HasAttribute("sample")) core->SetUserText(root->GetAttribute("sample"));

  wxString page;
  if (embedded) {
    if (core->SaveProject(wxString(), true, true) < 0) return Fail("the preview save failed");
    page = KeepPreview(SavedPage(*core), temp);
  } else {
    if (project.empty()) return Fail("a project path is needed");
    if (core->SaveProject(project + ".xml", true, false) < 0) return Fail("the store failed");
    const wxString name = project.AfterLast('/');
    page = project.BeforeLast('/') + "/" + name + " files/" + name + ".html";
  }
  core->Release();
  CLetterloomCore::DestroyInstance();
  if (page.empty() || !wxFileExists(page)) return Fail("no page was written");
  std::printf("%s\n", static_cast<const char*>(page.utf8_str()));
  return 0;
}
