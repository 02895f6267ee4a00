// The web-font delivery of a project: the fonts, webfonts.css and the page
// drawn by it alone, written by stores and preview saves from real font
// movies, the filters as CSS, and the preview switching between the kit's
// page and the CSS page.
#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/regex.h>
#include <wx/utils.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "core/CssEffects.h"
#include "core/ProjectTestHelpers.h"
#include "fontmovie/WebFont.h"
#include "support/HttpClient.h"

namespace {

using projecttest::PutBytes;
using projecttest::ReadBytes;

// Converts to UTF-8 bytes so generated text can be compared byte for byte with what ReadBytes
// returns from disk.
std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

// The style suffixes that each exported font file name ends in, one for each of the four styles of
// the shipped movie.
const char* const kStyles[] = {"Regular", "Italic", "Bold", "BoldItalic"};

// A program folder whose library holds the shipped DejaVu Sans movie (four
// styles) in the foundry DejaVu, and the sIFR support files.
class WebFontsTest : public test::CoreFixture {
 protected:
  // Keeps the staged movie's bytes for Install and turns its file name into the font name: the
  // folder and extension are dropped and underscores become spaces. The support files only need to
  // exist, so each holds a one-line placeholder.
  void SetUp() override {
    test::CoreFixture::SetUp();
    wxArrayString movies;
    wxDir::GetAllFiles(wxString(LETTERLOOM_STAGE_DIR) + "/Fonts/DejaVu", &movies, "DejaVu_Sans[*.swf");
    // Exactly one match keeps movies[0] unambiguous; a fatal failure in SetUp skips the test body.
    ASSERT_EQ(movies.size(), 1u) << "the shipped library is built into " LETTERLOOM_STAGE_DIR;
    movie = ReadBytes(movies[0]);
    font = movies[0].AfterLast('/').BeforeLast('.');
    font.Replace("_", " ");
    Install("DejaVu", font);
    for (const char* file : projecttest::kSupportFiles)
      PutBytes(Program() + "/sIFR/" + file, std::string("// ") + file);
  }

  // The DejaVu Sans movie once more, under another foundry and name.
  void Install(const wxString& foundry, const wxString& name) {
    // Spaces become underscores in the file name, the reverse of SetUp's conversion, so the core
    // reads back the name as given.
    wxString file = name;
    file.Replace(" ", "_");
    PutBytes(Program() + "/Fonts/" + foundry + "/" + file + ".swf", movie);
  }

  // Every test calls this before any edit; it routes the core's interface callbacks into
  // `callbacks`.
  CLetterloomCore* Start() {
    core = Core();
    EXPECT_EQ(core->SetInterfaceCallbacks(&projecttest::CallbackLog::Update,
                                          &projecttest::CallbackLog::Refresh, &callbacks),
              0);
    return core;
  }

  // Reads the tag's full current properties before changing them, so fields the lambda leaves
  // alone keep their values. A fatal assertion here returns only from this helper, not from the
  // calling test.
  void Edit(const wxString& tag, const std::function<void(FontProperties&)>& change) {
    ASSERT_EQ(core->SetSelectedTag(tag), 0);
    FontProperties style;
    core->GetSelectedFontProperties(style);
    change(style);
    ASSERT_EQ(core->SetCurrentFontProperties(style), 0);
  }

  wxString Site(const wxString& relative) const { return root / "Sites" + "/" + relative; }

  // The embedded preview's folder in the run's private preview folder.
  wxString EmbeddedFolder() {
    // Preview pages come in pairs, a page and its "-css.html" twin. Skipping the twin gives the
    // kit page's folder. The result is empty when no page exists, which callers assert against.
    wxArrayString pages;
    wxDir::GetAllFiles(root / "tmp", &pages, "ltmembeddedpreview*.html");
    for (const wxString& page : pages)
      if (!page.EndsWith("-css.html")) return page.BeforeLast('/');
    return wxString();
  }

