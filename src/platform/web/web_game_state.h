// SPDX-License-Identifier: MIT
#pragma once
// What the page may ask of the running game: which screen and level it
// shows (the browser test follows a scripted run by it), and, in the editor,
// to open a level file the player picked or dropped on the page.

namespace pw {

struct RunningGame;
class WebFileChooser;

void rememberWebGame(RunningGame& run, WebFileChooser& chooser);
void forgetWebGame();
// Counts the game's steps, so the page can tell steps a second from its own frame rate.
void noteFrameStepped();

}  // namespace pw
