// The desktop program's command line, and "letterloom --help" from the
// built program without a display.
#include "Interface/StartOptions.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// One command line and what ParseStartOptions should make of it; when ok is false, only a
// non-empty error is checked, so help, log and project go unchecked.
struct OptionsCase {
  std::vector<std::string> args;
  bool ok;
  bool help;
  LogRequest log;
  std::string project;  // relative to the current folder; "" for none
};

// Each OptionsCase in the CommandLines list below runs once through ReadsWhatTheCommandLineSays.
class StartOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(StartOptionsTest, ReadsWhatTheCommandLineSays) {
  const OptionsCase& c = GetParam();
  // argv starts with the program name, as a real start would. The char pointers borrow from
  // c.args, which GetParam keeps alive for the whole test.
  std::vector<char*> argv{const_cast<char*>("letterloom")};
  for (const std::string& arg : c.args) argv.push_back(const_cast<char*>(arg.c_str()));
  StartOptions options;
  wxString error;
  ASSERT_EQ(ParseStartOptions(static_cast<int>(argv.size()), argv.data(), options, error), c.ok)
      << error;
  if (!c.ok) {
    EXPECT_FALSE(error.empty());
    return;
  }
  EXPECT_EQ(options.help, c.help);
  EXPECT_EQ(options.log, c.log);
  // A relative project such as "Site/Headings.xml" is expected back as wxGetCwd() +
  // "/Site/Headings.xml"; an empty project means projectPath stays empty.
  const wxString expected =
      c.project.empty() ? wxString() : wxGetCwd() + "/" + wxString::FromUTF8(c.project);
  EXPECT_EQ(options.projectPath, expected);
}

// These cases show "--" ending the options, so "-odd.xml" counts as the project. A misspelt
// option, an unknown log level or a second project each fail.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, StartOptionsTest,
    ::testing::Values(
        OptionsCase{{}, true, false, LogRequest::ByShiftKey, ""},
        OptionsCase{{"--log"}, true, false, LogRequest::Plain, ""},
        OptionsCase{{"--log=verbose", "Site/Headings.xml"}, true, false, LogRequest::Verbose,
                    "Site/Headings.xml"},
        OptionsCase{{"My Site.xml", "--log"}, true, false, LogRequest::Plain, "My Site.xml"},
        OptionsCase{{"--help"}, true, true, LogRequest::ByShiftKey, ""},
        OptionsCase{{"-h"}, true, true, LogRequest::ByShiftKey, ""},
        // The toolkit's own options are left to it.
        OptionsCase{{"--display", ":3", "--gtk-debug=misc", "a.xml"}, true, false,
                    LogRequest::ByShiftKey, "a.xml"},
        OptionsCase{{"--", "-odd.xml"}, true, false, LogRequest::ByShiftKey, "-odd.xml"},
        OptionsCase{{"--log=loud"}, false, false, LogRequest::ByShiftKey, ""},
        OptionsCase{{"--lgo"}, false, false, LogRequest::ByShiftKey, ""},
        OptionsCase{{"a.xml", "b.xml"}, false, false, LogRequest::ByShiftKey, ""}));

// Runs the staged program through the shell with stderr merged into the returned text. status gets
// the exit code, or -1 if popen failed or the program did not exit normally.
std::string RunProgram(const std::string& arguments, int& status) {
  // Unsetting DISPLAY and WAYLAND_DISPLAY shows that --help works with no display. The arguments
  // are pasted in unquoted, so callers pass only plain words.
  const std::string command =
      "env -u DISPLAY -u WAYLAND_DISPLAY '" LETTERLOOM_STAGE_DIR "/letterloom' " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  char buffer[512];
  while (pipe && fgets(buffer, sizeof buffer, pipe)) output += buffer;
  const int raw = pipe ? pclose(pipe) : -1;
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return output;
}

TEST(StartOptionsProgramTest, HelpListsTheOptionsWithoutADisplay) {
  int status = -1;
  const std::string help = RunProgram("--help", status);
  EXPECT_EQ(status, 0) << help;
  for (const char* option : {"--log ", "--log=verbose", "--build PROJECT.xml", "PROJECT.xml"})
    EXPECT_NE(help.find(option), std::string::npos) << option << "\n" << help;
  // An unknown option must exit with status 2 and name itself in the message.
  const std::string wrong = RunProgram("--lgo", status);
  EXPECT_EQ(status, 2);
  EXPECT_NE(wrong.find("unknown option: --lgo"), std::string::npos) << wrong;
}

}  // namespace
