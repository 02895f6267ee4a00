// A store whose web folder cannot be written completely fails, names the
// file and leaves the previous project file; no write of a store follows a
// link that someone planted in the web folder.
#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "core/ProjectTestHelpers.h"

namespace {

using projecttest::PutBytes;
using projecttest::ReadBytes;

bool IsLink(const wxString& path) {
  struct stat info;
  return ::lstat(path.fn_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

class StoreFailureTest : public projecttest::ProjectFixture {
 protected:
  // Stores "Shop" below `folder` once, then changes a colour so that the
  // next store has a new CSS file and page to write.
  void StoreThenEdit(const wxString& folder) {
    MakeThreeTags();
    ASSERT_EQ(core->SaveProject(folder + "/Shop", false, false), 0);
    projectBefore = ReadBytes(folder + "/Shop.xml");
    SetColour("h1", wxColour(0x12, 0x34, 0x56));
  }
  // The store failed, named `path` and kept the project file of the first store.
  void ExpectFailedNaming(const wxString& folder, const wxString& path) {
    EXPECT_EQ(core->SaveProject(folder + "/Shop", true, false), -14980);
    EXPECT_TRUE(core->GetLastSaveFailure().StartsWith(path + ": "))
        << core->GetLastSaveFailure() << "\nexpected " << path;
    EXPECT_EQ(ReadBytes(folder + "/Shop.xml"), projectBefore);
    EXPECT_FALSE(core->IsProjectSaved());
    // No half-written helper file stays behind.
    for (const wxString& file : test::ListTree(folder))
      EXPECT_FALSE(file.AfterLast('/').StartsWith(".")) << file;
  }
  std::string projectBefore;
};

// ---- A file that cannot be written ------------------------------------------

class BlockedFileTest : public StoreFailureTest,
                        public ::testing::WithParamInterface<const char*> {};

TEST_P(BlockedFileTest, FailsTheStoreAndNamesTheFile) {
  StoreThenEdit(Sites());
  // A folder with something in it stands where the file goes: no rename
  // can put the file there, whoever runs the program.
  const wxString blocked = Site(GetParam());
  ASSERT_TRUE(wxRemoveFile(blocked));
  PutBytes(blocked + "/inside", "x");
  ExpectFailedNaming(Sites(), blocked);
}

INSTANTIATE_TEST_SUITE_P(
    EachKindOfFile, BlockedFileTest,
    ::testing::Values("Shop files/letterloomdata/sifr.js",
                      "Shop files/letterloomdata/fonts/Type_House___Old_Style.swf",
                      "Shop files/letterloomdata/fonts/Type_House___Old_Style.png",
                      "Shop files/letterloomdata/all.css", "Shop files/Shop.html"));

// ---- A file system with no space left ---------------------------------------

// A small file system of its own, mounted for one test (only root may).
class SmallFileSystem {
 public:
  explicit SmallFileSystem(const wxString& folder) : m_folder(folder) {
    wxMkdir(folder);
    if (::geteuid() != 0) {
      m_whyNot = "mounting a file system needs root";
      return;
    }
    if (::mount("tmpfs", folder.fn_str(), "tmpfs", 0, "size=512k") != 0)
      m_whyNot = std::string("tmpfs cannot be mounted here: ") + std::strerror(errno);
  }
  ~SmallFileSystem() {
    if (m_whyNot.empty()) ::umount2(m_folder.fn_str(), MNT_DETACH);
  }
  const std::string& WhyNot() const { return m_whyNot; }

  // Takes all the space that is left.
  void Fill() {
    FILE* filler = std::fopen((m_folder + "/filler").fn_str(), "wb");
    ASSERT_NE(filler, nullptr);
    const std::string block(4096, 'f');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {
    }
    std::fclose(filler);
  }

 private:
  wxString m_folder;
  std::string m_whyNot;
};

TEST_F(StoreFailureTest, ADiskWithNoSpaceLeftFailsTheStoreAndNamesTheFile) {
  const wxString disk = root / "small";
  SmallFileSystem small(disk);
  if (!small.WhyNot().empty()) GTEST_SKIP() << small.WhyNot();
  StoreThenEdit(disk);
  small.Fill();
  // The support files and movies hold the same bytes already and stay; the
  // CSS is the first file that must change.
  ExpectFailedNaming(disk, disk + "/Shop files/letterloomdata/all.css");
  EXPECT_TRUE(core->GetLastSaveFailure().EndsWith(wxSysErrorMsgStr(ENOSPC)))
      << core->GetLastSaveFailure();
}

// ---- Links planted in the web folder ----------------------------------------

struct PlantedLinkCase {
  const char* place;  // where the link is planted, below the sites folder
  bool folder;        // the place holds a folder, not a file
};
void PrintTo(const PlantedLinkCase& c, std::ostream* os) { *os << '"' << c.place << '"'; }

class PlantedLinkTest : public StoreFailureTest,
                        public ::testing::WithParamInterface<PlantedLinkCase> {};

TEST_P(PlantedLinkTest, IsNeverWrittenThrough) {
  StoreThenEdit(Sites());
  const wxString place = Site(GetParam().place);
  const wxString victim = root / (GetParam().folder ? "victim folder" : "victim.txt");
  if (GetParam().folder) {
    ASSERT_TRUE(wxMkdir(victim));
    ASSERT_TRUE(wxFileName::Rmdir(place, wxPATH_RMDIR_RECURSIVE));
  } else {
    PutBytes(victim, "the user's own file");
    ASSERT_TRUE(wxRemoveFile(place));
  }
  ASSERT_EQ(::symlink(victim.fn_str(), place.fn_str()), 0);

  if (GetParam().folder) {
    // Nothing is written through a link where a folder belongs: the store
    // fails and says where.
    ExpectFailedNaming(Sites(), place + "/");
    EXPECT_EQ(wxJoin(test::ListTree(victim), ' ', '\0'), "");
  } else {
    // A file's link is replaced by the file itself.
    EXPECT_EQ(core->SaveProject(Site("Shop"), true, false), 0) << core->GetLastSaveFailure();
    EXPECT_EQ(ReadBytes(victim), "the user's own file");
    EXPECT_FALSE(IsLink(place));
    EXPECT_NE(ReadBytes(place), "<missing>");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Places, PlantedLinkTest,
    ::testing::Values(PlantedLinkCase{"Shop files/letterloomdata/all.css", false},
                      PlantedLinkCase{"Shop files/Shop.html", false},
                      PlantedLinkCase{"Shop files/letterloomdata/sifr.js", false},
                      PlantedLinkCase{"Shop files/letterloomdata/fonts/Type_House___Old_Style.swf",
                                      false},
                      PlantedLinkCase{"Shop files/letterloomdata/fonts", true},
                      PlantedLinkCase{"Shop files/letterloomdata", true}));

}  // namespace