  // The movie's raw bytes, written again by Install under other foundries and names.
  std::string movie;
  wxString font;  // "DejaVu Sans[regular][italic][bold][bolditalic]"
  CLetterloomCore* core = nullptr;
  projecttest::CallbackLog callbacks;
};

// A store must write a .woff2 and a .ttf for each style, a webfonts.css identical to
// GetWebFontsCSS, and a CSS page with no script that links only that sheet.
TEST_F(WebFontsTest, AStoreWritesTheFontsTheirStyleSheetAndAPageDrawnByItAlone) {
  Start();
  // Every colour field is set so each one's CSS form can be checked. Align 1 must come out as
  // "text-align: center".
  Edit("h1", [](FontProperties& s) {
    s.size = 48;
    s.color = wxColour(0x10, 0x20, 0x30);
    s.backgroundcolor = wxColour(0xFF, 0xFF, 0xEE);
    s.linkcolor = wxColour(0x00, 0x00, 0xAA);
    s.hovercolor = wxColour(0xAA, 0x00, 0x00);
    s.align = 1;
    s.underline = true;
  });
  wxString p = "p";
  // Adding "p" reports LL_NON_STANDARD_TAG, yet the tag is added, since the next Edit selects it
  // successfully.
  ASSERT_EQ(core->AddNewTag(p, false), LL_NON_STANDARD_TAG);
  Edit("p", [](FontProperties& s) {
    s.bold = true;
    s.italic = true;
  });
  ASSERT_EQ(core->SaveProject(Site("Shop"), false, false), 0);

  const wxString data = Site("Shop files/letterloomdata/");
  // File names join the foundry and the font's plain name with "___", then a hyphen and the style.
  for (const char* style : kStyles) {
    const std::string woff2 = ReadBytes(data + "webfonts/DejaVu___DejaVu_Sans-" + style + ".woff2");
    const std::string ttf = ReadBytes(data + "webfonts/DejaVu___DejaVu_Sans-" + style + ".ttf");
    // The .woff2 is checked against its "wOF2" signature and the .ttf against a fixed four-byte
    // header.
    EXPECT_EQ(woff2.substr(0, 4), "wOF2") << style;
    EXPECT_EQ(ttf.substr(0, 4), std::string("\0\1\0\0", 4)) << style;
  }

  wxString css;
  ASSERT_EQ(core->GetWebFontsCSS(css, false), 0);
  EXPECT_EQ(ReadBytes(data + "webfonts.css"), Utf8(css));
  // Four faces, one per style, and each one sets font-display: swap.
  EXPECT_EQ(test::CountLinesContaining(css, "@font-face {"), 4);
  EXPECT_EQ(test::CountLinesContaining(css, "font-display: swap;"), 4);
  // Each face lists the woff2 source first and the TrueType file as the fallback.
  EXPECT_TRUE(css.Contains("@font-face {\n"
                           "\tfont-family: \"DejaVu Sans\";\n"
                           "\tsrc: url(\"webfonts/DejaVu___DejaVu_Sans-BoldItalic.woff2\") format(\"woff2\"),\n"
                           "\t\turl(\"webfonts/DejaVu___DejaVu_Sans-BoldItalic.ttf\") format(\"truetype\");\n"
                           "\tfont-weight: bold;\n"
                           "\tfont-style: italic;\n"
                           "\tfont-display: swap;\n"
                           "}\n"))
      << css;
  // wxColour(0x10, 0x20, 0x30) is written as "#102030". Weight, style and decoration are always
  // written, even when off. Link colours go to separate :link/:visited and :hover rules.
  EXPECT_TRUE(css.Contains("h1 {\n"
                           "\tfont-family: \"DejaVu Sans\";\n"
                           "\tfont-size: 48px;\n"
                           "\tline-height: 1.164;\n"
                           "\tcolor: #102030;\n"
                           "\tbackground-color: #FFFFEE;\n"
                           "\ttext-align: center;\n"
                           "\tfont-weight: normal;\n"
                           "\tfont-style: normal;\n"
                           "\ttext-decoration: underline;\n"
                           "}\n"
                           "h1 a:link, h1 a:visited {\n"
                           "\tcolor: #0000AA;\n"
                           "\ttext-decoration: none;\n"
                           "}\n"
                           "h1 a:hover {\n"
                           "\tcolor: #AA0000;\n"
                           "}\n"))
      << css;
  // The untouched size of a new tag comes out as 40px.
  EXPECT_TRUE(css.Contains("p {\n\tfont-family: \"DejaVu Sans\";\n\tfont-size: 40px;\n\tline-height: 1.164;")) << css;
  EXPECT_TRUE(css.Contains("\tfont-weight: bold;\n\tfont-style: italic;\n\ttext-decoration: none;\n}\np a:link"))
      << css;

  const std::string page = ReadBytes(Site("Shop files/Shop-css.html"));
  EXPECT_NE(page.find("<link rel=\"stylesheet\" href=\"letterloomdata/webfonts.css\" type=\"text/css\" "
                      "media=\"all\" />"),
            std::string::npos)
      << page;
  EXPECT_EQ(page.find("<script"), std::string::npos) << page;
  EXPECT_EQ(page.find("sIFR"), std::string::npos) << page;
  EXPECT_NE(page.find("<h1>Your h1 tag will look like this"), std::string::npos);
  EXPECT_NE(page.find("<p>Your p tag will look like this"), std::string::npos);
  wxString expected;
  ASSERT_EQ(core->GetCSSSampleCodeForBrowser(expected, false), 0);
  // From "\n<head>" on, the written page must equal GetCSSSampleCodeForBrowser; the text before it
  // is left out of the comparison.
  EXPECT_EQ(page.substr(page.find("\n<head>")), Utf8(expected.Mid(expected.Find("\n<head>"))));
}

// The typography the user set reaches webfonts.css as it reaches the kit's
// CSS file: each field that differs from a new tag's, the set line height in
// place of the font's own line box. Untouched fields write nothing new.
TEST_F(WebFontsTest, TheStyleSheetCarriesTheTypographyTheUserSet) {
  // One row per typography setting, with the line-height value the sheet must hold and the
  // declarations that must follow text-decoration.
  struct Case {
    float letterSpacing, lineHeight;
    int textTransform;
    const char* lineHeightValue;  // in webfonts.css
    const char* declarations;     // after the decoration, in both sheets
  };
  // Worked rows: letter spacing 2.5 becomes "2.5px", line height 1.5 becomes "1.5em", transform 1
  // becomes uppercase and 3 becomes capitalize. Spacing 0.004 and height 1.001 count as the
  // defaults.
  const Case cases[] = {
      {0.0f, 1.0f, 0, "1.164", ""},
      {2.5f, 1.0f, 0, "1.164", "\tletter-spacing: 2.5px;\n"},
      {0.0f, 1.5f, 0, "1.5em", ""},
      {0.0f, 1.0f, 1, "1.164", "\ttext-transform: uppercase;\n"},
      {-1.25f, 2.0f, 3, "2em", "\tletter-spacing: -1.25px;\n\ttext-transform: capitalize;\n"},
      {0.004f, 1.001f, 9, "1.164", ""},  // round to the defaults; an unknown transform draws as typed
  };
  Start();
  // All cases edit h1 on the same core, and each row sets all three fields, so no value carries
  // over from the row before.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.letterSpacing << " " << c.lineHeight << " " << c.textTransform);
    Edit("h1", [&c](FontProperties& s) {
      s.letterspacing = c.letterSpacing;
      s.lineheight = c.lineHeight;
      s.texttransform = c.textTransform;
    });
    wxString css;
    ASSERT_EQ(core->GetWebFontsCSS(css, false), 0);
    // Takes the h1 rule from its selector up to, but not including, its closing brace. That lets
    // EndsWith check the rule's last declarations.
    const wxString rule = css.Mid(css.Find("\nh1 {\n")).BeforeFirst('}');
    EXPECT_TRUE(rule.Contains("\tfont-size: 40px;\n\tline-height: " + wxString(c.lineHeightValue) + ";\n\tcolor: "))
        << rule;
    // A set line height replaces the default value rather than adding a second line-height
    // declaration.
    EXPECT_EQ(test::CountLinesContaining(rule, "line-height"), 1) << rule;
    EXPECT_TRUE(rule.EndsWith("\ttext-decoration: none;\n" + wxString(c.declarations))) << rule;

    wxString kitCss;
    ASSERT_EQ(core->GetCSSCode(kitCss, false), 0);
    const wxString kitRule = kitCss.Mid(kitCss.Find("h1 {\n")).BeforeFirst('}');
    // Each of the two properties appears in webfonts.css exactly when it appears in the kit's own
    // CSS rule for h1.
    for (const char* property : {"letter-spacing", "text-transform"})
      EXPECT_EQ(rule.Contains(property), kitRule.Contains(property)) << property << kitRule;
  }
}

