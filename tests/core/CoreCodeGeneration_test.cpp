/*
 * Tests the core's three generators: the HTML snippet, the CSS rules and the preview page. Each
 * expected text is assembled from the constants and helper functions below, concatenated in the
 * order the generator writes its pieces. The fixture gives the core the standard tags, and each
 * style is applied by selecting a tag first and then setting its properties. Generators fill a
 * wxString passed by reference and return 0. Some tests run the page's inline scripts through
 * test::RunWithRecordingKit, which records the fonts, selectors, alerts and movie requests as
 * JSON, so the scripts are checked by what they do.
 */
#include <gtest/gtest.h>
#include <wx/datetime.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "support/CoreFixture.h"
#include "support/CoreTestAccess.h"
#include "support/ScriptCheck.h"

namespace {

// ---- Expected texts, piece by piece as the generated code is defined ----------

const char* const kSnippetBegin = "<!--BRASSWING LETTERLOOM CODE BEGIN-->\n";

// The script that starts reading the movies at `sources` (JavaScript string
// contents) with the page.
std::string MovieRequests(std::initializer_list<const char*> sources) {
  // Joins the sources into a JavaScript array body, for example {a, b} gives 'a', 'b'. The sources
  // are inserted as given, so only plain paths may be passed.
  std::string list;
  for (const char* source : sources) list += std::string(list.empty() ? "'" : ", '") + source + "'";
  // Over http(s), the script fetches each movie once and stores the request in
  // window.sIFRMovieRequests under its source. A rejected request is caught so that it raises no
  // unhandled rejection.
  return "\t<script type=\"text/javascript\">\n"
         "\t//<![CDATA[\n"
         "\tif (window.fetch && /^https?:$/.test(location.protocol)) {\n"
         "\t\twindow.sIFRMovieRequests = window.sIFRMovieRequests || {};\n"
         "\t\t[" + list + "].forEach(function (src) {\n"
         "\t\t\tvar request = window.sIFRMovieRequests[src] = fetch(src, { credentials: 'same-origin' });\n"
         "\t\t\trequest.catch(function () {});  // a failure is the kit's to handle\n"
         "\t\t});\n"
         "\t}\n"
         "\t//]]>\n"
         "\t</script>\n";
}

// Movie paths put the foundry, three underscores and the font name together, with spaces turned
// into underscores. "Type House" and "Old Style" give Type_House___Old_Style.swf, and a font
// without a foundry starts with the underscores.
const char* const kOldStyleMovie = "letterloomdata/fonts/Type_House___Old_Style.swf";
const char* const kSansMovie = "letterloomdata/fonts/___Sans_Serif.swf";

// What follows the begin line and the movies' requests.
const char* const kSnippetHead =
    "\t<link rel=\"stylesheet\" href=\"letterloomdata/sIFR-screen.css\" type=\"text/css\" "
    "media=\"screen\" />\n"
    "\t<link rel=\"stylesheet\" href=\"letterloomdata/sIFR-print.css\" type=\"text/css\" "
    "media=\"print\" />\n"
    "\t<link rel=\"stylesheet\" href=\"letterloomdata/all.css\" type=\"text/css\" "
    "media=\"all\" />\n"
    "\n\t<script src=\"letterloomdata/sifr.js\" type=\"text/javascript\"></script>\n"
    "\t<script src=\"letterloomdata/sifr-config.js\" type=\"text/javascript\"></script>\n"
    "\t<script type=\"text/javascript\">\n"
    "\t//<![CDATA[\n";

// Options written into every snippet; kEmbeddedOptions follows them only in embedded mode.
const char* const kOptions =
    "\tsIFR.useStyleCheck = false;\n"
    "\tsIFR.fixHover = true;\n"
    "\tsIFR.fitExactly = true;\n"
    "\tsIFR.repaintOnResize = true;\n"
    "\tsIFR.preserveSingleWhitespace = false;\n"
    "\tsIFR.fromLocal = true;\n";

const char* const kEmbeddedOptions =
    "\tsIFR.autoInitialize = true;\n"
    "\tsIFR.forceTextTransform = true;\n";

const char* const kSnippetTail =
    "\t//]]>\n"
    "\t</script>\n"
    "<!--BRASSWING LETTERLOOM CODE END-->\n";

// Each tag gets a variable named after the tag with "_font" added, holding its movie's path.
const char* const kOldStyleDeclaration =
    "\t var h1_font = {\n\t\tsrc: 'letterloomdata/fonts/Type_House___Old_Style.swf'\n\t};\n";
const char* const kSansDeclaration =
    "\t var p_font = {\n\t\tsrc: 'letterloomdata/fonts/___Sans_Serif.swf'\n\t};\n";

// h1 in the default style without filters.
const char* const kDefaultH1Replace =
    "\tsIFR.replace(h1_font, {selector: 'h1',\n"
    "\t\tcss: [\n"
    "\t\t\t'.sIFR-root { line-height: 1em; letter-spacing: 0px; text-transform: none; font-size: 40px; color: #000000; "
    "background-color: #FFFFFF; text-align: left; font-weight: normal; font-style: normal; "
    "text-decoration: none; visibility: hidden; }',\n"
    "\t\t\t'a { text-decoration: none; }',\n"
    "\t\t\t'a:link { color: #0000FF; }',\n"
    "\t\t\t'a:hover { color: #FF0000; }'\n"
    "\t\t],\n"
    "\t\tfilters: {\n"
    "\t\t},\n"
    "\t\twmode: 'transparent'\n"
    "\t});\n";

// The styled p (see PStyle) under the selector `selector`.
std::string PReplace(const char* selector) {
  // The selector is a parameter because embedded mode shows the selected tag's style under h1.
  return std::string("\tsIFR.replace(p_font, {selector: '") + selector +
         "',\n"
         "\t\tcss: [\n"
         "\t\t\t'.sIFR-root { line-height: 1em; letter-spacing: 0px; text-transform: none; font-size: 24px; color: #112233; "
         "background-color: #FEFEFE; text-align: center; font-weight: normal; "
         "font-style: italic; text-decoration: underline; visibility: hidden; }',\n"
         "\t\t\t'a { text-decoration: none; }',\n"
         "\t\t\t'a:link { color: #00FF00; }',\n"
         "\t\t\t'a:hover { color: #0000AA; }'\n"
         "\t\t],\n"
         "\t\tfilters: {\n"
         "\t\t},\n"
         "\t\twmode: 'transparent'\n"
         "\t});\n";
}

// The rule a default FontProperties gives h1: left aligned, normal weight and style, 40px, black
// on white.
const char* const kDefaultH1Css =
    "h1 {\n"
    "\ttext-align: left;\n"
    "\tfont-weight: normal;\n"
    "\tfont-style: normal;\n"
    "\ttext-decoration: none;\n"
    "\tfont-size: 40px;\n"
    "\tcolor: #000000;\n"
    "\tbackground-color: #FFFFFF;\n"
    "}\n\n";

std::string PCss(const char* element) {
  return std::string(element) +
         " {\n"
         "\ttext-align: center;\n"
         "\tfont-weight: normal;\n"
         "\tfont-style: italic;\n"
         "\ttext-decoration: underline;\n"
         "\tfont-size: 24px;\n"
         "\tcolor: #112233;\n"
         "\tbackground-color: #FEFEFE;\n"
         "}\n\n";
}

// The page around the snippet; `brewed` is the date line's date.
std::string PageHead(const wxString& brewed) {
  // The date is passed in because the page writes the time of generation, which Page reads back
  // out of the generated text.
  return std::string(
             "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\n"
             "<html>\n"
             "<!--      Created with Brasswing Letterloom      -->\n"
             "<!--           http://www.brasswing.example/           -->\n"
             "<!--      Brewed on: ") +
         brewed.utf8_string() +
         "      -->\n"
         "\n<head>\n"
         "\t<title></title>\n"
         "\t<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\n"
         "\t<meta name=\"generator\" content=\"Brasswing Letterloom -  "
         "www.brasswing.example\">\n"
         "\t<meta name=\"description\" content=\"\">\n"
         "\t<meta name=\"keywords\" content=\"\">\n";
}

const char* const kBodyStart = "</head>\n\n<body>\n\n";
const char* const kEmbeddedNotice =
    "\t<noscript><div style=\"background: yellow\" align=center><i><b>You need to activate "
    "Javascript to show sIFR fonts correctly!</b><br>Close Letterloom, enable Javascript in "
    "Internet Explorer and launch Letterloom again.</i></div></noscript>\n\n";
// The whole-project page gets this notice, and the embedded page gets kEmbeddedNotice instead.
const char* const kSiteNotice =
    "\t<noscript><div style=\"background: yellow\" align=center><i><b>You need to activate "
    "Javascript to show sIFR fonts correctly!</b><br>Open this page with a browser that "
    "supports JavaScript or change the security settings of your browser to allow the "
    "execution of JavaScript for localhost.</i></div></noscript>\n\n";
const char* const kPageTail = "\n</body>\n\n</html>\n";

// The sample element the whole-project page writes for each tag, with a link inside it.
std::string SiteDiv(const char* tag) {
  return std::string("\t<div>\n\t\t<") + tag + ">Your " + tag +
         " tag will look like this, and <a href=\"http://www.brasswing.example/\">your links "
         "will look like this.</a></" +
         tag + ">\n\t</div>\n";
}

// ---- Fixture -----------------------------------------------------------------

FontProperties OldStyle() {
  // Only the font and the foundry are set; every other field keeps its default.
  FontProperties style;
  style.font = "Old Style";
  style.foundry = "Type House";
  return style;
}

// A font without a foundry and every non-filter field that the code uses changed.
FontProperties PStyle() {
  // align 1 maps to "center", as the alignment table tested below shows.
  FontProperties style;
  style.font = "Sans Serif";
  style.size = 24;
  style.align = 1;
  style.italic = true;
  style.underline = true;
  style.color = wxColour(0x11, 0x22, 0x33);
  style.backgroundcolor = wxColour(0xFE, 0xFE, 0xFE);
  style.linkcolor = wxColour(0x00, 0xFF, 0x00);
  style.hovercolor = wxColour(0x00, 0x00, 0xAA);
  style.opacity = 10;   // used by no generator
  style.stroked = true;  // likewise
  return style;
}

class CoreCodeGenerationTest : public test::CoreFixture {
 protected:
  void SetUp() override {
    test::CoreFixture::SetUp();
    core = Core();
    CoreTestAccess::SetStandardTags(core);
  }
  // The tag is selected first because SetCurrentFontProperties writes to the selected tag. Tags
  // not yet in the project, such as h2 or script, are also accepted here.
  void SetStyle(const wxString& tag, const FontProperties& style) {
    ASSERT_EQ(core->SetSelectedTag(tag), 0);
    ASSERT_EQ(core->SetCurrentFontProperties(style), 0);
  }
  // The project h1 + p, with `selected` selected.
  void MakeH1AndP(const wxString& selected) {
    SetStyle("h1", OldStyle());
    SetStyle("p", PStyle());
    core->SetSelectedTag(selected);
    core->SetUserText("Sample Text");
  }
  // The output starts out as "old"; the exact comparisons then show that the generator replaces
  // the text rather than appending to it.
  std::string Snippet(bool embedded) {
    wxString text = "old";
    EXPECT_EQ(core->GetHTMLSnippet(text, embedded), 0);
    return text.utf8_string();
  }
  std::string Css(bool embedded) {
    wxString text = "old";
    EXPECT_EQ(core->GetCSSCode(text, embedded), 0);
    return text.utf8_string();
  }
  // The page, with the date line checked against the clock and handed back.
  std::string Page(bool embedded, wxString& brewed) {
    // The date is written with %c, so the clock is read before and after generation, and the
    // written date must equal one of the two readings. EndsWith strips the closing marker and
    // leaves just the date in brewed.
    const wxString before = wxDateTime::Now().Format("%c");
    wxString text = "old";
    EXPECT_EQ(core->GetHTMLSampleCodeForBrowser(text, embedded), 0);
    const wxString after = wxDateTime::Now().Format("%c");
    const wxString line = "<!--      Brewed on: ";
    const int start = text.Find(line);
    EXPECT_NE(start, wxNOT_FOUND);
    const wxString rest = text.Mid(start + line.length()).BeforeFirst('\n');
    EXPECT_TRUE(rest.EndsWith("      -->", &brewed)) << rest;
    EXPECT_TRUE(brewed == before || brewed == after) << brewed;
    return text.utf8_string();
  }

