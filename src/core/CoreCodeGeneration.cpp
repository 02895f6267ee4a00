// The web code made from the project: the HTML snippet for a page's head, the
// CSS file and the sample page, every name and text escaped for the place it
// lands in (WebEscape); and the script copies of the font movies.
#include <wx/base64.h>
#include <wx/datetime.h>
#include <wx/file.h>

#include <algorithm>
#include <ctime>
#include <utility>
#include <vector>

#include "core/CssTypography.h"
#include "core/LetterloomCore.h"
#include "core/ProductInfo.h"
#include "core/SifrCode.h"
#include "core/Utf8Text.h"
#include "core/WebEscape.h"
#include "style/ValueText.h"

using CssTypography::LetterSpacing;
using CssTypography::LineHeight;
using CssTypography::TextTransformKeyword;
using ValueText::ColourAscii;
using ValueText::FromReal;

wxString SifrCode::FontMovieFileName(const FontProperties& style) {
  // Wide literals: asked for by every preview rewrite, more than once.
  wxString name = style.foundry + wxS("___") + style.font + wxS(".swf");
  name.Replace(wxS(" "), wxS("_"));
  return name;
}

bool SifrCode::MovieScript(const wxString& movieFile, wxString& script) {
  wxFile file(movieFile, wxFile::read);
  if (!file.IsOpened()) return false;
  const wxFileOffset length = file.Length();
  if (length < 0) return false;
  std::vector<char> bytes(static_cast<size_t>(length));
  if (length > 0 && file.Read(bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    return false;
  // Only base64 letters come from the movie: nothing in it can change the script.
  script = "/* A font movie for sifr.js, for pages opened from disk. */\n"
           "if (window.sIFR && window.sIFR.registerMovie) window.sIFR.registerMovie('" +
           wxBase64Encode(bytes.data(), bytes.size()) + "');\n";
  return true;
}

namespace {

typedef std::vector<std::pair<wxString, const FontProperties*>> TagList;

// The tags that take part, in name order: all of them, or with `embedded`
// only the selected one. The entry with an empty name never takes part, nor
// does a name that is not a clean tag name: tag names become script
// variables and element names, where nothing can be escaped.
TagList TakingPart(const CLetterloomCore::TagStyleMap& styles, const wxString& selected,
                   bool embedded) {
  TagList tags;
  for (const auto& entry : styles) {
    if (!CLetterloomCore::IsCleanTag(entry.first)) continue;
    if (embedded && entry.first != selected) continue;
    tags.emplace_back(entry.first, &entry.second);
  }
  return tags;
}

// The element a tag's rules apply to; the embedded preview shows every tag as h1.
wxString ElementName(const wxString& tag, bool embedded) { return embedded ? wxString(wxS("h1")) : tag; }

// Elements whose content a browser does not show as text with links (raw
// text, templates, the page's own frame): a sample line inside one would
// break the page or run as script.
bool CannotShowSampleText(const wxString& element) {
  static const char* const kElements[] = {
      "script", "style", "title", "textarea", "xmp", "iframe", "noembed", "noframes",
      "noscript", "plaintext", "template", "html", "head", "body", "frameset"};
  for (const char* name : kElements)
    if (element == name) return true;
  return false;
}

// Where the snippet loads a font movie from, as a JavaScript string's content.
// Every preview rewrite asks twice per tag, mostly for the same few fonts:
// the last answers are kept (per thread, as the core may start on another).
wxString MovieSource(const FontProperties& style) {
  struct Known {
    wxString foundry, font, source;
  };
  constexpr std::size_t kKept = 16;
  thread_local std::vector<Known> known;
  for (const Known& entry : known)
    if (entry.font == style.font && entry.foundry == style.foundry) return entry.source;
  wxString source =
      WebEscape::JsString(SifrCode::kDataFolder + SifrCode::kFontsFolder +
                          WebEscape::UrlPathSegment(SifrCode::FontMovieFileName(style)));
  if (known.size() == kKept) known.erase(known.begin());
  known.push_back({style.foundry, style.font, source});
  return source;
}

// "text-align: <value>" + suffix, or nothing for an align outside 0..3.
void AppendAlign(Utf8Text& text, int align, const char* prefix, const char* suffix) {
  static const char* const kAlignments[] = {"left", "center", "right", "justify"};
  if (align >= 0 && align <= 3) text << prefix << kAlignments[align] << suffix;
}

// Widened first: a stored quality of INT_MAX is written as 2147483648.
std::string Quality(int stored) { return std::to_string(static_cast<long long>(stored) + 1); }

// The sample page's time line, "%c" of the local time. Asking the toolkit for
// the time reads the time zone each time: every preview rewrite within one
// second shares the text.
const wxString& BrewedOn() {
  static std::time_t madeAt = -1;
  static wxString text;
  const std::time_t now = std::time(nullptr);
  if (now != madeAt) {
    text = wxDateTime(now).Format("%c");
    madeAt = now;
  }
  return text;
}

// The kit's filter blocks of the style, a comma before every block but the first.
void AppendFilterBlocks(Utf8Text& text, const FontProperties& style) {
  const char* separator = "";
  if (style.blur.enabled) {
    const BlurFilter& f = style.blur;
    text << separator << "\n\t\t\tBlurFilter: { quality: " << Quality(f.quality)
         << ", blurY: " << f.blury << ", blurX: " << f.blurx << " }";
    separator = ",";
  }
  if (style.dropshadow.enabled) {
    const DropShadowFilter& f = style.dropshadow;
    text << separator << "\n\t\t\tDropShadow: { quality: " << Quality(f.quality)
         << ", angle: " << f.angle << ", "
         << (f.knockout ? "knockout: true, " : "knockout: false, ")
         << "distance: " << FromReal(f.distance) << ", color: '" << ColourAscii(f.color)
         << "', strength: " << FromReal(f.strength) << " }";
    separator = ",";
  }
  if (style.glow.enabled) {
    const GlowFilter& f = style.glow;
    text << separator << "\n\t\t\tGlow: { quality: " << Quality(f.quality)
         << ", strength: " << f.strength << ", blurX: " << FromReal(f.blurx)
         << ", blurY: " << FromReal(f.blury) << ", knockout: " << (f.knockout ? "1" : "0")
         << ", inner: " << (f.inner ? "1" : "0") << ", alpha: " << FromReal(f.alpha)
         << ", color: '" << ColourAscii(f.color) << "' }";
    separator = ",";
  }
  if (style.bevel.enabled) {
    const BevelFilter& f = style.bevel;
    static const char* const kTypes[] = {"type: 'inner'", "type: 'outer'", "type: 'full'"};
    text << separator << "\n\t\t\tBevel: { quality: " << Quality(f.quality)
         << ", angle: " << f.angle << ", distance: " << FromReal(f.distance)
         << ", strength: " << f.strength << ", highlightColor: '"
         << ColourAscii(f.highlightcolor) << "', shadowColor: '" << ColourAscii(f.shadowcolor)
         << "', " << (f.type >= 0 && f.type <= 2 ? kTypes[f.type] : "") << " }";
  }
}

void AppendReplaceBlock(Utf8Text& text, const wxString& tag, const FontProperties& style,
                        bool embedded) {
  text << "\tsIFR.replace(" << SifrCode::TagVariableName(tag) << ", {selector: '"
       << WebEscape::JsString(ElementName(tag, embedded)) << "',\n";
  text << "\t\tcss: [\n";
  text << "\t\t\t'.sIFR-root { line-height: " << LineHeight(style)
       << "; letter-spacing: " << LetterSpacing(style)
       << "; text-transform: " << TextTransformKeyword(style.texttransform)
       << "; font-size: " << style.size
       << "px; color: " << ColourAscii(style.color)
       << "; background-color: " << ColourAscii(style.backgroundcolor) << "; ";
  AppendAlign(text, style.align, "text-align: ", "; ");
  text << (style.bold ? "font-weight: bold; " : "font-weight: normal; ")
       << (style.italic ? "font-style: italic; " : "font-style: normal; ")
       << (style.underline ? "text-decoration: underline; " : "text-decoration: none; ")
       << "visibility: hidden; }',\n";
  text << "\t\t\t'a { text-decoration: none; }',\n";
  text << "\t\t\t'a:link { color: " << ColourAscii(style.linkcolor) << "; }',\n";
  text << "\t\t\t'a:hover { color: " << ColourAscii(style.hovercolor) << "; }'\n";
  text << "\t\t],\n";
  text << "\t\tfilters: {";
  AppendFilterBlocks(text, style);
  text << "\n\t\t},";
  text << "\n\t\twmode: 'transparent'\n\t});\n";
}

// Starts reading the font movies with the page, before sifr.js has even
// been loaded: the kit takes each request over (sIFRMovieRequests, keyed by
// the address the kit is given below), so each movie is still read once.
// Only over http(s): pages opened from disk read the movies' script copies.
void AppendMovieRequests(Utf8Text& text, const TagList& tags) {
  std::vector<wxString> sources;
  for (const auto& entry : tags) {
    const wxString source = MovieSource(*entry.second);
    if (std::find(sources.begin(), sources.end(), source) == sources.end()) sources.push_back(source);
  }
  if (sources.empty()) return;
  text << "\t<script type=\"text/javascript\">\n\t//<![CDATA[\n"
       << "\tif (window.fetch && /^https?:$/.test(location.protocol)) {\n"
       << "\t\twindow.sIFRMovieRequests = window.sIFRMovieRequests || {};\n"
       << "\t\t[";
  for (std::size_t i = 0; i < sources.size(); ++i) text << (i ? ", '" : "'") << sources[i] << "'";
  text << "].forEach(function (src) {\n"
       << "\t\t\tvar request = window.sIFRMovieRequests[src] = fetch(src, { credentials: 'same-origin' });\n"
       << "\t\t\trequest.catch(function () {});  // a failure is the kit's to handle\n"
       << "\t\t});\n"
       << "\t}\n"
       << "\t//]]>\n\t</script>\n";
}

}  // namespace

int CLetterloomCore::GetHTMLSnippet(wxString& text, bool embedded) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  Utf8Text code;
  AppendHtmlSnippet(code, embedded);
  text = code.ToWxString();
  TRACE_RETURN(0);
}

void CLetterloomCore::AppendHtmlSnippet(Utf8Text& text, bool embedded) const {
  const TagList tags = TakingPart(m_tagStyles, m_selectedTag, embedded);
  const wxString& data = SifrCode::kDataFolder;
  text << "<!--BRASSWING LETTERLOOM CODE BEGIN-->\n";
  AppendMovieRequests(text, tags);
  text << "\t<link rel=\"stylesheet\" href=\"" << data
       << "sIFR-screen.css\" type=\"text/css\" media=\"screen\" />\n";
  text << "\t<link rel=\"stylesheet\" href=\"" << data
       << "sIFR-print.css\" type=\"text/css\" media=\"print\" />\n";
  text << "\t<link rel=\"stylesheet\" href=\"" << data << SifrCode::kCssFileName
       << "\" type=\"text/css\" media=\"all\" />\n";
  text << "\n\t<script src=\"" << data << "sifr.js\" type=\"text/javascript\"></script>\n";
  text << "\t<script src=\"" << data << "sifr-config.js\" type=\"text/javascript\"></script>\n";
  text << "\t<script type=\"text/javascript\">\n\t//<![CDATA[\n";
  for (const auto& [tag, style] : tags) {
    text << "\t var " << SifrCode::TagVariableName(tag) << " = {\n\t\tsrc: '" << MovieSource(*style)
         << "'\n\t};\n";
  }
  text << "\tsIFR.useStyleCheck = false;\n"
       << "\tsIFR.fixHover = true;\n"
       << "\tsIFR.fitExactly = true;\n"
       << "\tsIFR.repaintOnResize = true;\n"
       << "\tsIFR.preserveSingleWhitespace = false;\n"
       << "\tsIFR.fromLocal = true;\n";
  if (embedded) text << "\tsIFR.autoInitialize = true;\n\tsIFR.forceTextTransform = true;\n";
  text << "\tsIFR.activate(";
  for (std::size_t i = 0; i < tags.size(); ++i)
    text << (i ? ", " : "") << SifrCode::TagVariableName(tags[i].first);
  text << ");\n";
  for (const auto& [tag, style] : tags) AppendReplaceBlock(text, tag, *style, embedded);
  text << "\t//]]>\n\t</script>\n";
  text << "<!--BRASSWING LETTERLOOM CODE END-->\n";
}

int CLetterloomCore::GetCSSCode(wxString& text, bool embedded) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  Utf8Text code;
  AppendCssCode(code, embedded);
  text = code.ToWxString();
  TRACE_RETURN(0);
}

