// The font library: the table of installed fonts from the two font folders,
// the rows of the font list, picking a row, and which styles a font offers.
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/translation.h>

#include <algorithm>

#include "core/FontNames.h"
#include "core/LetterloomCore.h"
#include "core/ProductInfo.h"
#include "fontmovie/FontMovie.h"
#include "fontmovie/PngWriter.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"

namespace {

// Row kinds are told apart by the attribute their TABLE tag opens with.
const wxString kFontRowStart = "<TABLE fontfullpath=\"";
const wxString kMoreFontsRowStart = "<TABLE addfontsfromweb=\"";
const wxString kHeadingColour = "#A6CE38";

bool IsFontRow(const wxString& row) { return row.StartsWith(kFontRowStart); }
bool IsMoreFontsRow(const wxString& row) { return row.StartsWith(kMoreFontsRowStart); }

// The names directly inside a folder: font files ("*.swf", the extension in any
// case) or sub-folders, hidden ones left out, in plain code-unit order so that
// a rebuild does not depend on the order the file system gives them.
wxArrayString ListFolder(const wxString& folder, bool fontFiles) {
  wxArrayString names;
  wxDir dir;
  if (!wxDirExists(folder) || !dir.Open(folder)) return names;
  wxString name;
  for (bool more = dir.GetFirst(&name, wxEmptyString, fontFiles ? wxDIR_FILES : wxDIR_DIRS); more;
       more = dir.GetNext(&name)) {
    if (!fontFiles || name.Lower().EndsWith(".swf")) names.Add(name);
  }
  std::sort(names.begin(), names.end(),
            [](const wxString& a, const wxString& b) { return a.compare(b) < 0; });
  return names;
}

bool CanOpenFolder(const wxString& folder) {
  wxDir dir;
  return wxDirExists(folder) && dir.Open(folder);
}

wxString HeadingRow(const wxString& heading) {
  return "<TABLE BGCOLOR=\"" + kHeadingColour +
         "\" cellspacing=0 cellpadding=5 BORDER=0><tr><TD WIDTH=2500 VALIGN=BOTTOM>"
         "<font size=3><b>" +
         heading + "</b></font></TD></tr></TABLE>";
}

// The IMG tag of a picture beside the fonts. At a scale of 2 the picture
// made at twice the size stands in the 1x picture's box, pixel for pixel.
wxString PictureTag(const wxString& picture, int scale) {
  const wxString scaled = FontMovie::ScaledPictureName(picture, scale);
  int width = 0, height = 0;
  if (scale > 1 && wxFileExists(scaled) && Png::ReadSize(picture, width, height))
    return wxString::Format("<IMG SRC=\"%s\" WIDTH=%d HEIGHT=%d>", scaled, width, height);
  return "<IMG SRC=\"" + picture + "\">";
}

wxString LogoHeadingRow(const wxString& logoPath, int scale) {
  return "<TABLE BGCOLOR=\"" + kHeadingColour +
         "\" cellspacing=0 cellpadding=0 BORDER=5><tr><TD WIDTH=2500 VALIGN=MIDDLE>" +
         PictureTag(logoPath, scale) + "</TD></tr></TABLE>";
}

wxString FontRow(const wxString& path, const wxString& shownName, int scale) {
  const int dot = path.Find('.', true);
  const wxString preview = (dot == wxNOT_FOUND ? path : path.Left(dot)) + ".png";
  wxString row = kFontRowStart + path +
                 "\" cellspacing=0 cellpadding=0 BORDER=0><tr><td width=10></td><TD WIDTH=160 "
                 "VALIGN=MIDDLE><font size=2>" +
                 shownName;
  if (wxFileExists(preview))
    row += "</font></TD><TD VALIGN=MIDDLE>" + PictureTag(preview, scale) + "</TD></tr></TABLE>";
  else
    row += "</font></TD><TD VALIGN=MIDDLE><font size=2 color=gray><i>" +
           wxString(_("Custom Font, Preview Not Available")) + "</i></font></TD></tr></TABLE>";
  return row;
}

wxString MoreFontsRow(const wxString& heading) {
  return kMoreFontsRowStart + heading +
         "\" cellspacing=0 cellpadding=0 BORDER=0><tr><td width=10></td><TD WIDTH=2500 "
         "VALIGN=TOP><a STYLE=\"text-decoration:none\" href=\"" +
         Product::kWebSite + "\"><font size=1 color=\"#606060\">Add more fonts from " + heading +
         "...</font></a></TD></tr></TABLE>";
}

}  // namespace

