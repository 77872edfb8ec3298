#pragma once
// What the page may ask of the running game: which screen and level it
// shows. The browser test reads it to follow a scripted run, and a page
// could show it; it never changes the game.

namespace pw {

struct RunningGame;

void rememberWebGame(RunningGame& run);
void forgetWebGame();
// Counts the game's steps, so the page can tell steps a second from its own frame rate.
void noteFrameStepped();

}  // namespace pw
