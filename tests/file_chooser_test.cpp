// SPDX-License-Identifier: MIT
// Saving and opening through the desktop file chooser, with stand-in chooser
// programs put first (and alone) on PATH. Each stand-in logs its arguments,
// counts its runs and answers from files the test writes: a path, "cancel"
// (exit 1) or "fail" (exit 5); a question is answered "yes" or "no"; the
// question before quitting "save", "discard" or "cancel", as each program does.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/main_loop.h"
#include "game/window_title.h"
#include "level/level_file.h"
#include "platform/desktop/desktop_file_chooser.h"
#include "level_image.h"
#include "scratch_directory.h"
#include "text_file.h"

namespace pw {
namespace {

// True when stat succeeds, for a file and a folder alike.
bool exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// @DIR@ is replaced by the scratch folder. Each run bumps the count in runs and rewrites args, so
// args holds only the latest run. A quit question is answered by exit status, and the form with a
// Discard button also prints Discard. Other questions read the question file; a file dialog prints
// the answer line unless it says cancel or fail.
const char kStandIn[] = R"(#!/bin/sh
d='@DIR@'
n=0
[ -f "$d/runs" ] && read -r n < "$d/runs"
echo $((n + 1)) > "$d/runs"
: > "$d/args"
for a in "$@"; do printf '%s\n' "$a" >> "$d/args"; done
case "$*" in
  *--extra-button=Discard*)
    read -r a < "$d/quit"; [ "$a" = save ] && exit 0; [ "$a" = discard ] && echo Discard; exit 1 ;;
  *--warningyesnocancel*)
    read -r a < "$d/quit"; [ "$a" = save ] && exit 0; [ "$a" = discard ] && exit 1; exit 2 ;;
  *--question*|*--warningyesno*) read -r a < "$d/question"; [ "$a" = yes ] && exit 0; exit 1 ;;
esac
read -r a < "$d/answer"
case "$a" in
  cancel) exit 1 ;;
  fail) exit 5 ;;
esac
printf '%s\n' "$a"
)";

// Tools are 0.625 wide starting at -5, so tool 0 is centred at -4.6875. kStripY is a height on the
// strip that frame turns into mouseY 0.92.
float toolCentre(int tool) { return -5.0f + 0.625f * static_cast<float>(tool) + 0.3125f; }
constexpr float kStripY = 4.6f;

class FileChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bin = dir + "/bin";
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    if (const char* path = std::getenv("PATH")) oldPath = path;
    setenv("PATH", bin.c_str(), 1);  // nothing else: no real chooser can answer
    game->world.flow.levelSequenceMode = 0;
    game->fileChooser = &chooser;
  }
  void TearDown() override { setenv("PATH", oldPath.c_str(), 1); }

  void install(const char* program) {
    std::string script = kStandIn;
    // 5 is the length of @DIR@.
    script.replace(script.find("@DIR@"), 5, dir);
    const std::string path = bin + "/" + program;
    writeText(path, script);
    ASSERT_EQ(chmod(path.c_str(), 0755), 0);
  }
  void answer(const std::string& text) { writeText(dir + "/answer", text + "\n"); }
  void answerQuestion(const char* yesOrNo) { writeText(dir + "/question", std::string(yesOrNo) + "\n"); }
  int runs() { return std::atoi(readText(dir + "/runs").c_str()); }
  std::string args() { return readText(dir + "/args"); }

  // Feeds the editor one frame as the main loop would; world units divided by 5 give the mouse
  // coordinates.
  void frame(float x, float y, bool held) {
    InputState& input = game->input;
    input.mouseX = x / 5.0f;
    input.mouseY = y / 5.0f;
    input.leftButton = held ? 1 : 0;
    updateEditor(game->world, input, game->editor, game->fileChooser);
  }
  void click(float x, float y) {
    frame(x, y, true);
    frame(x, y, false);
  }
  // One press of a toolbar tool, as the frame's editor step sees it.
  void pressTool(int tool) {
    // The toolbar is shown only for this press, so later clicks act in the scene.
    game->input.overlayToggle = 1;
    click(toolCentre(tool), kStripY);
    game->input.overlayToggle = 0;
  }
  // Two particles and a jet between them, made with the editor.
  void buildLevel() {
    // With the tool the game starts with, these clicks in empty space add particles 0 and 1. The
    // jet tool's clicks then give particle 1 the link.
    click(-1.0f, 0.0f);
    click(1.0f, 0.5f);
    game->world.flow.currentTool = ToolJetLink;
    click(-1.0f, 0.0f);
    click(1.0f, 0.5f);
    ASSERT_EQ(game->world.level.particles[1].linkCount, 1);
  }
  // The window title as the game composes it: file name, unsaved mark and any message.
  std::string title() {
    char text[kWindowTitleCapacity];
    composeWindowTitle(*game, text, sizeof text);
    return text;
  }
  // Empty when no message is showing.
  std::string message() { return game->editor.message.visible() ? game->editor.message.text : ""; }

  ScratchDirectory scratch;
  const std::string dir = scratch.path();
  std::string bin;
  std::string oldPath;
  DesktopFileChooser chooser;
  std::unique_ptr<Game> game = std::make_unique<Game>();
};

