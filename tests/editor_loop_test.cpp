// SPDX-License-Identifier: MIT
// The editor in the main loop: Ctrl+Z and Ctrl+Y, and the click that leaves
// the title screen.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "game/game.h"
#include "game/main_loop.h"
#include "level/level_file.h"
#include "render_test_batch.h"
#include "scratch_directory.h"

namespace pw {
namespace {

// Builds a key press as the platform layer hands it over, with the shortcut already resolved. A
// test can therefore put Undo on the W key to stand for a layout where that key prints Z.
InputEvent keyDown(int32_t key, EditShortcut shortcut, bool repeat = false) {
  InputEvent e;
  e.type = InputEventType::KeyDown;
  e.key = key;
  e.shortcut = shortcut;
  e.repeat = repeat;
  return e;
}

// Only the type and position are set; every other field keeps InputEvent's defaults.
InputEvent mouse(InputEventType type, int16_t x, int16_t y) {
  InputEvent e;
  e.type = type;
  e.x = x;
  e.y = y;
  return e;
}

// Each case maps one event into a fresh InputState. A shortcut is reported only when remapped is
// false, that is, the first time the event is mapped. An auto-repeat is a new event, so it counts
// again.
TEST(EditShortcutMapping, AsksOncePerPressAndNeitherSteersNorJumps) {
  const JoystickState joystick;
  struct Case {
    const char* name;
    InputEvent event;
    bool remapped;
    EditShortcut expected;
  };
  const Case cases[] = {
      {"Ctrl+Z", keyDown(KeyOther, EditShortcut::Undo), false, EditShortcut::Undo},
      {"Ctrl+Y", keyDown(KeyOther, EditShortcut::Redo), false, EditShortcut::Redo},
      // On AZERTY the key that prints Z sits where W is.
      {"Ctrl+Z on the W position", keyDown(KeyW, EditShortcut::Undo), false, EditShortcut::Undo},
      {"Ctrl+Y on the A position", keyDown(KeyA, EditShortcut::Redo), false, EditShortcut::Redo},
      {"held: auto-repeat", keyDown(KeyOther, EditShortcut::Undo, true), false, EditShortcut::Undo},
      {"mapped again after a frame", keyDown(KeyOther, EditShortcut::Undo), true, EditShortcut::None},
      {"plain W", keyDown(KeyW, EditShortcut::None), false, EditShortcut::None},
  };
  for (const Case& c : cases) {
    InputState input;
    const TurnOutcome outcome = mapTurn(TurnInput{c.event, c.remapped, joystick, false, ClientSize{}}, input);
    EXPECT_EQ(outcome.edit, c.expected) << c.name;
    EXPECT_FALSE(outcome.quit) << c.name;
    // Jump and steering are checked only for cases that carry a shortcut, so even a key on the W
    // position must not reach them.
    if (c.event.shortcut != EditShortcut::None) {
      EXPECT_EQ(input.jump, 0) << c.name;
      EXPECT_EQ(input.steerLeft, 0) << c.name;
    }
  }
}

class EditorLoop : public ::testing::Test {
 protected:
  // levelSequenceMode 0 is the editor, where a click leaves the title screen. The 640 by 480
  // client makes (320, 240) its centre.
  void SetUp() override {
    game->batch = &drawing->batch;
    game->world.flow.levelSequenceMode = 0;
    loop.client = ClientSize{640, 480};
  }

  // eventTurn handles one input event and frameTurn advances one frame. After each frame the loop
  // maps the last event again, and the tests below rely on that.
  void turn(const InputEvent& e) { eventTurn(*game, loop, e); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frameTurn(*game, loop);
  }
  // A click at a client pixel, held over a few frames.
  void click(int16_t x, int16_t y) {
    turn(mouse(InputEventType::MouseMove, x, y));
    turn(mouse(InputEventType::LeftDown, x, y));
    // Three frames with the button down and one after the release, so the editor sees a held press
    // and then its end.
    frames(3);
    turn(mouse(InputEventType::LeftUp, x, y));
    frames(1);
  }
  void startPlay() {
    click(320, 240);
    // Stops the test early if the centre click did not leave the title screen.
    ASSERT_EQ(game->world.flow.playing, 1);
  }
  // Particle count of the level, which clicks, undo and redo change.
  int32_t masses() const { return game->world.level.count; }

