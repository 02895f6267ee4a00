// The web-font delivery of a project: every font movie the tags use turned
// into TrueType and WOFF2 fonts in webfonts/, the style sheet webfonts.css
// with an @font-face for each of their styles and a rule for each tag, and a
// sample page drawn by that style sheet alone, with no script.

#include <cmath>
#include <string>
#include <set>

#include "core/CssEffects.h"
#include "core/CssTypography.h"
#include "core/LetterloomCore.h"
#include "core/SifrCode.h"
#include "core/Utf8Text.h"
#include "fontmovie/WebFont.h"
#include "platform/FolderWriter.h"
#include "style/ValueText.h"

using ValueText::ColourAscii;
using ValueText::FromInt;

struct CLetterloomCore::WebFontMovie {
  wxString path;    // the movie in the font library
  wxString family;  // its CSS family, unique in the project
  std::string cssFamily;  // the same as a CSS string
  wxString stem;    // the start of its files' names in webfonts/, unique too
  CWebFontCache::Fonts fonts;  // none when it failed
  // Each font's file in the data folder, without its extension.
  std::vector<wxString> files;
  wxString error;
  // Where a save last wrote each font, TrueType and WOFF2, relative to its
  // base folder (see WebFontPlan::targetsIn).
  std::vector<wxString> trueTypeTargets, woff2Targets;
};

struct CLetterloomCore::WebFontPlan {
  bool embedded = false, woff2 = false;
  // The tags that take part, in the project's order, with what their movie
  // was found by.
  struct Use {
    wxString tag, foundry, font, path;
  };
  std::vector<Use> uses;
  std::vector<WebFontMovie> movies;
  std::map<wxString, std::size_t> movieOfTag;
  // The data folder the movies' targets are in.
  wxString targetsIn;
  // The style sheet's @font-face rules, which follow from the plan alone:
  // made the first time they are asked for.
  mutable std::string fontFaces;
  mutable bool fontFacesMade = false;
};

namespace {

// A CSS string in double quotes: quotes, backslashes and line breaks
// escaped, so that a font name can never end it early. Bytes of UTF-8 from
// 0x80 up are copied as they are.
void AppendCssString(Utf8Text& text, const wxString& value) {
  static const char kHex[] = "0123456789ABCDEF";
  const wxScopedCharBuffer utf8 = value.utf8_str();
  std::string quoted = "\"";
  for (std::size_t i = 0; i < utf8.length(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8.data()[i]);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      quoted += '\\';
      if (c >= 0x10) quoted += kHex[c >> 4];
      quoted += kHex[c & 0x0F];
      quoted += ' ';
    } else {
      quoted += static_cast<char>(c);
    }
  }
  quoted += '"';
  text << quoted;
}

// Text inside a CSS comment, which cannot end it.
wxString CommentText(wxString text) {
  text.Replace("*/", "* /");
  text.Replace("\n", " ");
  return text;
}

// A font's shown name without the style tags of its movie
// ("Go[regular][bold]" -> "Go").
wxString FamilyOf(const wxString& font) {
  wxString family;
  int depth = 0;
  for (wxUniChar c : font) {
    if (c == '[') ++depth;
    else if (c == ']' && depth > 0) --depth;
    else if (depth == 0) family += c;
  }
  family.Trim(true).Trim(false);
  return family.empty() ? wxString("Font") : family;
}

// A movie's file name as the start of its web fonts' names: its style tags
// dropped, and anything but letters, digits, "-", "_" and "." made "_", so
// that the name is safe in a file system and in an address.
wxString FileStem(const wxString& movieFileName) {
  wxString stem;
  for (wxUniChar c : FamilyOf(movieFileName.BeforeLast('.'))) {
    const wxUint32 v = c.GetValue();
    const bool plain = (v >= 'a' && v <= 'z') || (v >= 'A' && v <= 'Z') || (v >= '0' && v <= '9') ||
                       v == '-' || v == '_' || v == '.' || v >= 0xA0;
    stem += plain ? c : wxUniChar('_');
  }
  while (stem.StartsWith(".")) stem.Remove(0, 1);
  return stem.empty() ? wxString("Font") : stem;
}

