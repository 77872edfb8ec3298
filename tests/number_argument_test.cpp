// SPDX-License-Identifier: MIT
// The tools' numbers: whole numbers in range, judged as text, never cut,
// wrapped or rounded on their way to an integer.

#include "number_argument.h"

#include <gtest/gtest.h>

#include <climits>

namespace pw {
namespace {

TEST(NumberArgument, WholeNumbersInRange) {
  struct Case {
    const char* text;
    bool accepted;
    long long value;
  };
  // The bounds are -10 to 1000, so 1001 and -11 fall just outside. 4294967297 is 2^32 + 1, which
  // would become 1 if cut to 32 bits. The last text overflows even long long.
  const Case cases[] = {
      {"0", true, 0},     {"7", true, 7},     {"007", true, 7},         {"1000", true, 1000},
      {"-3", true, -3},   {"1001", false, 0}, {"-11", false, 0},        {"", false, 0},
      {"+5", false, 0},   {" 5", false, 0},   {"5 ", false, 0},         {"5.0", false, 0},
      {"1e3", false, 0},  {"inf", false, 0},  {"nan", false, 0},        {"0x10", false, 0},
      {"1abc", false, 0}, {"-", false, 0},    {"4294967297", false, 0}, {"99999999999999999999", false, 0},
  };
  for (const Case& c : cases) {
    // Starting at 42 shows that a refused text leaves the output untouched.
    long long out = 42;
    EXPECT_EQ(parseWholeNumber(c.text, -10LL, 1000LL, out), c.accepted) << '"' << c.text << '"';
    EXPECT_EQ(out, c.accepted ? c.value : 42) << '"' << c.text << '"';
  }
  int small = 42;
  EXPECT_TRUE(parseWholeNumber("2147483647", 0, INT_MAX, small));
  EXPECT_EQ(small, INT_MAX);
  // One past INT_MAX is refused rather than wrapped to a negative int.
  EXPECT_FALSE(parseWholeNumber("2147483648", 0, INT_MAX, small));
  // A null text is refused, and small keeps the INT_MAX stored above.
  EXPECT_FALSE(parseWholeNumber(nullptr, 0, INT_MAX, small));
  EXPECT_EQ(small, INT_MAX);
}

TEST(NumberArgument, PositiveNumbersAreFiniteAndBounded) {
  struct Case {
    const char* text;
    bool accepted;
  };
  // The bound of 1e9 is inclusive: 1e9 passes while 3e9 and 1e300 do not. Zero and negatives are
  // refused as not positive.
  const Case cases[] = {
      {"1.5", true},  {"2e3", true},  {"1e9", true}, {"0", false},    {"-1", false},  {"1e300", false},
      {"inf", false}, {"nan", false}, {"", false},   {"1abc", false}, {"3e9", false},
  };
  for (const Case& c : cases) {
    double out = 0;
    EXPECT_EQ(parsePositiveNumber(c.text, 1e9, out), c.accepted) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace pw