  CLetterloomCore* core = nullptr;
};

// ---- The whole project and the embedded page ------------------------------------

TEST_F(CoreCodeGenerationTest, WholeProjectSnippetDeclaresActivatesAndReplacesEveryTag) {
  // Movies are requested and declared in tag order. activate names every font variable, and each
  // tag gets one replace.
  MakeH1AndP("h1");
  EXPECT_EQ(Snippet(false), kSnippetBegin + MovieRequests({kOldStyleMovie, kSansMovie}) + kSnippetHead +
                                kOldStyleDeclaration + kSansDeclaration +
                                kOptions + "\tsIFR.activate(h1_font, p_font);\n" +
                                kDefaultH1Replace + PReplace("p") + kSnippetTail);
}

// In whole-project mode the CSS holds every tag's rule whichever tag is selected; here p is
// selected and h1 still comes first.
TEST_F(CoreCodeGenerationTest, WholeProjectCssHasOneRulePerTag) {
  MakeH1AndP("p");
  EXPECT_EQ(Css(false), std::string(kDefaultH1Css) + PCss("p"));
}

// The page embeds exactly the snippet GetHTMLSnippet gives, then one sample div per tag, in tag
// order.
TEST_F(CoreCodeGenerationTest, WholeProjectPageShowsEveryTagWithItsLink) {
  MakeH1AndP("h1");
  wxString brewed;
  const std::string page = Page(false, brewed);
  EXPECT_EQ(page, PageHead(brewed) + Snippet(false) + kBodyStart + kSiteNotice + SiteDiv("h1") +
                      SiteDiv("p") + kPageTail);
}

// Only the selected tag's movie and declaration appear. Its style is applied under the selector
// h1, after the embedded options.
TEST_F(CoreCodeGenerationTest, EmbeddedSnippetShowsOnlyTheSelectedTagAsH1) {
  MakeH1AndP("p");
  EXPECT_EQ(Snippet(true), kSnippetBegin + MovieRequests({kSansMovie}) + kSnippetHead + kSansDeclaration + kOptions +
                               kEmbeddedOptions + "\tsIFR.activate(p_font);\n" +
                               PReplace("h1") + kSnippetTail);
}

// The user's text becomes the h1 content with <, > and & turned into entities.
TEST_F(CoreCodeGenerationTest, EmbeddedCssAndPageUseTheSelectedStyleUnderH1) {
  MakeH1AndP("p");
  EXPECT_EQ(Css(true), PCss("h1"));
  core->SetUserText("Hello <b>x</b> & more");
  wxString brewed;
  const std::string page = Page(true, brewed);
  EXPECT_EQ(page, PageHead(brewed) + Snippet(true) + kBodyStart + kEmbeddedNotice +
                      "\t<div>\n\t\t<h1>Hello &lt;b&gt;x&lt;/b&gt; &amp; more</h1>\n\t</div>\n" +
                      kPageTail);
}

// With no tags the CSS is empty. The snippet drops the movie-request script entirely and calls
// activate with no arguments.
TEST_F(CoreCodeGenerationTest, AProjectWithoutTagsGivesTheFrameOnly) {
  // As a project file whose every tag was dropped leaves it.
  CoreTestAccess::RemoveAllTags(core);
  EXPECT_EQ(Css(false), "");
  EXPECT_EQ(Snippet(false),
            std::string(kSnippetBegin) + kSnippetHead + kOptions + "\tsIFR.activate();\n" + kSnippetTail);
}

// The page asks for each movie once, ahead of the kit, and leaves the
// request to the kit under the address the kit is given; only over
// http(s): a page opened from disk reads the movies' script copies.
TEST_F(CoreCodeGenerationTest, MoviesAreRequestedOnceEachAheadOfTheKitOverHttpOnly) {
  // h1 and h3 share one movie. The whole page must still request each movie once, and embedded
  // mode with h3 selected requests only that one.
  SetStyle("h1", OldStyle());
  SetStyle("h2", PStyle());
  SetStyle("h3", OldStyle());
  core->SetSelectedTag("h3");
  const std::string old = kOldStyleMovie, sans = kSansMovie;
  const std::string both = "\"requests\":[\"" + old + " same-origin\",\"" + sans +
                           " same-origin\"],\"requestsForKit\":[\"" + old + "\",\"" + sans + "\"]}";
  const std::string one = "\"requests\":[\"" + old + " same-origin\"],\"requestsForKit\":[\"" + old + "\"]}";
  const std::string none = "\"requests\":[],\"requestsForKit\":[]}";
  const struct {
    bool embedded;
    const char* protocol;
    std::string requests;
  } cases[] = {
      {false, "http:", both}, {false, "https:", both}, {false, "file:", none},
      {true, "http:", one},   {true, "file:", none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.protocol) + (c.embedded ? " embedded" : " whole"));
    wxString brewed;
    std::string recorded;
    ASSERT_TRUE(test::RunWithRecordingKit(test::InlineScripts(Page(c.embedded, brewed)), recorded,
                                          c.protocol))
        << recorded;
    // The expected text is matched as a piece of the recorded JSON, so the order in which the keys
    // are recorded matters.
    EXPECT_NE(recorded.find("\"alerts\":[]," + c.requests), std::string::npos) << recorded;
  }
}