// The embedded preview holds only TrueType files, four of them for h1's font, and its sheet names
// no woff2 source.
TEST_F(WebFontsTest, TheEmbeddedPreviewGetsTrueTypeFontsOfTheSelectedTagOnly) {
  Start();
  const wxString folder = EmbeddedFolder();
  ASSERT_FALSE(folder.empty());
  // The page name is the part of the folder's name before its last space.
  const wxString name = folder.AfterLast('/').BeforeLast(' ');
  wxArrayString fonts;
  wxDir::GetAllFiles(folder + "/letterloomdata/webfonts", &fonts);
  fonts.Sort();
  ASSERT_EQ(fonts.size(), 4u);
  for (const wxString& file : fonts) EXPECT_TRUE(file.EndsWith(".ttf")) << file;
  const std::string css = ReadBytes(folder + "/letterloomdata/webfonts.css");
  EXPECT_EQ(css.find("woff2"), std::string::npos) << css;
  EXPECT_NE(css.find("h1 {"), std::string::npos);
  const std::string page = ReadBytes(folder + "/" + name + "-css.html");
  EXPECT_NE(page.find("<h1>Sample Text</h1>"), std::string::npos) << page;
}

// The generated code of two projects, compared byte for byte with what the
// program wrote before: every text the core hands out and every generated
// file of a store and of the embedded preview, for an everyday project and
// for one whose names and texts hold quotes, backslashes, markup and
// non-ASCII letters, with every filter, alignment and typography field. The
// time line of the pages is left out. LETTERLOOM_UPDATE_GOLDEN=1 writes the
// files anew, after a change meant to alter the code.
TEST_F(WebFontsTest, TheGeneratedCodeStaysByteForByteAsItWas) {
  // The font name mixes non-ASCII letters, both quote kinds, a backslash, markup, an entity and
  // wildcard characters.
  const wxString hostileFont = wxString::FromUTF8("Caf\xC3\xA9 \"Qu'o\\te\" <b>&amp; *+ \xE2\x9C\x93");
  struct Project {
    const char* name;
    std::function<void()> make;
  };
  const Project projects[] = {
      {"everyday",
       [this] {
         Edit("h1", [](FontProperties& s) {
           s.color = wxColour(0x10, 0x20, 0x30);
           s.align = 1;
         });
       }},
      {"hostile",
       [this, &hostileFont] {
         // The foundry folder is written with an underscore where the properties below name it
         // with a space.
         Install(wxString::FromUTF8("Fo\"un\\dry_\xC3\x9C"), hostileFont);
         // The movie was installed after Start, so the font lists are rebuilt before it is chosen.
         ASSERT_EQ(core->BuildFontLists(), 0);
         ASSERT_EQ(core->SetUserText(wxString::FromUTF8("<script>\"&'</script> \xC3\x9Cn\xC3\xAF \\ \xF0\x9F\x98\x80")), 0);
         // Return codes are ignored because adding "p" does not return 0.
         for (wxString tag : {"p", "li", "textarea"}) core->AddNewTag(tag, false);
         // Derives every field from the tag's index n, so each tag differs. For example, n = 2
         // gives size 26, not bold, italic, letter spacing 0.5, line height 1.75 and bevel type 2.
         const auto all = [&](FontProperties& s, int n) {
           s.foundry = wxString::FromUTF8("Fo\"un\\dry \xC3\x9C");
           s.font = hostileFont;
           s.align = n;
           s.size = 12 + 7 * n;
           s.bold = n % 2;
           s.italic = n >= 2;
           s.underline = n == 1;
           s.letterspacing = -1.5f + n;
           s.lineheight = 0.75f + n * 0.5f;
           s.texttransform = n;
           s.color = wxColour(n * 40, 0xFE, 0x01);
           s.linkcolor = wxColour(0xAB, n, 0xCD);
           s.hovercolor = wxColour(n, n, n);
           s.backgroundcolor = wxColour(0xFF, 0xEE, n * 3);
           s.blur.enabled = n != 1;
           s.blur.blurx = 3 + n;
           s.blur.blury = 2;
           s.blur.quality = n;
           s.dropshadow.enabled = n != 2;
           s.dropshadow.knockout = n == 3;
           s.dropshadow.angle = 45 * n;
           s.dropshadow.distance = 2.5 + n;
           s.dropshadow.strength = 0.5 + n;
           s.dropshadow.color = wxColour(0, 0, n);
           s.glow.enabled = n != 0;
           s.glow.inner = n == 2;
           s.glow.knockout = n == 3;
           s.glow.alpha = 0.25 * n;
           s.glow.blurx = 4.5;
           s.glow.blury = n;
           s.bevel.enabled = true;
           s.bevel.type = n % 3;
           s.bevel.distance = n;
           s.bevel.angle = 90;
           s.bevel.highlightcolor = wxColour(0xFF, 0xFF, n);
           s.bevel.shadowcolor = wxColour(n, 0, 0);
         };
         int n = 0;
         for (const char* tag : {"p", "li", "textarea", "h1"}) {
           // Each lambda captures its own index, and Edit runs it at once, before n moves on.
           const int each = n++;
           Edit(tag, [&](FontProperties& s) { all(s, each); });
         }
       }},
  };
  // Masks the page's time line so the golden comparison does not depend on when the test runs.
  wxRegEx brewed("Brewed on: [^\n]*");
  const auto masked = [&brewed](wxString text) {
    brewed.ReplaceAll(&text, "Brewed on: (time)");
    return text;
  };
  for (const Project& project : projects) {
    SCOPED_TRACE(project.name);
    // Each project gets a fresh core, which is destroyed at the end of the loop body.
    Start();
    project.make();
    // A failed ASSERT inside make returns only from the lambda, so this stops the test before a
    // half-made project is compared.
    if (HasFatalFailure()) return;
    ASSERT_EQ(core->SaveProject(Site("Shop"), true, false), 0);
    wxString all;
    // Each text is taken both ways. GetCSSSnippet takes no flag, so it appears twice.
    for (bool embedded : {false, true}) {
      const std::pair<const char*, std::function<int(wxString&)>> texts[] = {
          {"HTML snippet", [&](wxString& t) { return core->GetHTMLSnippet(t, embedded); }},
          {"CSS code", [&](wxString& t) { return core->GetCSSCode(t, embedded); }},
          {"sample page", [&](wxString& t) { return core->GetHTMLSampleCodeForBrowser(t, embedded); }},
          {"web-font style sheet", [&](wxString& t) { return core->GetWebFontsCSS(t, embedded); }},
          {"CSS snippet", [&](wxString& t) { return core->GetCSSSnippet(t); }},
          {"CSS sample page", [&](wxString& t) { return core->GetCSSSampleCodeForBrowser(t, embedded); }},
      };
      for (const auto& [what, get] : texts) {
        wxString text;
        ASSERT_EQ(get(text), 0) << what;
        all << "==== " << what << (embedded ? " (embedded)" : "") << "\n" << masked(text);
      }
    }
    const wxString embedded = EmbeddedFolder();
    ASSERT_FALSE(embedded.empty());
    const wxString preview = embedded.AfterLast('/').BeforeLast(' ');
    const std::pair<wxString, wxString> files[] = {
        {"store: all.css", Site("Shop files/letterloomdata/all.css")},
        {"store: webfonts.css", Site("Shop files/letterloomdata/webfonts.css")},
        {"store: Shop.html", Site("Shop files/Shop.html")},
        {"store: Shop-css.html", Site("Shop files/Shop-css.html")},
        {"preview: all.css", embedded + "/letterloomdata/all.css"},
        {"preview: webfonts.css", embedded + "/letterloomdata/webfonts.css"},
        {"preview: page", embedded + "/" + preview + ".html"},
        {"preview: CSS page", embedded + "/" + preview + "-css.html"},
    };
    for (const auto& [what, path] : files)
      all << "==== " << what << "\n" << masked(wxString::FromUTF8(ReadBytes(path)));
    // The preview's name is replaced so the golden text does not depend on it.
    all.Replace(preview, "(preview)");

    const wxString golden =
        wxString(LETTERLOOM_SOURCE_DIR) + "/tests/core/golden/" + project.name + ".txt";
    // With the variable set, the golden file is written before it is read, so the comparison then
    // always matches.
    if (wxGetEnv("LETTERLOOM_UPDATE_GOLDEN", nullptr)) PutBytes(golden, Utf8(all));
    const std::string expected = ReadBytes(golden);
    // An empty golden text means the file is missing; without this check the comparison would fail
    // with no clear cause.
    ASSERT_FALSE(expected.empty()) << golden;
    EXPECT_TRUE(Utf8(all) == expected) << "differs from " << golden << ":\n" << all;
    CLetterloomCore::DestroyInstance();
    core = nullptr;
  }
}

