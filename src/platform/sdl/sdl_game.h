// SPDX-License-Identifier: MIT
#pragma once
// The game on the desktop: the window, the start-up, the loop and the
// shut-down. Returns the process's exit status: 0 when the player quits,
// 1 when the game could not start (after saying why).

#include <cstdint>

namespace pw {

struct Game;
struct RunningGame;
class FileChooser;
class SdlLoop;

// The start-up: SDL, the window, the player's files, the levels, the sound
// and the renderer. Null when the game cannot start (after saying why), with
// `status` the exit status to end with. finishGame ends what it returns.
// The editor asks `chooser` for its files; null: the desktop's dialogs.
RunningGame* startGame(int32_t levelSequenceMode, int& status, FileChooser* chooser = nullptr);
SdlLoop& gameLoop(RunningGame& run);
Game& gameOf(RunningGame& run);
// Keeps the window's size (and the editor's unsaved changes when the run
// was ended by SIGTERM), then releases everything start-up made. Returns
// the exit status: 1 when unsaved changes could not be kept.
int finishGame(RunningGame* run);

// The desktop's run, from start-up to shut-down, paced at 60 frames a second.
// levelSequenceMode 1 plays the level sequence, which must be found at
// start-up; 0 is the level editor, which starts on an empty level.
int runGame(int32_t levelSequenceMode);

}  // namespace pw
