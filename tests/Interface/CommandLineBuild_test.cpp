#include "Interface/CommandLineBuild.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "core/ProjectTestHelpers.h"

namespace {

using projecttest::PutBytes;
using projecttest::ReadBytes;

wxString Lines(const wxArrayString& list) { return wxJoin(list, '\n', '\0'); }

// A stored project Shop (h1 and p in Old Style, h2 in Café Sans) whose files
// folder has been removed again, and no engine: the build makes its own.
class CommandLineBuildTest : public projecttest::ProjectFixture {
 protected:
  void SetUp() override {
    projecttest::ProjectFixture::SetUp();
    MakeThreeTags();
    ASSERT_EQ(core->SaveProject(Site("Shop"), false, false), 0);
    storedTree = Lines(test::ListTree(Sites()));
    storedProject = ReadBytes(Site("Shop.xml"));
    CLetterloomCore::DestroyInstance();
    core = nullptr;
    ASSERT_TRUE(wxFileName::Rmdir(Site("Shop files"), wxPATH_RMDIR_RECURSIVE));
  }

  int Build(const wxString& path) {
    std::ostringstream outStream, errStream;
    const int status = RunCommandLineBuild(path, outStream, errStream);
    out = outStream.str();
    err = errStream.str();
    return status;
  }

  wxString storedTree;
  std::string storedProject;
  std::string out, err;
};

TEST_F(CommandLineBuildTest, WritesTheWebFolderBesideTheProjectFile) {
  EXPECT_EQ(Build(Site("Shop.xml")), 0) << err;
  // The files folder was gone: the files the project refers to were missing.
  EXPECT_EQ(err, "letterloom --build: warning: files that " +
                     std::string(Site("Shop.xml").utf8_str()) +
                     " refers to were missing; they are written again now\n");
  EXPECT_EQ(Lines(test::ListTree(Sites())), storedTree);
  EXPECT_EQ(ReadBytes(Site("Shop.xml")), storedProject);
  for (const char* file : {"Shop files/Shop.html", "Shop files/letterloomdata/all.css",
                           "Shop files/letterloomdata/sifr.js",
                           "Shop files/letterloomdata/fonts/Type_House___Old_Style.png",
                           "Shop.xml"})
    EXPECT_NE(out.find("wrote " + std::string(Site(file).utf8_str()) + "\n"), std::string::npos)
        << file << "\n" << out;
  // The engine is gone again and the working folder is the caller's.
  EXPECT_EQ(wxGetCwd(), Program());
  EXPECT_EQ(Build(Site("Shop.xml")), 0) << "an earlier build is replaced";
  EXPECT_EQ(err, "");
}

TEST_F(CommandLineBuildTest, ARelativePathIsTakenFromTheCurrentFolder) {
  ASSERT_TRUE(wxSetWorkingDirectory(Sites()));
  EXPECT_EQ(Build("Shop.xml"), 0) << err;
  EXPECT_EQ(Lines(test::ListTree(Sites())), storedTree);
  EXPECT_EQ(wxGetCwd(), Sites());
}

TEST_F(CommandLineBuildTest, AMissingSupportFileIsNamed) {
  ASSERT_TRUE(wxRemoveFile(Program() + "/sIFR/sifr.js"));
  EXPECT_EQ(Build(Site("Shop.xml")), 0);
  EXPECT_NE(err.find("warning: sifr.js was not copied"), std::string::npos) << err;
  EXPECT_EQ(err.find("sifr-config.js"), std::string::npos) << err;
}

TEST_F(CommandLineBuildTest, ATagWhoseFontIsGoneStopsTheBuild) {
  ASSERT_TRUE(wxRemoveFile(CafeFont()));
  EXPECT_EQ(Build(Site("Shop.xml")), 1);
  EXPECT_NE(err.find("the tags h2 of " + std::string(Site("Shop.xml").utf8_str())),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("nothing was written"), std::string::npos);
  EXPECT_EQ(ReadBytes(Site("Shop.xml")), storedProject);
  EXPECT_FALSE(wxDirExists(Site("Shop files")));
}

TEST_F(CommandLineBuildTest, AFileThatCannotBeWrittenFailsTheBuildAndIsNamed) {
  // A folder stands where the sample page goes.
  const wxString page = Site("Shop files/Shop.html");
  PutBytes(page + "/inside", "x");
  EXPECT_EQ(Build(Site("Shop.xml")), 1);
  EXPECT_NE(err.find("letterloom --build: cannot write " + std::string(page.utf8_str()) + ": "),
            std::string::npos)
      << err;
  EXPECT_NE(err.find(std::string(Site("Shop.xml").utf8_str()) + " was left as it was"),
            std::string::npos)
      << err;
  EXPECT_EQ(ReadBytes(Site("Shop.xml")), storedProject);
}

struct RefusedCase {
  const char* name;
  const char* file;     // below the sites folder
  const char* content;  // nullptr: the file does not exist
  const char* message;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedBuildTest : public CommandLineBuildTest,
                         public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedBuildTest, FailsWithAClearMessage) {
  const RefusedCase& c = GetParam();
  if (c.content) PutBytes(Site(c.file), c.content);
  EXPECT_EQ(Build(Site(c.file)), 1);
  EXPECT_NE(err.find(c.message), std::string::npos) << err;
  EXPECT_EQ(out, "");
  // Nothing was written: the sites folder holds the project file and the test's file.
  wxArrayString expected;
  expected.Add("Shop.xml");
  if (c.content) expected.Add(c.file);
  expected.Sort();
  EXPECT_EQ(Lines(test::ListTree(Sites())), Lines(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedBuildTest,
    ::testing::Values(
        RefusedCase{"NoFile", "Gone.xml", nullptr, "no such project file: "},
        RefusedCase{"NotXmlName", "Shop.prj", "<LetterloomProject/>",
                    "a project file name ends in .xml: "},
        RefusedCase{"NotAProject", "Effect.xml", "<LetterloomEffect/>",
                    "is not a Letterloom project file"},
        RefusedCase{"OldProject", "Old.xml", "<brasswingletterloom/>",
                    "was saved with an old, incompatible version of Letterloom"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// Runs the built program with the given arguments, with no display and its
// home folder in the test's folder; `output` receives both streams.
int RunProgram(const wxString& home, const std::string& arguments, std::string& output) {
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY HOME='" +
                              std::string(home.utf8_str()) + "' TMPDIR='" +
                              std::string(home.utf8_str()) + "' '" LETTERLOOM_STAGE_DIR
                              "/letterloom' " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(CommandLineBuildTest, TheProgramBuildsWithoutADisplay) {
  const wxString home = root / "home";
  ASSERT_TRUE(wxMkdir(home));
  // The program's own folder has none of the test's fonts: the project's
  // copies in its fonts folder stand in for them.
  std::string output;
  EXPECT_EQ(RunProgram(home, "--build '" + std::string(Site("Shop.xml").utf8_str()) + "'", output),
            1)
      << output;
  EXPECT_NE(output.find("nothing was written"), std::string::npos) << output;

  ASSERT_EQ(Build(Site("Shop.xml")), 0) << err;
  output.clear();
  EXPECT_EQ(RunProgram(home, "--build '" + std::string(Site("Shop.xml").utf8_str()) + "'", output),
            0)
      << output;
  EXPECT_NE(output.find("wrote " + std::string(Site("Shop files/Shop.html").utf8_str())),
            std::string::npos)
      << output;

  output.clear();
  EXPECT_EQ(RunProgram(home, "--build", output), 2);
  EXPECT_NE(output.find("usage: letterloom --build PROJECT.xml"), std::string::npos) << output;
}

}  // namespace