int CLetterloomCore::GetFontSupportedStyles(const wxString& fontName, bool& regular,
                                            bool& italic, bool& bold, bool& boldItalic) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  const bool hasRegular = fontName.Contains(wxS("[regular]"));
  const bool hasItalic = fontName.Contains(wxS("[italic]"));
  const bool hasBold = fontName.Contains(wxS("[bold]"));
  const bool hasBoldItalic = fontName.Contains(wxS("[bolditalic]"));
  if (!hasRegular && !hasItalic && !hasBold && !hasBoldItalic) {
    regular = italic = bold = true;
    boldItalic = false;
  } else {
    regular = hasRegular;
    italic = hasItalic;
    bold = hasBold;
    boldItalic = hasBoldItalic;
  }
  TRACE_RETURN(0);
}

void CLetterloomCore::AddFontEntry(const FontEntry& entry) {
  m_fontTable[entry.foundry][entry.name] = entry.path;
  m_fontRows.clear();
}

bool CLetterloomCore::FindInstalledFont(const wxString& foundry, const wxString& name,
                                        wxString& path) const {
  const wxString* found = InstalledFontPath(foundry, name);
  if (!found) return false;
  path = *found;
  return true;
}

const wxString* CLetterloomCore::InstalledFontPath(const wxString& foundry,
                                                   const wxString& name) const {
  const auto group = m_fontTable.find(foundry);
  if (group == m_fontTable.end()) return nullptr;
  const auto font = group->second.find(name);
  return font == group->second.end() ? nullptr : &font->second;
}

int CLetterloomCore::ScanFontFolder(const wxString& folder) {
  const wxString root = FontNames::WithoutTrailingSeparators(folder);
  int count = 0;
  auto enter = [&](const wxString& foundry, const wxString& name, const wxString& path) {
    AddFontEntry(FontEntry{foundry, name, path});
    ++count;
    TRACE_MSG(TS_VERBOSE, wxString::Format("Font added to list as: %s from: %s", name, path));
  };

  for (const wxString& file : ListFolder(root, true)) {
    const wxString base = FontNames::BaseName(file);
    if (base.Contains(" ")) {
      TRACE_MSG(TS_ERROR, wxString::Format("Invalid font file name: %s", base));
      continue;
    }
    enter(wxString(), FontNames::ShownName(base), Platform::JoinPath(root, file));
  }

  for (const wxString& sub : ListFolder(root, false)) {
    const wxString subFolder = Platform::JoinPath(root, sub);
    for (const wxString& file : ListFolder(subFolder, true)) {
      const wxString base = FontNames::BaseName(file);
      if (base.Contains(" ")) {
        TRACE_MSG(TS_ERROR, wxString::Format("Invalid font file name: %s", base));
      } else if (sub.Contains(" ")) {
        TRACE_MSG(TS_ERROR, wxString::Format("Invalid fondry folder name: %s", sub));
      } else {
        enter(FontNames::ShownName(sub), FontNames::ShownName(base),
              Platform::JoinPath(subFolder, file));
      }
    }
  }
  return count;
}

wxArrayString CLetterloomCore::ListUserFontFolderTree() const {
  wxArrayString files;
  const wxString root = FontNames::WithoutTrailingSeparators(m_userFontFolder);
  if (m_userFontFolder.empty() || !wxDirExists(root)) return files;
  wxLogNull quiet;
  // Links are recorded, not followed, so a link loop cannot make the walk endless.
  wxDir::GetAllFiles(root, &files, wxEmptyString,
                     wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN | wxDIR_NO_FOLLOW);
  return files;
}