// ---- Filters and values outside their tables -----------------------------------

// h1 in Old Style with the given filters (and bold), as the whole snippet.
std::string OneTagSnippet(const std::string& rootTail, const std::string& filters) {
  // rootTail is everything between background-color and visibility in the root rule; filters goes
  // between "filters: {" and its closing brace.
  return kSnippetBegin + MovieRequests({kOldStyleMovie}) + kSnippetHead + kOldStyleDeclaration + kOptions +
         "\tsIFR.activate(h1_font);\n"
         "\tsIFR.replace(h1_font, {selector: 'h1',\n"
         "\t\tcss: [\n"
         "\t\t\t'.sIFR-root { line-height: 1em; letter-spacing: 0px; text-transform: none; font-size: 40px; color: #000000; "
         "background-color: #FFFFFF; " +
         rootTail +
         "visibility: hidden; }',\n"
         "\t\t\t'a { text-decoration: none; }',\n"
         "\t\t\t'a:link { color: #0000FF; }',\n"
         "\t\t\t'a:hover { color: #FF0000; }'\n"
         "\t\t],\n"
         "\t\tfilters: {" +
         filters +
         "\n\t\t},"
         "\n\t\twmode: 'transparent'\n"
         "\t});\n" +
         kSnippetTail;
}

// Blur quality 0 is written as 1, and the glow's blurX of 2.5 is written as 2.500000. Drop shadow
// and glow keep their default settings apart from being enabled.
FontProperties AllFilters() {
  FontProperties style = OldStyle();
  style.bold = true;
  style.blur.enabled = true;
  style.blur.quality = 0;
  style.blur.blurx = 3;
  style.blur.blury = 4;
  style.dropshadow.enabled = true;
  style.glow.enabled = true;
  style.glow.knockout = true;
  style.glow.blurx = 2.5f;
  style.bevel.enabled = true;
  style.bevel.type = 0;
  style.bevel.distance = -1.5f;
  return style;
}

