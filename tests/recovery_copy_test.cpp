// SPDX-License-Identifier: MIT
// The copy of unsaved changes that an editor ended by SIGTERM keeps in the
// state folder, and the offer of it at the next start: restore, discard or
// not now. Each test has a scratch XDG_STATE_HOME.

#include "editor/recovery_copy.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor_dialogs.h"
#include "game/game.h"
#include "game/main_loop.h"
#include "game/window_title.h"
#include "level/level_file.h"
#include "render_test_batch.h"
#include "level_image.h"
#include "scratch_directory.h"
#include "text_file.h"
#include "util/user_dirs.h"

namespace pw {
namespace {

// True for any entry that stat can reach, whether file or folder, so it also checks that a deleted
// copy is gone.
bool exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// Answers the offer (and the question before quitting) as told; remembers the name asked about.
class OfferChooser : public FileChooser {
 public:
  // Save, open and overwrite are all cancelled, so no test in this file writes or loads a file
  // through a dialog.
  void chooseSave(FileChoice& choice) override { choice.outcome = DialogOutcome::Cancelled; }
  void chooseOpen(FileChoice& choice) override { choice.outcome = DialogOutcome::Cancelled; }
  void confirmOverwrite(const char*, FileChoice& choice) override { choice.outcome = DialogOutcome::Cancelled; }
  // Accepting this question means "save", which makes confirmQuit write the level to its
  // remembered file.
  void askSaveChanges(const char*, FileChoice& choice) override { choice.outcome = DialogOutcome::Accepted; }
  // Counts each offer, keeps the name shown, and answers with `answer`. A Failed answer also fills
  // the reason with "no zenity", which the offer's note must pass on.
  void askRestoreRecovery(const char* name, FileChoice& choice) override {
    ++asked;
    askedName = name;
    choice.outcome = answer;
    if (answer == DialogOutcome::Failed) std::snprintf(choice.reason, sizeof choice.reason, "no zenity");
  }
  // Accepted by default, so an offer restores the copy unless a test sets another answer.
  DialogOutcome answer = DialogOutcome::Accepted;
  int asked = 0;
  std::string askedName;
};

// An editor session: the game in editor mode, driven through the main loop.
struct Session {
  // The game draws into the test batch and starts with an empty level. The 640x480 client size
  // puts the click in leaveTitle at its centre.
  Session() {
    game->batch = &drawing->batch;
    game->world.flow.levelSequenceMode = 0;
    game->world.level.reset();
    loop.client = ClientSize{640, 480};
  }
  Level& level() { return game->world.level; }
  Editor& editor() { return game->editor; }
  // Adds masses as the editor does, one undoable step each.
  void addMasses(int n) {
    for (int i = 0; i < n; ++i) {
      editor().history.beginChange(level());
      level().allocate()->position = Vec4(-2.0f + i, 1.0f, 0.0f, 1.0f);
      editor().history.commit(level());
    }
  }
  // The click that leaves the title screen, and a few frames of play.
  void leaveTitle() {
    // Press, three frames held, release and one more frame: the sequence the title screen treats
    // as a click that starts play.
    InputEvent e;
    e.type = InputEventType::LeftDown;
    e.x = 320;
    e.y = 240;
    eventTurn(*game, loop, e);
    for (int i = 0; i < 3; ++i) frameTurn(*game, loop);
    e.type = InputEventType::LeftUp;
    eventTurn(*game, loop, e);
    frameTurn(*game, loop);
  }
  std::string title() {
    // Composed into a buffer of kWindowTitleCapacity bytes, the size composeWindowTitle is given.
    char text[kWindowTitleCapacity];
    composeWindowTitle(*game, text, sizeof text);
    return text;
  }

  // `drawing` is declared before `game`, so it is destroyed after it, and game->batch points to a
  // live batch for the game's whole life.
  std::unique_ptr<TestBatch<8192>> drawing = std::make_unique<TestBatch<8192>>();
  std::unique_ptr<Game> game = std::make_unique<Game>();
  LoopState loop;
};

class RecoveryCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both values are saved (empty when unset) because tests here point XDG_STATE_HOME at the
    // scratch folder or unset both variables.
    for (const char* name : {"XDG_STATE_HOME", "HOME"}) {
      const char* value = std::getenv(name);
      saved.push_back(value != nullptr ? value : "");
    }
    setenv("XDG_STATE_HOME", (scratch.path() + "/state").c_str(), 1);
  }
  void TearDown() override {
    setenv("XDG_STATE_HOME", saved[0].c_str(), 1);
    setenv("HOME", saved[1].c_str(), 1);
  }

