/*
 * Turns the engine's open result into an OpenReport. Zero gives an empty text, a positive result
 * gives a notice, and a negative result gives an error that names the file and the reason from
 * LoadProblemText. A result of 2 that comes with tag names lists those tags instead of the general
 * problem text.
 */
#include "Interface/OpenResultText.h"

#include <wx/intl.h>

using Problem = CLetterloomCore::LoadProblem;

wxString LoadProblemText(Problem problem) {
  switch (problem) {
    // None breaks out of the switch and falls through to the unknown-reason sentence, as does any
    // unlisted value.
    case Problem::None: break;
    case Problem::Missing: return _("The file does not exist (was it moved or deleted?).");
    case Problem::Unreadable:
      return _("The file cannot be read (are you allowed to open it?).");
    case Problem::Empty: return _("The file is empty.");
    case Problem::NotXml: return _("The file is not an XML file, or it is damaged.");
    case Problem::OldFormat:
      return _("It was saved by an old version of Letterloom in a format this version cannot read.");
    case Problem::EffectFile:
      return _("It is an effect file, not a project: add it with Effects > Import effects.");
    case Problem::NotAProject: return _("It is an XML file, but not a Letterloom project.");
    case Problem::Incomplete:
      return _("The project file is incomplete: its project, tags or files are missing.");
    case Problem::NoTags: return _("The project has no tags.");
  }
  return _("The reason is not known.");
}

OpenReport DescribeOpenResult(int result, const wxString& path, Problem problem,
                              const wxString& tagsWithMissingFonts) {
  OpenReport report;
  // An empty text tells the caller to show nothing, and the caption and set stay at their
  // defaults.
  if (result == 0) return report;
  // This is checked before the plain result-2 case, so a list of tags takes precedence over the
  // vaguer message.
  if (result == 2 && !tagsWithMissingFonts.empty()) {
    report.text = _("These tags use fonts that are not installed:") + "\n\n" +
                  tagsWithMissingFonts + "\n\n" +
                  _("They stay in the project with their whole style and are stored with it. "
                    "Install the fonts and they come back.");
    report.caption = _("Fonts are missing");
    return report;
  }
  if (result == 2) {
    report.text = _("The project has been loaded with some problems (is any font missing?)");
    report.caption = _("Some errors happened");
    return report;
  }
  // Any other positive result, such as 1, is a warning that keeps the default Notice set.
  if (result > 0) {
    report.text = _("The project has been loaded with some warnings (is any file missing?)");
    report.caption = _("Some warnings happened");
    return report;
  }
  if (result == LL_ERR_NOT_OUR_FILE)
    report.text = _("Invalid file format");
  else if (result == LL_ERR_OLD_PROJECT)
    report.text = _("The project you are trying to open was saved with a previous version of "
                    "Letterloom.\n\nPlease contact Brasswing Software for support.");
  else
    report.text = _("Unable to load the project.");
  // Every negative result ends with the file path and a reason line. For example, a missing file
  // gives a reason saying it does not exist.
  report.text += "\n\n" + wxString::Format(_("File: %s"), path) + "\n" +
                 wxString::Format(_("Reason: %s"), LoadProblemText(problem));
  report.caption = _("Unable to open");
  report.set = MessageSet::Error;
  return report;
}
