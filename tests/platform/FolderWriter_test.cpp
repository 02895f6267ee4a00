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

// The inode of a file: a replacement (a fresh file renamed over the place)
// always has another one.
ino_t InodeOf(const wxString& path) {
  struct stat info;
  return ::stat(path.fn_str(), &info) == 0 ? info.st_ino : 0;
}

// A private writer writes a file again only when its bytes differ from those
// it wrote last: wherever one byte changes, and whatever the size.
TEST_F(FolderWriterTest, APrivateFileIsWrittenAgainOnlyWhenItsBytesChange) {
  // 200003 bytes: whole 32-byte blocks, then 8-byte words, then a tail.
  std::string font(200003, '\0');
  for (std::size_t i = 0; i < font.size(); ++i) font[i] = static_cast<char>(i * 7 + i / 251);
  struct Case {
    const char* what;
    std::string bytes;
    bool written;
  };
  const auto flipped = [&font](std::size_t at) {
    std::string changed = font;
    changed[at] = static_cast<char>(changed[at] ^ 0x10);
    return changed;
  };
  const Case cases[] = {
      {"the same bytes", font, false},
      {"first byte", flipped(0), true},
      {"back to the first bytes", font, true},
      {"the same bytes again", font, false},
      {"last byte of a block", flipped(31), true},
      {"in the middle", flipped(100000), true},
      {"among the trailing words", flipped(199995), true},
      {"last byte", flipped(font.size() - 1), true},
      {"one byte longer", font + "x", true},
      {"one byte shorter", font.substr(1), true},
      {"empty", std::string(), true},
      {"still empty", std::string(), false},
  };
  ASSERT_TRUE(wxMkdir(folder / "out"));
  FolderWriter writer(folder / "out", FolderWriter::Use::kPrivate);
  ASSERT_TRUE(writer.WriteBytes("webfonts/font.ttf", font.data(), font.size()));
  for (const Case& step : cases) {
    SCOPED_TRACE(step.what);
    const ino_t before = InodeOf(folder / "out/webfonts/font.ttf");
    writer.StartRound();
    ASSERT_TRUE(writer.WriteBytes("webfonts/font.ttf", step.bytes.data(), step.bytes.size()));
    EXPECT_EQ(InodeOf(folder / "out/webfonts/font.ttf") != before, step.written);
    EXPECT_TRUE(ReadBytes(folder / "out/webfonts/font.ttf") == step.bytes);
    // Written or not, the file is listed as the round's.
    EXPECT_EQ(wxJoin(writer.Written(), '|', '\0'), folder / "out/webfonts/font.ttf");
  }

  // A copy to the same place stands for other bytes: the next text is written.
  PutBytes(folder / "source.ttf", "copied");
  ASSERT_EQ(writer.Copy(folder / "source.ttf", "webfonts/font.ttf"),
            FolderWriter::CopyResult::kCopied);
  ASSERT_TRUE(writer.WriteBytes("webfonts/font.ttf", "", 0));
  EXPECT_EQ(ReadBytes(folder / "out/webfonts/font.ttf"), "");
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