// Each file of a folder tree (relative name) with its inode and bytes: a file
// written again (a fresh file renamed over its place) gets another inode.
struct FileState {
  ino_t inode = 0;
  std::string bytes;
};
// Keys are paths relative to `folder`: Mid drops the folder and its slash. Files that cannot be
// stat'ed are left out.
std::map<wxString, FileState> StateOf(const wxString& folder) {
  wxArrayString files;
  wxDir::GetAllFiles(folder, &files);
  std::map<wxString, FileState> state;
  for (const wxString& file : files) {
    struct stat info;
    if (::stat(file.fn_str(), &info) == 0)
      state[file.Mid(folder.size() + 1)] = FileState{info.st_ino, ReadBytes(file)};
  }
  return state;
}

// A preview edit may replace only the files whose bytes differ. A file rewritten with the same
// bytes would show up through a new inode.
TEST_F(WebFontsTest, APreviewEditWritesOnlyTheFilesWhoseBytesChange) {
  Start();
  const wxString folder = EmbeddedFolder();
  ASSERT_FALSE(folder.empty());
  const std::map<wxString, FileState> before = StateOf(folder);
  Edit("h1", [](FontProperties& style) { style.color = wxColour(0x12, 0x34, 0x56); });

  const std::map<wxString, FileState> after = StateOf(folder);
  // Equal sizes, together with the key check below, show that no file was added or removed.
  ASSERT_EQ(after.size(), before.size());
  wxArrayString changed, rewritten;
  for (const auto& file : after) {
    ASSERT_TRUE(before.count(file.first)) << file.first;
    if (before.at(file.first).bytes != file.second.bytes) changed.Add(file.first);
    if (before.at(file.first).inode != file.second.inode) rewritten.Add(file.first);
  }
  // Both lists are filled in the map's key order, so their joined forms match only if they hold
  // the same files.
  EXPECT_EQ(wxJoin(rewritten, '|', '\0'), wxJoin(changed, '|', '\0'));
  // The colour is in both style sheets; the fonts keep their bytes. (The
  // pages carry the time to the second, so they may change too.)
  EXPECT_NE(changed.Index("letterloomdata/all.css"), wxNOT_FOUND);
  EXPECT_NE(changed.Index("letterloomdata/webfonts.css"), wxNOT_FOUND);
  EXPECT_NE(after.at("letterloomdata/webfonts.css").bytes.find("color: #123456;"), std::string::npos);
  // The font files keep their inodes, so an unchanged movie's fonts are not written again.
  for (const char* style : kStyles)
    EXPECT_EQ(rewritten.Index(wxString("letterloomdata/webfonts/DejaVu___DejaVu_Sans-") + style + ".ttf"),
              wxNOT_FOUND) << style;
}

