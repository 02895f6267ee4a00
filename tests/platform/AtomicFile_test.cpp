/*
 * Tests AtomicFile's WriteText and Copy, each test in its own fresh temporary folder. The tests
 * cover the modes of new and replaced files, writing through a symbolic link, failed writes
 * leaving no files behind, and copies that skip targets whose bytes already match.
 */
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/TestSupport.h"

namespace {

using test::PutBytes;
using test::ReadBytes;

// Keeps the permission bits plus setuid, setgid and sticky (mask 07777); gives 0 when stat fails,
// which matches none of the expected modes.
mode_t ModeOf(const wxString& path) {
  struct stat info;
  return ::stat(path.fn_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

class AtomicFileTest : public ::testing::Test {
 protected:
  test::TempDir folder;
};

TEST_F(AtomicFileTest, ANewFileGetsTheUsualPermissionsAndAReplacedOneKeepsItsOwn) {
  // Fixing the mask makes a new file's mode predictable: 0666 & ~022 = 0644.
  const mode_t previousMask = ::umask(022);
  EXPECT_TRUE(AtomicFile::WriteText(folder / "new.css", "h1 {}"));
  EXPECT_EQ(ModeOf(folder / "new.css"), 0644u);

  PutBytes(folder / "kept.xml", "old");
  ASSERT_EQ(::chmod((folder / "kept.xml").fn_str(), 0640), 0);
  EXPECT_TRUE(AtomicFile::WriteText(folder / "kept.xml", "new", true));
  EXPECT_EQ(ReadBytes(folder / "kept.xml"), "new");
  // The replaced file keeps its own 0640 instead of taking 0644 from the mask.
  EXPECT_EQ(ModeOf(folder / "kept.xml"), 0640u);
  ::umask(previousMask);
}

TEST_F(AtomicFileTest, ALinkedTargetHasItsFileReplacedAndStaysALink) {
  PutBytes(folder / "real.xml", "old");
  // The write goes through the link: real.xml must change, and lstat confirms the link itself was
  // not swapped for a regular file.
  ASSERT_EQ(::symlink((folder / "real.xml").fn_str(), (folder / "link.xml").fn_str()), 0);
  EXPECT_TRUE(AtomicFile::WriteText(folder / "link.xml", "new", true));
  EXPECT_EQ(ReadBytes(folder / "real.xml"), "new");
  struct stat info;
  ASSERT_EQ(::lstat((folder / "link.xml").fn_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
}

TEST_F(AtomicFileTest, AWriteThatCannotBeFinishedLeavesNothingBehind) {
  // A folder occupies the target's name and the second write's parent folder is missing; the empty
  // listing shows neither attempt left a temporary file.
  ASSERT_TRUE(wxMkdir(folder / "taken.xml"));
  EXPECT_FALSE(AtomicFile::WriteText(folder / "taken.xml", "text", true));
  EXPECT_FALSE(AtomicFile::WriteText(folder / "missing/deeper.css", "text"));
  EXPECT_EQ(wxJoin(test::ListTree(folder.Path()), '|', '\0'), "");
}

TEST_F(AtomicFileTest, CopiesReplaceChangedTargetsAndKeepEqualOnes) {
  PutBytes(folder / "font.swf", std::string(150000, 'a') + "tail");
  EXPECT_TRUE(AtomicFile::Copy(folder / "font.swf", folder / "copy.swf"));
  EXPECT_EQ(ReadBytes(folder / "copy.swf"), ReadBytes(folder / "font.swf"));

  // Equal: the target is not replaced (its inode stays).
  struct stat before, after;
  ASSERT_EQ(::stat((folder / "copy.swf").fn_str(), &before), 0);
  EXPECT_TRUE(AtomicFile::Copy(folder / "font.swf", folder / "copy.swf"));
  ASSERT_EQ(::stat((folder / "copy.swf").fn_str(), &after), 0);
  // An unchanged inode shows that no new file was renamed over the target.
  EXPECT_EQ(before.st_ino, after.st_ino);

  // Same size, last byte different: replaced.
  PutBytes(folder / "font.swf", std::string(150000, 'a') + "tail!");
  // Both are 150005 bytes and differ only in the final byte, so a check that compares only sizes
  // or stops early would keep the stale copy.
  PutBytes(folder / "copy.swf", std::string(150000, 'a') + "tail?");
  EXPECT_TRUE(AtomicFile::Copy(folder / "font.swf", folder / "copy.swf"));
  EXPECT_EQ(ReadBytes(folder / "copy.swf"), ReadBytes(folder / "font.swf"));

  // With the source missing, Copy fails and the existing copy is left untouched.
  EXPECT_FALSE(AtomicFile::Copy(folder / "gone.swf", folder / "copy.swf"));
  EXPECT_EQ(ReadBytes(folder / "copy.swf"), ReadBytes(folder / "font.swf"));
}

}  // namespace