void CLetterloomCore::AppendCssCode(Utf8Text& text, bool embedded) const {
  for (const auto& [tag, style] : TakingPart(m_tagStyles, m_selectedTag, embedded)) {
    text << WebEscape::CssIdentifier(ElementName(tag, embedded)) << " {\n";
    AppendAlign(text, style->align, "\ttext-align: ", ";\n");
    text << (style->bold ? "\tfont-weight: bold;\n" : "\tfont-weight: normal;\n");
    text << (style->italic ? "\tfont-style: italic;\n" : "\tfont-style: normal;\n");
    text << (style->underline ? "\ttext-decoration: underline;\n" : "\ttext-decoration: none;\n");
    text << "\tfont-size: " << style->size << "px;\n";
    text << "\tcolor: " << ColourAscii(style->color) << ";\n";
    text << "\tbackground-color: " << ColourAscii(style->backgroundcolor) << ";\n";
    // The plain text of browsers without the kit follows the typography the
    // user set; untouched fields leave it to the browser, as they always did.
    text << CssTypography::SetDeclarations(*style, true);
    text << "}\n\n";
  }
}

void CLetterloomCore::AppendSamplePageTop(Utf8Text& text) const {
  const char* const spaces11 = "           ";
  text << "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\n";
  text << "<html>\n";
  text << "<!--      Created with Brasswing Letterloom      -->\n";
  text << "<!--" << spaces11 << Product::kHomePage << spaces11 << "-->\n";
  text << "<!--      Brewed on: " << BrewedOn() << "      -->\n";
  text << "\n<head>\n";
  text << "\t<title></title>\n";
  text << "\t<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\n";
  text << "\t<meta name=\"generator\" content=\"Brasswing Letterloom -  " << Product::kHostName
       << "\">\n";
  text << "\t<meta name=\"description\" content=\"\">\n";
  text << "\t<meta name=\"keywords\" content=\"\">\n";
}

