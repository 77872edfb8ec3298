// SPDX-License-Identifier: MIT
// The folders of src/ are layers: a file includes only its own folder and the
// folders below it, and nothing below the platform layer sees SDL or OpenGL.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Bottom up. The platform folders sit side by side on top.
const std::vector<std::string> kLayers = {"math",   "util",  "physics", "input", "render",
                                          "walker", "level", "editor",  "game",  "platform"};
const char* const kPlatformHeaders[] = {"<SDL", "<epoxy", "<GL/", "<GLES", "<EGL"};

struct Include {
  std::string file;
  int line;
  std::string text;
};

fs::path sourceRoot() { return fs::path(PLENKWISE_SOURCE_DIR) / "src"; }

// "platform/sdl/sdl_game.cpp" -> "platform/sdl"; "level/level.h" -> "level".
std::string folderOf(const std::string& relative) { return fs::path(relative).parent_path().string(); }

int rankOf(const std::string& folder) {
  const std::string top = folder.substr(0, folder.find('/'));
  const auto at = std::find(kLayers.begin(), kLayers.end(), top);
  return at == kLayers.end() ? -1 : static_cast<int>(at - kLayers.begin());
}

std::vector<Include> includesOf(const fs::path& file) {
  std::vector<Include> found;
  std::ifstream in(file);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.rfind("#include", 0) == 0) found.push_back({fs::relative(file, sourceRoot()).string(), number, line});
  }
  return found;
}

std::vector<Include> allIncludes() {
  std::vector<Include> all;
  for (const auto& entry : fs::recursive_directory_iterator(sourceRoot())) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    const std::vector<Include> found = includesOf(entry.path());
    all.insert(all.end(), found.begin(), found.end());
  }
  return all;
}

// The quoted project path of an include, or "" for a system header.
std::string quotedPath(const std::string& text) {
  const size_t open = text.find('"');
  if (open == std::string::npos) return "";
  return text.substr(open + 1, text.find('"', open + 1) - open - 1);
}

TEST(Layering, EverySourceFolderIsALayer) {
  for (const auto& entry : fs::directory_iterator(sourceRoot())) {
    if (!entry.is_directory()) continue;
    EXPECT_GE(rankOf(entry.path().filename().string()), 0) << entry.path() << " is not in the layer list";
  }
}

TEST(Layering, IncludesOnlyRunDownwards) {
  const std::vector<Include> includes = allIncludes();
  ASSERT_FALSE(includes.empty());
  for (const Include& inc : includes) {
    const std::string target = quotedPath(inc.text);
    if (target.empty()) continue;
    const std::string from = folderOf(inc.file);
    const std::string to = folderOf(target);
    if (from == to) continue;
    const int fromRank = rankOf(from);
    const int toRank = rankOf(to);
    ASSERT_GE(toRank, 0) << inc.file << ":" << inc.line << " includes an unknown folder: " << inc.text;
    // Platform back ends may use each other (the SDL loop drives the GL
    // renderer); every other include must go to a lower layer.
    const bool platformPair = fromRank == toRank && from.rfind("platform/", 0) == 0;
    EXPECT_TRUE(toRank < fromRank || platformPair) << inc.file << ":" << inc.line << " reaches up: " << inc.text;
  }
}

TEST(Layering, NoWindowOrGraphicsHeaderBelowThePlatform) {
  for (const Include& inc : allIncludes()) {
    if (inc.file.rfind("platform/", 0) == 0) continue;
    for (const char* header : kPlatformHeaders) {
      EXPECT_EQ(inc.text.find(header), std::string::npos) << inc.file << ":" << inc.line << ": " << inc.text;
    }
  }
}

}  // namespace
