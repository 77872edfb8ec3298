// SPDX-License-Identifier: MIT
// Text from file names and files made fit for a window title, a terminal and
// a one-line reason.

#include "util/display_text.h"

#include <gtest/gtest.h>

#include <string>

namespace pw {
namespace {

TEST(DisplayText, InvalidUtf8BecomesQuestionMarks) {
  struct Case {
    const char* in;
    const char* out;
  } const cases[] = {
      {"plain.lev", "plain.lev"},
      {"caf\xC3\xA9.lev", "caf\xC3\xA9.lev"},                              // é stays
      {"\xE2\x82\xAC \xF0\x9F\x98\x80", "\xE2\x82\xAC \xF0\x9F\x98\x80"},  // euro sign, emoji
      {"latin1 caf\xE9.lev", "latin1 caf?.lev"},                           // a Latin-1 name
      {"cut \xE2\x82", "cut ??"},                                          // a sequence cut short
      {"overlong \xC0\xAF", "overlong ??"},
      {"surrogate \xED\xA0\x80", "surrogate ???"},
      {"past U+10FFFF \xF4\x90\x80\x80", "past U+10FFFF ????"},
      {"stray \x80\xBF", "stray ??"},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    makeValidUtf8(text.data());
    EXPECT_EQ(text, c.out) << c.in;
  }
}

TEST(DisplayText, LongPathsKeepTheirEnd) {
  EXPECT_EQ(shortenedPath("/a/b.lev", 8), "/a/b.lev");
  EXPECT_EQ(shortenedPath("/very/long/folder/b.lev", 12), "...der/b.lev");
  EXPECT_EQ(shortenedPath("/very/long/folder/b.lev", 12).size(), 12u);
  // Never starts inside a character: the cut moves past its continuation bytes.
  EXPECT_EQ(shortenedPath("/x/\xC3\xA9t\xC3\xA9.lev", 11), "...t\xC3\xA9.lev");
  EXPECT_EQ(shortenedPath("/anything", 2), "..");
}

TEST(DisplayText, ControlBytesArePrintedEscaped) {
  struct Case {
    std::string in;
    const char* out;
  } const cases[] = {
      {"mass a 1 2", "mass a 1 2"},
      {"bell\a esc\x1b[2J", "bell\\x07 esc\\x1B[2J"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"line\nbreak\ttab", "line\\x0Abreak\\x09tab"},
      {"back\\slash", "back\\x5Cslash"},
      {"C1 csi \xC2\x9B"
       "31m",
       "C1 csi \\xC2\\x9B31m"},
      {"binary \xFF\xFE", "binary \\xFF\\xFE"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
  };
  for (const Case& c : cases) EXPECT_EQ(printableText(c.in), c.out) << c.out;
}

}  // namespace
}  // namespace pw