// The preview keeps its fonts while their movie stays as it is; a movie
// changed on disk gives the preview the fonts of the new movie at the next edit.
TEST_F(WebFontsTest, AMovieChangedOnDiskReachesThePreviewFonts) {
  Start();
  const wxString folder = EmbeddedFolder();
  ASSERT_FALSE(folder.empty());
  const wxString regular = folder + "/letterloomdata/webfonts/DejaVu___DejaVu_Sans-Regular.ttf";
  const std::string before = ReadBytes(regular);
  // The preview's Regular TrueType is taken before the movie is replaced.
  ASSERT_EQ(before.substr(0, 4), std::string("\0\1\0\0", 4));

  wxArrayString fanwood;
  wxDir::GetAllFiles(wxString(LETTERLOOM_STAGE_DIR) + "/Fonts/Barry_Schwartz", &fanwood, "Fanwood[*.swf");
  ASSERT_EQ(fanwood.size(), 1u);
  wxString installed = font;
  installed.Replace(" ", "_");
  // Fanwood's bytes replace the DejaVu movie under its installed file name. The edit that follows
  // is the next chance for the preview to see the change.
  PutBytes(Program() + "/Fonts/DejaVu/" + installed + ".swf", ReadBytes(fanwood[0]));
  Edit("h1", [](FontProperties& style) { style.color = wxColour(0x65, 0x43, 0x21); });

  std::vector<FontMovie::WebFont> expected;
  wxArrayString warnings;
  wxString error;
  // Converting the Fanwood movie directly gives the TrueType bytes the preview's Regular file must
  // now hold.
  ASSERT_TRUE(FontMovie::ConvertMovie(fanwood[0], expected, warnings, error, false)) << error;
  const auto plain = std::find_if(expected.begin(), expected.end(),
                                  [](const FontMovie::WebFont& f) { return !f.bold && !f.italic; });
  ASSERT_NE(plain, expected.end());
  const std::string after = ReadBytes(regular);
  EXPECT_NE(after, before);
  EXPECT_TRUE(after == std::string(plain->trueType.begin(), plain->trueType.end()));
  const std::string css = ReadBytes(folder + "/letterloomdata/webfonts.css");
  // The Bold file that the DejaVu Sans movie supplied is no longer referenced by the sheet.
  EXPECT_EQ(css.find("DejaVu___DejaVu_Sans-Bold.ttf"), std::string::npos) << css;
}

