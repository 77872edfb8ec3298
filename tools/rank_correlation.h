// SPDX-License-Identifier: MIT
#pragma once
// Ranks and Spearman's rank correlation, for ordering levels by difficulty.

#include <vector>

namespace pw {

// Ranks from 1 (smallest) up; equal values share their mean rank.
std::vector<double> ranks(const std::vector<double>& values);

// Pearson's correlation of two equally long series; 0 when either is constant.
double pearson(const std::vector<double>& x, const std::vector<double>& y);

// Spearman's rank correlation: Pearson's of the ranks.
inline double spearman(const std::vector<double>& x, const std::vector<double>& y) {
  return pearson(ranks(x), ranks(y));
}

}  // namespace pw
