// SPDX-License-Identifier: MIT
// `cmake --install` staged into a scratch root: the programs, the game's
// files, the desktop entries, icons, metainfo, man pages, copyright and
// changelog land where a desktop and a packager expect them, and the
// desktop's own validators accept them.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "level_files.h"
#include "staged_install.h"

namespace pw {
namespace {

namespace fs = std::filesystem;
using levels::quoted;
using levels::runCommand;
using levels::slurp;

// The application ID is the base name of the icons, desktop entries and metainfo file checked
// below, so one constant ties all their paths together.
const char* const kAppId = "io.github.plenkwise.Plenkwise";

// File names in a folder, sorted.
std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> names;
  // A missing folder yields an empty list, so comparing it with an expected list fails with a
  // readable diff instead of a filesystem exception.
  if (!fs::is_directory(dir)) return names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  // Directory iteration order is unspecified, so sorting is what lets callers compare against
  // fixed, ordered vectors.
  std::sort(names.begin(), names.end());
  return names;
}

bool executable(const fs::path& path) {
  struct stat info;
  // Requires a regular file with the execute bit for others, so a program installed without
  // world-execute permission fails; stat follows symlinks, so a link to an executable also passes.
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IXOTH) != 0;
}

// The value of `key=` in a desktop entry; empty when it has none.
std::string desktopValue(const std::string& entry, const std::string& key) {
  std::smatch match;
  // Without multiline mode, ECMAScript ^ matches only at the very start, so "(^|\n)" anchors the
  // key to a line start; "TryExec=x" then cannot answer for "Exec". The first matching line wins,
  // and the key is spliced in unescaped.
  const std::regex line("(^|\n)" + key + "=([^\n]*)");
  return std::regex_search(entry, match, line) ? match[2].str() : "";
}

// One plain install for the whole suite: staging takes a moment.
class PlayerInstall : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Staging runs once per suite; a failure is recorded in ok and log rather than thrown, so each
    // test can report it.
    stage_ = std::make_unique<test::StagedInstall>();
    test::stageInstall(*stage_);
  }
  static void TearDownTestSuite() { stage_.reset(); }
  // Every test stops here with the install log when staging failed, instead of failing confusingly
  // on a missing tree.
  void SetUp() override { ASSERT_TRUE(stage_->ok) << stage_->log; }

  static fs::path usr() { return stage_->prefix(); }
  static fs::path share() { return usr() / "share"; }

  static std::unique_ptr<test::StagedInstall> stage_;
};

std::unique_ptr<test::StagedInstall> PlayerInstall::stage_;

TEST_F(PlayerInstall, OnlyTheTwoProgramsGoIntoBin) {
  EXPECT_EQ(namesIn(usr() / "bin"), (std::vector<std::string>{"plenkwise", "plenkwise-editor"}));
  EXPECT_TRUE(executable(usr() / "bin/plenkwise"));
  EXPECT_TRUE(executable(usr() / "bin/plenkwise-editor"));
}

TEST_F(PlayerInstall, GameFilesAreTheBuildsMediaFolder) {
  const fs::path built = fs::path(PLENKWISE_BINARY_DIR) / "media";
  const fs::path installed = share() / "plenkwise";
  // Guards against a vacuous pass where both folders are empty or missing.
  ASSERT_FALSE(namesIn(built).empty());
  EXPECT_EQ(namesIn(installed), namesIn(built));
  for (const std::string& name : namesIn(built)) {
    // EXPECT_TRUE rather than EXPECT_EQ keeps a mismatch from printing both files' whole contents;
    // only the name is reported.
    EXPECT_TRUE(slurp((installed / name).string()) == slurp((built / name).string())) << name;
  }
  // The whole level sequence is there, so the game can start.
  for (const std::string& level : levels::sequence()) {
    EXPECT_TRUE(fs::is_regular_file(installed / (level + ".lev"))) << level;
  }
}

