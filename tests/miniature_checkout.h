// SPDX-License-Identifier: MIT
#pragma once
// A checkout in miniature, as renumber-levels edits it: each level's files
// say which level they were.

#include <filesystem>
#include <fstream>
#include <string>

namespace pw {

// Missing parent folders are created first. The text is written in binary mode so line endings
// stay as given, and an existing file is replaced.
inline void putText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Writes levels 1 to 20, each file naming its own number, and a name table of 21 entries ending in
// "The End". It also writes small tables in the README and two tests that hold level numbers 3, 4
// and 18.
inline void writeMiniatureCheckout(const std::string& root) {
  std::string names = "const char* const kLevelNames[21] = {";
  for (int n = 1; n <= 20; ++n) {
    const std::string s = std::to_string(n);
    putText(root + "/data/Level" + s + ".lev", "bytes of " + s);
    putText(root + "/data/levels/src/Level" + s + ".txt", "# Level " + s + ": idea " + s + "\n");
    putText(root + "/data/levels/solutions/Level" + s + ".txt", "# Wins data/Level" + s + ".lev\n10 D\n");
    names += "\"Name " + s + "\", ";
  }
  putText(root + "/src/level/level_sequence.cpp", names + "\"The End\",\n};\n");
  putText(root + "/data/levels/README.md", "| 3 | Name 3 |\n| 4 | Name 4 |\n");
  putText(root + "/tests/level_guard_test.cpp", "kOpenShortcuts[] = {\n    {4, \"p\", true, false},\n};\n");
  putText(root + "/tests/level_start_picture_test.cpp", "kKnownUnreadable[] = {\n    {18, \"near\"},\n};\n");
}

}  // namespace pw