// `name`, or `name` followed by " 2", " 3" ... (separated by `gap`) when it is taken.
wxString Unique(const wxString& name, const wxString& gap, std::set<wxString>& taken) {
  wxString unique = name;
  for (int n = 2; !taken.insert(unique).second; ++n) unique = name + gap + FromInt(n);
  return unique;
}

const char* const kAlignments[] = {"left", "center", "right", "justify"};

// A plain number with at most three decimals, "." as the decimal point.
std::string Number(double value) { return ValueText::DecimalAscii(std::round(value * 1000) / 1000, 3); }

}  // namespace

namespace {

const FolderWriter::SourceStamp* StampOf(const wxString& path,
                                         const std::map<wxString, FolderWriter::SourceStamp>* seen) {
  if (!seen) return nullptr;
  const auto stamp = seen->find(path);
  return stamp == seen->end() ? nullptr : &stamp->second;
}

}  // namespace

bool CLetterloomCore::PlanStillHolds(const WebFontPlan& plan, bool embedded, bool woff2,
                                     const MovieStamps* seen) {
  if (plan.embedded != embedded || plan.woff2 != woff2) return false;
  std::size_t next = 0;
  for (const auto& [tag, style] : m_tagStyles) {
    if (tag.empty() || style.font.empty()) continue;
    if (embedded && tag != m_selectedTag) continue;
    const wxString* path = InstalledFontPath(style.foundry, style.font);
    if (!path) continue;
    if (next == plan.uses.size()) return false;
    const WebFontPlan::Use& use = plan.uses[next++];
    if (use.tag != tag || use.font != style.font || use.foundry != style.foundry || use.path != *path)
      return false;
  }
  if (next != plan.uses.size()) return false;
  // Each movie's fonts as the cache has them now (a movie changed on disk
  // gives new ones).
  for (const WebFontMovie& movie : plan.movies) {
    wxString error;
    const CWebFontCache::Fonts fonts =
        m_webFontCache.Get(movie.path, woff2, error, StampOf(movie.path, seen));
    if (fonts != movie.fonts || (!fonts && error != movie.error)) return false;
  }
  return true;
}

std::shared_ptr<CLetterloomCore::WebFontPlan> CLetterloomCore::PlanWebFonts(
    bool embedded, bool woff2, const MovieStamps* seen) {
  if (m_webFontPlan && PlanStillHolds(*m_webFontPlan, embedded, woff2, seen)) return m_webFontPlan;
  auto plan = std::make_shared<WebFontPlan>();
  plan->embedded = embedded;
  plan->woff2 = woff2;
  std::vector<WebFontMovie>& movies = plan->movies;
  std::set<wxString> families, stems;
  for (const auto& [tag, style] : m_tagStyles) {
    if (tag.empty() || style.font.empty()) continue;
    if (embedded && tag != m_selectedTag) continue;
    const wxString* found = InstalledFontPath(style.foundry, style.font);
    if (!found) continue;
    const wxString& path = *found;
    plan->uses.push_back({tag, style.foundry, style.font, path});
    std::size_t index = 0;
    while (index < movies.size() && movies[index].path != path) ++index;
    if (index == movies.size()) {
      WebFontMovie movie;
      movie.path = path;
      wxString family = FamilyOf(style.font);
      if (families.count(family) && !style.foundry.empty()) family += " (" + style.foundry + ")";
      movie.family = Unique(family, " ", families);
      movie.stem = Unique(FileStem(SifrCode::FontMovieFileName(style)), "_", stems);
      Utf8Text quoted;
      AppendCssString(quoted, movie.family);
      movie.cssFamily = quoted.Bytes();
      movie.fonts = m_webFontCache.Get(path, woff2, movie.error, StampOf(path, seen));
      if (movie.fonts)
        for (const FontMovie::WebFont& font : *movie.fonts)
          movie.files.push_back(SifrCode::kWebFontsFolder + FontMovie::WebFontFileStem(movie.stem, font));
      movies.push_back(std::move(movie));
    }
    plan->movieOfTag[tag] = index;
  }
  m_webFontPlan = plan;
  return plan;
}

