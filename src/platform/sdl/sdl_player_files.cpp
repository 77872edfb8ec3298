// SPDX-License-Identifier: MIT
#include "platform/sdl/sdl_player_files.h"

#include <cstdio>

#include "game/game.h"
#include "game/main_loop.h"
#include "platform/sdl/sdl_sound.h"

namespace pw {

void PlayerFiles::load(Game& game, const Settings& settings, bool settingsSaving) {
  settingsPath_ = settingsPath();
  settings_ = settings;
  // Loading already said when a file is kept as it is: saving again says nothing new.
  settingsWarned_ = !settingsSaving;
  // The editor stops here: the progress path stays empty and game.progress is left unset.
  if (game.world.flow.levelSequenceMode == 0) return;
  progressPath_ = progressPath();
  bool progressSaving = true;
  progress_ = loadProgress(progressPath_, &progressSaving);
  progressWarned_ = !progressSaving;
  // The game writes its progress into this object's record, which saveProgressOnce later writes to
  // the file.
  game.progress = &progress_;
  game.session.titleLevel = progress_.furthestLevel;
}

void PlayerFiles::afterTurn(Game& game, LoopState& loop) {
  // The flag is cleared at once, so each press flips the sound once; the file update sets only the
  // muted field.
  if (loop.muteToggled) {
    loop.muteToggled = false;
    settings_.muted = !settings_.muted;
    setSoundMuted(settings_.muted);
    const bool muted = settings_.muted;
    std::string reason;
    const bool kept = updateSettings(
        settingsPath_, [muted](Settings& s) { s.muted = muted; }, reason);
    // A failed write is said once per run; later failures stay silent.
    if (!kept && !settingsWarned_) {
      std::fprintf(stderr, "plenkwise: the sound setting is not remembered: %s\n", reason.c_str());
      settingsWarned_ = true;
    }
  }
  if (game.session.progressChanged) saveProgressOnce(game);
}

void PlayerFiles::saveProgressOnce(Game& game) {
  // Cleared before the write, so a failing save is not retried every turn, only when progress
  // changes again.
  game.session.progressChanged = false;
  std::string reason;
  if (saveProgress(progressPath_, progress_, reason)) {
    // A save that succeeds may still bring a reason, which is printed every time.
    if (!reason.empty()) std::fprintf(stderr, "plenkwise: progress saved; %s\n", reason.c_str());
    return;
  }
  if (progressWarned_) return;
  std::fprintf(stderr, "plenkwise: progress is not saved (%s): %s\n",
               progressPath_.empty() ? "no home folder" : progressPath_.c_str(), reason.c_str());
  progressWarned_ = true;
}

}  // namespace pw
