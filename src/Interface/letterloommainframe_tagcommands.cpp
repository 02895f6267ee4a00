// The main window's tag, effect and font commands. Each handler traces what
// the user asked for, calls the core and turns the core's result codes into
// message boxes; the core refreshes the window through its callbacks.
#include <wx/choice.h>
#include <wx/utils.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/menu.h>

#include <initializer_list>
#include <memory>

#include "Interface/DialogFolders.h"
#include "Interface/ImportFiles.h"
#include "Interface/MessageSets.h"
#include "Interface/getnewtagdialog.h"
#include "Interface/letterloommainframe.h"
#include "core/LetterloomCore.h"
#include "platform/ModalDialogs.h"

namespace {

// The file dialog of both import commands: several files, with a preview,
// in the folder the last files of that kind came from.
wxArrayString ChooseFilesToImport(wxWindow* parent, const wxString& title,
                                  const wxString& wildcard, DialogFolder kind) {
  Platform::FileDialogRequest request;
  request.message = title;
  request.wildcard = wildcard;
  request.style = wxFD_OPEN | wxFD_MULTIPLE | wxFD_PREVIEW;
  request.defaultDir = StartFolder(kind);
  wxArrayString paths;
  // Only the chosen paths count: Cancel leaves none.
  Platform::GetDialogs().FileDialog(parent, request, paths);
  if (!paths.empty()) RememberFolder(kind, paths[0]);
  return paths;
}

// A name is used only after the user agrees to what will be made of it: a
// name the cleaning changes is shown as it will be used, and one that is
// not a standard tag is warned about. True when the command may go on.
bool ConfirmNonStandardTag(const wxString& name) {
  TRACE_ENTRY();
  CLetterloomCore* core = CLetterloomCore::GetInstance();
  const wxString used = CLetterloomCore::CleanTag(name);
  wxString asTyped = name.Lower();
  if (asTyped.StartsWith("<") && asTyped.EndsWith(">")) asTyped = asTyped.Mid(1, asTyped.length() - 2);
  wxString warning;
  // An empty result is refused by the core as an invalid name.
  if (!used.empty() && used != asTyped)
    warning = wxString::Format(_("Tag names hold only letters and digits, starting with a letter: "
                                 "\"%s\" will be added as \"%s\"."),
                               name, used);
  if (!used.empty() && !core->IsAStandardTag(used)) {
    if (!warning.empty()) warning += "\n\n";
    warning += wxString::Format(
        _("%s is not one of the recommended tags for use with Letterloom. You can use it, but "
          "there may be undesired consequences."),
        used);
  }
  bool agreed = true;
  if (!warning.empty())
    agreed = ShowMessage(warning, _("Warning"), MessageSet::Proceed, nullptr) == wxOK;
  TRACE_RETURN_CODE(agreed ? 1 : 0, agreed ? wxString() : wxString("Non standard tag refused"));
  return agreed;
}

// The messages of the tag results that the user must hear about.
void ReportTagError(int result) {
  if (result == LL_ERR_INVALID_TAG)
    ShowMessage(_("Invalid tag name"), _("Error"), MessageSet::Error, nullptr);
  else if (result == LL_ERR_TAG_EXISTS)
    ShowMessage(_("Tag already exists"), _("Error"), MessageSet::Error, nullptr);
}

}  // namespace

void LetterloomMainFrame::ConnectTagEffectFontCommands() {
  using Handler = void (LetterloomMainFrame::*)(wxCommandEvent&);
  // Menu items and tools send menu events, image and plain buttons button
  // events; every route of a command reaches the same handler.
  const auto route = [this](Handler handler, std::initializer_list<int> menuIds,
                            std::initializer_list<int> buttonIds) {
    for (int id : menuIds) Bind(wxEVT_MENU, handler, this, id);
    for (int id : buttonIds) Bind(wxEVT_BUTTON, handler, this, id);
  };
  route(&LetterloomMainFrame::OnMenuitemAddtagClick, {ID_MENUITEM_ADDTAG, ID_TOOL_ADDTAG},
        {ID_ADDTAG_BUTTON});
  route(&LetterloomMainFrame::OnMenuitemDeletetagClick,
        {ID_MENUITEM_DELETETAG, ID_TOOL_DELETETAG}, {ID_DELETETAG_BUTTON});
  route(&LetterloomMainFrame::OnMenuitemRenametagClick, {ID_MENUITEM_RENAMETAG},
        {ID_RENAMETAG_BUTTON});
  route(&LetterloomMainFrame::OnSaveEffectButtonClick, {ID_MENUITEM_SAVEEFFECT},
        {ID_SAVEEFFECT_BUTTON});
  route(&LetterloomMainFrame::OnMenuitemDeleteeffectClick, {ID_MENUITEM_DELETEEFFECT},
        {ID_DELETEEFFECT_BUTTON});
  route(&LetterloomMainFrame::OnMenuitemImporteffectsClick,
        {ID_MENUITEM_IMPORTEFFECTS, ID_TOOL_IMPORTEFFECTS}, {});
  route(&LetterloomMainFrame::OnMenuitemExporteffectClick,
        {ID_MENUITEM_EXPORTEFFECT, ID_TOOL_EXPORTEFFECT}, {});
  route(&LetterloomMainFrame::OnMenuitemImportfontsClick,
        {ID_MENUITEM_IMPORTFONTS, ID_TOOL_IMPORTFONTS}, {ID_IMPORTFONTS_BUTTON});
  route(&LetterloomMainFrame::OnMenuitemRefreshfontlistClick, {ID_MENUITEM_REFRESHFONTLIST}, {});
  route(&LetterloomMainFrame::OnMenuitemGlyphkilnClick, {ID_MENUITEM_GLYPHKILN},
        {ID_GLYPHKILN_BUTTON});
  m_tagList->Bind(wxEVT_RIGHT_UP, &LetterloomMainFrame::OnTagListboxRightUp, this);
}