const char* const kAllFiltersRootTail =
    "text-align: left; font-weight: bold; font-style: normal; text-decoration: none; ";
// The blocks come in the order blur, drop shadow, glow, bevel, with a comma before each block
// except the first. Reals are written with six decimals, and the blur writes blurY before blurX.
const char* const kAllFilterBlocks =
    "\n\t\t\tBlurFilter: { quality: 1, blurY: 4, blurX: 3 },"
    "\n\t\t\tDropShadow: { quality: 3, angle: 45, knockout: false, distance: 4.000000, "
    "color: '#000000', strength: 1.000000 },"
    "\n\t\t\tGlow: { quality: 2, strength: 2, blurX: 2.500000, blurY: 6.000000, knockout: 1, "
    "inner: 0, alpha: 0.250000, color: '#FFFF00' },"
    "\n\t\t\tBevel: { quality: 3, angle: 45, distance: -1.500000, strength: 1, "
    "highlightColor: '#0000FF', shadowColor: '#FF0000', type: 'inner' }";

TEST_F(CoreCodeGenerationTest, AllFourFiltersAreWrittenInOrderWithCommasBetween) {
  SetStyle("h1", AllFilters());
  EXPECT_EQ(Snippet(false), OneTagSnippet(kAllFiltersRootTail, kAllFilterBlocks));
}

