// SPDX-License-Identifier: MIT
#pragma once
// Everything one run of the game keeps between frames.

#include "editor/editor.h"
#include "game/camera.h"
#include "game/play_session.h"
#include "game/progress.h"
#include "game/sound_cues.h"
#include "input/input_state.h"
#include "input/joystick_state.h"
#include "level/game_world.h"
#include "render/vertex_batch.h"

namespace pw {

struct Game {
  GameWorld world;
  InputState input;
  JoystickState joystick;
  Camera camera;
  VertexBatch* batch = nullptr;        // its backend receives every flush and the camera
  Editor editor;                       // editor mode only
  FileChooser* fileChooser = nullptr;  // the editor's save and open dialogs; null: none
  PlaySession session;
  SoundCueQueue sounds;          // this frame's cues; cleared when a frame begins
  Progress* progress = nullptr;  // the desktop's saved progress; null: none kept

  Game() = default;
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;
};

}  // namespace pw