// Width and height from a PNG's header chunk; 0 when it is no PNG.
std::pair<uint32_t, uint32_t> pngSize(const std::string& bytes) {
  // The 8-byte signature is followed by a 4-byte chunk length, then the chunk type at offset 12;
  // width and height sit at 16 and 20, so at least 24 bytes are needed, and a short or empty
  // string gives {0, 0}.
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0) {
    return {0, 0};
  }
  auto big32 = [&](size_t at) {
    uint32_t v = 0;
    // Big-endian: the bytes 00 00 01 00 give 256; the cast to uint8_t stops a signed char from
    // sign-extending into the high bits.
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
    return v;
  };
  return {big32(16), big32(20)};
}

TEST_F(PlayerInstall, IconAtEverySizeInTheHicolorTheme) {
  const fs::path hicolor = share() / "icons/hicolor";
  for (const uint32_t size : {48u, 128u, 256u}) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    const auto [width, height] = pngSize(slurp((hicolor / folder / "apps" / (std::string(kAppId) + ".png")).string()));
    EXPECT_EQ(width, size) << folder;
    EXPECT_EQ(height, size) << folder;
  }
  const std::string svg = slurp((hicolor / "scalable/apps" / (std::string(kAppId) + ".svg")).string());
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("viewBox=\"0 0 256 256\""), std::string::npos);
}

TEST_F(PlayerInstall, NothingIsInstalledOutsideItsPlace) {
  const std::vector<std::string> places = {"bin/",
                                           "share/plenkwise/",
                                           "share/applications/",
                                           "share/metainfo/",
                                           "share/icons/hicolor/",
                                           "share/man/man6/",
                                           "share/doc/plenkwise/",
                                           "share/lintian/overrides/"};
  int files = 0;
  // The walk starts at the staging root, not the prefix, so a file staged outside the prefix gets
  // a relative path beginning with "../" and matches no allowed place.
  for (const auto& entry : fs::recursive_directory_iterator(stage_->root.path())) {
    if (entry.is_directory()) continue;
    ++files;
    const std::string path = fs::relative(entry.path(), usr()).string();
    const bool placed =
        std::any_of(places.begin(), places.end(), [&](const std::string& place) { return path.rfind(place, 0) == 0; });
    EXPECT_TRUE(placed) << entry.path();
  }
  // Without this, an empty staging tree would pass the placement check trivially.
  EXPECT_GT(files, 0);
}

TEST_F(PlayerInstall, DesktopEntriesValidateAndStartInstalledPrograms) {
  const fs::path applications = share() / "applications";
  const std::vector<std::string> entries = namesIn(applications);
  // Sorted order puts the Editor entry first because 'E' sorts before 'd' after the shared
  // "…Plenkwise." prefix.
  ASSERT_EQ(entries,
            (std::vector<std::string>{std::string(kAppId) + ".Editor.desktop", std::string(kAppId) + ".desktop"}));
  for (const std::string& name : entries) {
    const fs::path path = applications / name;
    // Merging standard error into the captured output makes the validator's warnings and hints
    // visible, so the next check can require silence.
    const levels::CommandRun check = runCommand("desktop-file-validate " + quoted(path.string()) + " 2>&1");
    EXPECT_EQ(check.exitCode, 0) << name << ": " << check.out;
    EXPECT_EQ(check.out, "") << name;  // not even a hint

    const std::string entry = slurp(path.string());
    const std::string program = desktopValue(entry, "Exec");
    // Exec is taken as a bare file name under bin, so an Exec line with arguments or an absolute
    // path fails this check.
    EXPECT_TRUE(executable(usr() / "bin" / program)) << name << " starts " << program;
    // The window's class is the program's name, which ties the window to its entry.
    EXPECT_EQ(desktopValue(entry, "StartupWMClass"), program) << name;
    const std::string icon = desktopValue(entry, "Icon");
    // Only the 48x48 PNG is checked here; the other sizes are covered by the hicolor icon test.
    EXPECT_TRUE(fs::exists(share() / "icons/hicolor/48x48/apps" / (icon + ".png"))) << name << " shows " << icon;
  }
}