// While unsaved, the title shows untitled and a star. After saving it names the file and carries
// the save message until kMessageFrames ticks clear it.
TEST_F(FileChooserTest, SaveToANewFileWritesTheLevelAndNamesIt) {
  install("zenity");
  buildLevel();
  const std::string path = dir + "/bridge.lev";
  answer(path);
  EXPECT_EQ(title(), "Plenkwise - untitled *");
  pressTool(ToolSave);

  // The save selection confirms overwriting itself and filters for *.lev.
  EXPECT_EQ(args(), "--file-selection\n--save\n--confirm-overwrite\n--title=Save level\n--file-filter=lev | *.lev\n");
  ASSERT_EQ(readText(path).size(), kLevelFileSize);
  auto reread = std::make_unique<Level>();
  ASSERT_TRUE(loadFile(*reread, path.c_str()).ok());
  EXPECT_TRUE(savedImage(*reread) == savedImage(game->world.level));
  // No temporary file is left next to the target.
  EXPECT_FALSE(exists(path + ".tmp"));
  EXPECT_EQ(title(), "Plenkwise - bridge.lev - Saved bridge.lev");
  for (int i = 0; i < kMessageFrames; ++i) game->editor.message.tick();
  EXPECT_EQ(title(), "Plenkwise - bridge.lev");
}

TEST_F(FileChooserTest, SaveOverAnExistingFileReplacesIt) {
  install("zenity");
  const std::string path = dir + "/old.lev";
  writeText(path, "an old level");
  buildLevel();
  answer(path);  // the chooser itself asked before returning it
  pressTool(ToolSave);
  EXPECT_EQ(readText(path).size(), kLevelFileSize);
  // Only one run: the overwrite question came from the selection dialog, not from a second run.
  EXPECT_EQ(runs(), 1);
}

TEST_F(FileChooserTest, ANameWithoutExtensionGetsOneAndIsAskedAboutAgain) {
  install("zenity");
  buildLevel();
  const std::string bare = dir + "/tower";
  const std::string path = bare + ".lev";
  // The answer has no extension. The level goes to tower.lev, and nothing is made at the bare
  // name.
  answer(bare);
  pressTool(ToolSave);
  EXPECT_EQ(readText(path).size(), kLevelFileSize);
  EXPECT_FALSE(exists(bare));
  EXPECT_EQ(runs(), 1);  // a new name needs no question

  writeText(path, "keep me");
  answerQuestion("no");
  pressTool(ToolSave);
  // tower.lev now exists, so the selection is followed by a second run asking about replacing it.
  // Answered no, the file keeps its text.
  EXPECT_EQ(runs(), 3);
  EXPECT_NE(args().find("--question"), std::string::npos);
  EXPECT_NE(args().find(path + " already exists"), std::string::npos);
  EXPECT_EQ(readText(path), "keep me");

  answerQuestion("yes");
  pressTool(ToolSave);
  EXPECT_EQ(readText(path).size(), kLevelFileSize);
}

// The extension is added to a file name: a folder has none to add it to.
TEST_F(FileChooserTest, AFolderChosenToSaveInIsRefused) {
  install("zenity");
  buildLevel();
  ASSERT_EQ(mkdir((dir + "/levels").c_str(), 0755), 0);
  // Each answer names a folder, including the . and .. forms and the scratch folder itself. Each
  // is refused with a message and a title note, and the level stays unsaved.
  for (const std::string& chosen : {dir + "/levels/", dir + "/levels/.", dir + "/levels/..", dir + "/"}) {
    SCOPED_TRACE(chosen);
    // The message is reset so a refusal in one round cannot pass for the next.
    game->editor.message = EditorMessage();
    answer(chosen);
    pressTool(ToolSave);
    EXPECT_NE(message().find("Not saved"), std::string::npos);
    EXPECT_NE(title().find("is a folder"), std::string::npos) << title();
    EXPECT_NE(title().find("untitled *"), std::string::npos);
  }
  // Appending .lev to those answers would have made these hidden names; none exist.
  for (const char* hidden : {"/levels/.lev", "/levels/..lev", "/levels/...lev", "/.lev"}) {
    EXPECT_FALSE(exists(dir + hidden)) << hidden;
  }
}

