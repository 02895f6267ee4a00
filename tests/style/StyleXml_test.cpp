/*
 * Checks StyleXml::ReadReal on one attribute of a bare element: the parameterised cases pin how
 * the text becomes a float, and a separate test pins what happens when the attribute is absent.
 */
#include <gtest/gtest.h>

#include <limits>

#include "style/StyleXml.h"

namespace {

struct RealCase {
  const char* text;
  float expected;
};

class StyleXmlRealTest : public ::testing::TestWithParam<RealCase> {};

// Values from hostile files beyond float's range end at its limits.
TEST_P(StyleXmlRealTest, ReadsRealsIntoFloatRange) {
  wxXmlNode element(wxXML_ELEMENT_NODE, "blur");
  element.AddAttribute("blurx", GetParam().text);
  // Starting at -7 lets the "abc" case prove that a 0 was written, not left over.
  float value = -7.0f;
  StyleXml::ReadReal(&element, "blurx", value);
  EXPECT_EQ(value, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, StyleXmlRealTest,
    ::testing::Values(RealCase{"4.5", 4.5f},
                      RealCase{"1e300", std::numeric_limits<float>::max()},
                      RealCase{"-1e300", -std::numeric_limits<float>::max()},
                      RealCase{"abc", 0.0f}));

TEST(StyleXmlTest, MissingAttributeLeavesTheValue) {
  wxXmlNode element(wxXML_ELEMENT_NODE, "blur");
  float value = 2.5f;
  StyleXml::ReadReal(&element, "blurx", value);
  EXPECT_EQ(value, 2.5f);
}

}  // namespace
