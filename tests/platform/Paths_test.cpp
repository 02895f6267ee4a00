// Where the program finds its shipped folders: beside the program file in a
// build tree, under share/letterloom of the prefix when installed.
#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "platform/Paths.h"
#include "support/TestSupport.h"

namespace {

void MakeFolder(const wxString& path) {
  ASSERT_TRUE(wxFileName::Mkdir(path, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) << path;
}

TEST(ShippedFoldersTest, BuildTreeInstalledCopyAndNeither) {
  test::TempDir root;
  // A build tree: Data/ beside the program file.
  MakeFolder(root / "stage/Data");
  EXPECT_EQ(Platform::ShippedFoldersFor(root / "stage"), root / "stage");
  // An installed copy: bin/letterloom, share/letterloom/Data.
  MakeFolder(root / "usr/bin");
  MakeFolder(root / "usr/share/letterloom/Data");
  EXPECT_EQ(Platform::ShippedFoldersFor(root / "usr/bin"), root / "usr/share/letterloom");
  // A program file alone keeps its own folder (relative paths then fail
  // there, as they always did).
  MakeFolder(root / "lonely/bin");
  EXPECT_EQ(Platform::ShippedFoldersFor(root / "lonely/bin"), root / "lonely/bin");
}

}  // namespace
