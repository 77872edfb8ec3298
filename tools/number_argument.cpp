// SPDX-License-Identifier: MIT
#include "number_argument.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace pw {

bool parseWholeNumber(const char* text, long long min, long long max, long long& out) {
  if (text == nullptr) return false;
  const char* digits = text[0] == '-' ? text + 1 : text;
  // strtoll would skip leading spaces and accept a '+' itself, so a digit is required right after
  // an optional '-'; "-" and "--1" also fail here.
  if (*digits < '0' || *digits > '9') return false;  // also refuses "", "+1", " 1"
  char* end = nullptr;
  // Cleared so that an ERANGE seen below comes from this call: strtoll clamps an out-of-range
  // value, which could otherwise pass a max of LLONG_MAX.
  errno = 0;
  const long long value = std::strtoll(text, &end, 10);
  if (*end != '\0' || errno == ERANGE || value < min || value > max) return false;
  out = value;
  return true;
}

bool parseWholeNumber(const char* text, int min, int max, int& out) {
  long long value = 0;
  // The bounds are widened, so a value that passes lies in min..max and the int cast cannot change
  // it.
  if (!parseWholeNumber(text, static_cast<long long>(min), static_cast<long long>(max), value)) return false;
  out = static_cast<int>(value);
  return true;
}

bool parsePositiveNumber(const char* text, double max, double& out) {
  if (text == nullptr || text[0] == '\0') return false;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  // strtod accepts "inf" and "nan": isfinite refuses infinity, and !(value > 0) refuses NaN as
  // well as zero and negatives.
  if (*end != '\0' || !std::isfinite(value) || !(value > 0) || value > max) return false;
  out = value;
  return true;
}

std::vector<std::string> listItems(const std::string& text) {
  if (text.empty()) return {};
  // Starts with one empty item so each comma opens the next: "a,,b" gives "a", "", "b", and ","
  // gives two empty items.
  std::vector<std::string> items(1);
  for (char c : text) {
    if (c == ',') {
      items.emplace_back();
    } else {
      items.back() += c;
    }
  }
  return items;
}

}  // namespace pw