wxString LetterloomMainFrame::AskTagName(const wxString& currentName, bool rename) {
  wxArrayString unused;
  CLetterloomCore::GetInstance()->GetUnusedTagList(unused);
  // The dialog fills `name` on OK and empties it on Cancel; its own result
  // says nothing more.
  wxString name;
  CGetNewTagDialog dialog(this, _("Add a new tag"));
  dialog.SetTags(unused, name, currentName, rename);
  Platform::GetDialogs().ShowModal(dialog);
  return name;
}

void LetterloomMainFrame::OnMenuitemAddtagClick(wxCommandEvent&) {
  TRACE_ENTRY();
  CLetterloomCore* core = CLetterloomCore::GetInstance();
  wxString name = AskTagName(wxEmptyString, false);  // AddNewTag cleans it in place
  TRACE_MSG(TS_MESSAGE, wxString::Format("User requests to add a new tag with name: %s", name));
  if (name.empty()) TRACE_RETURN_VOID();
  if (!ConfirmNonStandardTag(name)) TRACE_RETURN_VOID();

  const int added = core->AddNewTag(name, true);
  if (added == LL_NON_STANDARD_TAG)
    TRACE_MSG(TS_MESSAGE, wxString::Format("User agrees to add a non standard tag: %s", name));
  else
    ReportTagError(added);
  TRACE_RETURN_VOID();
}

void LetterloomMainFrame::OnMenuitemRenametagClick(wxCommandEvent&) {
  TRACE_ENTRY();
  const wxString selected = m_tagList->GetStringSelection();
  TRACE_MSG(TS_MESSAGE, wxString::Format("User requests to rename tag: %s", selected));
  if (selected.empty()) {
    ShowMessage(_("No tag is selected"), _("Error"), MessageSet::Error, nullptr);
    TRACE_RETURN_VOID();
  }

  CLetterloomCore* core = CLetterloomCore::GetInstance();
  const wxString name = AskTagName(selected, true);
  TRACE_MSG(TS_MESSAGE, wxString::Format("User requests to rename selected tag (%s) to: %s",
                                         selected, name));
  if (name.empty()) TRACE_RETURN_VOID();
  if (!ConfirmNonStandardTag(name)) TRACE_RETURN_VOID();

  ReportTagError(core->RenameTag(selected, name));
  TRACE_RETURN_VOID();
}

void LetterloomMainFrame::OnMenuitemDeletetagClick(wxCommandEvent&) {
  TRACE_ENTRY();
  const wxString selected = m_tagList->GetStringSelection();
  TRACE_MSG(TS_MESSAGE, wxString::Format("User requests to remove selected tag: %s", selected));
  if (selected.empty()) {
    ShowMessage(_("No tag is selected"), _("Error"), MessageSet::Error, nullptr);
    TRACE_RETURN_VOID();
  }
  if (ShowMessage(_("Are you sure you want to delete this tag?"), _("Confirm"),
                  MessageSet::Confirm, nullptr) != wxYES)
    TRACE_RETURN_VOID();

  if (CLetterloomCore::GetInstance()->RemoveTag(selected) == LL_ERR_CANNOT_DELETE)
    ShowMessage(_("You need to have at least one tag."), _("Error"), MessageSet::Error, nullptr);
  TRACE_RETURN_VOID();
}

