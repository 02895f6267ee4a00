/*
 * Pins ValueText's text forms for numbers, booleans and colours through tables of inputs and
 * expected results. Each parameterised suite has a PrintTo so a failing case is named by its
 * quoted input. The last test repeats some reads and writes under a locale whose decimal separator
 * is a comma.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "style/ValueText.h"

namespace {

struct IntCase {
  const char* text;
  int expected;
};
// GoogleTest calls this overload to show a parameter, so failure messages give the input text
// instead of raw bytes.
void PrintTo(const IntCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
class ValueTextInt : public ::testing::TestWithParam<IntCase> {};

TEST_P(ValueTextInt, ReadsTheLeadingInteger) {
  EXPECT_EQ(ValueText::ToInt(GetParam().text), GetParam().expected) << GetParam().text;
}

// Reading skips leading spaces, takes an optional sign and stops at the first non-digit, so "3abc"
// and "4.9" give 3 and 4. Text with no digits gives 0, and values past int's range end at its
// limits.
INSTANTIATE_TEST_SUITE_P(Cases, ValueTextInt,
                         ::testing::Values(IntCase{"42", 42}, IntCase{"-7", -7},
                                           IntCase{"  +12", 12}, IntCase{"3abc", 3},
                                           IntCase{"abc", 0}, IntCase{"", 0}, IntCase{"-", 0},
                                           IntCase{"4.9", 4}, IntCase{"99999999999", 2147483647},
                                           IntCase{"-99999999999", -2147483647 - 1}));

struct RealCase {
  const char* text;
  double expected;
};
void PrintTo(const RealCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
class ValueTextReal : public ::testing::TestWithParam<RealCase> {};

TEST_P(ValueTextReal, ReadsTheLeadingNumber) {
  EXPECT_DOUBLE_EQ(ValueText::ToReal(GetParam().text), GetParam().expected) << GetParam().text;
}

// A fraction may lack either side of its point, but "." alone is 0. An exponent counts only with
// digits after it, so "2e" is 2. A comma ends the number, so "4,5" reads as 4.
INSTANTIATE_TEST_SUITE_P(Cases, ValueTextReal,
                         ::testing::Values(RealCase{"4.000000", 4.0}, RealCase{"0.25", 0.25},
                                           RealCase{" -2.5px", -2.5}, RealCase{".5", 0.5},
                                           RealCase{"7.", 7.0}, RealCase{"1e2", 100.0},
                                           RealCase{"2e", 2.0}, RealCase{"abc", 0.0},
                                           RealCase{".", 0.0}, RealCase{"", 0.0},
                                           RealCase{"4,5", 4.0}));

// Reals always carry six decimals. 1234567.125 is exact in a double, so all its digits show.
// Colours are written as upper-case #RRGGBB.
TEST(ValueText, WritesNumbersAndColoursInTheirFixedForms) {
  EXPECT_EQ(ValueText::FromInt(-3), "-3");
  EXPECT_EQ(ValueText::FromBool(true), "1");
  EXPECT_EQ(ValueText::FromBool(false), "0");
  EXPECT_EQ(ValueText::FromReal(4.0), "4.000000");
  EXPECT_EQ(ValueText::FromReal(0.25f), "0.250000");
  EXPECT_EQ(ValueText::FromReal(-1.5), "-1.500000");
  EXPECT_EQ(ValueText::FromReal(1234567.125), "1234567.125000");
  EXPECT_EQ(ValueText::FromColour(wxColour(0xAB, 0x0C, 0xFF)), "#AB0CFF");
}

// Trailing zeros are cut, and so is a point left bare. -0.004 rounds to a negative zero that is
// written as "0". As a float, 1.3f is slightly below 1.3, yet two places still give "1.3".
TEST(ValueText, ShortDecimalsDropTrailingZerosAndTheSignOfZero) {
  EXPECT_EQ(ValueText::FromDecimal(1.0, 2), "1");
  EXPECT_EQ(ValueText::FromDecimal(1.25f, 2), "1.25");
  EXPECT_EQ(ValueText::FromDecimal(-2.5, 2), "-2.5");
  EXPECT_EQ(ValueText::FromDecimal(0.004, 2), "0");
  EXPECT_EQ(ValueText::FromDecimal(-0.004, 2), "0");
  EXPECT_EQ(ValueText::FromDecimal(120.0, 2), "120");
  EXPECT_EQ(ValueText::FromDecimal(1.3f, 2), "1.3");
}

struct ColourCase {
  const char* text;
  bool changes;
  wxColour expected;  // when it changes
};
void PrintTo(const ColourCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
class ValueTextColour : public ::testing::TestWithParam<ColourCase> {};

// Starting from a colour that no case produces shows whether a rejected text left it untouched.
// Alpha must stay opaque either way.
TEST_P(ValueTextColour, ReadsTheThreeFormsAndLeavesAnythingElse) {
  const wxColour before(1, 2, 3);
  wxColour colour = before;
  EXPECT_EQ(ValueText::ToColour(GetParam().text, colour), GetParam().changes) << GetParam().text;
  EXPECT_EQ(colour, GetParam().changes ? GetParam().expected : before) << GetParam().text;
  EXPECT_EQ(colour.Alpha(), 255);
}

// After '#', exactly six hex digits pass. rgb() ignores case and spaces and clamps each part to
// 0..255, so 300 becomes 255 and -5 becomes 0. Colour names ignore case.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValueTextColour,
    ::testing::Values(ColourCase{"#FF8000", true, wxColour(255, 128, 0)},
                      ColourCase{"#ff8000", true, wxColour(255, 128, 0)},
                      ColourCase{"#FFF", false, {}}, ColourCase{"#FF80001", false, {}},
                      ColourCase{"#GG0000", false, {}},
                      ColourCase{"rgb(10,20,30)", true, wxColour(10, 20, 30)},
                      ColourCase{"RGB( 300 , -5, 20 )", true, wxColour(255, 0, 20)},
                      ColourCase{"rgb(1,2)", false, {}}, ColourCase{"rgb(a,b,c)", false, {}},
                      ColourCase{"red", true, wxColour(255, 0, 0)},
                      ColourCase{"BLUE", true, wxColour(0, 0, 255)},
                      ColourCase{"notacolour", false, {}}, ColourCase{"", false, {}}));

// Numbers must not follow the user's locale: a German locale writes reals
// with a decimal comma through printf.
TEST(ValueText, RealsIgnoreALocaleWithADecimalComma) {
  // setlocale's result may be overwritten by the next call, so the name is copied before the
  // locale changes.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
    GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed (scripts/install-deps.sh makes it)";
  char probe[16];
  // The probe records what printf does now, so the last check proves that the reads and writes
  // above ran under a decimal comma.
  std::snprintf(probe, sizeof(probe), "%.1f", 0.5);
  const std::string printed = probe;
  EXPECT_EQ(ValueText::FromReal(4.0), "4.000000");
  EXPECT_EQ(ValueText::FromDecimal(1.5, 2), "1.5");
  EXPECT_DOUBLE_EQ(ValueText::ToReal("4.5"), 4.5);
  // The process-wide locale goes back before the last expectation, so later tests run under the
  // locale they started with.
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(printed, "0,5") << "the locale did not take effect";
}

}  // namespace