  // The kept level lives in editor-recovery.lev. editor-recovery.path holds the file the level
  // belonged to, and it exists only for a titled level.
  std::string copyPath() const { return scratch.path() + "/state/plenkwise/editor-recovery.lev"; }
  std::string namePath() const { return scratch.path() + "/state/plenkwise/editor-recovery.path"; }
  // A session ended with `masses` unsaved masses, belonging to `file` if not empty.
  std::vector<uint8_t> endWithUnsavedChanges(int masses, const std::string& file) {
    // When `file` is given, a document commit first makes the level belong to it. The masses added
    // after that are unsaved. The keep must succeed and name the copy's path, and the returned
    // image is what a restore must reproduce.
    Session ended;
    if (!file.empty()) {
      ended.editor().history.beginChange(ended.level());
      ended.editor().history.commitDocument(ended.level(), ended.editor().file, file.c_str(), true);
    }
    ended.addMasses(masses);
    const RecoveryNote note = keepRecoveryCopy(ended.level(), ended.editor());
    EXPECT_TRUE(note.ok) << note.text;
    EXPECT_NE(note.text.find(copyPath()), std::string::npos) << note.text;
    return savedImage(ended.level());
  }

  ScratchDirectory scratch;
  std::vector<std::string> saved;
  OfferChooser chooser;
};

TEST_F(RecoveryCopy, AnUntitledLevelIsKeptAndRestoredAtTheNextStart) {
  const std::vector<uint8_t> kept = endWithUnsavedChanges(2, "");
  // The copy is exactly one level file long.
  EXPECT_EQ(readText(copyPath()).size(), kLevelFileSize);
  EXPECT_FALSE(exists(namePath()));

  Session next;
  const RecoveryOffer offer = offerRecoveryCopy(next.level(), next.editor(), &chooser);
  ASSERT_EQ(offer.outcome, RecoveryOutcome::Restored) << offer.note.text;
  EXPECT_EQ(chooser.asked, 1);
  EXPECT_EQ(chooser.askedName, "an untitled level");
  EXPECT_TRUE(savedImage(next.level()) == kept);
  EXPECT_TRUE(hasUnsavedChanges(next.editor()));
  EXPECT_EQ(next.title(), "Plenkwise - untitled * - Restored unsaved changes to an untitled level");
  EXPECT_TRUE(exists(copyPath()));  // until the run ends: the caller's to delete

  // Leaving the title screen keeps the restored level. It starts the history:
  // no undo leads to a clean level that would quit without asking.
  next.leaveTitle();
  ASSERT_EQ(next.game->world.flow.playing, 1);
  EXPECT_EQ(next.level().count, 2);
  // The restored level is where the history starts, so the first undo finds nothing to undo.
  EXPECT_FALSE(undoEdit(next.game->world, next.editor()));
  next.addMasses(1);
  // One mass added and undone returns to the restored image, still marked unsaved.
  ASSERT_TRUE(undoEdit(next.game->world, next.editor()));
  EXPECT_TRUE(savedImage(next.level()) == kept);
  EXPECT_TRUE(hasUnsavedChanges(next.editor()));
}

TEST_F(RecoveryCopy, TheRestoredLevelRemembersItsFileAndSavesThere) {
  const std::string original = scratch.file("bridge.lev");
  // The file holds text that is not a level, so reading it back as a level afterwards proves the
  // quit wrote it.
  writeText(original, "the old bridge");
  endWithUnsavedChanges(3, original);
  EXPECT_EQ(readText(namePath()), original);

  Session next;
  ASSERT_EQ(offerRecoveryCopy(next.level(), next.editor(), &chooser).outcome, RecoveryOutcome::Restored);
  EXPECT_EQ(chooser.askedName, "bridge.lev");
  EXPECT_EQ(std::string(next.editor().file.path), original);
  EXPECT_TRUE(hasUnsavedChanges(next.editor()));
  EXPECT_EQ(readText(original), "the old bridge");  // restoring writes nothing

  // The chooser accepts the question before quitting, so the level is saved to bridge.lev, and the
  // reload counts its 3 masses.
  EXPECT_TRUE(confirmQuit(next.level(), next.editor(), &chooser));  // answered Save
  auto reread = std::make_unique<Level>();
  ASSERT_TRUE(loadFile(*reread, original.c_str()).ok());
  EXPECT_EQ(reread->count, 3);
}

