// SPDX-License-Identifier: MIT
#pragma once
// The game's sound through SDL2_mixer: "songfinal.wav" loops as music from
// start-up to the end, and each kind of sound cue plays its effect, up to
// five overlapping copies of each. Without an audio device, or with a file
// missing, the game plays on with what there is and says so once on stderr.

#include "game/sound_cues.h"

namespace pw {

// Opens the audio device and loads the music and the effects. Returns how
// many of them are loaded (0 without a device).
int startSound(bool muted);
// startSound on a thread of its own: finding a device may take a while and
// the first picture need not wait for it. The calls below wait for it to
// finish, so the first frame's cues are played, not lost.
void startSoundInBackground(bool muted);
// After a frame: plays the frame's cues, in order.
void playSoundCues(const SoundCueQueue& cues);
// Music and effects silent, or back at full volume.
void setSoundMuted(bool muted);
void stopSound();

}  // namespace pw