int CLetterloomCore::BuildFontLists() {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  m_fontTable.clear();
  m_fontRows.clear();
  ++m_fontLibraryScan;
  const bool systemSet = !m_systemFontFolder.empty();
  const bool userSet = !m_userFontFolder.empty();
  if (!systemSet && !userSet) TRACE_RETURN(LL_ERR_FOLDER_MISSING, "Font directories are not set");
  if (systemSet && !wxDirExists(m_systemFontFolder) && userSet && !wxDirExists(m_userFontFolder))
    TRACE_RETURN(LL_ERR_FOLDER_MISSING, "No font director exists");

  // A folder that cannot be opened is dropped and the other one still used.
  wxLogNull quiet;
  const bool systemOpen = systemSet && CanOpenFolder(m_systemFontFolder);
  if (systemSet && !systemOpen) TRACE_MSG(TS_MESSAGE, "Unable to open system font directory");
  const bool userOpen = userSet && CanOpenFolder(m_userFontFolder);
  if (userSet && !userOpen) TRACE_MSG(TS_MESSAGE, "Unable to open user font directory");
  m_userFontSnapshot.clear();
  if (!systemOpen && !userOpen)
    TRACE_RETURN(LL_ERR_FOLDER_UNREADABLE, "No font directory could be opened");

  int count = 0;
  // The system folder goes second so that its fonts replace the user's.
  if (userOpen) {
    m_userFontSnapshot = ListUserFontFolderTree();
    count += ScanFontFolder(m_userFontFolder);
  }
  if (systemOpen) count += ScanFontFolder(m_systemFontFolder);

  if (count == 0)
    TRACE_MSG(TS_WARNING, "No font is installed");
  else
    TRACE_MSG(TS_MESSAGE, wxString::Format("%d fonts found at ", count) + m_systemFontFolder);
  TRACE_RETURN(0);
}

int CLetterloomCore::UpdateFontList(bool checkForChanges) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  if (checkForChanges) {
    if (m_userFontFolder.empty()) TRACE_RETURN(0);
    const wxArrayString files = ListUserFontFolderTree();
    if (files == m_userFontSnapshot) {
      TRACE_MSG(TS_VERBOSE, "No changes in user fonts directory");
      TRACE_RETURN(0);
    }
    m_userFontSnapshot = files;
    TRACE_MSG(TS_MESSAGE, "Changes found in user fonts directory");
  }
  BuildFontLists();
  RestoreTagsWithInstalledFonts();
  NotifyControlsUpdate();
  TRACE_RETURN(0);
}

int CLetterloomCore::GetInstalledFontList(wxArrayString& rows, wxString& selected) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  if (m_fontRows.empty()) RenderFontRows();
  rows.clear();
  rows.reserve(m_fontRows.size());
  const auto current = m_tagStyles.find(m_selectedTag);
  const FontProperties* style = current == m_tagStyles.end() ? nullptr : &current->second;
  for (const FontListRow& row : m_fontRows) {
    rows.Add(row.html);
    if (style && !row.name.empty() && style->foundry == row.foundry && style->font == row.name)
      selected = row.html;
  }
  TRACE_RETURN(0);
}

int CLetterloomCore::SetFontListPictureScale(double scale) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  // The pictures come at 1x and 2x; 1.5x shows the sharper 2x ones reduced.
  const int pictureScale = scale >= 1.5 ? 2 : 1;
  if (pictureScale != m_fontListPictureScale) {
    TRACE_MSG(TS_MESSAGE, wxString::Format("Font list pictures at %dx", pictureScale));
    m_fontListPictureScale = pictureScale;
    m_fontRows.clear();
    NotifyControlsUpdate();
  }
  TRACE_RETURN(0);
}

void CLetterloomCore::RenderFontRows() {
  // Rendered once per table: the window asks for the rows after every edit,
  // and each row looks on disk for its preview picture.
  m_fontRows.clear();
  const wxString myFonts = _("My Fonts");
  // The "My Fonts" group comes last; the other groups keep the table's order.
  // Collected apart and joined at the end, so no row is ever moved.
  std::vector<FontListRow> myFontsRows;
  for (const auto& group : m_fontTable) {
    const wxString heading = group.first.empty() ? myFonts : group.first;
    const bool isMyFonts = heading == myFonts;
    std::vector<FontListRow>& target = isMyFonts ? myFontsRows : m_fontRows;

    wxString headingRow = HeadingRow(heading);
    if (!isMyFonts && !group.second.empty()) {
      const wxString logo =
          Platform::JoinPath(FontNames::ParentOf(group.second.begin()->second), "foundry.png");
      if (wxFileExists(logo)) headingRow = LogoHeadingRow(logo, m_fontListPictureScale);
    }
    target.push_back({headingRow, wxString(), wxString()});

    for (const auto& font : group.second) {
      if (font.first.empty()) continue;
      target.push_back(
          {FontRow(font.second, font.first.BeforeFirst('['), m_fontListPictureScale), group.first,
           font.first});
    }
    if (!isMyFonts) target.push_back({MoreFontsRow(heading), wxString(), wxString()});
  }
  for (FontListRow& row : myFontsRows) m_fontRows.push_back(std::move(row));
}

