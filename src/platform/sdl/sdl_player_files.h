// SPDX-License-Identifier: MIT
#pragma once
// What the desktop game keeps for the player between runs: the sound's
// mute in the settings file, and the progress file of the level sequence.
// The editor keeps no progress. A file that cannot be written costs only
// the saving, said once on stderr.

#include <string>

#include "game/progress.h"
#include "game/settings.h"

namespace pw {

struct Game;
struct LoopState;

class PlayerFiles {
 public:
  // Takes the settings read at start-up and, when the sequence is played,
  // reads the progress and points the game at the progress record.
  void load(Game& game, const Settings& settings, bool settingsSaving);
  bool muted() const { return settings_.muted; }
  // After every turn: M flips the sound and is remembered; a changed
  // progress record is written.
  void afterTurn(Game& game, LoopState& loop);

 private:
  void saveProgressOnce(Game& game);

  std::string settingsPath_;
  Settings settings_;
  std::string progressPath_;
  Progress progress_;
  bool progressWarned_ = false;
  bool settingsWarned_ = false;
};

}  // namespace pw
