// SPDX-License-Identifier: MIT
#include "rank_correlation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace pw {

std::vector<double> ranks(const std::vector<double>& values) {
  std::vector<size_t> order(values.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Indices sorted by value, so equal values end up next to each other.
  std::sort(order.begin(), order.end(), [&](size_t x, size_t y) { return values[x] < values[y]; });
  std::vector<double> out(values.size());
  for (size_t i = 0; i < order.size();) {
    size_t j = i;
    while (j + 1 < order.size() && values[order[j + 1]] == values[order[i]]) ++j;
    // A run of equal values at 0-based sorted positions i..j gets the mean of ranks i+1..j+1: for
    // {5,3,3} both 3s get 1.5 and the 5 gets 3.
    for (size_t k = i; k <= j; ++k) out[order[k]] = (i + j) / 2.0 + 1.0;
    i = j + 1;
  }
  return out;
}

double pearson(const std::vector<double>& x, const std::vector<double>& y) {
  const double n = static_cast<double>(x.size());
  double mx = 0, my = 0;
  // x's length sets the count, so y must be at least as long; empty series skip both loops and
  // yield 0 below.
  for (size_t i = 0; i < x.size(); ++i) mx += x[i] / n, my += y[i] / n;
  double sxy = 0, sxx = 0, syy = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    sxy += (x[i] - mx) * (y[i] - my);
    sxx += (x[i] - mx) * (x[i] - mx);
    syy += (y[i] - my) * (y[i] - my);
  }
  return sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : 0.0;
}

}  // namespace pw
