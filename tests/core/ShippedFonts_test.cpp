// The font library built into Fonts/ beside the program: what a fresh
// installation lists, and every movie read back with the tests' SWF reader.
#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <filesystem>
#include <map>
#include <set>

#include "support/CoreFixture.h"
#include "support/SwfTestReader.h"

namespace {

// The staged library beside the built program, not the source tree, so what the build installs is
// what gets tested.
wxString ShippedFonts() { return wxString(LETTERLOOM_STAGE_DIR) + "/Fonts"; }

// Every movie of the shipped library, relative to Fonts/ ("Foundry/Name.swf").
std::vector<wxString> ShippedMovies() {
  std::vector<wxString> movies;
  wxArrayString files;
  wxDir::GetAllFiles(ShippedFonts(), &files, "*.swf");
  // Strips the library path and one separator: "<stage>/Fonts/Foundry/Name.swf" becomes
  // "Foundry/Name.swf".
  for (const wxString& file : files) movies.push_back(file.Mid(ShippedFonts().length() + 1));
  std::sort(movies.begin(), movies.end());
  return movies;
}

TEST(ShippedFontsTest, LibraryHasFoundriesWithLogosAndFontsWithoutAFoundry) {
  const std::vector<wxString> movies = ShippedMovies();
  std::map<wxString, int> perFoundry;
  for (const wxString& movie : movies) {
    // A movie lying directly in Fonts/ is counted under the empty foundry name.
    const wxString foundry = movie.Contains("/") ? movie.BeforeFirst('/') : wxString();
    ++perFoundry[foundry];
    // Names must have no spaces and be at most one folder deep, so "Foundry/Name.swf" passes and
    // "A/B/Name.swf" fails.
    EXPECT_FALSE(movie.Contains(" ")) << movie;
    EXPECT_LE(movie.Freq('/'), 1) << movie;
  }
  EXPECT_GE(movies.size(), 12u);
  // At least two fonts must lie outside any foundry folder, which gives the "My Fonts" part of the
  // list something to show.
  EXPECT_GE(perFoundry[""], 2);
  int foundries = 0;
  for (const auto& entry : perFoundry) {
    if (entry.first.empty()) continue;
    ++foundries;
    // Each foundry folder needs its logo next to its movies.
    EXPECT_TRUE(wxFileExists(ShippedFonts() + "/" + entry.first + "/foundry.png")) << entry.first;
  }
  EXPECT_GE(foundries, 4);
}

TEST(ShippedFontsTest, EveryMovieHasItsPreviewLicenceAndTheStylesItsNameGives) {
  for (const wxString& movie : ShippedMovies()) {
    SCOPED_TRACE(std::string(movie.utf8_str()));
    // The movie path without its extension, to which the preview, licence and movie suffixes are
    // added: "Foundry/Old_Style[regular].swf" gives ".../Foundry/Old_Style[regular]".
    const wxString base = ShippedFonts() + "/" + movie.BeforeLast('.');
    EXPECT_TRUE(wxFileExists(base + ".png"));
    const wxString licenceFile = base + ".licence.txt";
    ASSERT_TRUE(wxFileExists(licenceFile));
    const wxString licence = test::ReadFileText(licenceFile);
    // More than 200 characters, so a placeholder or empty licence fails.
    EXPECT_GT(licence.length(), 200u);
    // A converted font may not keep a reserved name: none is shipped.
    EXPECT_FALSE(licence.Contains("with Reserved Font Name"));

    test::swf::Movie parsed;
    std::string error;
    ASSERT_TRUE(test::swf::ReadMovieFile(std::string((base + ".swf").utf8_str()), parsed, error)) << error;
    // In the SWF format a 'C' signature marks a zlib-compressed body.
    EXPECT_EQ(parsed.signature, 'C');
    EXPECT_GE(parsed.version, 8);
    std::vector<std::pair<bool, bool>> styles;  // bold, italic
    for (const test::swf::Tag& tag : parsed.tags) {
      // Tag 75 is DefineFont3 and tag 88 is DefineFontName in the SWF format.
      if (tag.code == 75) {
        test::swf::Font3 font;
        ASSERT_TRUE(test::swf::ReadFont3(tag.body, font, error)) << error;
        styles.push_back({font.Bold(), font.Italic()});
        // The expected font name is the last path part up to the first '[', with underscores
        // turned into spaces: "Old_Style[regular][bold].swf" gives "Old Style".
        wxString shown = movie.AfterLast('/').BeforeFirst('[');
        shown.Replace("_", " ");
        EXPECT_EQ(wxString::FromUTF8(font.name.c_str()), shown);
        EXPECT_GT(font.codes.size(), 150u);
      } else if (tag.code == 88) {
        test::swf::FontName name;
        ASSERT_TRUE(test::swf::ReadFontName(tag.body, name, error)) << error;
        EXPECT_NE(wxString::FromUTF8(name.copyright.c_str()).Find(licence.Left(60)), wxNOT_FOUND);
      }
    }
    std::vector<std::pair<bool, bool>> named;
    // The styles are expected in the order regular, italic, bold, bold italic, and the vector
    // comparison also checks order, so the DefineFont3 tags must appear in that order.
    if (movie.Contains("[regular]")) named.push_back({false, false});
    if (movie.Contains("[italic]")) named.push_back({false, true});
    if (movie.Contains("[bold]")) named.push_back({true, false});
    if (movie.Contains("[bolditalic]")) named.push_back({true, true});
    EXPECT_EQ(styles, named);
  }
}

class ShippedFontListTest : public test::CoreFixture {};

// A fresh installation: the shipped folder beside the program, an empty user
// font folder.
TEST_F(ShippedFontListTest, FreshInstallationListsFoundryLogosPreviewsAndMyFonts) {
  std::error_code failed;
  // A recursive copy of the whole staged library into the program's Fonts folder; the error_code
  // form reports a failure through the assertion instead of throwing.
  std::filesystem::copy(std::string(ShippedFonts().utf8_str()),
                        std::string((Program() + "/Fonts").utf8_str()),
                        std::filesystem::copy_options::recursive, failed);
  ASSERT_FALSE(failed) << failed.message();
  CLetterloomCore* core = Core();
  wxArrayString rows;
  wxString selected;
  ASSERT_EQ(core->GetInstalledFontList(rows, selected), 0);

  int logos = 0, fonts = 0, myFonts = -1;
  for (size_t i = 0; i < rows.size(); ++i) {
    const wxString& row = rows[i];
    // Any row that refers to a foundry.png counts as one foundry logo.
    if (row.Contains("foundry.png")) ++logos;
    if (row.Contains("fontfullpath")) {
      ++fonts;
      // Each font row must show a real preview image and not the placeholder text.
      EXPECT_TRUE(row.Contains(".png\"></TD>")) << row;
      EXPECT_FALSE(row.Contains("Preview Not Available")) << row;
    }
    // If the heading appeared more than once, the last one would be kept; the rows after it are
    // counted below.
    if (row.Contains("<b>My Fonts</b>")) myFonts = static_cast<int>(i);
  }
  EXPECT_GE(logos, 4);
  EXPECT_EQ(static_cast<size_t>(fonts), ShippedMovies().size());
  ASSERT_GE(myFonts, 0);
  EXPECT_GE(static_cast<int>(rows.size()) - myFonts - 1, 2);  // fonts listed under "My Fonts"

  // A new project starts with the first shipped font.
  FontProperties style;
  // A fresh core must have chosen some font without being told which one.
  ASSERT_EQ(core->GetSelectedFontProperties(style), 0);
  EXPECT_FALSE(style.font.empty());
}

}  // namespace