void CLetterloomCore::AppendWebFontsCss(Utf8Text& text, const WebFontPlan& plan,
                                        bool embedded) const {
  const std::vector<WebFontMovie>& movies = plan.movies;
  const std::map<wxString, std::size_t>& movieOfTag = plan.movieOfTag;
  text << "/* The project's fonts as web fonts: no script needed. */\n\n";
  if (!plan.fontFacesMade) {
    Utf8Text faces;
    for (const WebFontMovie& movie : movies) {
      if (!movie.fonts) {
        faces << "/* " << CommentText(movie.family) << ": no web font could be made of its movie ("
              << CommentText(movie.error) << "). */\n\n";
        continue;
      }
      for (std::size_t i = 0; i < movie.fonts->size(); ++i) {
        const FontMovie::WebFont& font = (*movie.fonts)[i];
        faces << "@font-face {\n";
        faces << "\tfont-family: " << movie.cssFamily << ";\n";
        faces << "\tsrc: ";
        if (!font.woff2.empty()) {
          faces << "url(";
          AppendCssString(faces, movie.files[i] + wxS(".woff2"));
          faces << ") format(\"woff2\"),\n\t\t";
        }
        faces << "url(";
        AppendCssString(faces, movie.files[i] + wxS(".ttf"));
        faces << ") format(\"truetype\");\n";
        faces << "\tfont-weight: " << (font.bold ? "bold" : "normal") << ";\n";
        faces << "\tfont-style: " << (font.italic ? "italic" : "normal") << ";\n";
        faces << "\tfont-display: swap;\n";
        faces << "}\n\n";
      }
    }
    plan.fontFaces = faces.Bytes();
    plan.fontFacesMade = true;
  }
  text << plan.fontFaces;

  for (const auto& [tag, style] : m_tagStyles) {
    const auto movie = movieOfTag.find(tag);
    if (movie == movieOfTag.end()) continue;
    const wxString element = embedded ? wxString(wxS("h1")) : tag;
    text << element << " {\n";
    const WebFontMovie& used = movies[movie->second];
    text << "\tfont-family: " << used.cssFamily << ";\n";
    text << "\tfont-size: " << style.size << "px;\n";
    // The line height the user set, or else the kit's line box: the font's
    // ascent and descent without its line gap, so that the text sits where
    // the kit puts it.
    const int drawing = used.fonts ? FontMovie::ClosestStyle(*used.fonts, style.bold, style.italic) : -1;
    if (CssTypography::SetsLineHeight(style)) {
      text << "\tline-height: " << CssTypography::LineHeight(style) << ";\n";
    } else if (drawing >= 0) {
      const FontMovie::WebFont& font = (*used.fonts)[drawing];
      const double lineHeight = static_cast<double>(font.ascent + font.descent) / font.unitsPerEm;
      text << "\tline-height: " << Number(lineHeight) << ";\n";
    }
    text << "\tcolor: " << ColourAscii(style.color) << ";\n";
    text << "\tbackground-color: " << ColourAscii(style.backgroundcolor) << ";\n";
    if (style.align >= 0 && style.align <= 3) text << "\ttext-align: " << kAlignments[style.align] << ";\n";
    text << "\tfont-weight: " << (style.bold ? "bold" : "normal") << ";\n";
    text << "\tfont-style: " << (style.italic ? "italic" : "normal") << ";\n";
    text << "\ttext-decoration: " << (style.underline ? "underline" : "none") << ";\n";
    text << CssTypography::SetDeclarations(style, false);
    text << CssEffects::Declarations(style);
    const wxArrayString kitOnly = CssEffects::KitOnlyParts(style);
    for (std::size_t i = 0; i < kitOnly.size(); ++i)
      text << (i ? ", " : "\t/* Drawn by the sIFR kit only: ") << kitOnly[i]
           << (i + 1 == kitOnly.size() ? ". */\n" : "");
    text << "}\n";
    text << element << " a:link, " << element << " a:visited {\n";
    text << "\tcolor: " << ColourAscii(style.linkcolor) << ";\n";
    text << "\ttext-decoration: none;\n";
    text << "}\n";
    text << element << " a:hover {\n";
    text << "\tcolor: " << ColourAscii(style.hovercolor) << ";\n";
    text << "}\n\n";
  }
}