TEST_F(FileChooserTest, ACancelledDialogChangesNothing) {
  install("zenity");
  buildLevel();
  const std::vector<uint8_t> before = savedImage(game->world.level);
  answer("cancel");
  for (int tool : {ToolSave, ToolOpen}) {
    pressTool(tool);
    EXPECT_TRUE(savedImage(game->world.level) == before);
    EXPECT_EQ(message(), "");
    EXPECT_EQ(title(), "Plenkwise - untitled *");
  }
  EXPECT_EQ(runs(), 2);
}

TEST_F(FileChooserTest, AMalformedFileLeavesTheLevelAndSaysWhy) {
  install("zenity");
  buildLevel();
  const std::vector<uint8_t> before = savedImage(game->world.level);
  const std::string path = dir + "/broken.lev";
  writeText(path, "not a level");
  answer(path);
  pressTool(ToolOpen);
  // The open dialog has no save or overwrite options.
  EXPECT_EQ(args(), "--file-selection\n--title=Open level\n--file-filter=lev | *.lev\n");
  EXPECT_TRUE(savedImage(game->world.level) == before);
  EXPECT_NE(message().find("Open failed"), std::string::npos);
  EXPECT_NE(message().find("broken.lev"), std::string::npos);
  // The reason stays on one line, as it is shown in the title.
  EXPECT_EQ(message().find('\n'), std::string::npos);
  EXPECT_NE(title().find("untitled *"), std::string::npos);
  // Nothing was recorded: undo takes back the link made before.
  ASSERT_TRUE(undoEdit(game->world, game->editor));
  EXPECT_EQ(game->world.level.count, 2);
  EXPECT_EQ(game->world.level.particles[1].linkCount, 0);
}

TEST_F(FileChooserTest, OpenReplacesTheLevel) {
  install("zenity");
  buildLevel();
  const std::string path = dir + "/saved.lev";
  // Written directly; the level is then emptied so the open has something to replace.
  ASSERT_TRUE(saveFile(game->world.level, path.c_str()).ok());
  const std::vector<uint8_t> saved = savedImage(game->world.level);
  game->world.level.reset();
  answer(path);
  pressTool(ToolOpen);
  EXPECT_TRUE(savedImage(game->world.level) == saved);
  // Links come back as pointers into this level's own particle array.
  EXPECT_EQ(game->world.level.particles[1].links[0].target, &game->world.level.particles[0]);
  EXPECT_EQ(title(), "Plenkwise - saved.lev - Opened saved.lev");
}

TEST_F(FileChooserTest, AFileThatCannotBeWrittenKeepsTheOldOne) {
  install("zenity");
  buildLevel();
  // The folder does not exist, so writing fails and the level stays unsaved.
  const std::string path = dir + "/missing-folder/level.lev";
  answer(path);
  pressTool(ToolSave);
  EXPECT_NE(message().find("Save failed"), std::string::npos);
  EXPECT_NE(title().find("untitled *"), std::string::npos);
}

TEST_F(FileChooserTest, KdialogStandsInWhenZenityIsMissing) {
  install("kdialog");
  buildLevel();
  const std::string path = dir + "/k.lev";
  answer(path);
  pressTool(ToolSave);
  // kdialog takes the title as a separate argument, then a start folder of . and the *.lev filter.
  EXPECT_EQ(args(), "--title\nSave level\n--getsavefilename\n.\n*.lev\n");
  EXPECT_EQ(readText(path).size(), kLevelFileSize);
  pressTool(ToolOpen);
  EXPECT_EQ(args(), "--title\nOpen level\n--getopenfilename\n.\n*.lev\n");
}

