/*
 * Tests FontProperties, the style record of one tag: sixteen attributes plus the four effect
 * filters, written as child elements. WriteXml has a full form, with every attribute followed by
 * bevel, glow, dropshadow and blur children, and an effect-only form that writes just those
 * children. ReadXml mirrors both forms and keeps the value of anything the element does not carry.
 * ChangedStyle supplies a style away from its defaults for the round-trip, equality and copy
 * tests. EffectsEqual compares only the filters and treats two disabled filters as equal whatever
 * their other fields hold.
 */
#include <gtest/gtest.h>

#include "style/FontProperties.h"
#include "StyleTestHelpers.h"

namespace {

using styletest::Attributes;
using styletest::ChildNames;

// A style with every field away from its default, filters included.
FontProperties ChangedStyle() {
  // Every plain field gets a value unlike its default. Each filter is enabled, so each one also
  // differs from its default.
  FontProperties style;
  style.font = "Old Style[bold]";
  style.foundry = "Type House";
  style.size = 72;
  style.align = 3;
  style.color = wxColour(0x11, 0x22, 0x33);
  style.linkcolor = wxColour(0x44, 0x55, 0x66);
  style.backgroundcolor = wxColour(0x77, 0x88, 0x99);
  style.hovercolor = wxColour(0xAA, 0xBB, 0xCC);
  style.opacity = 35;
  style.bold = true;
  style.italic = true;
  style.stroked = true;
  // The underline field is written as the attribute undestroked, as both the default full form and
  // the old-file test show.
  style.underline = true;
  style.letterspacing = 2.5f;
  style.lineheight = 1.25f;
  style.texttransform = 3;
  style.blur.enabled = true;
  style.blur.blurx = 9;
  style.dropshadow.enabled = true;
  style.dropshadow.distance = 7.5f;
  style.glow.enabled = true;
  style.glow.strength = 6;
  style.glow.alpha = 0.5f;
  style.bevel.enabled = true;
  // The default bevel type is 1. The effect-only test expects exactly enabled=1 and type=0 to
  // differ from the bevel defaults.
  style.bevel.type = 0;
  return style;
}

TEST(FontProperties, DefaultFullFormWritesEveryAttributeInOrder) {
  wxXmlNode parent(wxXML_ELEMENT_NODE, "tags");
  // The third argument false selects the full form, and the second argument becomes the element
  // name.
  wxXmlNode* element = FontProperties().WriteXml(&parent, "h1", false);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->GetName(), "h1");
  EXPECT_EQ(Attributes(element),
            "font= foundry= size=40 align=0 color=#000000 linkcolor=#0000FF "
            "backgroundcolor=#FFFFFF hovercolor=#FF0000 opacity=100 bold=0 italic=0 stroked=0 "
            "undestroked=0 letterspacing=0.000000 lineheight=1.000000 texttransform=0");
  // Bevel comes first and blur last: the reverse of blur, dropshadow, glow, bevel, since each new
  // element goes in front of its siblings.
  EXPECT_EQ(ChildNames(element), "bevel glow dropshadow blur");
}

TEST(FontProperties, EffectOnlyFormWritesJustTheFilters) {
  wxXmlNode parent(wxXML_ELEMENT_NODE, "root");
  wxXmlNode* element = ChangedStyle().WriteXml(&parent, "effect", true);
  // The effect-only form writes no attributes at all, even though many of this style's plain
  // fields differ from their defaults.
  EXPECT_EQ(element->GetAttributes(), nullptr);
  EXPECT_EQ(ChildNames(element), "bevel glow dropshadow blur");
  // The first child is the bevel element.
  EXPECT_EQ(Attributes(element->GetChildren()),
            "enabled=1 angle=45 distance=4.000000 strength=1 quality=2 highlightcolor=#0000FF "
            "shadowcolor=#FF0000 type=0");
}

TEST(FontProperties, FullFormSurvivesAFileRoundTrip) {
  const FontProperties written = ChangedStyle();
  wxXmlDocument doc;
  doc.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, "tags"));
  written.WriteXml(doc.GetRoot(), "h1", false);
  const wxString file = styletest::Serialise(doc);
  // The text positions confirm that the child order holds in the saved file, not just in the node
  // tree.
  EXPECT_LT(file.Find("<bevel"), file.Find("<glow"));
  EXPECT_LT(file.Find("<glow"), file.Find("<dropshadow"));
  EXPECT_LT(file.Find("<dropshadow"), file.Find("<blur"));

  const auto reloaded = styletest::Parse(file);
  ASSERT_NE(reloaded->GetRoot(), nullptr);
  FontProperties read;
  EXPECT_TRUE(read.ReadXml(reloaded->GetRoot()->GetChildren(), false));
  EXPECT_TRUE(read == written);
  // The bracketed font name comes back unchanged from the file text.
  EXPECT_EQ(read.font, "Old Style[bold]");
  EXPECT_TRUE(read.underline);
}