// Between edits the preview keeps what it worked out about the fonts; every
// change of a tag's font, of the selected tag or of the kind of style sheet
// asked for must still reach it.
TEST_F(WebFontsTest, EveryChangeOfTheFontsReachesTheStyleSheetBetweenEdits) {
  // Two foundries share the name "Same", so the preview must tell their fonts apart by foundry.
  Install("Alpha", "Same");
  Install("Beta", "Same");
  Install("Gamma", "Other");
  Start();
  wxString second = "h2";
  ASSERT_EQ(core->AddNewTag(second, false), 0);
  const wxString sheet = EmbeddedFolder() + "/letterloomdata/webfonts.css";
  ASSERT_FALSE(EmbeddedFolder().empty());
  // Builds each step's action ahead of time. The tag and names are captured by value, because the
  // steps run after this expression ends.
  const auto font = [this](const char* tag, const char* foundry, const char* name) {
    return [=]() {
      Edit(tag, [&](FontProperties& s) {
        s.foundry = foundry;
        s.font = name;
      });
    };
  };
  const auto colour = [this](const char* tag) {
    return [=]() { Edit(tag, [](FontProperties& s) { s.color = wxColour(0x0A, 0x0B, 0x0C); }); };
  };
  // Asks for the whole project's sheet, which still contains the h2 rule, then edits h1. The step
  // expects the preview's sheet to keep only h1, with no "h2 {".
  const auto wholeProject = [this, colour]() {
    wxString css;
    core->GetWebFontsCSS(css, false);
    EXPECT_TRUE(css.Contains("h2 {\n\tfont-family: \"Other\";")) << css;
    colour("h1")();
  };
  const struct {
    const char* step;
    std::function<void()> act;
    const char* named;     // in the embedded preview's style sheet
    const char* notNamed;  // nowhere in it
  } steps[] = {
      {"a font for h1", font("h1", "Alpha", "Same"), "url(\"webfonts/Alpha___Same-Regular.ttf\")",
       "DejaVu"},
      {"its colour only", colour("h1"), "color: #0A0B0C;", "DejaVu"},
      {"the same name from another foundry", font("h1", "Beta", "Same"),
       "url(\"webfonts/Beta___Same-Regular.ttf\")", "Alpha"},
      {"back to the first", font("h1", "Alpha", "Same"), "webfonts/Alpha___Same-Regular.ttf", "Beta"},
      {"another tag selected, with its own font", font("h2", "Gamma", "Other"),
       "font-family: \"Other\";", "Alpha"},
      {"the first tag selected again", colour("h1"), "font-family: \"Same\";", "Other"},
      {"the whole project's sheet asked for between edits", wholeProject,
       "webfonts/Alpha___Same-Regular.ttf", "h2 {"},
  };
  // Each step is checked against the sheet on disk, so every action must have rewritten it.
  for (const auto& step : steps) {
    step.act();
    const std::string css = ReadBytes(sheet);
    EXPECT_NE(css.find(step.named), std::string::npos) << step.step << "\n" << css;
    EXPECT_EQ(css.find(step.notNamed), std::string::npos) << step.step << "\n" << css;
  }
  // The edit's save still tells what it wrote.
  const wxArrayString& written = core->GetLastSaveFiles();
  EXPECT_TRUE(std::any_of(written.begin(), written.end(), [](const wxString& file) {
    return file.EndsWith("/letterloomdata/webfonts.css");
  })) << wxJoin(written, '\n', '\0');
}

TEST_F(WebFontsTest, ThePreviewShowsEitherPageAndTheServerHandsOutBoth) {
  Start();
  const wxString kitUrl = core->GetPreviewURL();
  // The address must match exactly, and its two captured groups give the port and the page name.
  wxRegEx address("^http://localhost:([0-9]+)/(ltmembeddedpreview[0-9]*)\\.html$");
  ASSERT_TRUE(address.Matches(kitUrl)) << kitUrl;
  long port = 0;
  address.GetMatch(kitUrl, 1).ToLong(&port);
  const wxString name = address.GetMatch(kitUrl, 2);

  core->SetPreviewShowsCss(true);
  EXPECT_TRUE(core->GetPreviewShowsCss());
  // Showing the CSS page keeps the port and name and only adds "-css" before ".html".
  EXPECT_EQ(core->GetPreviewURL(), "http://localhost:" + wxString::Format("%ld", port) + "/" + name + "-css.html");
  EXPECT_EQ(callbacks.calls, "R500");
  // The local server must hand out both the CSS page and the font files it refers to.
  const test::HttpResponse page = test::Get(static_cast<int>(port), Utf8("/" + name + "-css.html"));
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("letterloomdata/webfonts.css"), std::string::npos);
  const test::HttpResponse font =
      test::Get(static_cast<int>(port), "/letterloomdata/webfonts/DejaVu___DejaVu_Sans-Regular.ttf");
  EXPECT_EQ(font.status, 200);
  EXPECT_EQ(font.body.substr(0, 4), std::string("\0\1\0\0", 4));

  core->SetPreviewShowsCss(false);
  // Switching back restores the exact kit address.
  EXPECT_EQ(core->GetPreviewURL(), kitUrl);
}

