// SPDX-License-Identifier: MIT
#pragma once
// Numbers given on a tool's command line. Every count is a whole number in a
// stated range, checked as text before it becomes an integer: "1e300",
// "inf", "3e9", "1abc" or "" are refused, never cut, wrapped or rounded.

#include <string>
#include <vector>

namespace pw {

// The items of a comma-separated list, empty ones included: "4," is "4" and
// "", so a stray comma is seen instead of dropped. An empty text has none.
std::vector<std::string> listItems(const std::string& text);

// Decimal digits (after a "-" for a negative number), no spaces, in min..max.
bool parseWholeNumber(const char* text, long long min, long long max, long long& out);

// The same, into an int; min and max must fit an int.
bool parseWholeNumber(const char* text, int min, int max, int& out);

// A finite decimal number greater than zero and at most max ("1.5", "2e3").
bool parsePositiveNumber(const char* text, double max, double& out);

}  // namespace pw