TEST(FontProperties, EachFieldOfTheStyleTakesPartInEquality) {
  const FontProperties changed = ChangedStyle();
  // Twenty entries, one per plain field (sixteen) and one per filter (four). Each entry copies a
  // single field of ChangedStyle into a default style. The result must then be unequal to a
  // default, so every field counts in the comparison.
  const std::vector<std::function<void(FontProperties&)>> copyOne = {
      [&](FontProperties& s) { s.font = changed.font; },
      [&](FontProperties& s) { s.foundry = changed.foundry; },
      [&](FontProperties& s) { s.size = changed.size; },
      [&](FontProperties& s) { s.align = changed.align; },
      [&](FontProperties& s) { s.color = changed.color; },
      [&](FontProperties& s) { s.linkcolor = changed.linkcolor; },
      [&](FontProperties& s) { s.backgroundcolor = changed.backgroundcolor; },
      [&](FontProperties& s) { s.hovercolor = changed.hovercolor; },
      [&](FontProperties& s) { s.opacity = changed.opacity; },
      [&](FontProperties& s) { s.bold = changed.bold; },
      [&](FontProperties& s) { s.italic = changed.italic; },
      [&](FontProperties& s) { s.stroked = changed.stroked; },
      [&](FontProperties& s) { s.underline = changed.underline; },
      [&](FontProperties& s) { s.letterspacing = changed.letterspacing; },
      [&](FontProperties& s) { s.lineheight = changed.lineheight; },
      [&](FontProperties& s) { s.texttransform = changed.texttransform; },
      [&](FontProperties& s) { s.blur = changed.blur; },
      [&](FontProperties& s) { s.dropshadow = changed.dropshadow; },
      [&](FontProperties& s) { s.glow = changed.glow; },
      [&](FontProperties& s) { s.bevel = changed.bevel; }};
  for (size_t i = 0; i < copyOne.size(); ++i) {
    FontProperties style;
    copyOne[i](style);
    EXPECT_TRUE(style != FontProperties()) << "field " << i;
  }
}

TEST(FontProperties, EffectOnlyReadingOfAFullElementChangesOnlyTheFilters) {
  wxXmlNode parent(wxXML_ELEMENT_NODE, "tags");
  const FontProperties source = ChangedStyle();
  wxXmlNode* element = source.WriteXml(&parent, "h1", false);

  FontProperties read;
  // With true, ReadXml takes only the filters from a full element, so the result is a default
  // style carrying the source's filters.
  EXPECT_TRUE(read.ReadXml(element, true));
  FontProperties expected;
  expected.CopyEffects(source);
  EXPECT_TRUE(read == expected);
}

TEST(FontProperties, ChildrenAreReadByExactNameInDocumentOrder) {
  // Children are matched by case-sensitive name, so <Glow> and <other> are skipped. Both <glow>
  // elements are applied in document order. The last one carries only strength, so enabled keeps
  // the 1 set by the first and strength ends at 7.
  const auto doc = styletest::Parse(
      "<h1 size=\"12\">"
      "<blur enabled=\"1\" blurx=\"8\"/>"
      "<Glow enabled=\"1\"/>"
      "<glow enabled=\"1\" strength=\"4\"/>"
      "<other enabled=\"1\"/>"
      "<glow strength=\"7\"/>"
      "</h1>");
  ASSERT_NE(doc->GetRoot(), nullptr);
  FontProperties style;
  EXPECT_TRUE(style.ReadXml(doc->GetRoot(), false));
  EXPECT_EQ(style.size, 12);
  EXPECT_TRUE(style.blur.enabled);
  EXPECT_EQ(style.blur.blurx, 8);
  EXPECT_TRUE(style.glow.enabled);
  EXPECT_EQ(style.glow.strength, 7);  // the later element wins
  EXPECT_TRUE(style.dropshadow == DropShadowFilter());
  EXPECT_TRUE(style.bevel == BevelFilter());
}

TEST(FontProperties, MissingAttributesAndChildrenKeepTheirValues) {
  FontProperties style = ChangedStyle();
  const FontProperties before = style;
  // A null element returns false and changes nothing.
  EXPECT_FALSE(style.ReadXml(nullptr, false));
  EXPECT_TRUE(style == before);

  // Only bold and color are carried, and no children, so all four filters keep ChangedStyle's
  // values.
  const auto doc = styletest::Parse("<h1 bold=\"0\" color=\"#ff0000\"/>");
  EXPECT_TRUE(style.ReadXml(doc->GetRoot(), false));
  FontProperties expected = before;
  expected.bold = false;
  expected.color = wxColour(0xFF, 0, 0);
  EXPECT_TRUE(style == expected);
}