TEST_F(WebFontsTest, WhatCssCannotDrawIsNamedInTheStyleSheet) {
  Start();
  Edit("h1", [](FontProperties& s) {
    s.dropshadow.enabled = true;
    s.dropshadow.knockout = true;
    s.glow.enabled = true;
    s.glow.inner = true;
    s.bevel.enabled = true;
    s.bevel.type = 0;
  });
  wxString css;
  core->GetWebFontsCSS(css, false);
  // The effects CSS cannot draw are named in one comment, in the order knockout, inner glow, inner
  // bevel.
  EXPECT_TRUE(css.Contains("\t/* Drawn by the sIFR kit only: knockout of the drop shadow, inner glow, "
                           "inner bevel. */\n"))
      << css;
  // The drop shadow is drawn, the inner glow and the inner bevel are not.
  EXPECT_TRUE(css.Contains("\ttext-shadow: 2.83px 2.83px 3.87px rgba(0, 0, 0, 1);\n")) << css;
}

TEST_F(WebFontsTest, FamiliesAndFilesOfDifferentMoviesNeverClash) {
  // The same name in two foundries, and a name with CSS's own characters.
  Install("Alpha", "Same");
  Install("Beta", "Same");
  // A name holding a quote and a backslash, characters with their own meaning inside a CSS string.
  Install("Gamma", "Odd\"Na\\me");
  Start();
  const struct {
    const char* tag;
    const char* foundry;
    wxString font;
  } tags[] = {{"h1", "Alpha", "Same"}, {"h2", "Beta", "Same"}, {"h3", "Gamma", "Odd\"Na\\me"}};
  for (const auto& t : tags) {
    wxString name = t.tag;
    // A new project already has h1, so only the other tags are added.
    if (name != "h1") ASSERT_EQ(core->AddNewTag(name, false), 0);
    Edit(t.tag, [&](FontProperties& s) {
      s.foundry = t.foundry;
      s.font = t.font;
    });
  }
  wxString css;
  core->GetWebFontsCSS(css, false);
  // h1 takes "Same" first, so the same name from Beta gets its foundry in brackets.
  EXPECT_TRUE(css.Contains("h1 {\n\tfont-family: \"Same\";")) << css;
  EXPECT_TRUE(css.Contains("h2 {\n\tfont-family: \"Same (Beta)\";")) << css;
  // Inside the family string, a quote becomes \" and a backslash becomes \\.
  EXPECT_TRUE(css.Contains("h3 {\n\tfont-family: \"Odd\\\"Na\\\\me\";")) << css;
  EXPECT_TRUE(css.Contains("url(\"webfonts/Alpha___Same-Regular.woff2\")")) << css;
  EXPECT_TRUE(css.Contains("url(\"webfonts/Beta___Same-Regular.woff2\")")) << css;
  // Quotes and backslashes never reach a file name.
  EXPECT_TRUE(css.Contains("url(\"webfonts/Gamma___Odd_Na_me-Regular.woff2\")")) << css;
}

TEST_F(WebFontsTest, AMovieThatCannotBeConvertedIsNamedAndTheStoreGoesOn) {
  // The file's bytes do not form a movie that can be converted.
  PutBytes(Program() + "/Fonts/Broken/Damaged.swf", "FWS\x08 not really a movie");
  Start();
  Edit("h1", [](FontProperties& s) {
    s.foundry = "Broken";
    s.font = "Damaged";
  });
  // The store still returns 0. The sheet names the font in a comment with no faces, and the page
  // is still written.
  ASSERT_EQ(core->SaveProject(Site("Shop"), false, false), 0);
  const std::string css = ReadBytes(Site("Shop files/letterloomdata/webfonts.css"));
  EXPECT_NE(css.find("/* Damaged: no web font could be made of its movie ("), std::string::npos) << css;
  EXPECT_EQ(css.find("@font-face"), std::string::npos) << css;
  EXPECT_TRUE(LogText().Contains("Unable to make web fonts of")) << LogText();
  EXPECT_TRUE(wxFileExists(Site("Shop files/Shop.html")));
}

TEST_F(WebFontsTest, AWebFontsFolderThatIsALinkIsNeverWrittenThrough) {
  Start();
  ASSERT_EQ(core->SaveProject(Site("Shop"), false, false), 0);
  // The first store creates the folder. It is then replaced by a symbolic link to an empty folder
  // outside the site.
  const wxString place = Site("Shop files/letterloomdata/webfonts");
  const wxString victim = root / "victim folder";
  ASSERT_TRUE(wxMkdir(victim));
  ASSERT_TRUE(wxFileName::Rmdir(place, wxPATH_RMDIR_RECURSIVE));
  ASSERT_EQ(::symlink(victim.fn_str(), place.fn_str()), 0);

  // The next store must refuse with LL_ERR_CANNOT_WRITE and report a path below the link, while
  // the folder the link points to stays empty.
  EXPECT_EQ(core->SaveProject(Site("Shop"), true, false), LL_ERR_CANNOT_WRITE);
  EXPECT_TRUE(core->GetLastSaveFailure().StartsWith(place + "/")) << core->GetLastSaveFailure();
  EXPECT_EQ(wxJoin(test::ListTree(victim), ' ', '\0'), "");
}