// With glow the only filter enabled, no comma comes before it. A drop-shadow distance alone does
// not enable the drop shadow. Quality 0 is written as 1.
TEST_F(CoreCodeGenerationTest, ALoneGlowHasNoCommaBeforeIt) {
  FontProperties style = OldStyle();
  style.glow.enabled = true;
  style.glow.inner = true;
  style.glow.quality = 0;
  style.dropshadow.distance = 99.0f;  // off: not written
  SetStyle("h1", style);
  EXPECT_EQ(Snippet(false),
            OneTagSnippet("text-align: left; font-weight: normal; font-style: normal; "
                          "text-decoration: none; ",
                          "\n\t\t\tGlow: { quality: 1, strength: 2, blurX: 6.000000, "
                          "blurY: 6.000000, knockout: 0, inner: 1, alpha: 0.250000, "
                          "color: '#FFFF00' }"));
}

// Align 7 drops the text-align piece from both the root rule and the CSS rule. Bevel type 5 drops
// only the type piece of the bevel block.
TEST_F(CoreCodeGenerationTest, OutOfRangeAlignAndBevelTypeLeaveTheirPieceOut) {
  FontProperties style = OldStyle();
  style.align = 7;
  style.bevel.enabled = true;
  style.bevel.type = 5;
  SetStyle("h1", style);
  EXPECT_EQ(Snippet(false),
            OneTagSnippet("font-weight: normal; font-style: normal; text-decoration: none; ",
                          "\n\t\t\tBevel: { quality: 3, angle: 45, distance: 4.000000, "
                          "strength: 1, highlightColor: '#0000FF', shadowColor: '#FF0000',  }"));
  EXPECT_EQ(Css(false),
            "h1 {\n\tfont-weight: normal;\n\tfont-style: normal;\n\ttext-decoration: none;\n"
            "\tfont-size: 40px;\n\tcolor: #000000;\n\tbackground-color: #FFFFFF;\n}\n\n");
}

