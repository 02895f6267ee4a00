#include "platform/FolderWriter.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "support/TestSupport.h"

namespace {

using test::PutBytes;
using test::ReadBytes;

class FolderWriterTest : public ::testing::Test {
 protected:
  test::TempDir folder;
};

TEST_F(FolderWriterTest, APrivateCopyIsMadeAgainOnlyWhenItsSourceChanged) {
  const wxString source = folder / "font.swf";
  PutBytes(source, "movie one");
  ASSERT_TRUE(wxMkdir(folder / "out"));
  FolderWriter writer(folder / "out", FolderWriter::Use::kPrivate);
  ASSERT_EQ(writer.Copy(source, "fonts/font.swf"), FolderWriter::CopyResult::kCopied);
  EXPECT_EQ(ReadBytes(folder / "out/fonts/font.swf"), "movie one");

  // Unchanged source: the copy is not made again, not even read (a change
  // made behind the writer's back stays).
  PutBytes(folder / "out/fonts/font.swf", "tampered");
  writer.StartRound();
  ASSERT_EQ(writer.Copy(source, "fonts/font.swf"), FolderWriter::CopyResult::kCopied);
  EXPECT_EQ(ReadBytes(folder / "out/fonts/font.swf"), "tampered");
  EXPECT_EQ(wxJoin(writer.Written(), '|', '\0'), folder / "out/fonts/font.swf");

  // Same size and file, new bytes and a later modification time.
  struct stat before;
  ASSERT_EQ(::stat(source.fn_str(), &before), 0);
  PutBytes(source, "movie two");
  struct timespec times[2] = {before.st_atim, before.st_mtim};
  times[1].tv_sec += 1;
  ASSERT_EQ(::utimensat(AT_FDCWD, source.fn_str(), times, 0), 0);
  ASSERT_EQ(writer.Copy(source, "fonts/font.swf"), FolderWriter::CopyResult::kCopied);
  EXPECT_EQ(ReadBytes(folder / "out/fonts/font.swf"), "movie two");

  // Another source for the same place is copied whatever its times.
  PutBytes(folder / "other.swf", "other movie");
  ASSERT_EQ(writer.Copy(folder / "other.swf", "fonts/font.swf"), FolderWriter::CopyResult::kCopied);
  EXPECT_EQ(ReadBytes(folder / "out/fonts/font.swf"), "other movie");
  EXPECT_EQ(writer.Copy(folder / "gone.swf", "fonts/font.swf"),
            FolderWriter::CopyResult::kSourceMissing);
  EXPECT_FALSE(writer.Failed());
}

TEST_F(FolderWriterTest, TheFirstFailureIsKeptAndLaterWritesWait) {
  PutBytes(folder / "taken/inside", "a folder stands where a file goes");
  FolderWriter writer(folder.Path(), FolderWriter::Use::kShared);
  EXPECT_FALSE(writer.WriteText("taken", "text"));
  EXPECT_FALSE(writer.WriteText("fine.css", "text"));
  EXPECT_FALSE(wxFileExists(folder / "fine.css"));
  EXPECT_TRUE(writer.Failed());
  EXPECT_EQ(writer.FailedPath(), folder / "taken");
  EXPECT_FALSE(writer.FailureReason().empty());

  writer.StartRound();
  EXPECT_TRUE(writer.WriteText("fine.css", "text"));
  EXPECT_EQ(ReadBytes(folder / "fine.css"), "text");
  EXPECT_EQ(wxJoin(test::ListTree(folder.Path()), '|', '\0'), "fine.css|taken/inside");
}

TEST_F(FolderWriterTest, ATopFolderThatCannotBeOpenedIsTheFailure) {
  FolderWriter writer(folder / "missing", FolderWriter::Use::kShared);
  writer.StartRound();
  EXPECT_FALSE(writer.MakeFolder("a/"));
  EXPECT_EQ(writer.FailedPath(), folder / "missing");
}

}  // namespace