// ---- filters as CSS ----------------------------------------------------------

struct EffectCase {
  // A case name, a function that switches filters on in a default style, and the exact
  // declarations expected.
  const char* name;
  void (*set)(FontProperties&);
  const char* declarations;
};
// Makes gtest print a failing case by its name.
void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.name; }

class CssEffectsTest : public ::testing::TestWithParam<EffectCase> {};

TEST_P(CssEffectsTest, DrawsAsTheKitSizesIt) {
  FontProperties style;
  // Starts from default properties, so any field the case leaves alone keeps its default.
  GetParam().set(style);
  EXPECT_EQ(CssEffects::Declarations(style), GetParam().declarations);
}

// Deviation of a 4-pixel box blur run n times: sqrt(n * 15 / 12); a text
// shadow's radius is twice the deviation.
INSTANTIATE_TEST_SUITE_P(
    Filters, CssEffectsTest,
    ::testing::Values(
        EffectCase{"None", [](FontProperties&) {}, ""},
        EffectCase{"DropShadowDownRight",
                   [](FontProperties& s) {
                     // Radius 2 * sqrt(3 * 15 / 12) = 3.87, and each offset is 4 * cos 45 degrees
                     // = 2.83.
                     s.dropshadow.enabled = true;  // 45 degrees, 4 px, 3 passes, black
                   },
                   "\ttext-shadow: 2.83px 2.83px 3.87px rgba(0, 0, 0, 1);\n"},
        EffectCase{"DropShadowLeftHalfStrength",
                   [](FontProperties& s) {
                     s.dropshadow.enabled = true;
                     s.dropshadow.angle = 180;
                     s.dropshadow.distance = 6;
                     // Quality 0 means one pass: 2 * sqrt(15 / 12) = 2.24. An angle of 180 puts
                     // the whole 6 px offset on x as -6.
                     s.dropshadow.quality = 0;
                     s.dropshadow.strength = 0.5f;
                     s.dropshadow.color = wxColour(0x33, 0x66, 0x99);
                   },
                   "\ttext-shadow: -6px 0px 2.24px rgba(51, 102, 153, 0.5);\n"},
        EffectCase{"DropShadowUp",
                   [](FontProperties& s) {
                     s.dropshadow.enabled = true;
                     // An angle of 270 points up, so y is -4 and x is 0.
                     s.dropshadow.angle = 270;
                     s.dropshadow.quality = 2;
                   },
                   "\ttext-shadow: 0px -4px 3.87px rgba(0, 0, 0, 1);\n"},
        EffectCase{"GlowStackedForStrength",
                   [](FontProperties& s) {
                     // A 6-pixel box over 2 passes gives 2 * sqrt(2 * 35 / 12) = 4.83. Strength 2
                     // is drawn as two identical shadows.
                     s.glow.enabled = true;  // strength 2, 6 x 6, stored quality 1: 2 passes
                   },
                   "\ttext-shadow: 0px 0px 4.83px rgba(255, 255, 0, 0.25),\n"
                   "\t\t0px 0px 4.83px rgba(255, 255, 0, 0.25);\n"},
        EffectCase{"InnerGlowIsNotDrawn",
                   [](FontProperties& s) {
                     s.glow.enabled = true;
                     s.glow.inner = true;
                   },
                   ""},
        EffectCase{"OuterBevelPair",
                   [](FontProperties& s) {
                     // Each shadow of the pair is offset by half the distance, 2 * cos 45 degrees
                     // = 1.41, in opposite directions and colours.
                     s.bevel.enabled = true;  // outer, 45 degrees, 4 px
                   },
                   "\ttext-shadow: 1.41px 1.41px 3.87px rgba(255, 0, 0, 1),\n"
                   "\t\t-1.41px -1.41px 3.87px rgba(0, 0, 255, 1);\n"},
        EffectCase{"InnerBevelIsNotDrawn",
                   [](FontProperties& s) {
                     s.bevel.enabled = true;
                     s.bevel.type = 0;
                   },
                   ""},
        EffectCase{"Blur",
                   [](FontProperties& s) {
                     // Deviation sqrt(3 * 24 / 12) = 2.45, written as the blur value without
                     // doubling.
                     s.blur.enabled = true;  // 5 x 5, 3 passes
                   },
                   "\tfilter: blur(2.45px);\n"},
        EffectCase{"BlurOfUnequalSizes",
                   [](FontProperties& s) {
                     s.blur.enabled = true;
                     // The 9-pixel side gives sqrt(80 / 12) = 2.58, and the expected 1.29 is its
                     // mean with the 1-pixel side's zero.
                     s.blur.blurx = 1;  // no blur that way
                     s.blur.blury = 9;
                     s.blur.quality = 0;
                   },
                   "\tfilter: blur(1.29px);\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