// Index i gives the alignment word, and i % 3 gives the bevel type, so i = 3 wraps back to
// "inner".
TEST_F(CoreCodeGenerationTest, AlignmentsAndBevelTypesHaveTheirWords) {
  const char* const aligns[] = {"left", "center", "right", "justify"};
  const char* const types[] = {"inner", "outer", "full"};
  for (int i = 0; i < 4; ++i) {
    FontProperties style = OldStyle();
    style.align = i;
    style.bevel.enabled = true;
    style.bevel.type = i % 3;
    SetStyle("h1", style);
    const wxString snippet = Snippet(false);
    EXPECT_TRUE(snippet.Contains(wxString("background-color: #FFFFFF; text-align: ") + aligns[i] +
                                 "; font-weight"));
    EXPECT_TRUE(snippet.Contains(wxString("', type: '") + types[i % 3] + "' }"));
    EXPECT_TRUE(wxString(Css(false)).Contains(wxString("\ttext-align: ") + aligns[i] + ";\n"));
  }
}

// The written quality is the stored value plus one, computed without int overflow: 2147483647
// gives 2147483648, and the smallest int gives -2147483647.
TEST_F(CoreCodeGenerationTest, TheLargestQualityIsWrittenPlusOneWithoutWrappingAround) {
  FontProperties style = OldStyle();
  style.blur.enabled = true;
  style.blur.quality = 2147483647;
  style.glow.enabled = true;
  style.glow.quality = -2147483647 - 1;
  SetStyle("h1", style);
  const std::string snippet = Snippet(false);
  EXPECT_NE(snippet.find("BlurFilter: { quality: 2147483648, "), std::string::npos) << snippet;
  EXPECT_NE(snippet.find("Glow: { quality: -2147483647, "), std::string::npos) << snippet;
}