  std::unique_ptr<TestBatch<8192>> drawing = std::make_unique<TestBatch<8192>>();
  std::unique_ptr<Game> game = std::make_unique<Game>();
  LoopState loop;
};

// The press at (100, 100) leaves the title screen and stays down for ten frames of play. Mapping
// it again each frame must add nothing; only a fresh click after the release adds the first mass.
TEST_F(EditorLoop, TheClickThatStartsPlayAddsNoMass) {
  // Held over several frames of play, and mapped again after each.
  turn(mouse(InputEventType::MouseMove, 100, 100));
  turn(mouse(InputEventType::LeftDown, 100, 100));
  frames(10);
  ASSERT_EQ(game->world.flow.playing, 1);
  EXPECT_EQ(masses(), 0);
  turn(mouse(InputEventType::LeftUp, 100, 100));
  frames(1);
  click(200, 200);
  EXPECT_EQ(masses(), 1);
}

TEST_F(EditorLoop, CtrlZAndCtrlYUndoAndRedoOneStepEach) {
  startPlay();
  click(100, 240);
  click(540, 240);
  ASSERT_EQ(masses(), 2);

  // The first undo takes back the mass added last.
  turn(keyDown(KeyOther, EditShortcut::Undo));
  EXPECT_EQ(masses(), 1);
  frames(5);  // the key-down is mapped again after every frame
  EXPECT_EQ(masses(), 1);
  // An auto-repeat of the held key is a new press, so it undoes the second mass.
  turn(keyDown(KeyOther, EditShortcut::Undo, true));
  EXPECT_EQ(masses(), 0);
  turn(keyDown(KeyOther, EditShortcut::Undo));  // nothing left: a message, nothing else
  EXPECT_EQ(masses(), 0);
  EXPECT_TRUE(game->editor.message.visible());

  // Redo arrives on the W key. It restores one mass, the frames that map it again restore no more,
  // and W's jump stays at 0.
  turn(keyDown(KeyW, EditShortcut::Redo));
  frames(5);
  EXPECT_EQ(masses(), 1);
  EXPECT_EQ(game->input.jump, 0);
  // A second fresh press restores the other mass.
  turn(keyDown(KeyOther, EditShortcut::Redo));
  EXPECT_EQ(masses(), 2);
}

TEST_F(EditorLoop, ShortcutsDoNothingInTheGameOrOnTheTitleScreen) {
  // On the editor's title screen the level is not being edited yet.
  turn(keyDown(KeyOther, EditShortcut::Undo));
  EXPECT_FALSE(game->editor.message.visible());

  // The game's level is not the editor's to undo.
  game->world.flow.levelSequenceMode = 1;
  game->world.flow.playing = 1;
  // One recorded change that adds a particle, so an undo allowed here would bring the count back
  // to 0.
  game->editor.history.beginChange(game->world.level);
  game->world.level.allocate();
  game->editor.history.commit(game->world.level);
  turn(keyDown(KeyOther, EditShortcut::Undo));
  EXPECT_EQ(masses(), 1);
}

// Stands in for the desktop's question: answers as told and counts the asking.
class AnsweringChooser : public FileChooser {
 public:
  explicit AnsweringChooser(DialogOutcome answer) : answer_(answer) {}
  // The three file dialogs all cancel; only the question before quitting follows the given answer.
  void chooseSave(FileChoice& choice) override { choice.outcome = DialogOutcome::Cancelled; }
  void chooseOpen(FileChoice& choice) override { choice.outcome = DialogOutcome::Cancelled; }
  void confirmOverwrite(const char*, FileChoice& choice) override { choice.outcome = DialogOutcome::Cancelled; }
  // Counts every question. On Failed it also writes a reason, bounded by the buffer size.
  void askSaveChanges(const char*, FileChoice& answer) override {
    ++asked;
    answer.outcome = answer_;
    if (answer_ == DialogOutcome::Failed) std::snprintf(answer.reason, sizeof answer.reason, "no zenity");
  }
  int asked = 0;

