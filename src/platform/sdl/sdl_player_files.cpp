#include "platform/sdl/sdl_player_files.h"

#include <cstdio>

#include "game/game.h"
#include "game/main_loop.h"
#include "platform/sdl/sdl_sound.h"

namespace pw {

void PlayerFiles::load(Game& game) {
  settingsPath_ = settingsPath();
  settings_ = loadSettings(settingsPath_);
  if (game.world.flow.levelSequenceMode == 0) return;
  progressPath_ = progressPath();
  progress_ = loadProgress(progressPath_);
  game.progress = &progress_;
  game.session.titleLevel = progress_.furthestLevel;
}

void PlayerFiles::afterTurn(Game& game, LoopState& loop) {
  if (loop.muteToggled) {
    loop.muteToggled = false;
    settings_.muted = !settings_.muted;
    setSoundMuted(settings_.muted);
    const bool muted = settings_.muted;
    std::string reason;
    const bool kept = updateSettings(
        settingsPath_, [muted](Settings& s) { s.muted = muted; }, reason);
    if (!kept && !settingsWarned_) {
      std::fprintf(stderr, "plenkwise: the sound setting is not remembered: %s\n", reason.c_str());
      settingsWarned_ = true;
    }
  }
  if (game.session.progressChanged) saveProgressOnce(game);
}

void PlayerFiles::saveProgressOnce(Game& game) {
  game.session.progressChanged = false;
  std::string reason;
  if (saveProgress(progressPath_, progress_, reason) || progressWarned_) return;
  std::fprintf(stderr, "plenkwise: progress is not saved (%s): %s\n",
               progressPath_.empty() ? "no home folder" : progressPath_.c_str(), reason.c_str());
  progressWarned_ = true;
}

}  // namespace pw
