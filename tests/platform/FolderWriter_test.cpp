#include "platform/FolderWriter.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// Bytes that an owner keeps: a private writer writes them again whenever the
// owner, the bytes within it, or what the file last got differ.
TEST_F(FolderWriterTest, KeptBytesAreWrittenAgainWheneverTheyMayDiffer) {
  using Fonts = std::vector<std::string>;
  // Two fonts of one size in one owner, and a second owner of other bytes.
  const auto first = std::make_shared<const Fonts>(Fonts{std::string(5000, 'a'), std::string(5000, 'b')});
  const auto second = std::make_shared<const Fonts>(Fonts{std::string(4000, 'c')});
  PutBytes(folder / "source.ttf", "copied");
  ASSERT_TRUE(wxMkdir(folder / "out"));
  FolderWriter writer(folder / "out", FolderWriter::Use::kPrivate);
  const wxString file = folder / "out/webfonts/font.ttf";
  struct Step {
    const char* what;
    std::function<bool()> act;
    bool written;
    std::string bytes;
    bool folderRemoved = false;
  };
  const auto kept = [&](const std::shared_ptr<const Fonts>& owner, std::size_t index) {
    return [&writer, owner, index] {
      const std::string& bytes = (*owner)[index];
      return writer.WriteKept("webfonts/font.ttf", owner, bytes.data(), bytes.size());
    };
  };
  const Step steps[] = {
      {"a first font", kept(first, 0), true, (*first)[0]},
      {"the same font", kept(first, 0), false, (*first)[0]},
      {"another font of the same owner and size", kept(first, 1), true, (*first)[1]},
      {"another owner", kept(second, 0), true, (*second)[0]},
      {"the first owner again", kept(first, 1), true, (*first)[1]},
      {"a copy over it",
       [&] { return writer.Copy(folder / "source.ttf", "webfonts/font.ttf") == FolderWriter::CopyResult::kCopied; },
       true, "copied"},
      {"the kept font after the copy", kept(first, 1), true, (*first)[1]},
      {"plain bytes over it", [&] { return writer.WriteText("webfonts/font.ttf", "plain"); }, true, "plain"},
      {"the kept font after plain bytes", kept(first, 1), true, (*first)[1]},
      {"its folder removed",
       [&] {
         wxFileName::Rmdir(folder / "out/webfonts", wxPATH_RMDIR_RECURSIVE);
         writer.StartRound();
         return kept(first, 1)();
       },
       true, (*first)[1], true},
      // Moved away whole (to a waste basket, say): its place is empty now.
      {"its folder moved away",
       [&] {
         if (!wxRenameFile(folder / "out/webfonts", folder / "out/moved away")) return false;
         writer.StartRound();
         return kept(first, 1)();
       },
       true, (*first)[1], true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const ino_t before = InodeOf(file);
    ASSERT_TRUE(step.act());
    // A file of a removed folder is written if it is there at all: its old
    // inode number may be handed out again.
    if (!step.folderRemoved) EXPECT_EQ(InodeOf(file) != before, step.written);
    EXPECT_TRUE(ReadBytes(file) == step.bytes);
  }

  // A shared folder may be written by others: kept bytes are compared with the file.
  ASSERT_TRUE(wxMkdir(folder / "site"));
  FolderWriter shared(folder / "site", FolderWriter::Use::kShared);
  const std::string& bytes = (*first)[0];
  ASSERT_TRUE(shared.WriteKept("font.ttf", first, bytes.data(), bytes.size()));
  PutBytes(folder / "site/font.ttf", "changed by someone else");
  ASSERT_TRUE(shared.WriteKept("font.ttf", first, bytes.data(), bytes.size()));
  EXPECT_TRUE(ReadBytes(folder / "site/font.ttf") == bytes);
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