TEST_F(PlayerInstall, MetainfoValidatesAndNamesTheEntriesAndThisVersion) {
  const fs::path path = share() / "metainfo" / (std::string(kAppId) + ".metainfo.xml");
  // --no-net keeps the validator from checking URLs online, so the result does not depend on
  // network access.
  const levels::CommandRun check = runCommand("appstreamcli validate --no-net " + quoted(path.string()) + " 2>&1");
  EXPECT_EQ(check.exitCode, 0) << check.out;

  const std::string metainfo = slurp(path.string());
  const std::regex launchable("<launchable type=\"desktop-id\">([^<]+)</launchable>");
  int launchables = 0;
  for (auto it = std::sregex_iterator(metainfo.begin(), metainfo.end(), launchable); it != std::sregex_iterator();
       ++it) {
    ++launchables;
    // Every desktop-id launchable must name a desktop entry that was actually installed.
    EXPECT_TRUE(fs::exists(share() / "applications" / (*it)[1].str())) << (*it)[1].str();
  }
  EXPECT_EQ(launchables, 2);
  // Releases are listed newest first; the newest is the version being built.
  std::smatch newest;
  // regex_search returns the first release element in the file, which is the newest one under the
  // stated ordering.
  ASSERT_TRUE(std::regex_search(metainfo, newest, std::regex("<release version=\"([^\"]+)\"")));
  EXPECT_EQ(newest[1].str(), PLENKWISE_VERSION);
}

TEST_F(PlayerInstall, ManPagesRenderWithoutWarnings) {
  for (const std::string program : {"plenkwise", "plenkwise-editor"}) {
    const fs::path page = share() / "man/man6" / (program + ".6");
    ASSERT_TRUE(fs::is_regular_file(page)) << page;
    // groff's warnings go to standard error; the rendered page is dropped.
    const levels::CommandRun lint = runCommand("groff -man -ww -z -Tutf8 " + quoted(page.string()) + " 2>&1");
    EXPECT_EQ(lint.exitCode, 0) << program;
    EXPECT_EQ(lint.out, "") << program;
    const std::string source = slurp(page.string());
    // The NAME section must read "program \- description", the form that man-page indexers parse.
    EXPECT_NE(source.find(std::string(".SH NAME\n") + program + " \\- "), std::string::npos) << program;
    EXPECT_NE(source.find(std::string("\"Plenkwise ") + PLENKWISE_VERSION + "\""), std::string::npos) << program;
  }
}

// The paragraphs of a Debian control-style file (blank-line separated).
std::vector<std::string> paragraphs(const std::string& text) {
  std::vector<std::string> found;
  // Because \s also matches newlines, a run of several blank lines is one separator; the -1
  // submatch selects the text between separators.
  const std::regex blank("\n\\s*\n");
  for (auto it = std::sregex_token_iterator(text.begin(), text.end(), blank, -1); it != std::sregex_token_iterator();
       ++it) {
    // Skips the empty piece produced when the text starts with a blank line.
    if (!it->str().empty()) found.push_back(it->str());
  }
  return found;
}

