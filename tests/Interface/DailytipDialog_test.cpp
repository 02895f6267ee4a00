// The tip of the day: reading the tips file, the stored position, the
// buttons and check box with their settings, the painted text, dragging.
#include "Interface/dailytipdialog.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/translation.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Interface/DialogFixture.h"
#include "Interface/ToolkitDialogs.h"
#include "wxIncludes.h"

namespace {

// Holds a header comment, blank lines, a comment between tips and a line of spaces. Lines starting
// with '#' and blank or whitespace-only lines are skipped, leaving exactly three tips in file
// order.
const char* const kThreeTips =
    "# Tips for the tests\n"
    "First tip.\n"
    "\n"
    "# a comment between tips\n"
    "   \n"
    "Second tip.\n"
    "Third tip.\n"
    "\n";

// Fixture for the tip dialog. Dialogs are made with new on the fixture's parent and are not
// deleted by the tests.
class DailytipDialogTest : public test::DialogFixture {
 protected:
  // The ASSERT inside a helper returns only from the helper. A failed write records a fatal
  // failure, but the calling test carries on.
  void WriteTips(const wxString& text) { ASSERT_TRUE(test::WriteFileText(TipsPath(), text)); }
  CDailytipDialog* MakeDialog() {
    return new CDailytipDialog(parent, "Daily tip", wxSize(600, 300));
  }
  // Returns nullptr when the window is missing or is not a check box, since wxDynamicCast yields
  // null on a type mismatch.
  static wxCheckBox* ShowTipsBox(wxWindow* dialog) {
    return wxDynamicCast(dialog->FindWindow(CDailytipDialog::ID_SHOWTIPS_CHECKBOX), wxCheckBox);
  }
  // The text of the tip on screen, joined from its painted lines.
  static wxString ShownTip(CDailytipDialog* dialog) {
    // The 10x10 bitmap only gives the memory DC something to measure with. Joining the wrapped
    // lines gives back the whole tip, because wrapping keeps every character.
    wxBitmap canvas(10, 10);
    wxMemoryDC dc(canvas);
    wxString text;
    for (const wxString& line : dialog->GetTipLines(dc)) text += line;
    return text;
  }
  // The dialog's painting, and the same with only its picture.
  static void Render(CDailytipDialog* dialog, wxImage& painted, wxImage& picture) {
    // Paints the dialog, then separately the bare background picture from the archive. Diffing the
    // two leaves only what Draw adds on top of the picture.
    const wxSize size = dialog->GetClientSize();
    wxBitmap canvas(size);
    {
      wxMemoryDC dc(canvas);
      dialog->Draw(dc);
    }
    painted = canvas.ConvertToImage();
    wxBitmap background;
    ASSERT_EQ(GetBitmapFromZip("LetterloomTipDay.png", GetDataArchivePath(), background), 0);
    wxBitmap plain(size);
    {
      wxMemoryDC dc(plain);
      // The true argument draws the picture with its mask.
      dc.DrawBitmap(background, 0, 0, true);
    }
    picture = plain.ConvertToImage();
  }
};

TEST_F(DailytipDialogTest, ReadsTheTipsInFileOrderWithoutCommentsOrBlankLines) {
  WriteTips(kThreeTips);
  CDailytipDialog* dialog = MakeDialog();
  const wxArrayString& tips = dialog->GetTips();
  ASSERT_EQ(tips.GetCount(), 3u);
  EXPECT_EQ(tips[0], "First tip.");
  EXPECT_EQ(tips[1], "Second tip.");
  EXPECT_EQ(tips[2], "Third tip.");
  // Nothing is stored under "lastshowntip", so the dialog starts at index 0.
  EXPECT_EQ(dialog->GetCurrentTip(), 0);
  EXPECT_EQ(ShownTip(dialog), "First tip.");
  // Exactly one log line may mention the second tip.
  EXPECT_EQ(test::CountLinesContaining(LogText(), "Second tip."), 1);
}

// Lines written as _("...") are unquoted, their \" become ", and they are looked up in the active
// translations. An entry with no translation stays as written.
TEST_F(DailytipDialogTest, TranslatedFormIsUnquotedAndLookedUp) {
  // A catalogue, made in memory, that translates one of the tips.
  struct Entry {
    std::string original, translation;
  };
  // The empty original is the catalogue's header entry, which declares UTF-8 for the translations.
  const std::vector<Entry> entries = {{"", "Content-Type: text/plain; charset=UTF-8\n"},
                                      {"Save often.", "Speichere oft."}};
  std::string catalogue;
  // Appends a 32-bit value in little-endian order; for example, 28 is appended as the bytes 1C 00
  // 00 00.
  auto put = [&catalogue](std::uint32_t value) {
    for (int i = 0; i < 4; ++i) catalogue += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  const std::uint32_t count = static_cast<std::uint32_t>(entries.size());
  // The header is seven 32-bit words, 28 bytes, so the table of originals starts at 28. Each entry
  // is a length plus an offset (8 bytes), so with 2 entries the translations table starts at 44
  // and the strings at 60.
  const std::uint32_t originals = 28, translated = originals + 8 * count;
  std::uint32_t offset = translated + 8 * count;
  std::string strings;
  std::vector<std::uint32_t> originalTable, translationTable;
  // The lengths leave out the NUL appended after each string. The offsets count from the start of
  // the catalogue, and originals come before translations.
  for (const Entry& entry : entries) {
    originalTable.insert(originalTable.end(), {std::uint32_t(entry.original.size()),
                                               offset + std::uint32_t(strings.size())});
    strings += entry.original + '\0';
  }
  for (const Entry& entry : entries) {
    translationTable.insert(translationTable.end(), {std::uint32_t(entry.translation.size()),
                                                     offset + std::uint32_t(strings.size())});
    strings += entry.translation + '\0';
  }
  // Header order: the catalogue magic number, revision 0, string count, the two table offsets,
  // then hash-table size 0 and its offset.
  for (std::uint32_t value : {0x950412deu, 0u, count, originals, translated, 0u, offset})
    put(value);
  for (std::uint32_t value : originalTable) put(value);
  for (std::uint32_t value : translationTable) put(value);
  catalogue += strings;

  // Gives the in-memory catalogue only for "de". CreateNonOwned does not copy, so m_data must live
  // as long as the catalogue that reads it.
  class MemoryLoader : public wxTranslationsLoader {
   public:
    explicit MemoryLoader(std::string data) : m_data(std::move(data)) {}
    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& lang) override {
      if (lang != "de") return nullptr;
      return wxMsgCatalog::CreateFromData(
          wxScopedCharBuffer::CreateNonOwned(m_data.data(), m_data.size()), domain);
    }
    wxArrayString GetAvailableTranslations(const wxString&) const override {
      return wxArrayString(1, "de");
    }

   private:
    std::string m_data;
  };
  // wxTranslations::Set takes the object; setting nullptr afterwards ends the German lookups for
  // later tests.
  auto* translations = new wxTranslations;
  translations->SetLoader(new MemoryLoader(catalogue));
  translations->SetLanguage("de");
  wxTranslations::Set(translations);
  ASSERT_TRUE(translations->AddCatalog("letterloom"));

  WriteTips("_(\"Save often.\")\n_(\"Say \\\"hello\\\" to sIFR.\")\n");
  CDailytipDialog* dialog = MakeDialog();
  // Copied by value before the translations are removed two lines on.
  const wxArrayString tips = dialog->GetTips();
  wxTranslations::Set(nullptr);
  ASSERT_EQ(tips.GetCount(), 2u);
  EXPECT_EQ(tips[0], "Speichere oft.");
  // The second tip has no catalogue entry and comes back with its escaped quotes as plain quotes.
  EXPECT_EQ(tips[1], "Say \"hello\" to sIFR.");
}

// A stored position and the tip that the dialog starts with.
struct StartCase {
  // Names the generated test and is printed by PrintTo.
  const char* name;
  // Whether "lastshowntip" is written at all.
  bool stored;
  // The value written.
  long lastShown;
  // The index the dialog should start at.
  int expected;
};
// Names the case in test listings.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class DailytipDialogStartTest : public DailytipDialogTest,
                                public ::testing::WithParamInterface<StartCase> {};

// With three tips, a stored 0 to 2 is used as is, while 3, 1000 or -1 falls back to 0. It is not
// wrapped modulo the count, which would turn 1000 into 1.
TEST_P(DailytipDialogStartTest, StartsAtTheStoredTipOrTheFirst) {
  WriteTips(kThreeTips);
  if (GetParam().stored) Settings().Write("lastshowntip", GetParam().lastShown);
  CDailytipDialog* dialog = MakeDialog();
  EXPECT_EQ(dialog->GetCurrentTip(), GetParam().expected);
  EXPECT_EQ(ShownTip(dialog), dialog->GetTips()[GetParam().expected]);
}

// Names the instances after StartCase::name.
INSTANTIATE_TEST_SUITE_P(
    Positions, DailytipDialogStartTest,
    ::testing::Values(StartCase{"NothingStored", false, 0, 0}, StartCase{"Second", true, 1, 1},
                      StartCase{"Third", true, 2, 2}, StartCase{"JustPastTheEnd", true, 3, 0},
                      StartCase{"FarPastTheEnd", true, 1000, 0},
                      StartCase{"Negative", true, -1, 0}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// Next from the last tip wraps to 0, and Previous from 0 wraps to the last. Starting at 2, Next
// shows 0, Previous 2, then Previous 1.
TEST_F(DailytipDialogTest, NextAndPreviousWrapAround) {
  WriteTips(kThreeTips);
  Settings().Write("lastshowntip", 2L);
  CDailytipDialog* dialog = MakeDialog();
  ASSERT_EQ(ShownTip(dialog), "Third tip.");
  test::Click(dialog, CDailytipDialog::ID_NEXT_BUTTON);
  EXPECT_EQ(ShownTip(dialog), "First tip.");
  test::Click(dialog, CDailytipDialog::ID_PREVIOUS_BUTTON);
  EXPECT_EQ(ShownTip(dialog), "Third tip.");
  test::Click(dialog, CDailytipDialog::ID_PREVIOUS_BUTTON);
  EXPECT_EQ(ShownTip(dialog), "Second tip.");
}

// Close stores the index after the shown one without wrapping, so 2 becomes 3, and flushes both
// settings. The next dialog reads 3 past the end and starts at 0; Next gives 1, and Close stores
// 2.
TEST_F(DailytipDialogTest, CloseStoresTheTipAfterTheOneOnScreenAndHides) {
  WriteTips(kThreeTips);
  Settings().Write("lastshowntip", 2L);
  CDailytipDialog* dialog = MakeDialog();
  dialog->Show();
  test::Click(dialog, CDailytipDialog::ID_CLOSE_BUTTON);
  EXPECT_FALSE(dialog->IsShown());
  // Written and flushed to the file: the index is not wrapped here.
  const wxString stored = SettingsFileText();
  EXPECT_TRUE(stored.Contains("lastshowntip=3")) << stored;
  EXPECT_TRUE(stored.Contains("showdailytips=1")) << stored;

  // The next dialog wraps it to the first tip; Next then Close stores 2.
  CDailytipDialog* next = MakeDialog();
  EXPECT_EQ(ShownTip(next), "First tip.");
  test::Click(next, CDailytipDialog::ID_NEXT_BUTTON);
  test::Click(next, CDailytipDialog::ID_CLOSE_BUTTON);
  EXPECT_EQ(Settings().ReadLong("lastshowntip", -5), 2);
}

// GetShowDailyTips is true when the entry is absent. The box takes that value at creation, and a
// toggle writes it at once without flushing.
TEST_F(DailytipDialogTest, CheckBoxFollowsAndWritesTheSetting) {
  WriteTips(kThreeTips);
  EXPECT_TRUE(CDailytipDialog::GetShowDailyTips());
  EXPECT_TRUE(ShowTipsBox(MakeDialog())->GetValue());

  Settings().Write("showdailytips", false);
  EXPECT_FALSE(CDailytipDialog::GetShowDailyTips());
  CDailytipDialog* dialog = MakeDialog();
  EXPECT_FALSE(ShowTipsBox(dialog)->GetValue());

  test::Toggle(dialog, CDailytipDialog::ID_SHOWTIPS_CHECKBOX, true);
  EXPECT_TRUE(Settings().ReadBool("showdailytips", false));
  EXPECT_FALSE(SettingsFileText().Contains("showdailytips"));  // not flushed
}

// Close() on the window, unlike the Close button, keeps the cleared box but leaves "lastshowntip"
// unwritten.
TEST_F(DailytipDialogTest, CloseBoxKeepsAClearedCheckBoxButStoresNoPosition) {
  WriteTips(kThreeTips);
  CDailytipDialog* dialog = MakeDialog();
  dialog->Show();
  test::Toggle(dialog, CDailytipDialog::ID_SHOWTIPS_CHECKBOX, false);
  dialog->Close();
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_FALSE(Settings().ReadBool("showdailytips", true));
  EXPECT_FALSE(Settings().HasEntry("lastshowntip"));
}

// The queued click runs inside the modal loop. The Close button ends it with wxID_CANCEL and
// stores 1, the index after tip 0.
TEST_F(DailytipDialogTest, ShownModallyCloseEndsTheLoop) {
  WriteTips(kThreeTips);
  CDailytipDialog* dialog = MakeDialog();
  dialog->CallAfter([dialog] { test::Click(dialog, CDailytipDialog::ID_CLOSE_BUTTON); });
  ToolkitDialogs toolkit;
  EXPECT_EQ(toolkit.ShowModal(*dialog), wxID_CANCEL);
  EXPECT_EQ(Settings().ReadLong("lastshowntip", -5), 1);
}

// Files that hold no tip at all.
struct NoTipsCase {
  // Names the generated test and is printed by PrintTo.
  const char* name;
  // The text written to the tips file.
  const char* content;  // nullptr: no file
};
// Names the case in test listings.
void PrintTo(const NoTipsCase& c, std::ostream* os) { *os << c.name; }

class DailytipDialogNoTipsTest : public DailytipDialogTest,
                                 public ::testing::WithParamInterface<NoTipsCase> {};

// A stored 4 with no tips must not index the empty list. Previous and Next keep the text empty,
// and nothing beyond the picture is painted in the text area x 190..539, y 0..229.
TEST_P(DailytipDialogNoTipsTest, GivesAnEmptyListAndPaintsNoTip) {
  if (GetParam().content) WriteTips(GetParam().content);
  Settings().Write("lastshowntip", 4L);
  CDailytipDialog* dialog = MakeDialog();
  EXPECT_EQ(dialog->GetTips().GetCount(), 0u);
  EXPECT_EQ(ShownTip(dialog), "");
  test::Click(dialog, CDailytipDialog::ID_PREVIOUS_BUTTON);
  EXPECT_EQ(ShownTip(dialog), "");
  test::Click(dialog, CDailytipDialog::ID_NEXT_BUTTON);
  test::Click(dialog, CDailytipDialog::ID_NEXT_BUTTON);
  EXPECT_EQ(ShownTip(dialog), "");

  wxImage painted, picture;
  Render(dialog, painted, picture);
  const wxImage changed = test::Difference(picture, painted);
  EXPECT_TRUE(test::ChangedBox(changed, wxRect(190, 0, 350, 230)).IsEmpty());
}

// The last case has no trailing newline, so a final comment line without one is skipped too.
INSTANTIATE_TEST_SUITE_P(Files, DailytipDialogNoTipsTest,
                         ::testing::Values(NoTipsCase{"Missing", nullptr}, NoTipsCase{"Empty", ""},
                                           NoTipsCase{"OnlyComments", "# one\n# two\n"},
                                           NoTipsCase{"OnlyBlankLines", "\n   \n\t\n"},
                                           NoTipsCase{"CommentsAndBlanks", "# one\n\n  \n# two"}),
                         [](const ::testing::TestParamInfo<NoTipsCase>& info) {
                           return std::string(info.param.name);
                         });

// Create sizes the client area to the picture and places the controls at fixed points: the box at
// (160,240), Previous at (160,270), Next 10 px after Previous, Close 10 px from the right edge.
TEST_F(DailytipDialogTest, PictureGivesTheSizeAndTheControlsSitBelowTheText) {
  WriteTips(kThreeTips);
  CDailytipDialog dialog;
  ASSERT_TRUE(dialog.Create(parent, "Daily tip", wxSize(600, 300)));
  wxBitmap picture;
  ASSERT_EQ(GetBitmapFromZip("LetterloomTipDay.png", GetDataArchivePath(), picture), 0);
  EXPECT_EQ(dialog.GetClientSize(), picture.GetSize());

  const wxRect box = dialog.FindWindow(CDailytipDialog::ID_SHOWTIPS_CHECKBOX)->GetRect();
  const wxRect previous = dialog.FindWindow(CDailytipDialog::ID_PREVIOUS_BUTTON)->GetRect();
  const wxRect next = dialog.FindWindow(CDailytipDialog::ID_NEXT_BUTTON)->GetRect();
  const wxRect close = dialog.FindWindow(CDailytipDialog::ID_CLOSE_BUTTON)->GetRect();
  EXPECT_EQ(box.GetPosition(), wxPoint(160, 240));
  EXPECT_EQ(previous.GetPosition(), wxPoint(160, 270));
  // GetRight is the last column inside Previous, so +1 is the first column past it, followed by a
  // 10 px gap.
  EXPECT_EQ(next.GetPosition(), wxPoint(previous.GetRight() + 1 + 10, 270));
  EXPECT_EQ(close.GetPosition(), wxPoint(dialog.GetSize().x - close.width - 10, 270));
  // Every control lies inside the picture, clear of each other.
  for (const wxRect& control : {box, previous, next, close})
    EXPECT_TRUE(wxRect(dialog.GetClientSize()).Contains(control)) << control.x << "," << control.y;
  EXPECT_FALSE(next.Intersects(close));
}

// Sets withPictures to false in the constructor, which runs before SetUp.
class DailytipDialogWithoutPictureTest : public DailytipDialogTest {
 protected:
  DailytipDialogWithoutPictureTest() { withPictures = false; }
};

// Without its picture, Create fails and the dialog keeps the requested 600x300. The box stays
// ticked despite the stored false, no tips are read, and the index stays 0 despite the stored 2.
TEST_F(DailytipDialogWithoutPictureTest, KeepsItsSizeAndCheckedBoxAndReadsNothing) {
  WriteTips(kThreeTips);
  Settings().Write("showdailytips", false);
  Settings().Write("lastshowntip", 2L);
  CDailytipDialog dialog;
  EXPECT_FALSE(dialog.Create(parent, "Daily tip", wxSize(600, 300)));
  EXPECT_EQ(dialog.GetSize(), wxSize(600, 300));
  EXPECT_TRUE(ShowTipsBox(&dialog)->GetValue());
  EXPECT_EQ(dialog.FindWindow(CDailytipDialog::ID_NEXT_BUTTON)->GetPosition(), wxPoint(280, 270));
  EXPECT_EQ(dialog.GetTips().GetCount(), 0u);
  EXPECT_EQ(dialog.GetCurrentTip(), 0);

  // The check box's text is still painted; nothing else.
  wxBitmap canvas(dialog.GetClientSize());
  {
    wxMemoryDC dc(canvas);
    dialog.Draw(dc);
  }
  const wxImage painted = canvas.ConvertToImage();
  wxImage blank(painted.GetWidth(), painted.GetHeight());
  const wxColour background = dialog.GetBackgroundColour();
  // Fills the whole image with the dialog's background colour, so the diff shows only what Draw
  // paints.
  blank.SetRGB(wxRect(blank.GetSize()), background.Red(), background.Green(), background.Blue());
  const wxImage changed = test::Difference(blank, painted);
  // Only the band y 240..259, the check box's label row, may differ.
  EXPECT_FALSE(test::ChangedBox(changed, wxRect(0, 240, painted.GetWidth(), 20)).IsEmpty());
  EXPECT_TRUE(test::ChangedBox(changed, wxRect(0, 0, painted.GetWidth(), 240)).IsEmpty());
}

// Lines must end with their space, stay within kTipWidth and be as full as possible. They are
// painted from (kTipX, kTipY), each one char height plus 2 below the last.
TEST_F(DailytipDialogTest, LongTipIsWrappedAtSpacesFromTheTextCorner) {
  const wxString tip =
      "Letterloom draws each heading of your page in a font of its own, with shadows, bevels "
      "and glows, and writes the code that your site needs to show them to every visitor.";
  WriteTips(tip + "\n");
  CDailytipDialog* dialog = MakeDialog();
  ASSERT_EQ(dialog->GetTips().GetCount(), 1u);

  wxBitmap scratch(10, 10);
  wxMemoryDC measure(scratch);
  const wxArrayString lines = dialog->GetTipLines(measure);  // sets the tip's font
  ASSERT_GE(lines.GetCount(), 3u);
  wxString joined;
  for (size_t n = 0; n < lines.GetCount(); ++n) {
    joined += lines[n];
    EXPECT_LE(measure.GetTextExtent(lines[n]).x, CDailytipDialog::kTipWidth) << lines[n];
    if (n + 1 < lines.GetCount()) EXPECT_TRUE(lines[n].EndsWith(" ")) << lines[n];
    if (n + 1 < lines.GetCount()) {
      // The line is as long as it may be: the next word would not fit.
      const wxString longer = lines[n] + lines[n + 1].BeforeFirst(' ');
      EXPECT_GT(measure.GetTextExtent(longer).x, CDailytipDialog::kTipWidth) << longer;
    }
  }
  EXPECT_EQ(joined, tip);

  // On the painted picture, line n lies at (210, 100 + n * (height + 2)).
  const int lineHeight = measure.GetCharHeight() + 2;
  wxImage painted, picture;
  Render(dialog, painted, picture);
  const wxImage changed = test::Difference(picture, painted);
  const wxRect text = test::ChangedBox(changed, wxRect(0, 0, painted.GetWidth(), 235));
  ASSERT_FALSE(text.IsEmpty());
  EXPECT_GE(text.x, CDailytipDialog::kTipX);
  // Allows up to 3 px before the first painted glyph pixel.
  EXPECT_LE(text.x, CDailytipDialog::kTipX + 3);
  EXPECT_LE(text.GetRight(), CDailytipDialog::kTipX + CDailytipDialog::kTipWidth);
  EXPECT_GE(text.y, CDailytipDialog::kTipY);
  for (size_t n = 0; n < lines.GetCount(); ++n) {
    // Band n spans line n's char height, leaving out the 2 px gap below it. Each band must hold
    // painted pixels, and the text must end above the band after the last line.
    const wxRect band(0, CDailytipDialog::kTipY + int(n) * lineHeight, painted.GetWidth(),
                      lineHeight - 2);
    EXPECT_FALSE(test::ChangedBox(changed, band).IsEmpty()) << "line " << n;
  }
  EXPECT_LT(text.GetBottom(), CDailytipDialog::kTipY + int(lines.GetCount()) * lineHeight);

  // The check box's text starts 3 pixels right of the box, at its top.
  const wxRect box = dialog->FindWindow(CDailytipDialog::ID_SHOWTIPS_CHECKBOX)->GetRect();
  // Looks from the first column right of the box across rows 235..264.
  const wxRect label = test::ChangedBox(changed, wxRect(box.GetRight() + 1, 235, 200, 30));
  ASSERT_FALSE(label.IsEmpty());
  EXPECT_GE(label.x, box.GetRight() + 1 + 3);
  EXPECT_LE(label.x, box.GetRight() + 1 + 6);
  EXPECT_GE(label.y, box.y);
}

// Wrapping with made-up widths: ten pixels per character.
wxArrayString WrapEvenly(const wxString& text, int maxWidth) {
  // extents[i] is the width up to and including character i. For "aaa bbb ccc" that is 10 to 110,
  // so characters s..e are extents[e]-extents[s-1] wide.
  wxArrayInt extents;
  for (size_t i = 0; i < text.length(); ++i) extents.Add(10 * int(i + 1));
  return CDailytipDialog::WrapText(text, extents, maxWidth);
}

wxArrayString Lines(std::initializer_list<const char*> lines) {
  wxArrayString out;
  for (const char* line : lines) out.Add(line);
  return out;
}

TEST(DailytipWrapText, BreaksAfterTheLastSpaceThatFits) {
  // At 80, "aaa bbb " is 80 wide and fits, while adding "ccc" would need 110. At 70, only "aaa "
  // ends in a space that fits, and then "bbb ccc" is exactly 70. At 60, that 70 is too wide.
  EXPECT_EQ(WrapEvenly("aaa bbb ccc", 80), Lines({"aaa bbb ", "ccc"}));
  EXPECT_EQ(WrapEvenly("aaa bbb ccc", 70), Lines({"aaa ", "bbb ccc"}));
  EXPECT_EQ(WrapEvenly("aaa bbb ccc", 60), Lines({"aaa ", "bbb ", "ccc"}));
  EXPECT_EQ(WrapEvenly("aaa bbb ccc", 110), Lines({"aaa bbb ccc"}));
  // Empty text gives no lines at all, not one empty line.
  EXPECT_EQ(WrapEvenly("", 80), Lines({}));
}

TEST(DailytipWrapText, WordWiderThanALineIsCutWhereItMust) {
  // "abcdefghij" is cut after five characters, the most that fit in 50. "fghij " is 60 wide with
  // its space and still stays together.
  EXPECT_EQ(WrapEvenly("abcdefghij kl", 50), Lines({"abcde", "fghij ", "kl"}));
  EXPECT_EQ(WrapEvenly("ab abcdefghijklmn", 50), Lines({"ab ", "abcde", "fghij", "klmn"}));
  // A word that fits only without its space keeps the space on its line.
  EXPECT_EQ(WrapEvenly("abcde fg", 50), Lines({"abcde ", "fg"}));
}

// Words of 1 to 12 letters get uneven widths, 4 to 12 px per letter and 3 px per space. The fixed
// seed makes every run draw the same 200 texts.
TEST(DailytipWrapText, RandomTextsKeepEveryCharacterAndTheWidth) {
  std::mt19937 random(20240611);
  for (int round = 0; round < 200; ++round) {
    wxString text;
    wxArrayInt extents;
    int total = 0;
    const int words = 1 + int(random() % 30);
    for (int w = 0; w < words; ++w) {
      const int letters = 1 + int(random() % 12);
      for (int l = 0; l < letters; ++l) {
        text += wxUniChar('a' + random() % 26);
        total += 4 + int(random() % 9);
        extents.Add(total);
      }
      if (w + 1 < words) {
        text += ' ';
        total += 3;
        extents.Add(total);
      }
    }
    const int maxWidth = 120 + int(random() % 200);  // every word fits
    const wxArrayString lines = CDailytipDialog::WrapText(text, extents, maxWidth);
    wxString joined;
    size_t start = 0;
    for (size_t n = 0; n < lines.GetCount(); ++n) {
      // Line n covers characters start..end. For example, start 4 and end 7 give
      // extents[7]-extents[3].
      const size_t end = start + lines[n].length() - 1;
      const int width = extents[end] - (start ? extents[start - 1] : 0);
      EXPECT_LE(width, maxWidth) << text << " / " << lines[n];
      if (n + 1 < lines.GetCount()) {
        EXPECT_TRUE(lines[n].EndsWith(" ")) << text << " / " << lines[n];
        // The next word would not have fitted on this line.
        const size_t nextSpace = text.find(' ', end + 1);
        // The next word is measured up to its following space, or up to the last character when it
        // ends the text.
        const size_t nextEnd = nextSpace == wxString::npos ? text.length() - 1 : nextSpace;
        EXPECT_GT(extents[nextEnd] - (start ? extents[start - 1] : 0), maxWidth) << text;
      }
      joined += lines[n];
      start = end + 1;
    }
    EXPECT_EQ(joined, text);
  }
}

// The press captures the mouse, and a move of (30,40) in client coordinates shifts the window by
// the same amount. The release frees the capture, and a move without the button does nothing.
TEST_F(DailytipDialogTest, DraggingThePictureMovesTheDialog) {
  WriteTips(kThreeTips);
  CDailytipDialog* dialog = MakeDialog();
  dialog->Show();
  wxYield();
  const wxPoint start = dialog->GetPosition();

  test::SendMouse(dialog, wxEVT_LEFT_DOWN, 20, 20, true);
  EXPECT_TRUE(dialog->HasCapture());
  test::SendMouse(dialog, wxEVT_MOTION, 50, 60, true);
  EXPECT_EQ(dialog->GetPosition(), start + wxPoint(30, 40));
  test::SendMouse(dialog, wxEVT_LEFT_UP, 50, 60, false);
  EXPECT_FALSE(dialog->HasCapture());

  // Moving without the button held moves nothing.
  const wxPoint dropped = dialog->GetPosition();
  test::SendMouse(dialog, wxEVT_MOTION, 5, 5, false);
  EXPECT_EQ(dialog->GetPosition(), dropped);
}

// Loads the shipped tips.txt. There must be at least 20 tips, none left with a '#', a _( wrapper
// or an escaped quote, each ending at or above y 226, and no line wider than kTipWidth.
TEST_F(DailytipDialogTest, ShippedTipsAreManyAndFitThePicture) {
  ASSERT_TRUE(
      wxCopyFile(Platform::JoinPath(Platform::JoinPath(LETTERLOOM_STAGE_DIR, "Data"), "tips.txt"),
                 TipsPath()));
  CDailytipDialog* dialog = MakeDialog();
  const wxArrayString tips = dialog->GetTips();
  EXPECT_GE(tips.GetCount(), 20u);
  wxBitmap scratch(10, 10);
  wxMemoryDC measure(scratch);
  for (size_t i = 0; i < tips.GetCount(); ++i) {
    EXPECT_FALSE(tips[i].StartsWith("#")) << tips[i];
    EXPECT_FALSE(tips[i].StartsWith("_(")) << tips[i];
    EXPECT_FALSE(tips[i].Contains("\\\"")) << tips[i];
    // The first loop clicks Next once per tip, which wraps back to the starting tip, so the second
    // loop visits every tip once.
    test::Click(dialog, CDailytipDialog::ID_NEXT_BUTTON);
  }
  // Each tip ends above the check box and no line is wider than the text.
  for (size_t i = 0; i < tips.GetCount(); ++i) {
    const wxArrayString lines = dialog->GetTipLines(measure);
    // The text's bottom is kTipY plus one char height plus 2 per line.
    const int bottom =
        CDailytipDialog::kTipY + int(lines.GetCount()) * (measure.GetCharHeight() + 2);
    EXPECT_LE(bottom, 226) << dialog->GetTips()[dialog->GetCurrentTip()];
    for (const wxString& line : lines)
      EXPECT_LE(measure.GetTextExtent(line).x, CDailytipDialog::kTipWidth) << line;
    test::Click(dialog, CDailytipDialog::ID_NEXT_BUTTON);
  }
}

}  // namespace