 private:
  DialogOutcome answer_;
};

// SetUp ran once for the whole test, so each case rebuilds the game and the loop and calls SetUp
// again by hand.
TEST_F(EditorLoop, QuittingWithUnsavedChangesAsksFirst) {
  struct Case {
    DialogOutcome answer;
    bool quits;
  };
  const Case cases[] = {{DialogOutcome::Cancelled, false}, {DialogOutcome::Declined, true}};
  for (const Case& c : cases) {
    game = std::make_unique<Game>();
    loop = LoopState();
    SetUp();
    AnsweringChooser chooser(c.answer);
    game->fileChooser = &chooser;
    startPlay();
    click(100, 240);
    ASSERT_TRUE(hasUnsavedChanges(game->editor));
    // Escape carries no shortcut; with unsaved changes it asks before quitting.
    turn(keyDown(KeyEscape, EditShortcut::None));
    EXPECT_EQ(chooser.asked, 1);
    EXPECT_EQ(loop.quit, c.quits);
    frames(3);  // the Esc is not mapped again after a frame: no second question
    EXPECT_EQ(chooser.asked, 1);
    EXPECT_EQ(loop.quit, c.quits);
    InputEvent close;
    close.type = InputEventType::Quit;
    if (!c.quits) {
      turn(close);  // closing the window asks too
      EXPECT_EQ(chooser.asked, 2);
    }
  }
}

// With no edits since play began, Esc quits without a question.
TEST_F(EditorLoop, NothingUnsavedQuitsAtOnce) {
  AnsweringChooser chooser(DialogOutcome::Cancelled);
  game->fileChooser = &chooser;
  startPlay();
  turn(keyDown(KeyEscape, EditShortcut::None));
  EXPECT_TRUE(loop.quit);
  EXPECT_EQ(chooser.asked, 0);
}

// The path is set beforehand, so after Accepted the save goes straight there. chooseSave would
// cancel, so the written file shows no save dialog was used.
TEST_F(EditorLoop, SavingBeforeQuittingWritesTheFile) {
  ScratchDirectory dir;
  AnsweringChooser chooser(DialogOutcome::Accepted);
  game->fileChooser = &chooser;
  startPlay();
  std::snprintf(game->editor.file.path, sizeof game->editor.file.path, "%s", dir.file("mine.lev").c_str());
  click(100, 240);
  turn(keyDown(KeyEscape, EditShortcut::None));
  EXPECT_TRUE(loop.quit);
  auto level = std::make_unique<Level>();
  ASSERT_TRUE(loadFile(*level, dir.file("mine.lev").c_str()).ok());
  EXPECT_EQ(level->count, 1);
}

// With a chooser that cannot ask, the first Esc only shows a message asking for Esc again. Frames
// in between do not count as that second press.
TEST_F(EditorLoop, WithoutADialogTheTitleSaysSoAndASecondEscQuits) {
  AnsweringChooser chooser(DialogOutcome::Failed);
  game->fileChooser = &chooser;
  startPlay();
  click(100, 240);
  turn(keyDown(KeyEscape, EditShortcut::None));
  EXPECT_FALSE(loop.quit);
  ASSERT_TRUE(game->editor.message.visible());
  EXPECT_NE(std::string(game->editor.message.text).find("Esc again"), std::string::npos);
  frames(2);
  EXPECT_FALSE(loop.quit);
  turn(keyDown(KeyEscape, EditShortcut::None));
  EXPECT_TRUE(loop.quit);
}

}  // namespace
}  // namespace pw