std::unique_ptr<wxMenu> LetterloomMainFrame::CreateTagContextMenu() {
  TRACE_ENTRY();
  auto menu = std::make_unique<wxMenu>();
  menu->Append(ID_MENUITEM_ADDTAG, "Add tag");
  wxArrayString tags;
  wxString selected;
  if (CLetterloomCore::GetInstance()->GetTagList(tags, selected) >= 0) {
    menu->AppendSeparator();
    menu->Append(ID_MENUITEM_DELETETAG, wxString::Format("Delete %s tag", selected));
    menu->Append(ID_MENUITEM_RENAMETAG, wxString::Format("Rename %s tag", selected));
  }
  TRACE_RETURN_CODE(static_cast<int>(menu->GetMenuItemCount()), wxString());
  return menu;
}

void LetterloomMainFrame::OnTagListboxRightUp(wxMouseEvent& event) {
  TRACE_ENTRY();
  // The list's selection stays as it is: the items act on the selected tag,
  // not on the row under the mouse. A chosen item comes back as a menu event
  // of its identifier and runs the command of the Tags menu.
  std::unique_ptr<wxMenu> menu = CreateTagContextMenu();
  m_tagList->PopupMenu(menu.get(), event.GetPosition());
  TRACE_RETURN_VOID();
}

void LetterloomMainFrame::OnSaveEffectButtonClick(wxCommandEvent&) {
  TRACE_ENTRY();
  wxString name;
  Platform::GetDialogs().TextPrompt(this, "Name for the effect:", "Effect name", "User defined",
                                    name);
  TRACE_MSG(TS_MESSAGE, wxString::Format("User requests to save current effect as: %s", name));
  if (name.empty()) TRACE_RETURN_VOID();
  if (CLetterloomCore::GetInstance()->SaveUserDefinedEffectAs(name) < 0)
    ShowMessage(_("Unable to save the effect"), _("Unable to save"), MessageSet::Error, this);
  TRACE_RETURN_VOID();
}

void LetterloomMainFrame::OnMenuitemDeleteeffectClick(wxCommandEvent&) {
  TRACE_ENTRY();
  // Its shortcut may come before the effect groups are made.
  EnsureEffectGroups();
  const wxString chosen = m_effectChoice->GetStringSelection();
  TRACE_MSG(TS_MESSAGE, wxString::Format("User requests to delete selected effect: %s", chosen));
  if (ShowMessage(wxString::Format(_("Are you sure you want to delete the effect \"%s\"?"), chosen),
                  _("Confirm"), MessageSet::Confirm, nullptr) != wxYES)
    TRACE_RETURN_VOID();

  CLetterloomCore* core = CLetterloomCore::GetInstance();
  // Read again: the question ran an event loop. An empty text lets the core
  // use its selected effect.
  const wxString effect = m_effectChoice->GetStringSelection();
  bool allowSystem = false;
  for (;;) {
    const int result = core->DeleteEffect(effect, allowSystem);
    if (result == LL_ERR_SYSTEM_EFFECT && !allowSystem) {
      if (ShowMessage(_("Selected effect is a system effect. Do you really want to delete it?"),
                      _("Warning"), MessageSet::Caution, nullptr) != wxYES)
        break;
      allowSystem = true;
      continue;
    }
    if (result == LL_ERR_CANNOT_DELETE)
      ShowMessage(_("Unable to delete effect"), _("Error"), MessageSet::Error, nullptr);
    // Unknown or built-in effects and missing files end here silently.
    break;
  }
  TRACE_RETURN_VOID();
}