// Letter spacing, line height and case go into the kit's rule of each tag,
// and into the plain-text rule once they differ from the browser's own.
TEST_F(CoreCodeGenerationTest, TypographyReachesTheKitAndThePlainTextRules) {
  struct Case {
    float letterspacing, lineheight;
    int transform;
    const char* root;  // the .sIFR-root pieces
    const char* css;   // the extra lines of all.css
  };
  // A CSS line is written only when its value differs from the default (0px spacing, 1em height,
  // no transform), while the root rule always names all three. These numbers are written in short
  // form such as 2.5px and 2em, not with six decimals.
  const Case cases[] = {
      {2.5f, 1.25f, 1, "line-height: 1.25em; letter-spacing: 2.5px; text-transform: uppercase;",
       "\tletter-spacing: 2.5px;\n\tline-height: 1.25em;\n\ttext-transform: uppercase;\n"},
      {-1.0f, 1.0f, 2, "line-height: 1em; letter-spacing: -1px; text-transform: lowercase;",
       "\tletter-spacing: -1px;\n\ttext-transform: lowercase;\n"},
      {0.0f, 2.0f, 3, "line-height: 2em; letter-spacing: 0px; text-transform: capitalize;",
       "\tline-height: 2em;\n"
       "\ttext-transform: capitalize;\n"},
      // A transform from a damaged file draws the text as typed.
      {0.0f, 1.0f, 9, "line-height: 1em; letter-spacing: 0px; text-transform: none;", ""},
  };
  for (const Case& c : cases) {
    FontProperties style = OldStyle();
    style.letterspacing = c.letterspacing;
    style.lineheight = c.lineheight;
    style.texttransform = c.transform;
    SetStyle("h1", style);
    const wxString snippet = Snippet(true);
    EXPECT_TRUE(snippet.Contains(wxString("'.sIFR-root { ") + c.root + " font-size: 40px;"))
        << c.root << "\n" << snippet;
    // The extra lines come after background-color, in the order letter-spacing, line-height,
    // text-transform.
    EXPECT_EQ(Css(true), std::string("h1 {\n\ttext-align: left;\n\tfont-weight: normal;\n"
                                     "\tfont-style: normal;\n\ttext-decoration: none;\n"
                                     "\tfont-size: 40px;\n\tcolor: #000000;\n"
                                     "\tbackground-color: #FFFFFF;\n") +
                             c.css + "}\n\n");
  }
}

// Reals keep their "." whatever decimal mark the user's locale has.
TEST_F(CoreCodeGenerationTest, NumbersIgnoreALocaleWithADecimalComma) {
  SetStyle("h1", AllFilters());
  // The current locale name is saved so it can be restored. If setlocale fails it returns null and
  // leaves the locale as it was, so the skip needs no restore. The locale is restored before any
  // expectation, so a failure cannot leave later tests running under it.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
    GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed (scripts/install-deps.sh makes it)";
  char probe[16];
  std::snprintf(probe, sizeof(probe), "%.1f", 0.5);
  const std::string printed = probe;
  const std::string snippet = Snippet(false);
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(printed, "0,5") << "the locale did not take effect";
  EXPECT_EQ(snippet, OneTagSnippet(kAllFiltersRootTail, kAllFilterBlocks));
}

// ---- Names and texts that try to become code ----------------------------------------

struct HostileFont {
  // source is the movie address the snippet must hand to the kit: the name's characters kept or
  // percent-encoded exactly as listed.
  const char* font;
  const char* foundry;
  const char* source;  // the movie's address the snippet must hand to the kit
};
// Makes gtest show the font name when it reports a failing parameter.
void PrintTo(const HostileFont& c, std::ostream* os) { *os << c.font; }

class HostileNameTest : public CoreCodeGenerationTest,
                        public ::testing::WithParamInterface<HostileFont> {};

// The name stays out of the code as code, yet the kit is still handed the
// address of exactly the movie file the store writes.
TEST_P(HostileNameTest, FontNamesReachTheKitAsTextAndRunNothing) {
  FontProperties style = OldStyle();
  style.font = wxString::FromUTF8(GetParam().font);
  style.foundry = wxString::FromUTF8(GetParam().foundry);
  SetStyle("h1", style);
  wxString brewed;
  for (const bool embedded : {false, true}) {
    const std::string page = Page(embedded, brewed);
    EXPECT_EQ(page.find(GetParam().font), std::string::npos) << page;
    EXPECT_EQ(Css(embedded).find(GetParam().font), std::string::npos);
    const std::vector<std::string> scripts = test::InlineScripts(page);
    ASSERT_EQ(scripts.size(), 2u) << page;
    std::string recorded;
    ASSERT_TRUE(test::RunWithRecordingKit(scripts, recorded)) << recorded;
    EXPECT_EQ(recorded, std::string("{\"fonts\":[\"") + GetParam().source +
                            "\"],\"selectors\":[\"h1\"],\"alerts\":[],\"requests\":[\"" +
                            GetParam().source + " same-origin\"],\"requestsForKit\":[\"" +
                            GetParam().source + "\"]}");
  }
}

