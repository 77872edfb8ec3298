// SPDX-License-Identifier: MIT
#pragma once
// Plays an input script into the game: before each frame, the keys its
// segment holds become event turns, exactly as the headless runner and the
// solver play them, so a script wins wherever it is played.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "game/input_script.h"

namespace pw {

struct Game;
struct LoopState;

class ScriptPlayer {
 public:
  explicit ScriptPlayer(std::vector<ScriptSegment> script) : script_(std::move(script)) {}

  // Call before each frame turn: presses and releases what the script holds
  // for this frame. After the script's end every key is let go.
  void beforeFrame(Game& game, LoopState& loop);
  bool finished() const { return segment_ == script_.size() && leftInSegment_ == 0; }

 private:
  std::vector<ScriptSegment> script_;
  size_t segment_ = 0;
  int32_t leftInSegment_ = 0;
  uint8_t held_ = 0;
};

}  // namespace pw
