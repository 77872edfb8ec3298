// SPDX-License-Identifier: MIT
#include "game/play_events.h"

#include "game/game.h"
#include "level/level_sequence.h"

namespace pw {

void notePlayStarted(Game& game) {
  PlaySession& s = game.session;
  s.run = PlayCounts{};
  s.runFinished = false;
  s.paused = false;
  s.restartPending = false;
  s.wasAlive = game.world.walker.alive;
  s.airFrames = 0;
  game.sounds.push(SoundCue::PlayStarted);
  noteLevelEntered(game);
}

void noteLevelEntered(Game& game) {
  PlaySession& s = game.session;
  s.level = PlayCounts{};
  // The editor's level has no number or name.
  s.bannerFrames = game.world.flow.levelSequenceMode != 0 ? kBannerFrames : 0;
}

void noteLevelWon(Game& game, int32_t wonLevel) {
  PlaySession& s = game.session;
  game.sounds.push(SoundCue::LevelWon);
  s.flashFrames = kWinFlashFrames;
  // The frame that sees the goal already steps the next level.
  if (game.progress != nullptr && game.progress->recordWin(wonLevel, s.level.frames)) s.progressChanged = true;
  if (game.world.flow.playing == 0) {
    s.runFinished = true;
    s.titleLevel = game.progress != nullptr ? game.progress->furthestLevel : 0;
    s.bannerFrames = 0;
    return;
  }
  noteLevelEntered(game);
}

void noteStep(Game& game, bool standingBefore) {
  PlaySession& s = game.session;
  const bool standing = game.world.body.groundTimer != 0;
  if (standing && !standingBefore && s.airFrames >= kLandingAirFrames && game.world.walker.alive) {
    game.sounds.push(SoundCue::Land);
  }
  s.airFrames = standing ? 0 : s.airFrames + 1;
}

void noteFrameEnd(Game& game) {
  PlaySession& s = game.session;
  const uint8_t alive = game.world.walker.alive;
  if (s.wasAlive && !alive) {
    game.sounds.push(SoundCue::Death);
    s.level.deaths += 1;
    s.run.deaths += 1;
  }
  s.wasAlive = alive;
  if (game.world.flow.playing == 0) return;  // the closing level's win already counted its frame
  s.level.frames += 1;
  s.run.frames += 1;
}

LevelFileResult restartLevel(Game& game) {
  GameWorld& world = game.world;
  Walker& walker = world.walker;
  // As the restart after a death, but now and without counting one.
  walker.alive = 1;
  walker.deathTimer = 0.0f;
  game.session.wasAlive = 1;
  game.session.airFrames = 0;
  game.session.restartPending = false;
  return loadLevel(world, world.flow.levelIndex);
}

}  // namespace pw