// The names hold a quote with plus signs, a closing script tag, a backslash with a newline, the
// two Unicode line separators, and percent, hash, question mark and the "]]>" that closes a CDATA
// section.
INSTANTIATE_TEST_SUITE_P(
    Names, HostileNameTest,
    ::testing::Values(
        HostileFont{"X'+alert(document.domain)+'", "",
                    "letterloomdata/fonts/___X'+alert(document.domain)+'.swf"},
        HostileFont{"</script><script>alert(1)</script>", "Type House",
                    "letterloomdata/fonts/Type_House___%3C%2Fscript%3E%3Cscript%3Ealert(1)"
                    "%3C%2Fscript%3E.swf"},
        HostileFont{"a\\'\nalert(2)//", "", "letterloomdata/fonts/___a%5C'%0Aalert(2)%2F%2F.swf"},
        // U+2028 and U+2029 end a line of JavaScript.
        HostileFont{"\xE2\x80\xA8" "alert(3)\xE2\x80\xA9\"", "",
                    "letterloomdata/fonts/___\xE2\x80\xA8" "alert(3)\xE2\x80\xA9%22.swf"},
        HostileFont{"100% #1?x=]]>", "", "letterloomdata/fonts/___100%25_%231%3Fx=]]%3E.swf"}));

// <, > and & are escaped, and the double quotes are left as they are. No <img element appears, and
// the page still holds only its two inline scripts.
TEST_F(CoreCodeGenerationTest, SampleTextIsShownAsTextNeverAsMarkup) {
  SetStyle("h1", OldStyle());
  core->SetUserText("</h1><script>alert(1)</script><img src=x onerror=\"alert(2)\">");
  wxString brewed;
  const std::string page = Page(true, brewed);
  EXPECT_NE(page.find("\t\t<h1>&lt;/h1&gt;&lt;script&gt;alert(1)&lt;/script&gt;&lt;img src=x "
                      "onerror=\"alert(2)\"&gt;</h1>\n"),
            std::string::npos)
      << page;
  EXPECT_EQ(page.find("<img"), std::string::npos);
  EXPECT_EQ(test::InlineScripts(page).size(), 2u);
}

// A tag named after an element whose content is script, style or plain text
// would turn its sample line into code or swallow the rest of the page.
TEST_F(CoreCodeGenerationTest, TagsThatShowNoTextGetNoSampleElement) {
  // Each tag gets a comment in place of a sample element. RemoveTag after each pass means the next
  // page holds only h1 and the new tag.
  for (const char* tag : {"script", "style", "textarea", "plaintext", "title"}) {
    SCOPED_TRACE(tag);
    SetStyle("h1", OldStyle());
    SetStyle(tag, PStyle());
    wxString brewed;
    const std::string page = Page(false, brewed);
    EXPECT_NE(page.find(kSiteNotice + SiteDiv("h1") + "\t<!-- Your " + tag +
                        " tag shows no text on a page. -->\n" + kPageTail),
              std::string::npos)
        << page;
    EXPECT_EQ(page.find(std::string("<") + tag + ">Your"), std::string::npos);
    EXPECT_EQ(test::InlineScripts(page).size(), 2u);
    ASSERT_EQ(core->RemoveTag(tag), 0);
  }
}

// ---- Not initialised -------------------------------------------------------------

TEST_F(CoreCodeGenerationTest, GeneratorsWaitForInitialisationAndKeepTheirOutput) {
  // After Release, each generator returns -14998, leaves its output as it was, and logs "Object is
  // not initialized"; three calls give at least three such lines.
  MakeH1AndP("h1");
  core->Release();
  wxString snippet = "keep", css = "keep", page = "keep";
  EXPECT_EQ(core->GetHTMLSnippet(snippet, false), -14998);
  EXPECT_EQ(core->GetCSSCode(css, true), -14998);
  EXPECT_EQ(core->GetHTMLSampleCodeForBrowser(page, false), -14998);
  EXPECT_EQ(snippet, "keep");
  EXPECT_EQ(css, "keep");
  EXPECT_EQ(page, "keep");
  EXPECT_GE(test::CountLinesContaining(LogText(), "Object is not initialized"), 3);
}

}  // namespace