// Nothing is installed, so neither program is found; both tools say what to install and leave the
// level alone.
TEST_F(FileChooserTest, NoChooserProgramIsReported) {
  buildLevel();
  const std::vector<uint8_t> before = savedImage(game->world.level);
  for (int tool : {ToolSave, ToolOpen}) {
    game->editor.message = EditorMessage();
    pressTool(tool);
    EXPECT_NE(message().find("install zenity or kdialog"), std::string::npos);
    EXPECT_TRUE(savedImage(game->world.level) == before);
  }
}

TEST_F(FileChooserTest, AChooserThatFailsIsReported) {
  install("zenity");
  answer("fail");
  pressTool(ToolOpen);
  EXPECT_NE(message().find("exit status 5"), std::string::npos);
}

TEST_F(FileChooserTest, PathsReachTheProgramAsTheyAre) {
  install("zenity");
  buildLevel();
  // Quotes, spaces and shell syntax in a name stay a name.
  const std::string path = dir + "/it's $(touch pwned) `x`;.lev";
  answer(path);
  pressTool(ToolSave);
  // The file is written under that exact name, and no command in the name ran, neither in the
  // scratch folder nor in the working directory.
  EXPECT_EQ(readText(path).size(), kLevelFileSize);
  EXPECT_FALSE(exists(dir + "/pwned"));
  EXPECT_FALSE(exists("pwned"));
}

// The loop: the click that opened a dialog is not mapped again, so the
// dialog does not come back on its own.
TEST_F(FileChooserTest, TheLoopForgetsTheClickThatOpenedADialog) {
  install("zenity");
  answer("cancel");
  // Room for 65536 vertices so the frames can draw into the batch.
  constexpr int32_t kVertices = 1 << 16;
  auto storage = std::make_unique<FrameVertex[]>(kVertices);
  VertexBatch batch;
  batch.vertices = storage.get();
  batch.capacity = kVertices;
  game->batch = &batch;
  // playing 1 skips the title screen, so the press goes to the editor.
  game->world.flow.playing = 1;
  LoopState loop;
  loop.client = ClientSize{640, 480};

  InputEvent right;
  right.type = InputEventType::RightDown;
  eventTurn(*game, loop, right);
  right.type = InputEventType::RightUp;
  eventTurn(*game, loop, right);
  InputEvent press;
  press.type = InputEventType::LeftDown;
  // World x to client pixel for a 640-wide client: divide by 5 to get -1 to 1, add 1, times 320.
  // Pixel row 10 is near the top.
  press.x = static_cast<int16_t>((toolCentre(ToolOpen) / 5.0f + 1.0f) * 320.0f);
  press.y = 10;
  InputEvent move = press;
  move.type = InputEventType::MouseMove;
  eventTurn(*game, loop, move);
  eventTurn(*game, loop, press);
  // Twenty frames with the press as the last event still run the dialog only once, and leftButton
  // is 0 after it closes.
  for (int i = 0; i < 20; ++i) frameTurn(*game, loop);
  EXPECT_EQ(runs(), 1);
  EXPECT_EQ(game->input.leftButton, 0);
}

TEST_F(FileChooserTest, TheQuestionBeforeQuittingIsAnsweredSaveDiscardOrCancel) {
  struct Case {
    const char* program;
    const char* answer;
    DialogOutcome outcome;
  };
  const Case cases[] = {
      {"zenity", "save", DialogOutcome::Accepted},     {"zenity", "discard", DialogOutcome::Declined},
      {"zenity", "cancel", DialogOutcome::Cancelled},  {"kdialog", "save", DialogOutcome::Accepted},
      {"kdialog", "discard", DialogOutcome::Declined}, {"kdialog", "cancel", DialogOutcome::Cancelled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.answer);
    // Both programs are removed so only the case's program can answer.
    std::remove((bin + "/zenity").c_str());
    std::remove((bin + "/kdialog").c_str());
    install(c.program);
    writeText(dir + "/quit", std::string(c.answer) + "\n");
    FileChoice answer;
    // Called directly, without the loop or the editor.
    chooser.askSaveChanges("bridge.lev", answer);
    EXPECT_EQ(answer.outcome, c.outcome) << answer.reason;
    EXPECT_NE(args().find("bridge.lev has unsaved changes"), std::string::npos) << args();
  }
  // After the last case only kdialog is left; removing it leaves no program at all, which gives
  // Failed.
  std::remove((bin + "/kdialog").c_str());
  FileChoice none;
  chooser.askSaveChanges("bridge.lev", none);
  EXPECT_EQ(none.outcome, DialogOutcome::Failed);
}

}  // namespace
}  // namespace pw