void LetterloomMainFrame::OnMenuitemExporteffectClick(wxCommandEvent&) {
  TRACE_ENTRY();
  TRACE_MSG(TS_MESSAGE, "User requests to export selected effect");
  CLetterloomCore* core = CLetterloomCore::GetInstance();
  wxString effect;
  core->GetSelectedEffect(effect);
  if (effect == "None") {
    ShowMessage(_("No effect is selected."), _("Error"), MessageSet::Error, nullptr);
    TRACE_RETURN_VOID();
  }
  if (effect == "User defined") {
    ShowMessage(_("You must save your effect before exporting it."), _("Error"),
                MessageSet::Error, nullptr);
    TRACE_RETURN_VOID();
  }

  wxString folder;
  Platform::GetDialogs().FolderDialog(
      this, wxString::Format("Choose a folder for \"%s\" effect:", effect),
      StartFolder(DialogFolder::Export), 0, folder);
  if (folder.empty()) TRACE_RETURN_VOID();
  RememberFolder(DialogFolder::Export, folder);

  bool overwrite = false;
  for (;;) {
    // The core hands the written file's path back through its folder argument.
    wxString target = folder;
    const int result = core->ExportEffect(target, overwrite, wxEmptyString);
    if (result == LL_ERR_TARGET_EXISTS && !overwrite) {
      if (ShowMessage(_("A file with the same name already exists.\nDo you want to overwrite it?"),
                      _("Warning"), MessageSet::Caution, nullptr) != wxYES)
        break;
      overwrite = true;
      continue;
    }
    switch (result) {
      case 0:
        ShowMessage(_("Your effect has been saved as:\n") + target, _("Information"),
                    MessageSet::Information, nullptr);
        break;
      case LL_ERR_FOLDER_MISSING:
        ShowMessage(_("Invalid directory."), _("Error"), MessageSet::Information, nullptr);
        break;
      case LL_ERR_EXPORT_NONE:
        ShowMessage(_("No effect is selected."), _("Error"), MessageSet::Error, nullptr);
        break;
      case LL_ERR_EXPORT_USER_DEFINED:
        ShowMessage(_("You must save your effect before exporting it."), _("Error"),
                    MessageSet::Error, nullptr);
        break;
      default:
        ShowMessage(_("Unable to save."), _("Error"), MessageSet::Error, nullptr);
        break;
    }
    break;
  }
  TRACE_RETURN_VOID();
}

void LetterloomMainFrame::OnMenuitemImporteffectsClick(wxCommandEvent&) {
  TRACE_ENTRY();
  TRACE_MSG(TS_MESSAGE, "User requests to import effects");
  const wxArrayString paths =
      ChooseFilesToImport(this, "Choose effect files to import", "*.xml", DialogFolder::Effect);
  if (paths.empty()) {
    TRACE_MSG(TS_MESSAGE, "No files have been choosen");
    TRACE_RETURN_VOID();
  }

  // Every file is tried; the user hears about all of them once, at the end.
  const ImportOutcome outcome = ImportEffectFiles(paths);
  const wxArrayString& imported = outcome.imported;
  const wxArrayString& failed = outcome.failed;

  wxString report =
      imported.size() == 1
          ? wxString::Format(_("%d effect has been imported"), 1)
          : wxString::Format(_("%d effects have been imported"), static_cast<int>(imported.size()));
  if (!imported.empty()) {
    report += ":";
    for (const wxString& name : imported) report += "\n - " + name;
  }
  if (failed.empty()) {
    ShowMessage(report, _("Effects imported"), MessageSet::Information, this);
  } else {
    report += "\n\nThese effect files could not be imported:";
    for (const wxString& path : failed) report += "\n - " + path;
    ShowMessage(report, _("Unable to import"), MessageSet::Error, this);
  }
  TRACE_RETURN_VOID();
}

void LetterloomMainFrame::OnMenuitemImportfontsClick(wxCommandEvent&) {
  TRACE_ENTRY();
  TRACE_MSG(TS_MESSAGE, "User requests to import fonts");
  const wxArrayString paths = ChooseFilesToImport(
      this, "Choose font files to import",
      "Font files (*.swf;*.png;*.ttf;*.otf)|*.swf;*.png;*.ttf;*.otf", DialogFolder::Font);
  if (paths.empty()) {
    TRACE_MSG(TS_MESSAGE, "No files have been choosen");
    TRACE_RETURN_VOID();
  }
  const ImportOutcome outcome = ImportFontFiles(paths, this);
  if (outcome.stopped) {
    TRACE_MSG(TS_MESSAGE, "The user stopped the import");
    TRACE_RETURN_VOID();
  }
  const wxArrayString& failed = outcome.failed;

  if (failed.empty()) {
    const wxString done = "All the fonts have been successfully imported.";
    ShowMessage(done, _("All fonts imported"), MessageSet::Information, this);
    TRACE_MSG(TS_MESSAGE, done);
  } else {
    wxString report = "These files could not be imported:\n";
    for (const wxString& path : failed) report += "\n - " + path;
    ShowMessage(report, _("Some fonts imported"), MessageSet::Information, this);
    TRACE_MSG(TS_MESSAGE, report);
  }
  TRACE_RETURN_VOID();
}

void LetterloomMainFrame::OnMenuitemRefreshfontlistClick(wxCommandEvent&) {
  TRACE_ENTRY();
  CLetterloomCore::GetInstance()->UpdateFontList(false);
  TRACE_RETURN_VOID();
}

void LetterloomMainFrame::OnMenuitemGlyphkilnClick(wxCommandEvent&) {
  TRACE_ENTRY();
  TRACE_MSG(TS_MESSAGE, "User requests to open Glyphkiln");
  CLetterloomCore::GetInstance()->LaunchGlyphkiln();
  TRACE_RETURN_VOID();
}