int CLetterloomCore::SelectInstalledFont(const wxString& row, bool byMouse, bool upKey,
                                         bool downKey) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  ChangeRecord record(*this, UndoHistory::Kind::Font);
  if (IsFontRow(row)) {
    FontProperties style;
    GetSelectedFontProperties(style);
    // The path is the text between the row's first two double quotes.
    const size_t open = row.find('"');
    const size_t close = row.find('"', open + 1);
    const wxString path =
        row.substr(open + 1, close == wxString::npos ? wxString::npos : close - open - 1);
    const wxString name = FontNames::ShownName(FontNames::BaseName(FontNames::LastComponent(path)));
    const wxString foundry =
        FontNames::ShownName(FontNames::LastComponent(FontNames::ParentOf(path)));
    TRACE_MSG(TS_VERBOSE, "Selected font list entry: " + row);
    TRACE_MSG(TS_VERBOSE, "Parsed font full path: " + path);
    TRACE_MSG(TS_VERBOSE, "Parsed font name: " + name);
    TRACE_MSG(TS_VERBOSE, "Parsed font foundry: " + foundry);

    // The entry whose file is the row's own wins; a font directly in a font
    // folder whose name happens to be a foundry's must not pick that foundry.
    wxString inFoundry, withoutFoundry;
    const bool foundryHasIt = FindInstalledFont(foundry, name, inFoundry);
    const bool myFontsHaveIt = FindInstalledFont(wxString(), name, withoutFoundry);
    if (foundryHasIt && (inFoundry == path || !myFontsHaveIt || withoutFoundry != path)) {
      style.font = name;
      style.foundry = foundry;
    } else if (myFontsHaveIt) {
      style.font = name;
      style.foundry.clear();
    } else {
      TRACE_MSG(TS_ERROR, wxString::Format("Selected font: %s does not exist in the foundry: %s",
                                           name, foundry));
    }
    SetCurrentFontProperties(style);
    TRACE_RETURN(0);
  }

  if (IsMoreFontsRow(row)) {
    if (byMouse) {
      Platform::GetLauncher().OpenAddress(Product::kFontShop);
      NotifyControlsUpdate();
      TRACE_RETURN(0, "Launching default browser to add more fonts");
    }
    if (upKey) TRACE_RETURN(MoveFontSelection(row, false));
    if (downKey) TRACE_RETURN(MoveFontSelection(row, true));
    NotifyControlsUpdate();
    TRACE_RETURN(0);
  }

  // A heading.
  if (byMouse || downKey) TRACE_RETURN(MoveFontSelection(row, true));
  if (upKey) TRACE_RETURN(MoveFontSelection(row, false));
  NotifyControlsUpdate();
  TRACE_RETURN(0);
}

int CLetterloomCore::MoveFontSelection(const wxString& row, bool down) {
  wxArrayString rows;
  wxString selected;
  GetInstalledFontList(rows, selected);
  if (rows.size() < 4) return LL_ERR_GENERAL;
  const int found = rows.Index(row, true);
  if (found == wxNOT_FOUND) return 0;

  // Step over rows that are not fonts in the direction of travel, turning
  // back at either end. Two sweeps visit every row, so a list without any
  // font row ends here with nothing selected.
  size_t at = static_cast<size_t>(found);
  const size_t last = rows.size() - 1;
  for (size_t steps = 0; steps < 2 * rows.size(); ++steps) {
    if (down) {
      if (at == last) {
        at = last - 1;
        down = false;
      } else {
        ++at;
      }
    } else {
      if (at == 0) {
        at = 1;
        down = true;
      } else {
        --at;
      }
    }
    if (IsFontRow(rows[at])) return SelectInstalledFont(rows[at], false, !down, down);
  }
  TRACE_MSG(TS_MESSAGE, "No font in the list to move the selection to");
  NotifyControlsUpdate();
  return 0;
}
