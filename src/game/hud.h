// SPDX-License-Identifier: MIT
#pragma once
// What the frame draws over the level for the player: the glowing exit, the
// level banner, the win flash, the pause panel and the title's lines. All of
// it is drawing; only the fades and pulses of PlaySession change.

#include <cstddef>
#include <cstdint>

namespace pw {

struct Game;

// "1:02.5" from frames at 60 a second.
void formatPlayTime(int32_t frames, char* out, size_t capacity);

// The exit in the bottom right-hand corner: a doorway of light just behind
// the level's plane, drawn before the level so that its sprites glow over it
// and nothing drawn later lies behind them;
void DrawGoalDoorway(Game& game);
// and over the level, a halo and rising sparks, and an arrow at the edge of
// the view while the exit is out of sight.
void DrawGoalMarker(Game& game);
// In play, over the level: the goal marker, the banner and the flash, which
// fade as frames pass.
void DrawPlayHud(Game& game);
// The held picture dimmed, the counts and the keys.
void DrawPausePanel(Game& game);
// Over the title picture: the finished run's counts, the level to continue.
void DrawTitleHud(Game& game);

}  // namespace pw
