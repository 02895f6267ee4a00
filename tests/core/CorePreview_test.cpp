/*
 * Checks the local HTTP previews the core serves: the embedded preview that Init starts and the
 * browser previews that WebBrowserPreview starts, together with how their files are written to and
 * removed from a per-run preview folder. Parse takes each address apart, and test::Get fetches
 * pages over localhost, so what a server sends can be compared byte for byte with the files on
 * disk. The ProjectFixture supplies the core, the temporary and preview folders, and a trace of
 * interface callbacks in callbacks.calls. ScopedLauncher records every address the core asks the
 * browser to open, and its browserStarts flag decides whether the launch reports success. Several
 * tests Release and re-Init the core to change the conditions Init meets.
 */
#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/regex.h>
#include <wx/utils.h>

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "core/ProjectTestHelpers.h"
#include "platform/Paths.h"
#include "support/HttpClient.h"

namespace {

using projecttest::PutBytes;
using projecttest::ReadBytes;

// Converts to UTF-8 bytes so wxString values compare directly with the raw bytes a server returns.
std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }
// Joins with newlines and no escape character, so a whole listing compares as one string and
// prints readably on failure.
wxString Lines(const wxArrayString& list) { return wxJoin(list, '\n', '\0'); }

// An address of the local server, taken apart.
struct Address {
  // Set only when the whole URL matched; port and path mean nothing otherwise.
  bool ok = false;
  long port = 0;
  std::string path;  // "/" and the page's file name as sent
};

Address Parse(const wxString& url) {
  Address address;
  wxRegEx pattern("^http://localhost:([0-9]+)(/[^/]+)$");
  if (!pattern.Matches(url)) return address;
  // The result of ToLong is not checked; the pattern already limits the group to digits.
  pattern.GetMatch(url, 1).ToLong(&address.port);
  address.path = Utf8(pattern.GetMatch(url, 2));
  address.ok = true;
  return address;
}

// The folder of the embedded preview page, from the address and the
// temporary folder.
class PreviewTest : public projecttest::ProjectFixture {
 protected:
  // Parses the current preview URL on each call, so it follows any restart made by Release and
  // Init.
  Address Embedded() { return Parse(core->GetPreviewURL()); }
  // Fails the test unless the server answers with status 200, but still returns the body so later
  // comparisons run and show what came back.
  std::string Fetch(const Address& address, const std::string& path) {
    const test::HttpResponse response = test::Get(static_cast<int>(address.port), path);
    EXPECT_TRUE(response.answered) << response.error;
    EXPECT_EQ(response.status, 200) << path;
    return response.body;
  }
  wxString UserText() {
    wxString text;
    core->GetUserText(text);
    return text;
  }
  // The preview folders of one kind ("ltmpreview" or "ltmembeddedpreview")
  // in the run's private preview folder.
  wxArrayString PreviewFolders(const wxString& stem) {
    wxArrayString folders;
    // Only an exact match of the stem plus " files" counts, so folders with any suffix after the
    // stem are left out.
    for (const wxString& name : PreviewEntries())
      if (name == stem + " files") folders.Add(name);
    return folders;
  }
};

// The port must lie between 32768 and 65535 and the page name is fixed, so exactly one
// "ltmembeddedpreview files" folder is expected, and the served page must equal its file.
TEST_F(PreviewTest, AfterInitTheEmbeddedPreviewIsServed) {
  const Address address = Embedded();
  ASSERT_TRUE(address.ok) << core->GetPreviewURL();
  EXPECT_GE(address.port, 32768);
  EXPECT_LE(address.port, 65535);
  const wxString name = "ltmembeddedpreview";
  EXPECT_EQ(address.path, "/" + name + ".html");
  EXPECT_EQ(Lines(PreviewFolders("ltmembeddedpreview")), name + " files");

  const wxString folder = PreviewRoot() + "/" + name + " files/";
  const std::string body = Fetch(address, address.path);
  EXPECT_EQ(body, ReadBytes(folder + name + ".html"));
  EXPECT_NE(body.find("<h1>Sample Text</h1>"), std::string::npos);
  const std::string css = Fetch(address, "/letterloomdata/all.css");
  EXPECT_EQ(css.rfind("h1 {\n", 0), 0u) << css;
  // No opening brace after the first five bytes means the embedded CSS holds a single rule, the
  // one written under the h1 selector.
  EXPECT_EQ(css.find('{', 5), std::string::npos) << "one rule only:\n" << css;
  // The font movie is served from letterloomdata/fonts exactly as installed.
  EXPECT_EQ(Fetch(address, "/letterloomdata/fonts/Type_House___Old_Style.swf"),
            ReadBytes(OldStyleFont()));
}