int CLetterloomCore::GetWebFontsCSS(wxString& text, bool embedded) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  Utf8Text css;
  AppendWebFontsCss(css, *PlanWebFonts(embedded, !embedded), embedded);
  text = css.ToWxString();
  TRACE_RETURN(0);
}

int CLetterloomCore::GetCSSSnippet(wxString& text) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  Utf8Text snippet;
  AppendCssSnippet(snippet);
  text = snippet.ToWxString();
  TRACE_RETURN(0);
}

void CLetterloomCore::AppendCssSnippet(Utf8Text& text) const {
  text << "<!--BRASSWING LETTERLOOM CODE BEGIN-->\n";
  text << "\t<link rel=\"stylesheet\" href=\"" << SifrCode::kDataFolder
       << SifrCode::kWebFontsCssFileName << "\" type=\"text/css\" media=\"all\" />\n";
  text << "<!--BRASSWING LETTERLOOM CODE END-->\n";
}

int CLetterloomCore::GetCSSSampleCodeForBrowser(wxString& text, bool embedded) {
  TRACE_ENTRY();
  CORE_REQUIRE_INITIALIZED();
  Utf8Text page;
  AppendCssSamplePage(page, embedded);
  text = page.ToWxString();
  TRACE_RETURN(0);
}

void CLetterloomCore::AppendCssSamplePage(Utf8Text& text, bool embedded) const {
  AppendSamplePageTop(text);
  AppendCssSnippet(text);
  text << "</head>\n";
  text << "\n<body>\n\n";
  AppendSamplePageBody(text, embedded);
}

void CLetterloomCore::WriteWebFonts(FolderWriter& writer, const SaveLayout& layout,
                                   bool embedded, Utf8Text& text, const MovieStamps& copied) {
  const std::shared_ptr<WebFontPlan> plan = PlanWebFonts(embedded, !embedded, &copied);
  if (plan->targetsIn != layout.relativeDataFolder) {
    for (WebFontMovie& movie : plan->movies) {
      movie.trueTypeTargets.clear();
      movie.woff2Targets.clear();
      for (const wxString& file : movie.files) {
        movie.trueTypeTargets.push_back(layout.relativeDataFolder + file + wxS(".ttf"));
        movie.woff2Targets.push_back(layout.relativeDataFolder + file + wxS(".woff2"));
      }
    }
    plan->targetsIn = layout.relativeDataFolder;
  }
  for (const WebFontMovie& movie : plan->movies) {
    if (!movie.fonts) {
      TRACE_MSG(TS_ERROR, "Unable to make web fonts of " + movie.path + ": " + movie.error);
      continue;
    }
    for (std::size_t i = 0; i < movie.fonts->size(); ++i) {
      const FontMovie::WebFont& font = (*movie.fonts)[i];
      // The cache keeps the fonts unchanged while their movie is: the preview
      // writer knows them again without reading them.
      if (!font.woff2.empty())
        writer.WriteKept(movie.woff2Targets[i], movie.fonts, font.woff2.data(), font.woff2.size());
      writer.WriteKept(movie.trueTypeTargets[i], movie.fonts, font.trueType.data(),
                       font.trueType.size());
    }
  }

  text.Clear();
  AppendWebFontsCss(text, *plan, embedded);
  if (!writer.WriteBytes(layout.webFontsCssTarget, text.Data(), text.Size()))
    TRACE_MSG(TS_ERROR, "Unable to write web font style sheet");

  text.Clear();
  AppendCssSamplePage(text, embedded);
  if (!writer.WriteBytes(layout.cssSamplePageTarget, text.Data(), text.Size()))
    TRACE_MSG(TS_ERROR, "Unable to write CSS sample page");
}

void CLetterloomCore::SetPreviewShowsCss(bool css) {
  TRACE_ENTRY();
  m_previewShowsCss = css;
  if (!m_kitPreviewURL.empty()) m_previewURL = css ? m_cssPreviewURL : m_kitPreviewURL;
  NotifyPreviewRefresh();
  TRACE_RETURN_VOID();
}
