// SPDX-License-Identifier: MIT
#include "game/main_loop.h"

#include "editor/editor_dialogs.h"
#include "game/frame.h"
#include "game/game.h"

namespace pw {

namespace {

void editShortcut(Game& game, EditShortcut edit) {
  // The editor acts only in play; undoEdit and redoEdit refuse outside editor mode.
  if (edit == EditShortcut::None || game.world.flow.playing == 0) return;
  if (edit == EditShortcut::Undo) {
    undoEdit(game.world, game.editor);
  } else {
    redoEdit(game.world, game.editor);
  }
}

// Pause and restart act while the sequence is played (the editor's file
// dialogs take the focus, and its level has no restart); the frame carries
// them out. Mute acts everywhere.
void playControls(Game& game, LoopState& loop, const TurnOutcome& outcome) {
  if (outcome.toggleMute) loop.muteToggled = true;
  if (game.world.flow.playing == 0 || game.world.flow.levelSequenceMode == 0) return;
  PlaySession& session = game.session;
  if (outcome.togglePause) session.paused = !session.paused;
  if (outcome.pause) session.paused = true;
  if (outcome.restart) {
    session.restartPending = true;
    session.paused = false;
  }
}

// The editor asks before unsaved changes are lost.
bool mayQuit(Game& game, LoopState& loop) {
  if (game.world.flow.levelSequenceMode != 0) return true;
  if (confirmQuit(game.world.level, game.editor, game.fileChooser)) return true;
  // The Esc that asked must not ask again when it is mapped after the next frame.
  takeDialogShown(game.editor);
  forgetLastEvent(loop);
  return false;
}

void mapCurrentEvent(Game& game, LoopState& loop, bool remapped) {
  const TurnOutcome outcome =
      mapTurn(TurnInput{loop.lastEvent, remapped, game.joystick, loop.joystickPresent, loop.client}, game.input);
  if (outcome.killRobot) game.world.walker.alive = 0;
  if (outcome.quit && mayQuit(game, loop)) loop.quit = true;
  editShortcut(game, outcome.edit);
  playControls(game, loop, outcome);
}

}  // namespace

void eventTurn(Game& game, LoopState& loop, const InputEvent& event) {
  loop.lastEvent = event;
  mapCurrentEvent(game, loop, false);
}

LevelFileResult frameTurn(Game& game, LoopState& loop) {
  const bool onTitle = game.world.flow.playing == 0;
  const LevelFileResult result = runFrame(game);
  // The click that leaves the title screen would otherwise, still held in
  // the first frame of play, add a mass to the editor's empty level.
  const bool clickStartedEditor = onTitle && game.world.flow.playing != 0 && game.world.flow.levelSequenceMode == 0;
  if (clickStartedEditor) game.input.leftButton = 0;
  if (takeDialogShown(game.editor) || clickStartedEditor) forgetLastEvent(loop);
  endFrameInput(game.input);
  mapCurrentEvent(game, loop, true);
  return result;
}

void forgetLastEvent(LoopState& loop) { loop.lastEvent = InputEvent(); }

}  // namespace pw