TEST_F(PlayerInstall, CopyrightIsMachineReadableAndEveryLicenceHasItsText) {
  const std::vector<std::string> stanzas = paragraphs(slurp((share() / "doc/plenkwise/copyright").string()));
  ASSERT_FALSE(stanzas.empty());
  // The first paragraph must begin with the machine-readable Format header.
  EXPECT_EQ(stanzas[0].rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/", 0), 0u);

  // Files paragraphs name a licence; a stand-alone License paragraph gives
  // its text (a one-line License field with lines below it).
  std::set<std::string> used, given;
  // Group 2 is the licence name; group 3 matches only when a newline follows that line, which is
  // how a paragraph carrying licence text is told apart from a bare one-line License field.
  const std::regex licence("(^|\n)License: ([^\n]+)(\n ?)?");
  for (const std::string& stanza : stanzas) {
    std::smatch match;
    if (!std::regex_search(stanza, match, licence)) continue;
    if (stanza.rfind("Files:", 0) == 0) {
      EXPECT_NE(stanza.find("\nCopyright: "), std::string::npos) << stanza;
      used.insert(match[2].str());
    } else if (stanza.rfind("License:", 0) == 0 && match[3].matched) {
      given.insert(match[2].str());
    }
  }
  EXPECT_EQ(used, (std::set<std::string>{"Expat", "CC0-1.0"}));
  // Requiring equality means every licence used has its text and no text is given for an unused
  // licence.
  EXPECT_EQ(given, used);
}

TEST_F(PlayerInstall, ChangelogIsCompressedAndNamesThisVersion) {
  const fs::path changelog = share() / "doc/plenkwise/changelog.Debian.gz";
  ASSERT_TRUE(fs::is_regular_file(changelog));
  // Standard error is not merged here, so out holds only the decompressed changelog.
  const levels::CommandRun text = runCommand("gzip -dc " + quoted(changelog.string()));
  ASSERT_EQ(text.exitCode, 0);
  // The package's version is this upstream version with a Debian revision.
  EXPECT_TRUE(std::regex_search(text.out, std::regex(std::string("^plenkwise \\(") + PLENKWISE_VERSION +
                                                     "-[0-9]+\\) unstable; urgency=medium\n")))
      << text.out;
  // Signed by someone with an address, on an RFC 2822 date.
  EXPECT_TRUE(std::regex_search(
      text.out, std::regex("\n -- [^<\n]+ <[^@> ]+@[^> ]+>  [A-Z][a-z]{2}, [0-9]{2} [A-Z][a-z]{2} [0-9]{4} "
                           "[0-9:]{8} [+-][0-9]{4}\n$")))
      << text.out;
}

TEST_F(PlayerInstall, EveryLintianOverrideGivesItsReason) {
  std::istringstream overrides(slurp((share() / "lintian/overrides/plenkwise").string()));
  int tags = 0;
  bool reasoned = false;
  // Blank lines reset the state and comment lines set it: after "# why", "plenkwise: a",
  // "plenkwise: b", blank, "plenkwise: c", tags a and b pass and c fails.
  for (std::string line; std::getline(overrides, line);) {
    if (line.empty()) {
      reasoned = false;  // a reason covers the tags right below it
    } else if (line[0] == '#') {
      reasoned = true;
    } else {
      ++tags;
      // Each override line must begin with the package name and a colon.
      EXPECT_EQ(line.rfind("plenkwise: ", 0), 0u) << line;
      EXPECT_TRUE(reasoned) << line << " has no comment above it";
    }
  }
  // Guards against an empty or missing overrides file passing vacuously.
  EXPECT_GT(tags, 0);
}

TEST(ToolsInstall, OnlyWhenTheirComponentIsAskedFor) {
  // This test stages its own install of only the "tools" component, separate from the suite-wide
  // player install.
  test::StagedInstall stage;
  test::stageInstall(stage, "tools");
  ASSERT_TRUE(stage.ok) << stage.log;
  // Sorted, because namesIn sorts.
  EXPECT_EQ(namesIn(fs::path(stage.prefix()) / "bin"),
            (std::vector<std::string>{"level-difficulty", "levtool", "plenkwise-sim", "renumber-levels",
                                      "retime-solutions", "solve"}));
  for (const std::string& name : namesIn(fs::path(stage.prefix()) / "bin")) {
    EXPECT_TRUE(executable(fs::path(stage.prefix()) / "bin" / name)) << name;
  }
  // Nothing of the player's install comes with them.
  EXPECT_FALSE(fs::exists(fs::path(stage.prefix()) / "share"));
}

}  // namespace
}  // namespace pw