// The per-run folder must be a real directory, which lstat checks without following a link. It
// must also have mode 0700, be owned by the effective user, and be the only entry in the shared
// temporary folder.
TEST_F(PreviewTest, ThePreviewFolderIsPrivateToTheRun) {
  const wxString folder = PreviewRoot();
  ASSERT_FALSE(folder.empty()) << Lines(test::ListTree(Temp()));
  struct stat info;
  ASSERT_EQ(::lstat(folder.fn_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(info.st_uid, ::geteuid());
  // The page lies in it, not in the shared temporary folder itself.
  wxArrayString top;
  wxDir dir(Temp());
  wxString name;
  for (bool more = dir.GetFirst(&name); more; more = dir.GetNext(&name)) top.Add(name);
  EXPECT_EQ(Lines(top), folder.AfterLast('/'));
}

TEST_F(PreviewTest, FoldersPlantedUnderTheOldTimeNamesAreNeverUsed) {
  core->Release();
  // Someone else prepares the names a start at this time would have used,
  // leading into a folder of the user's.
  const wxString victim = root / "victim";
  ASSERT_TRUE(wxMkdir(victim));
  const long now = static_cast<long>(std::time(nullptr));
  // Links are planted for this second and the five that follow, for both preview stems, each
  // pointing at the victim folder.
  for (long second = now; second <= now + 5; ++second)
    for (const char* stem : {"ltmembeddedpreview", "ltmpreview"})
      ASSERT_EQ(::symlink(victim.fn_str(),
                          wxString::Format("%s/%s%ld files", Temp(), stem, second).fn_str()),
                0);
  test::ScopedLauncher launcher;
  ASSERT_EQ(core->Init(), 0);
  SetColour("h1", wxColour(0x11, 0x22, 0x33));
  ASSERT_EQ(core->WebBrowserPreview(wxString(), false), 0);
  // The new colour reaching the served CSS shows the previews still work, while the victim folder
  // must stay empty.
  EXPECT_NE(Fetch(Embedded(), "/letterloomdata/all.css").find("#112233"), std::string::npos);
  EXPECT_EQ(Lines(test::ListTree(victim)), "");
}

// With the runtime override cleared, Init takes XDG_RUNTIME_DIR from the environment. The variable
// is restored right after Init and before any assertion can return early, so a failure cannot
// leave it set for later tests.
TEST_F(PreviewTest, ThePreviewFolderGoesToTheRuntimeFolderWhenThereIsOne) {
  core->Release();
  const wxString runtime = root / "run";
  ASSERT_TRUE(wxMkdir(runtime, 0700));
  wxString sessionRuntime;
  const bool hadSessionRuntime = wxGetEnv("XDG_RUNTIME_DIR", &sessionRuntime);
  Platform::SetRuntimeDirOverride(wxString());
  wxSetEnv("XDG_RUNTIME_DIR", runtime);
  const int initResult = core->Init();
  if (hadSessionRuntime)
    wxSetEnv("XDG_RUNTIME_DIR", sessionRuntime);
  else
    wxUnsetEnv("XDG_RUNTIME_DIR");
  ASSERT_EQ(initResult, 0);
  // PreviewRoot stays empty here; the runtime folder must instead hold a letterloom-preview-
  // folder with a six-character suffix that contains the embedded page, and the served page must
  // equal that file.
  EXPECT_EQ(PreviewRoot(), "");
  const wxArrayString made = test::ListTree(runtime);
  ASSERT_FALSE(made.empty());
  EXPECT_TRUE(wxRegEx("^letterloom-preview-[A-Za-z0-9]{6}/ltmembeddedpreview files/"
                      "ltmembeddedpreview\\.html$")
                  .Matches(made.Last()))
      << Lines(made);
  EXPECT_EQ(Fetch(Embedded(), Embedded().path),
            ReadBytes(runtime + "/" + made.Last()));
}

// Edits rewrite the files of the one embedded folder, so the URL never changes and the folder
// count stays at one.
TEST_F(PreviewTest, EditsRewriteThePreviewBehindTheSameAddress) {
  const wxString url = core->GetPreviewURL();
  const Address address = Embedded();
  ASSERT_TRUE(address.ok);
  RegisterCallbacks();

  SetColour("h1", wxColour(0xAB, 0xCD, 0xEF));
  EXPECT_EQ(core->GetPreviewURL(), url);
  EXPECT_NE(Fetch(address, "/letterloomdata/all.css").find("\tcolor: #ABCDEF;"), std::string::npos);
  // Selecting h1, then the edit: each refreshes the controls and the preview.
  EXPECT_EQ(callbacks.calls, "UR500UR500");

  callbacks.calls.clear();
  ASSERT_EQ(core->SetUserText("Hello <b>you</b>"), 0);
  EXPECT_NE(Fetch(address, address.path).find("<h1>Hello &lt;b&gt;you&lt;/b&gt;</h1>"), std::string::npos);
  // After a text edit the trace holds only R500, without the U that the colour edit added.
  EXPECT_EQ(callbacks.calls, "R500");

  // Another tag selected: the preview shows its style and font under h1.
  wxString name = "p";
  // The new tag p is given a font; the single CSS rule then carries p's style without h1's colour.
  // The percent-encoded request must be decoded by the server to find the movie whose name holds a
  // non-ASCII letter.
  ASSERT_EQ(core->AddNewTag(name, false), 3);
  SetFont("p", "", Cafe());
  const std::string css = Fetch(address, "/letterloomdata/all.css");
  EXPECT_EQ(css.rfind("h1 {\n", 0), 0u);
  EXPECT_EQ(css.find("#ABCDEF"), std::string::npos) << css;
  EXPECT_EQ(Fetch(address, "/letterloomdata/fonts/___Caf%C3%A9_Sans.swf"), ReadBytes(CafeFont()));
  EXPECT_EQ(core->GetPreviewURL(), url);
  EXPECT_EQ(PreviewFolders("ltmembeddedpreview").size(), 1u);
}

// Each WebBrowserPreview call starts its own server on a new port, distinct from the embedded one.
// Both servers serve the same ltmpreview folder holding every tag's rule, and the page name is the
// folder name without its final " files" word.
TEST_F(PreviewTest, TwoBrowserPreviewsShareOneFolderOnTwoServers) {
  test::ScopedLauncher launcher;
  MakeThreeTags();
  ASSERT_EQ(core->WebBrowserPreview(wxString(), false), 0);
  ASSERT_EQ(core->WebBrowserPreview(wxString(), false), 0);
  ASSERT_EQ(launcher->addresses.size(), 2u);
  const Address first = Parse(launcher->addresses[0]);
  const Address second = Parse(launcher->addresses[1]);
  ASSERT_TRUE(first.ok && second.ok) << launcher->addresses[0] << " " << launcher->addresses[1];
  EXPECT_NE(first.port, second.port);
  EXPECT_NE(first.port, Embedded().port);
  EXPECT_EQ(first.path, second.path);
  const wxArrayString folders = PreviewFolders("ltmpreview");
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(first.path, "/" + Utf8(folders[0].BeforeLast(' ')) + ".html");

  for (const Address& address : {first, second}) {
    const std::string css = Fetch(address, "/letterloomdata/all.css");
    EXPECT_EQ(css.rfind("h1 {\n", 0), 0u);
    EXPECT_NE(css.find("\nh2 {\n"), std::string::npos);
    EXPECT_NE(css.find("\np {\n"), std::string::npos);
    EXPECT_NE(Fetch(address, address.path).find("Your p tag will look like this"),
              std::string::npos);
  }
  // The log names the second address, the one last launched.
  EXPECT_TRUE(LogText().Contains("Previewing with default browser at: " +
                                 launcher->addresses[1]));
  EXPECT_TRUE(LogText().Contains("Default browser has been successfully launched for preview"));
  // The embedded preview keeps its address.
  EXPECT_TRUE(Embedded().ok);
}

// A given page is served from its own folder, with its file name as the path and sibling files
// such as style/site.css reachable, and neither the site nor the temporary folder gains any file.
TEST_F(PreviewTest, APageOfTheUsersSiteIsServedFromItsFolderUnchanged) {
  test::ScopedLauncher launcher;
  const wxString site = root / "site";
  PutBytes(site + "/index.html", "<html>my own page</html>");
  PutBytes(site + "/style/site.css", "body { margin: 0 }");
  const wxString siteBefore = Lines(test::ListTree(site));
  const wxString tempBefore = Lines(test::ListTree(Temp()));

  ASSERT_EQ(core->WebBrowserPreview(site + "/index.html", false), 0);
  ASSERT_EQ(launcher->addresses.size(), 1u);
  const Address address = Parse(launcher->addresses[0]);
  ASSERT_TRUE(address.ok) << launcher->addresses[0];
  EXPECT_EQ(address.path, "/index.html");
  EXPECT_EQ(Fetch(address, "/index.html"), "<html>my own page</html>");
  EXPECT_EQ(Fetch(address, "/style/site.css"), "body { margin: 0 }");
  EXPECT_EQ(Lines(test::ListTree(site)), siteBefore);
  EXPECT_EQ(Lines(test::ListTree(Temp())), tempBefore);
}

// Once a project is stored, the browser preview serves the stored folder, the space in My Shop
// appears as %20, and no ltmpreview folder is made.
TEST_F(PreviewTest, AfterAStoreTheBrowserShowsTheStoredFolder) {
  test::ScopedLauncher launcher;
  ASSERT_EQ(core->SaveProject(Site("My Shop"), false, false), 0);
  ASSERT_EQ(core->WebBrowserPreview(wxString(), false), 0);
  ASSERT_EQ(launcher->addresses.size(), 1u);
  const Address address = Parse(launcher->addresses[0]);
  ASSERT_TRUE(address.ok) << launcher->addresses[0];
  EXPECT_EQ(address.path, "/My%20Shop.html");
  EXPECT_EQ(Fetch(address, address.path), ReadBytes(Site("My Shop files/My Shop.html")));
  EXPECT_EQ(PreviewFolders("ltmpreview").size(), 0u);
}

// An empty user text reads back as a single space; SetFlashPlayerSize keeps it and only asks for a
// preview refresh, with no controls update.
TEST_F(PreviewTest, APreviewSizeReportOnlyAsksForARefresh) {
  ASSERT_EQ(core->SetUserText(""), 0);
  RegisterCallbacks();
  EXPECT_EQ(core->SetFlashPlayerSize(640, 480), 0);
  EXPECT_EQ(UserText(), " ");
  EXPECT_EQ(callbacks.calls, "R500");
}

// With the temporary folder replaced by a file, the preview save fails with -14980, no browser is
// asked to open, and the embedded URL is kept.
TEST_F(PreviewTest, AFailedPreviewSaveIsReported) {
  test::ScopedLauncher launcher;
  const wxString url = core->GetPreviewURL();
  // The temporary folder is a file now: no preview folder can be made.
  ASSERT_TRUE(wxFileName::Rmdir(Temp(), wxPATH_RMDIR_RECURSIVE));
  PutBytes(Temp(), "in the way");
  EXPECT_EQ(core->WebBrowserPreview(wxString(), false), -14980);
  EXPECT_TRUE(launcher->addresses.empty());
  EXPECT_EQ(core->GetPreviewURL(), url);
  EXPECT_TRUE(LogText().Contains("Unable to save HTML preview"));
}

// When the browser does not start, WebBrowserPreview returns LL_ERR_BROWSER_NOT_STARTED but keeps
// the server running and its address in GetBrowserPreviewURL.
TEST_F(PreviewTest, ABrowserThatDoesNotStartIsReportedWithTheAddress) {
  test::ScopedLauncher launcher;
  launcher->browserStarts = false;
  EXPECT_EQ(core->WebBrowserPreview(wxString(), false), LL_ERR_BROWSER_NOT_STARTED);
  ASSERT_EQ(launcher->addresses.size(), 1u);
  EXPECT_EQ(core->GetBrowserPreviewURL(), launcher->addresses[0]);
  // The page is served all the same: the user can open the address by hand.
  const Address address = Parse(core->GetBrowserPreviewURL());
  ASSERT_TRUE(address.ok) << core->GetBrowserPreviewURL();
  EXPECT_NE(Fetch(address, address.path).find("sIFR"), std::string::npos);
  EXPECT_TRUE(LogText().Contains("The default web browser could not be started"));
}

// The runtime override names a plain file, so no preview folder can be made; Init still returns 0
// with an empty preview URL and a project whose selected tag is <h1>.
TEST_F(PreviewTest, WithoutAPreviewFolderTheProgramStillStarts) {
  core->Release();
  PutBytes(root / "notafolder", "x");
  Platform::SetRuntimeDirOverride(root / "notafolder");
  EXPECT_EQ(core->Init(), 0);
  EXPECT_EQ(core->GetPreviewURL(), "");
  wxArrayString tags;
  wxString selected;
  core->GetTagList(tags, selected);
  EXPECT_EQ(selected, "<h1>");
}

// A generated browser preview, a browser preview of a given page and the embedded preview make
// three servers, while only two folders exist. Release must stop all three servers and delete the
// preview folder.
TEST_F(PreviewTest, ReleaseStopsEveryServerAndRemovesThePreviewFolder) {
  test::ScopedLauncher launcher;
  ASSERT_EQ(core->WebBrowserPreview(wxString(), false), 0);
  ASSERT_EQ(core->WebBrowserPreview(root / "site.html", false), 0);
  std::vector<Address> servers = {Embedded(), Parse(launcher->addresses[0]),
                                  Parse(launcher->addresses[1])};
  for (const Address& address : servers) ASSERT_TRUE(address.ok);
  ASSERT_EQ(Lines(PreviewEntries()), "ltmembeddedpreview files\nltmpreview files");
  // A link inside leads out of the folder: the removal must not follow it.
  PutBytes(root / "outside/keep.txt", "mine");
  ASSERT_EQ(::symlink((root / "outside").fn_str(),
                      (PreviewRoot() + "/ltmpreview files/letterloomdata/out").fn_str()),
            0);

  EXPECT_EQ(core->Release(), 0);
  // A one-second timeout keeps a stopped server from stalling the test; answered being false means
  // nothing replies on that port any more.
  for (const Address& address : servers)
    EXPECT_FALSE(test::Get(static_cast<int>(address.port), address.path, "GET", 1000).answered)
        << address.port;
  EXPECT_EQ(core->GetPreviewURL(), "");
  EXPECT_EQ(PreviewRoot(), "");
  EXPECT_EQ(Lines(test::ListTree(Temp())), "");
  EXPECT_EQ(ReadBytes(root / "outside/keep.txt"), "mine");
}

// Release followed by Init gives a new port and a new per-run folder, and the old folder no longer
// exists.
TEST_F(PreviewTest, ReleaseThenInitMakesANewPreviewFolderAndServer) {
  const Address before = Embedded();
  const wxString folderBefore = PreviewRoot();
  ASSERT_TRUE(before.ok);
  ASSERT_FALSE(folderBefore.empty());
  core->Release();
  ASSERT_EQ(core->Init(), 0);
  const Address after = Embedded();
  ASSERT_TRUE(after.ok);
  EXPECT_NE(after.port, before.port);
  EXPECT_NE(PreviewRoot(), folderBefore);
  EXPECT_FALSE(wxDirExists(folderBefore));
  EXPECT_EQ(PreviewFolders("ltmembeddedpreview").size(), 1u);
  Fetch(after, after.path);
}

// The temporary folder is emptied first, so the listings show that neither Init nor a later edit
// writes anything when the embedded preview is not wanted.
TEST_F(PreviewTest, WithoutAWindowInitStartsNoPreview) {
  core->Release();
  ASSERT_TRUE(wxFileName::Rmdir(Temp(), wxPATH_RMDIR_RECURSIVE));
  ASSERT_TRUE(wxMkdir(Temp()));
  core->SetEmbeddedPreviewWanted(false);
  ASSERT_EQ(core->Init(), 0);
  EXPECT_EQ(core->GetPreviewURL(), "");
  EXPECT_EQ(Lines(test::ListTree(Temp())), "");
  // Edits then write no preview either.
  SetColour("h1", wxColour(0x10, 0x20, 0x30));
  EXPECT_EQ(Lines(test::ListTree(Temp())), "");
}

// After Release, both kinds of browser preview and the size report return -14998, and no browser
// is asked to open.
TEST_F(PreviewTest, NothingWorksBeforeInit) {
  test::ScopedLauncher launcher;
  core->Release();
  EXPECT_EQ(core->WebBrowserPreview(wxString(), false), -14998);
  EXPECT_EQ(core->WebBrowserPreview(root / "site.html", false), -14998);
  EXPECT_EQ(core->SetFlashPlayerSize(10, 10), -14998);
  EXPECT_TRUE(launcher->addresses.empty());
}

}  // namespace
