// SPDX-License-Identifier: MIT
#pragma once
// Whole files as strings, for tests that write fixtures and read results.

#include <fstream>
#include <sstream>
#include <string>

namespace pw {

inline std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace pw