void CLetterloomCore::AppendSamplePageBody(Utf8Text& text, bool embedded) const {
  for (const auto& entry : TakingPart(m_tagStyles, m_selectedTag, embedded)) {
    const wxString& tag = entry.first;
    if (embedded)
      text << "\t<div>\n\t\t<h1>" << WebEscape::HtmlText(m_sampleText) << "</h1>\n\t</div>\n";
    else if (CannotShowSampleText(tag))
      text << "\t<!-- Your " << tag << " tag shows no text on a page. -->\n";
    else
      text << "\t<div>\n\t\t<" << tag << ">Your " << WebEscape::HtmlText(tag)
           << " tag will look like this, and <a href=\"" << Product::kHomePage
           << "\">your links will look like this.</a></" << tag << ">\n\t</div>\n";
  }
  text << "\n</body>\n\n</html>\n";
}

int CLetterloomCore::GetHTMLSampleCodeForBrowser(wxString& text, bool embedded) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  Utf8Text page;
  AppendHtmlSamplePage(page, embedded);
  text = page.ToWxString();
  TRACE_RETURN(0);
}

void CLetterloomCore::AppendHtmlSamplePage(Utf8Text& text, bool embedded) const {
  AppendSamplePageTop(text);
  AppendHtmlSnippet(text, embedded);
  text << "</head>\n";
  text << "\n<body>\n\n";
  if (embedded)
    text << "\t<noscript><div style=\"background: yellow\" align=center><i><b>You need to "
            "activate Javascript to show sIFR fonts correctly!</b><br>Close Letterloom, enable "
            "Javascript in Internet Explorer and launch Letterloom again.</i></div></noscript>\n\n";
  else
    text << "\t<noscript><div style=\"background: yellow\" align=center><i><b>You need to "
            "activate Javascript to show sIFR fonts correctly!</b><br>Open this page with a "
            "browser that supports JavaScript or change the security settings of your browser "
            "to allow the execution of JavaScript for localhost.</i></div></noscript>\n\n";
  AppendSamplePageBody(text, embedded);
}
