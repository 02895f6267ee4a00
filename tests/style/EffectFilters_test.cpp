/*
 * Tests the four effect filter records (blur, drop shadow, glow, bevel) with one typed suite that
 * runs every check once per type. For each type, FilterTraits gives the attribute string a default
 * record writes and a list of single-field changes. Changed applies all of those changes to one
 * record, so every listed field is away from its default at once. The typed tests cover the
 * default write, a round trip through file text, equality over every field, and reading that only
 * touches what an element carries. Plain tests cover the lenient value parsing and the order in
 * which new sibling elements land.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "style/EffectFilters.h"
#include "style/StyleXml.h"
#include "StyleTestHelpers.h"

namespace {

using styletest::Attributes;

// Per filter: the attributes a default record writes, and one change per
// field that moves it away from its default.
template <typename F>
struct FilterTraits;

template <>
struct FilterTraits<BlurFilter> {
  // The whole string is compared, so the attribute order here is the order WriteXml must emit.
  static const char* DefaultAttributes() { return "enabled=0 quality=2 blurx=5 blury=5"; }
  // Each lambda moves exactly one field away from its default. A field added to the record is only
  // covered by the equality and round-trip tests once it gets a lambda here.
  static std::vector<std::function<void(BlurFilter&)>> FieldChanges() {
    return {[](BlurFilter& f) { f.enabled = true; }, [](BlurFilter& f) { f.quality = 0; },
            [](BlurFilter& f) { f.blurx = -3; }, [](BlurFilter& f) { f.blury = 17; }};
  }
};

template <>
struct FilterTraits<DropShadowFilter> {
  // Floats are written with six decimals and colours as upper-case #RRGGBB.
  static const char* DefaultAttributes() {
    return "enabled=0 quality=2 angle=45 knockout=0 distance=4.000000 color=#000000 "
           "strength=1.000000";
  }
  static std::vector<std::function<void(DropShadowFilter&)>> FieldChanges() {
    return {[](DropShadowFilter& f) { f.enabled = true; },
            [](DropShadowFilter& f) { f.quality = 3; },
            [](DropShadowFilter& f) { f.angle = -90; },
            [](DropShadowFilter& f) { f.knockout = true; },
            [](DropShadowFilter& f) { f.distance = 12.5f; },
            [](DropShadowFilter& f) { f.color = wxColour(0x12, 0xAB, 0xEF); },
            [](DropShadowFilter& f) { f.strength = 0.75f; }};
  }
};

template <>
struct FilterTraits<GlowFilter> {
  static const char* DefaultAttributes() {
    return "enabled=0 strength=2 blurx=6.000000 blury=6.000000 knockout=0 inner=0 quality=1 "
           "alpha=0.250000 color=#FFFF00";
  }
  static std::vector<std::function<void(GlowFilter&)>> FieldChanges() {
    return {[](GlowFilter& f) { f.enabled = true; }, [](GlowFilter& f) { f.strength = 9; },
            [](GlowFilter& f) { f.blurx = 2.5f; }, [](GlowFilter& f) { f.blury = 30.0f; },
            [](GlowFilter& f) { f.knockout = true; }, [](GlowFilter& f) { f.inner = true; },
            [](GlowFilter& f) { f.quality = 4; }, [](GlowFilter& f) { f.alpha = 0.8f; },
            [](GlowFilter& f) { f.color = wxColour(0x01, 0x02, 0x03); }};
  }
};

template <>
struct FilterTraits<BevelFilter> {
  static const char* DefaultAttributes() {
    return "enabled=0 angle=45 distance=4.000000 strength=1 quality=2 highlightcolor=#0000FF "
           "shadowcolor=#FF0000 type=1";
  }
  static std::vector<std::function<void(BevelFilter&)>> FieldChanges() {
    return {[](BevelFilter& f) { f.enabled = true; }, [](BevelFilter& f) { f.angle = 270; },
            [](BevelFilter& f) { f.distance = 1.25f; }, [](BevelFilter& f) { f.strength = 5; },
            [](BevelFilter& f) { f.quality = 1; },
            [](BevelFilter& f) { f.highlightcolor = wxColour(0xFE, 0xDC, 0xBA); },
            [](BevelFilter& f) { f.shadowcolor = wxColour(0x00, 0x80, 0x00); },
            [](BevelFilter& f) { f.type = 2; }};
  }
};

template <typename F>
class EffectFilterTest : public ::testing::Test {
 protected:
  // Applies the changes in list order to a default record. The result differs from the default in
  // every listed field, so a round trip or read that dropped any one of them would be noticed.
  static F Changed() {
    F filter;
    for (const auto& change : FilterTraits<F>::FieldChanges()) change(filter);
    return filter;
  }
};

using FilterTypes = ::testing::Types<BlurFilter, DropShadowFilter, GlowFilter, BevelFilter>;
// Each TYPED_TEST below runs once for each of the four types in FilterTypes.
TYPED_TEST_SUITE(EffectFilterTest, FilterTypes);

TYPED_TEST(EffectFilterTest, DefaultWritesItsAttributesInOrder) {
  wxXmlNode parent(wxXML_ELEMENT_NODE, "parent");
  // WriteXml returns the child element it created under the given parent, named by its second
  // argument.
  wxXmlNode* element = TypeParam().WriteXml(&parent, "filter");
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->GetName(), "filter");
  EXPECT_EQ(element->GetParent(), &parent);
  EXPECT_EQ(Attributes(element), FilterTraits<TypeParam>::DefaultAttributes());
}

TYPED_TEST(EffectFilterTest, EveryFieldSurvivesAFileRoundTrip) {
  const TypeParam written = this->Changed();
  wxXmlDocument doc;
  doc.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, "root"));
  written.WriteXml(doc.GetRoot(), "filter");
  // Serialising and parsing again sends every value through its text form, not just through the
  // in-memory node.
  const auto reloaded = styletest::Parse(styletest::Serialise(doc));
  ASSERT_NE(reloaded->GetRoot(), nullptr);

  TypeParam read;
  // The written element is the root's only child, so GetChildren yields it.
  EXPECT_TRUE(read.ReadXml(reloaded->GetRoot()->GetChildren()));
  EXPECT_TRUE(read == written);
}

TYPED_TEST(EffectFilterTest, EachFieldTakesPartInEquality) {
  const TypeParam reference;
  EXPECT_TRUE(reference == TypeParam());
  // The index in the failure message points at the failing lambda in FieldChanges.
  int index = 0;
  for (const auto& change : FilterTraits<TypeParam>::FieldChanges()) {
    TypeParam other;
    change(other);
    EXPECT_FALSE(reference == other) << "field " << index;
    EXPECT_TRUE(reference != other) << "field " << index;
    // Also checks that the copy constructor carries the changed field.
    TypeParam copy(other);
    EXPECT_TRUE(copy == other) << "field " << index;
    ++index;
  }
}

TYPED_TEST(EffectFilterTest, ReadingChangesOnlyWhatTheElementCarries) {
  TypeParam filter = this->Changed();
  const TypeParam before = filter;
  // A null element returns false and leaves the record untouched.
  EXPECT_FALSE(filter.ReadXml(nullptr));
  EXPECT_TRUE(filter == before);

  // An element carrying only an unknown attribute still counts as read, but changes nothing.
  wxXmlNode empty(wxXML_ELEMENT_NODE, "filter");
  empty.AddAttribute("unknown", "1");
  EXPECT_TRUE(filter.ReadXml(&empty));
  EXPECT_TRUE(filter == before);

  // Only enabled is carried. It goes from true, as set by Changed, to false, and every other
  // changed field stays.
  wxXmlNode onlyEnabled(wxXML_ELEMENT_NODE, "filter");
  onlyEnabled.AddAttribute("enabled", "0");
  EXPECT_TRUE(filter.ReadXml(&onlyEnabled));
  TypeParam expected = before;
  expected.enabled = false;
  EXPECT_TRUE(filter == expected);
}

// Each attribute shows one rule: "2" for a flag reads true, "3abc" keeps its leading number 3,
// "far" reads 0, hex colours are accepted in lower case, and " 2.5 " is read despite its spaces.
TEST(EffectFilters, ReadingFollowsTheLenientValueRules) {
  wxXmlNode element(wxXML_ELEMENT_NODE, "dropshadow");
  element.AddAttribute("enabled", "2");
  element.AddAttribute("quality", "3abc");
  element.AddAttribute("distance", "far");
  element.AddAttribute("color", "#ab12cd");
  element.AddAttribute("strength", " 2.5 ");
  DropShadowFilter shadow;
  ASSERT_TRUE(shadow.ReadXml(&element));
  EXPECT_TRUE(shadow.enabled);
  EXPECT_EQ(shadow.quality, 3);
  EXPECT_EQ(shadow.distance, 0.0f);
  EXPECT_EQ(shadow.color, wxColour(0xAB, 0x12, 0xCD));
  EXPECT_EQ(shadow.strength, 2.5f);

  wxXmlNode shortColour(wxXML_ELEMENT_NODE, "glow");
  shortColour.AddAttribute("color", "#F00");
  // "#F00" is not accepted as a colour, so the glow keeps its default #FFFF00.
  GlowFilter glow;
  glow.ReadXml(&shortColour);
  EXPECT_EQ(glow.color, wxColour(0xFF, 0xFF, 0x00));

  wxXmlNode named(wxXML_ELEMENT_NODE, "bevel");
  // The out-of-range 512 is clamped to 255, and the name "green" reads as 0,255,0.
  named.AddAttribute("highlightcolor", "rgb(0, 512, 7)");
  named.AddAttribute("shadowcolor", "green");
  BevelFilter bevel;
  bevel.ReadXml(&named);
  EXPECT_EQ(bevel.highlightcolor, wxColour(0, 255, 7));
  EXPECT_EQ(bevel.shadowcolor, wxColour(0, 255, 0));
}

TEST(EffectFilters, BevelsDifferingOnlyInTypeDiffer) {
  BevelFilter a, b;
  // The default type is 1, so this changes type alone.
  b.type = 0;
  EXPECT_FALSE(a == b);
}

// Files list siblings in the reverse order of adding.
TEST(EffectFilters, ANewElementGoesInFrontOfItsSiblings) {
  wxXmlNode parent(wxXML_ELEMENT_NODE, "parent");
  BlurFilter().WriteXml(&parent, "first");
  GlowFilter().WriteXml(&parent, "second");
  StyleXml::AddElementFirst(&parent, "third");
  EXPECT_EQ(styletest::ChildNames(&parent), "third second first");
}

}  // namespace