TEST_F(RecoveryCopy, EachAnswerToTheOfferDoesWhatItSays) {
  struct Case {
    const char* name;
    DialogOutcome answer;
    RecoveryOutcome outcome;
    bool copyLeft;
  };
  // Only Declined deletes the copy and its name file. Cancelled, Interrupted and Failed leave
  // both. In every case the new session's level stays empty and clean.
  const Case cases[] = {
      {"discard", DialogOutcome::Declined, RecoveryOutcome::Discarded, false},
      {"not now", DialogOutcome::Cancelled, RecoveryOutcome::Kept, true},
      {"ended meanwhile", DialogOutcome::Interrupted, RecoveryOutcome::Kept, true},
      {"no dialog program", DialogOutcome::Failed, RecoveryOutcome::Kept, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy is kept on each pass, because the discard case deletes the one before.
    endWithUnsavedChanges(1, scratch.file("tower.lev"));
    Session next;
    chooser.answer = c.answer;
    const RecoveryOffer offer = offerRecoveryCopy(next.level(), next.editor(), &chooser);
    EXPECT_EQ(offer.outcome, c.outcome);
    EXPECT_EQ(exists(copyPath()), c.copyLeft);
    EXPECT_EQ(exists(namePath()), c.copyLeft);
    EXPECT_EQ(next.level().count, 0);
    EXPECT_FALSE(hasUnsavedChanges(next.editor()));
    // Kept: stderr says where, and without a dialog program what is missing.
    if (c.copyLeft) {
      EXPECT_NE(offer.note.text.find(copyPath()), std::string::npos) << offer.note.text;
    }
    if (c.answer == DialogOutcome::Failed) {
      EXPECT_NE(offer.note.text.find("zenity"), std::string::npos) << offer.note.text;
    }
  }
  Session withoutChooser;
  // With no chooser at all, the copy is kept and the note tells the user which dialog programs to
  // install.
  const RecoveryOffer offer = offerRecoveryCopy(withoutChooser.level(), withoutChooser.editor(), nullptr);
  EXPECT_EQ(offer.outcome, RecoveryOutcome::Kept);
  EXPECT_NE(offer.note.text.find("install zenity or kdialog"), std::string::npos) << offer.note.text;
}

// At an ordinary end the restored copy is deleted once its level was saved or
// discarded (the question before quitting asks until then); with another
// file opened over it, it stays for the next start.
TEST_F(RecoveryCopy, ARestoredCopyIsDoneWithOnlyWhenItsLevelEndsTheRun) {
  const std::string other = scratch.file("other.lev");
  {
    // An empty level saved as other.lev, to be opened over the restored level.
    auto level = std::make_unique<Level>();
    level->reset();
    ASSERT_TRUE(saveFile(*level, other.c_str()).ok());
  }
  struct Case {
    const char* name;
    bool openAnother;
    bool deleted;
  };
  const Case cases[] = {{"its level shown", false, true}, {"another file opened", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    endWithUnsavedChanges(2, "");
    Session next;
    const RecoveryOffer offer = offerRecoveryCopy(next.level(), next.editor(), &chooser);
    ASSERT_EQ(offer.outcome, RecoveryOutcome::Restored);
    if (c.openAnother) {
      // Loading the file inside a document commit makes it the editor's file, just as opening one
      // in the editor does.
      next.editor().history.beginChange(next.level());
      ASSERT_TRUE(loadFile(next.level(), other.c_str()).ok());
      next.editor().history.commitDocument(next.level(), next.editor().file, other.c_str(), true);
    }
    // Settling reports success either way. The copy is gone only in the case where the restored
    // level is still the editor's document.
    EXPECT_TRUE(settleRestoredCopy(next.editor(), offer));
    EXPECT_EQ(exists(copyPath()), !c.deleted);
  }
  // The second case left the copy on disk, so settling an offer that restored nothing must leave
  // that copy alone.
  RecoveryOffer notRestored;
  notRestored.outcome = RecoveryOutcome::Kept;
  Session any;
  EXPECT_TRUE(settleRestoredCopy(any.editor(), notRestored));
  EXPECT_TRUE(exists(copyPath()));
}

TEST_F(RecoveryCopy, NothingUnsavedKeepsNothingAndLeavesAnOlderCopy) {
  Session clean;
  // A clean editor keeps nothing and says nothing, and the following offer finds no copy and asks
  // no question.
  RecoveryNote note = keepRecoveryCopy(clean.level(), clean.editor());
  EXPECT_TRUE(note.ok);
  EXPECT_EQ(note.text, "");
  EXPECT_FALSE(exists(copyPath()));
  Session none;
  EXPECT_EQ(offerRecoveryCopy(none.level(), none.editor(), &chooser).outcome, RecoveryOutcome::None);
  EXPECT_EQ(chooser.asked, 0);

  const std::vector<uint8_t> older = endWithUnsavedChanges(2, "");
  // Keeping from a clean editor neither overwrites nor deletes the older copy. Its bytes still
  // load to the earlier image.
  note = keepRecoveryCopy(clean.level(), clean.editor());
  EXPECT_EQ(note.text, "");
  auto reread = std::make_unique<Level>();
  ASSERT_TRUE(loadFile(*reread, copyPath().c_str()).ok());
  EXPECT_TRUE(savedImage(*reread) == older);
}

TEST_F(RecoveryCopy, ANewerUntitledCopyDropsTheOlderCopysName) {
  // The titled copy writes a name file. The newer untitled copy removes it, so the restore gets an
  // empty path and the 2 masses of the newer copy.
  endWithUnsavedChanges(1, scratch.file("old.lev"));
  endWithUnsavedChanges(2, "");
  EXPECT_FALSE(exists(namePath()));
  Session next;
  ASSERT_EQ(offerRecoveryCopy(next.level(), next.editor(), &chooser).outcome, RecoveryOutcome::Restored);
  EXPECT_EQ(std::string(next.editor().file.path), "");
  EXPECT_EQ(next.level().count, 2);
}

TEST_F(RecoveryCopy, ACopyThatCannotBeReadIsKeptAndTheLevelLeftAlone) {
  endWithUnsavedChanges(1, "");
  // The copy is replaced with bytes that are not a level. The offer must keep them, report
  // failure, and leave the level, its unsaved state and its undo history untouched.
  writeText(copyPath(), "not a level");
  Session next;
  const RecoveryOffer offer = offerRecoveryCopy(next.level(), next.editor(), &chooser);
  EXPECT_EQ(offer.outcome, RecoveryOutcome::Kept);
  EXPECT_FALSE(offer.note.ok);
  EXPECT_NE(offer.note.text.find("cannot restore"), std::string::npos) << offer.note.text;
  EXPECT_EQ(readText(copyPath()), "not a level");
  EXPECT_EQ(next.level().count, 0);
  EXPECT_FALSE(hasUnsavedChanges(next.editor()));
  EXPECT_FALSE(next.editor().history.canUndo());
}

TEST_F(RecoveryCopy, WithoutAStateFolderTheLossIsSaid) {
  // With neither variable set there is no state folder. Keeping fails with a note that the changes
  // are lost, and an offer finds nothing.
  unsetenv("XDG_STATE_HOME");
  unsetenv("HOME");
  Session ended;
  ended.addMasses(1);
  const RecoveryNote note = keepRecoveryCopy(ended.level(), ended.editor());
  EXPECT_FALSE(note.ok);
  EXPECT_NE(note.text.find("lost"), std::string::npos) << note.text;
  EXPECT_EQ(offerRecoveryCopy(ended.level(), ended.editor(), &chooser).outcome, RecoveryOutcome::None);
}

TEST(StateFolder, FollowsTheXdgRules) {
  struct Case {
    const char* home;
    const char* state;
    const char* expected;
  };
  // An absolute XDG_STATE_HOME is used as given. A relative or empty one falls back to
  // HOME/.local/state. No HOME and no XDG_STATE_HOME gives an empty path. A relative HOME does not
  // matter when XDG_STATE_HOME is absolute.
  const Case cases[] = {
      {"/home/p", nullptr, "/home/p/.local/state/plenkwise"},
      {"/home/p", "/st", "/st/plenkwise"},
      {"/home/p", "relative", "/home/p/.local/state/plenkwise"},
      {"/home/p", "", "/home/p/.local/state/plenkwise"},
      {nullptr, nullptr, ""},
      {"relative", "/st", "/st/plenkwise"},
  };
  // This test has no fixture, so it saves and restores HOME itself and leaves XDG_STATE_HOME unset
  // at the end.
  const std::string oldHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  for (const Case& c : cases) {
    c.home != nullptr ? setenv("HOME", c.home, 1) : unsetenv("HOME");
    c.state != nullptr ? setenv("XDG_STATE_HOME", c.state, 1) : unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(userDirectory(UserDir::State), c.expected) << (c.home ? c.home : "-") << " " << (c.state ? c.state : "-");
  }
  setenv("HOME", oldHome.c_str(), 1);
  unsetenv("XDG_STATE_HOME");
}

}  // namespace
}  // namespace pw
