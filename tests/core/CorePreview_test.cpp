#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/regex.h>
#include <wx/utils.h>

#include <chrono>
#include <string>
#include <thread>

#include "core/ProjectTestHelpers.h"
#include "support/HttpClient.h"

namespace {

using projecttest::PutBytes;
using projecttest::ReadBytes;

std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }
wxString Lines(const wxArrayString& list) { return wxJoin(list, '\n', '\0'); }

// An address of the local server, taken apart.
struct Address {
  bool ok = false;
  long port = 0;
  std::string path;  // "/" and the page's file name as sent
};

Address Parse(const wxString& url) {
  Address address;
  wxRegEx pattern("^http://localhost:([0-9]+)(/[^/]+)$");
  if (!pattern.Matches(url)) return address;
  pattern.GetMatch(url, 1).ToLong(&address.port);
  address.path = Utf8(pattern.GetMatch(url, 2));
  address.ok = true;
  return address;
}

// The folder of the embedded preview page, from the address and the
// temporary folder.
class PreviewTest : public projecttest::ProjectFixture {
 protected:
  Address Embedded() { return Parse(core->GetPreviewURL()); }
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
  // Entries of the temporary folder whose name starts with `stem` and digits.
  wxArrayString PreviewFolders(const wxString& stem) {
    wxArrayString folders;
    wxDir dir(Temp());
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_DIRS); more; more = dir.GetNext(&name))
      if (wxRegEx("^" + stem + "[0-9]+ files$").Matches(name)) folders.Add(name);
    folders.Sort();
    return folders;
  }
};

TEST_F(PreviewTest, AfterInitTheEmbeddedPreviewIsServed) {
  const Address address = Embedded();
  ASSERT_TRUE(address.ok) << core->GetPreviewURL();
  EXPECT_GE(address.port, 32768);
  EXPECT_LE(address.port, 65535);
  wxRegEx page("^/(ltmembeddedpreview[0-9]+)\\.html$");
  ASSERT_TRUE(page.Matches(address.path)) << address.path;
  const wxString name = page.GetMatch(wxString(address.path), 1);
  EXPECT_EQ(Lines(PreviewFolders("ltmembeddedpreview")), name + " files");

  const wxString folder = Temp() + "/" + name + " files/";
  const std::string body = Fetch(address, address.path);
  EXPECT_EQ(body, ReadBytes(folder + name + ".html"));
  EXPECT_NE(body.find("<h1>Sample Text</h1>"), std::string::npos);
  const std::string css = Fetch(address, "/letterloomdata/all.css");
  EXPECT_EQ(css.rfind("h1 {\n", 0), 0u) << css;
  EXPECT_EQ(css.find('{', 5), std::string::npos) << "one rule only:\n" << css;
  EXPECT_EQ(Fetch(address, "/letterloomdata/fonts/Type_House___Old_Style.swf"),
            ReadBytes(OldStyleFont()));
}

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
  EXPECT_NE(Fetch(address, address.path).find("<h1>Hello <b>you</b></h1>"), std::string::npos);
  EXPECT_EQ(callbacks.calls, "R500");

  // Another tag selected: the preview shows its style and font under h1.
  wxString name = "p";
  ASSERT_EQ(core->AddNewTag(name, false), 3);
  SetFont("p", "", Cafe());
  const std::string css = Fetch(address, "/letterloomdata/all.css");
  EXPECT_EQ(css.rfind("h1 {\n", 0), 0u);
  EXPECT_EQ(css.find("#ABCDEF"), std::string::npos) << css;
  EXPECT_EQ(Fetch(address, "/letterloomdata/fonts/___Caf%C3%A9_Sans.swf"), ReadBytes(CafeFont()));
  EXPECT_EQ(core->GetPreviewURL(), url);
  EXPECT_EQ(PreviewFolders("ltmembeddedpreview").size(), 1u);
}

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
  EXPECT_TRUE(LogText().Contains("Previewing with default browser at: " +
                                 launcher->addresses[1]));
  EXPECT_TRUE(LogText().Contains("Default browser has been successfully launched for preview"));
  // The embedded preview keeps its address.
  EXPECT_TRUE(Embedded().ok);
}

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

TEST_F(PreviewTest, APreviewSizeReportOnlyAsksForARefresh) {
  ASSERT_EQ(core->SetUserText(""), 0);
  RegisterCallbacks();
  EXPECT_EQ(core->SetFlashPlayerSize(640, 480), 0);
  EXPECT_EQ(UserText(), " ");
  EXPECT_EQ(callbacks.calls, "R500");
}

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

TEST_F(PreviewTest, WithoutAPreviewFolderTheProgramStillStarts) {
  core->Release();
  PutBytes(root / "notafolder", "x");
  wxSetEnv("TMPDIR", root / "notafolder");
  EXPECT_EQ(core->Init(), 0);
  EXPECT_EQ(core->GetPreviewURL(), "");
  wxArrayString tags;
  wxString selected;
  core->GetTagList(tags, selected);
  EXPECT_EQ(selected, "<h1>");
}

TEST_F(PreviewTest, ReleaseStopsEveryServerAndKeepsTheFolders) {
  test::ScopedLauncher launcher;
  ASSERT_EQ(core->WebBrowserPreview(wxString(), false), 0);
  ASSERT_EQ(core->WebBrowserPreview(root / "site.html", false), 0);
  std::vector<Address> servers = {Embedded(), Parse(launcher->addresses[0]),
                                  Parse(launcher->addresses[1])};
  for (const Address& address : servers) ASSERT_TRUE(address.ok);
  const wxString tree = Lines(test::ListTree(Temp()));

  EXPECT_EQ(core->Release(), 0);
  for (const Address& address : servers)
    EXPECT_FALSE(test::Get(static_cast<int>(address.port), address.path, "GET", 1000).answered)
        << address.port;
  EXPECT_EQ(core->GetPreviewURL(), "");
  EXPECT_EQ(Lines(test::ListTree(Temp())), tree);
}

TEST_F(PreviewTest, ReleaseThenInitMakesANewPreviewFolderAndServer) {
  const Address before = Embedded();
  ASSERT_TRUE(before.ok);
  // The folder is named after the time in seconds.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  core->Release();
  ASSERT_EQ(core->Init(), 0);
  const Address after = Embedded();
  ASSERT_TRUE(after.ok);
  EXPECT_NE(after.port, before.port);
  EXPECT_NE(after.path, before.path);
  EXPECT_EQ(PreviewFolders("ltmembeddedpreview").size(), 2u);
  Fetch(after, after.path);
}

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

TEST_F(PreviewTest, NothingWorksBeforeInit) {
  test::ScopedLauncher launcher;
  core->Release();
  EXPECT_EQ(core->WebBrowserPreview(wxString(), false), -14998);
  EXPECT_EQ(core->WebBrowserPreview(root / "site.html", false), -14998);
  EXPECT_EQ(core->SetFlashPlayerSize(10, 10), -14998);
  EXPECT_TRUE(launcher->addresses.empty());
}

}  // namespace