// Files written before the typography fields existed carry none of their
// attributes; a tag of such a file reads as it always did. A file of a later
// version may carry attributes this one does not know: they are skipped.
TEST(FontProperties, TypographyIsOptionalAndUnknownAttributesAreSkipped) {
  // The three typography attributes are absent, so they stay at their defaults of 0, 1.0 and 0,
  // while undestroked=1 still sets underline.
  const auto old = styletest::Parse(
      "<h1 font=\"Caps\" size=\"30\" bold=\"1\" undestroked=\"1\"><blur enabled=\"1\"/></h1>");
  FontProperties read;
  ASSERT_TRUE(read.ReadXml(old->GetRoot(), false));
  EXPECT_EQ(read.letterspacing, 0.0f);
  EXPECT_EQ(read.lineheight, 1.0f);
  EXPECT_EQ(read.texttransform, 0);
  EXPECT_EQ(read.size, 30);
  EXPECT_TRUE(read.underline);

  // The unknown attributes wordspacing and fontvariant, and the unknown child outline, are
  // skipped. The result equals a default except for the four known fields.
  const auto later = styletest::Parse(
      "<h1 size=\"30\" letterspacing=\"-1.5\" lineheight=\"1.75\" texttransform=\"1\" "
      "wordspacing=\"4\" fontvariant=\"small-caps\"><outline width=\"2\"/></h1>");
  FontProperties future;
  ASSERT_TRUE(future.ReadXml(later->GetRoot(), false));
  FontProperties expected;
  expected.size = 30;
  expected.letterspacing = -1.5f;
  expected.lineheight = 1.75f;
  expected.texttransform = 1;
  EXPECT_TRUE(future == expected);
}

TEST(FontProperties, CopyEffectsTakesOnlyTheFourFilters) {
  const FontProperties source = ChangedStyle();
  FontProperties target;
  target.font = "Mine";
  target.size = 11;
  // Only blur, dropshadow, glow and bevel are copied. The font, size and bold of the target stay
  // as they were.
  target.CopyEffects(source);
  EXPECT_EQ(target.font, "Mine");
  EXPECT_EQ(target.size, 11);
  EXPECT_FALSE(target.bold);
  EXPECT_TRUE(target.blur == source.blur);
  EXPECT_TRUE(target.dropshadow == source.dropshadow);
  EXPECT_TRUE(target.glow == source.glow);
  EXPECT_TRUE(target.bevel == source.bevel);
}

// Name labels the case through PrintTo and the generated test name, setup adjusts the two styles,
// and equal is the expected EffectsEqual result.
struct EffectsCase {
  const char* name;
  std::function<void(FontProperties&, FontProperties&)> setup;
  bool equal;
};
void PrintTo(const EffectsCase& c, std::ostream* os) { *os << c.name; }
class FontPropertiesEffectsEqual : public ::testing::TestWithParam<EffectsCase> {};

TEST_P(FontPropertiesEffectsEqual, FiltersOffInBothCountAsEqual) {
  FontProperties a, b;
  GetParam().setup(a, b);
  // The result is checked in both directions, so EffectsEqual must be symmetric.
  EXPECT_EQ(a.EffectsEqual(b), GetParam().equal);
  EXPECT_EQ(b.EffectsEqual(a), GetParam().equal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FontPropertiesEffectsEqual,
    ::testing::Values(
        EffectsCase{"Defaults", [](FontProperties&, FontProperties&) {}, true},
        EffectsCase{"ShadowsOffDiffering",
                    [](FontProperties&, FontProperties& b) {
                      // Both shadows are disabled, so differing colour and distance still compare
                      // equal.
                      b.dropshadow.color = wxColour(1, 2, 3);
                      b.dropshadow.distance = 9.0f;
                    },
                    true},
        EffectsCase{"ShadowOnInOne",
                    [](FontProperties&, FontProperties& b) { b.dropshadow.enabled = true; },
                    false},
        EffectsCase{"ShadowsOnDiffering",
                    [](FontProperties& a, FontProperties& b) {
                      a.dropshadow.enabled = b.dropshadow.enabled = true;
                      b.dropshadow.distance = 9.0f;
                    },
                    false},
        EffectsCase{"BlurOnWithDefaults",
                    [](FontProperties&, FontProperties& b) { b.blur.enabled = true; }, false},
        EffectsCase{"BevelsOnEqual",
                    [](FontProperties& a, FontProperties& b) {
                      // Two enabled bevels with the same non-default type compare equal.
                      a.bevel.enabled = b.bevel.enabled = true;
                      a.bevel.type = b.bevel.type = 2;
                    },
                    true},
        EffectsCase{"GlowsDifferOnlyInStrength",
                    [](FontProperties& a, FontProperties& b) {
                      a.glow.enabled = b.glow.enabled = true;
                      b.glow.strength = 3;
                    },
                    false},
        EffectsCase{"OtherFieldsDiffer",
                    [](FontProperties&, FontProperties& b) {
                      // Font, bold and colour differ, but EffectsEqual ignores everything outside
                      // the filters.
                      b.font = "Other";
                      b.bold = true;
                      b.color = wxColour(9, 9, 9);
                    },
                    true}),
    [](const ::testing::TestParamInfo<EffectsCase>& info) { return info.param.name; });

}  // namespace
