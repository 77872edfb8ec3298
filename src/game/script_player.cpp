// SPDX-License-Identifier: MIT
#include "game/script_player.h"

#include "game/held_keys.h"

namespace pw {

void ScriptPlayer::beforeFrame(Game& game, LoopState& loop) {
  while (leftInSegment_ == 0 && segment_ < script_.size()) {
    changeHeldKeys(game, loop, held_, script_[segment_].held);
    held_ = script_[segment_].held;
    leftInSegment_ = script_[segment_].frames;
    ++segment_;
  }
  if (leftInSegment_ == 0 && held_ != 0) {  // the script has ended: let go of everything
    changeHeldKeys(game, loop, held_, 0);
    held_ = 0;
  }
  if (leftInSegment_ > 0) --leftInSegment_;
}

}  // namespace pw
